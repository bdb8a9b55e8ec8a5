#!/usr/bin/env python3
"""scripts/package builds the Debian package: its files, lintian without
errors, apt resolving its dependencies, and the programs, manual pages and
completion of the package unpacked into a temporary root.

usage: test_package.py SOURCE_DIR VERSION CALLTABLE
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import installed  # noqa: E402
import vtest  # noqa: E402

ARGS = {}


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = vtest.TempDir()
        r = vtest.run_child([os.path.join(ARGS["source"], "scripts", "package"), cls.out.path],
                            timeout=1200)
        assert r.status == 0, (r.out + r.err)[-4000:]
        cls.deb = cls.out / ("vesk_%s_amd64.deb" % ARGS["version"])
        cls.root = vtest.TempDir()
        r = vtest.run_child(["dpkg-deb", "-x", cls.deb, cls.root.path])
        assert r.status == 0, r.err
        cls.tree = installed.Tree(None, cls.root.path + "/usr")

    @classmethod
    def tearDownClass(cls):
        cls.out.cleanup()
        cls.root.cleanup()

    def setUp(self):
        self.tree.test = self

    def field(self, name):
        r = vtest.run_child(["dpkg-deb", "-f", self.deb, name])
        self.assertEqual(r.status, 0, r.err)
        return r.out.decode().strip()

    def test_contents(self):
        r = vtest.run_child(["dpkg-deb", "-c", self.deb])
        self.assertEqual(r.status, 0, r.err)
        files = {line.split()[-1] for line in r.out.decode().splitlines()}
        for f in ["./usr/bin/interp", "./usr/bin/crepl", "./usr/bin/korun", "./usr/bin/kox0",
                  "./usr/lib/vesk/vesk1.c", "./usr/lib/vesk/vesk1.c.gch",
                  "./usr/share/man/man1/interp.1.gz", "./usr/share/man/man7/vesk.7.gz",
                  "./usr/share/bash-completion/completions/korun",
                  "./usr/share/doc/vesk/copyright", "./usr/share/doc/vesk/changelog.gz",
                  "./usr/share/doc/vesk/examples/hello.vk"]:
            self.assertIn(f, files)
        self.assertEqual([f for f in files if "playground" in f], [])

    def test_fields(self):
        self.assertEqual(self.field("Version"), ARGS["version"])
        depends = [d.strip() for d in self.field("Depends").split(",")]
        # crepl and korun link their programs against these.
        for d in ["gcc", "libc6-dev", "libx11-dev", "libxext-dev", "libpng-dev"]:
            self.assertIn(d, depends)
        # and the shared libraries the programs link
        for lib in ["libc6 ", "libx11-6 ", "libpng16-16 ", "libedit2 "]:
            self.assertTrue(any(d.startswith(lib) for d in depends), (lib, depends))
        recommends = self.field("Recommends")
        self.assertIn("libfluidsynth3", recommends)
        self.assertIn("sf2-soundfont-gm", recommends)

    def test_lintian_finds_no_error(self):
        r = vtest.run_child(["lintian", "--fail-on", "error", self.deb], timeout=600)
        self.assertEqual(r.status, 0, r.out + r.err)
        self.assertNotIn(b"\nE: ", b"\n" + r.out)

    def test_apt_resolves_the_dependencies(self):
        r = vtest.run_child(["apt-get", "install", "--simulate", "--no-install-recommends",
                             self.deb], timeout=300)
        self.assertEqual(r.status, 0, r.out + r.err)
        self.assertIn(b"Inst vesk (%s" % ARGS["version"].encode(), r.out)

    def test_versions(self):
        self.tree.check_versions(ARGS["version"])

    def test_programs(self):
        self.tree.check_programs()

    def test_manual(self):
        self.tree.check_manual(ARGS["calltable"])

    def test_completion(self):
        self.tree.check_completion()


if __name__ == "__main__":
    for name in ["source", "version", "calltable"]:
        ARGS[name] = sys.argv.pop(1)
    unittest.main()
