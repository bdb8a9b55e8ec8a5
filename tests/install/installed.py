"""Checks of an installed tree, shared by the install and package tests:
the programs run from its bin alone in an empty folder, the manual pages
render without warnings and the completion completes."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

PROGRAMS = ["interp", "crepl", "korun", "kox0"]
MANUAL_PAGES = ["man1/interp.1", "man1/crepl.1", "man1/korun.1", "man1/kox0.1", "man7/vesk.7"]

# gcc -H marks a header it takes precompiled with "!"; the wrapper hands
# on to the gcc behind it on PATH.
GCC_WRAPPER = '#!/bin/sh\nPATH=${PATH#*:} exec gcc -H "$@" 2>>"$HEADERS"\n'


class Tree:
    """An installed tree: ROOT/PREFIX holds bin, lib and share."""

    def __init__(self, test, prefix):
        self.test = test
        self.prefix = prefix
        self.bin = os.path.join(prefix, "bin")

    def run(self, argv, cwd, input=b"", env=None, path_first=None):
        path = self.bin + ":/usr/bin:/bin"
        if path_first:
            path = path_first + ":" + path
        changes = {"PATH": path, "VESK_VIDEO": "headless", "VESK_MIDI": "none",
                   "C_INCLUDE_PATH": None, "DISPLAY": None}
        changes.update(env or {})
        return vtest.run_child(argv, input=input, timeout=300, env=changes, cwd=cwd)

    def check_versions(self, version):
        t = self.test
        with vtest.TempDir() as d:
            for name in PROGRAMS:
                r = self.run([name, "--version"], d.path)
                t.assertEqual((r.status, r.out), (0, ("%s (vesk) %s\n" % (name, version)).encode()))

    def check_programs(self):
        t = self.test
        examples = os.path.join(self.prefix, "share", "doc", "vesk", "examples")
        with vtest.TempDir() as d:
            r = self.run(["interp", os.path.join(examples, "hello.vk")], d.path)
            t.assertEqual((r.status, r.out, r.err), (0, b"Hello, world!\n42\n", b""))

            os.mkdir(d / "cache")
            vtest.write_file(d / "prog.c", "pr 6 * 7;\nprlf;\n")
            built, cached = (self.run(["korun", "prog.c"], d.path) for _ in range(2))
            t.assertEqual((built.status, built.out, built.err), (0, b"42\n", b"compiling...\ndone.\n"))
            t.assertEqual((cached.status, cached.out, cached.err), (0, b"42\n", b""))

            # A cached run starts the program before korun's C library
            # does (korun/cached.c), with the library's folder found alike.
            vtest.write_file(d / "env.c", '#include <stdlib.h>\nprs getenv("C_INCLUDE_PATH");\n')
            built, cached = (self.run(["korun", "env.c"], d.path) for _ in range(2))
            library = os.path.join(self.bin, "../lib/vesk")
            t.assertEqual((built.status, built.out), (0, library.encode()), built.err)
            t.assertEqual((cached.status, cached.out, cached.err), (0, library.encode(), b""))

            vtest.write_file(d / "prog.c", "pr 5;\nprlf;\n")
            r = self.run(["crepl"], d.path, input=b"pr 3 + 4\nrun prog.c\nexit\n")
            t.assertEqual((r.status, r.out), (0, b"1ko>7\n1ko>5\n\n1ko>"), r.err)

        # A line takes the installed precompiled library.
        with vtest.TempDir() as d:
            wrap = d / "wrap"
            os.mkdir(wrap)
            vtest.write_file(os.path.join(wrap, "gcc"), GCC_WRAPPER)
            os.chmod(os.path.join(wrap, "gcc"), 0o755)
            r = self.run(["crepl"], d.path, input=b"pr 5\n", path_first=wrap,
                         env={"HEADERS": d / "headers.txt"})
            t.assertEqual(r.out, b"1ko>5\n1ko>", r.err)
            headers = vtest.read_file(d / "headers.txt").decode()
            library = os.path.join(self.prefix, "lib", "vesk", "vesk1.c.gch")
            t.assertIn("! " + library, headers)

    def check_manual(self, calltable):
        t = self.test
        for page in MANUAL_PAGES:
            found = [f for f in (page, page + ".gz")
                     if os.path.exists(os.path.join(self.prefix, "share", "man", f))]
            t.assertEqual(len(found), 1, page)
            r = vtest.run_child(["man", "--warnings", "-l",
                                 os.path.join(self.prefix, "share", "man", found[0])],
                                env={"MANWIDTH": "80", "MAN_KEEP_FORMATTING": None})
            t.assertEqual((r.status, r.err), (0, b""), page)
            name = os.path.basename(page).split(".")[0]
            t.assertIn(b"NAME\n       " + name.encode() + b" - ", r.out)
            if name == "vesk":
                calls = vtest.run_child([calltable]).out.decode().splitlines()
                for row in calls:
                    t.assertIn("\n       %s(" % row.split("\t")[0], r.out.decode())

    def check_completion(self):
        t = self.test
        script_dir = os.path.join(self.prefix, "share", "bash-completion", "completions")
        for name in PROGRAMS:
            r = vtest.run_child(["bash", "-n", os.path.join(script_dir, name)])
            t.assertEqual((r.status, r.err), (0, b""), name)
        with vtest.TempDir() as d:
            for f in ["hello.vk", "ball.vk", "prog.c", "notes.txt"]:
                vtest.write_file(d / f, "")
            os.mkdir(d / "games")
            cases = [
                (["interp", ""], "ball.vk games hello.vk"),
                (["interp", "h"], "hello.vk"),
                (["korun", ""], "games prog.c"),
                (["kox0", "p"], "prog.c"),
                (["crepl", ""], "--help --version -h -v"),
                (["korun", "--c"], "--clean"),
                (["korun", "--v"], "--version"),
                (["interp", "hello.vk", ""], ""),
            ]
            for words, expected in cases:
                line = ("source %s; COMP_WORDS=(%s); COMP_CWORD=%d; _vesk_complete %s '%s' %s;"
                        " printf '%%s\\n' \"${COMPREPLY[@]}\""
                        % (os.path.join(script_dir, words[0]),
                           " ".join("'%s'" % w for w in words), len(words) - 1, words[0],
                           words[-1], words[-2]))
                r = vtest.run_child(["bash", "-c", line], cwd=d.path)
                t.assertEqual(r.status, 0, (words, r.err))
                got = " ".join(sorted(w for w in r.out.decode().split("\n") if w))
                t.assertEqual(got, expected, words)
