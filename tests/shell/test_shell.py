#!/usr/bin/env python3
"""interp's shell: the prompt, its commands, line handling and batch mode.

usage: test_shell.py INTERP
"""
import os
import select
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

INTERP = None
P = "\n>"  # the prompt


def run(args, stdin=b"", cwd=None, stack_kib=None):
    """stack_kib: the stack limit that interp starts with (ulimit -s)."""
    argv = [INTERP] + args
    if stack_kib is not None:
        argv = ["sh", "-c", 'ulimit -s %d && exec "$0" "$@"' % stack_kib] + argv
    r = vtest.run_child(argv, stdin, timeout=30, cwd=cwd,
                        env={"VESK_VIDEO": "headless", "VESK_MIDI": "none"})
    return r.status, r.out


class Transcripts(unittest.TestCase):
    """Standard input in, the exact standard output and status 0 out."""

    def setUp(self):
        self.dir = vtest.TempDir()
        self.addCleanup(self.dir.cleanup)
        vtest.write_file(self.dir / "next.vk", "y = x + 1;\nprint y;\n")
        vtest.write_file(self.dir / "fails.vk", "x = 1;\n\ny = x / 0;\n")

    def check(self, stdin, expected):
        rc, out = run([], stdin.encode("latin-1"), self.dir.path)
        self.assertEqual(out.decode("latin-1"), expected, "input %r" % stdin)
        self.assertEqual(rc, 0, "input %r" % stdin)

    def test_values_persist_across_lines_and_files(self):
        cases = [
            ("x = 5;\nprint x;\n", P + P + "5\n" + P),
            ("x = 41;\nrun next.vk\nprint y * 2;\n", P + P + "42\n" + P + "84\n" + P),
            ("int a[2];\na[1] = 9;\nprint a[1];\n", P + P + P + "9\n" + P),
            # a runtime error keeps every value and names the file's line
            ("run fails.vk\nprint x;\n",
             P + "runtime error : division by zero (line 3)\n" + P + "1\n" + P),
        ]
        for stdin, expected in cases:
            self.check(stdin, expected)

    def test_start_up(self):
        self.check("print VWinMode_Xor;\n", P + "3\n" + P)
        self.check("", P)

    def test_commands(self):
        cases = [
            ("print 1;\nexit\nprint 2;\n", P + "1\n" + P),
            ("run \n", P + "fopen error : \n" + P),
            ("run missing.vk\n", P + "fopen error : missing.vk\n" + P),
            # the name is everything after "run ", blanks included
            ("run  next.vk\n", P + "fopen error :  next.vk\n" + P),
            ("run next.vk \n", P + "fopen error : next.vk \n" + P),
            ("run .\nprint 1;\n", P + "read error : .\n" + P + "1\n" + P),
            # the command's output comes in order; its status is ignored
            ("print 1;\nshell echo hi\nprint 2;\n", P + "1\n" + P + "hi\n" + P + "2\n" + P),
            ("shell exit 3\nprint 5;\n", P + P + "5\n" + P),
        ]
        for stdin, expected in cases:
            self.check(stdin, expected)

    def test_lines_that_only_look_like_commands(self):
        # each is a program line that does nothing; the last line still runs
        looks = ["exit ", " exit", "Exit", "exit;", "exit\r", "run", "shell"]
        self.check("\n".join(looks) + "\nprint 9;\n", P * len(looks) + P + "9\n" + P)
        self.check("Run next.vk\n", P + "syntax error : Run next . vk\n" + P)
        self.check("shellecho hi\n", P + "syntax error : shellecho hi ; \n" + P)

    def test_empty_lines_and_end_of_input(self):
        cases = [
            ("\n\nprint 1;\n", P + P + P + "1\n" + P),
            # a last line without its line feed still runs
            ("print 3;", P + "3\n" + P),
            # the syntax error message shows the empty text of the end
            ("x y\n", P + "syntax error : x y ; \n" + P),
        ]
        for stdin, expected in cases:
            self.check(stdin, expected)

    def test_long_lines_are_split(self):
        # 9,999 characters are one line; the rest of the input line is the next
        first = "print 1;".ljust(9999)
        self.check(first + "print 2;\n", P + "1\n" + P + "2\n" + P)
        # exactly 9,999 characters: the line feed then makes an empty line
        self.check(first + "\nprint 4;\n", P + "1\n" + P + P + "4\n" + P)
        # a split can fall inside a token: "print 7" becomes "pr" + "int 7"
        self.check("print 5;".ljust(9997) + "print 7;\nprint 8;\n", P + "5\n" + P + P + "8\n" + P)

    def test_number_input_shares_standard_input(self):
        # vInput reads the number; the rest of its line is the shell's next line
        self.check("x = vInput(0);\n12 rest\nprint x;\n", P + P + P + "12\n" + P)
        self.check('x = vInput("n? ");\n-3.9\nprint x;\n', P + "n? " + P + P + "-3\n" + P)


class Batch(unittest.TestCase):
    """interp FILE: the file's output, then exit status 0 or 1."""

    def setUp(self):
        self.dir = vtest.TempDir()
        self.addCleanup(self.dir.cleanup)

    def file(self, name, data):
        vtest.write_file(self.dir / name, data)
        return name

    def check(self, args, expected, status):
        rc, out = run(args, b"print 99;\n", self.dir.path)
        self.assertEqual(out.decode("latin-1"), expected, "args %r" % args)
        self.assertEqual(rc, status, "args %r" % args)

    def test_exit_status(self):
        ok = self.file("ok.vk", "print 1;\nprint 2;\n")
        cases = [
            ([ok], "1\n2\n", 0),
            ([ok, "more", "args"], "1\n2\n", 0),
            (["missing.vk"], "fopen error : missing.vk\n", 1),
            ([self.file("syntax.vk", "print 1;\nx y z w;\n")], "syntax error : x y z w\n", 1),
            ([self.file("div.vk", "print 1;\nx = 1 / 0;\nprint 2;\n")],
             "1\nruntime error : division by zero (line 2)\n", 1),
            ([self.file("empty.vk", "")], "", 0),
            # a directory opens but cannot be read
            (["."], "read error : .\n", 1),
        ]
        for args, expected, status in cases:
            self.check(args, expected, status)

    def test_deep_nesting_on_a_small_stack(self):
        # 20,000 parentheses are a syntax error, also on a stack of 512 KiB
        def nested(n):
            return "x = " + "(" * n + "1" + ")" * n + ";\nprint x;\n"
        deep = self.file("deep.vk", nested(20000))
        shallow = self.file("shallow.vk", nested(100))
        for kib in (512, 8192):
            rc, out = run([deep], cwd=self.dir.path, stack_kib=kib)
            self.assertEqual((rc, out), (1, b"syntax error : x = ( (\n"), kib)
            self.assertEqual(run([shallow], cwd=self.dir.path, stack_kib=kib), (0, b"1\n"), kib)

    def test_large_files_are_cut(self):
        # the first 999,999 bytes are the program; at that size it is reported
        body = "print 5;" + " " * (999999 - 16) + "print 6;"
        self.check([self.file("big.vk", body + "print 7;")],
                   "too large file : big.vk\n5\n6\n", 0)
        self.check([self.file("limit.vk", body)], "too large file : limit.vk\n5\n6\n", 0)
        self.check([self.file("fits.vk", body[:-1])], "5\n6\n", 0)


def read_until(stream, text, timeout=30):
    """What stream gave until text arrived; fails at the time limit."""
    got, deadline = b"", time.monotonic() + timeout
    while text not in got:
        ready, _, _ = select.select([stream], [], [], max(0, deadline - time.monotonic()))
        if not ready:
            raise AssertionError("no %r in %r" % (text, got))
        data = os.read(stream.fileno(), 4096)
        if not data:
            raise AssertionError("no %r before the end: %r" % (text, got))
        got += data
    return got


class Output(unittest.TestCase):
    """What a program prints is never held back, and a failed write is said."""

    def setUp(self):
        self.dir = vtest.TempDir()
        self.addCleanup(self.dir.cleanup)

    def test_output_arrives_before_a_wait_and_ctrl_c_ends_batch_mode(self):
        waits = [
            "vWait(-1);",
            'p = vOpenPlay16(10); VPlay_mml(p, 0, "t1 c1"); VPlay_run(p);',  # 4 minutes
            "x = vInput(0);",  # the input stays open
        ]
        for wait in waits:
            vtest.write_file(self.dir / "wait.vk", "print 1;\n" + wait + "\nprint 2;\n")
            p = vtest.start_child([INTERP, "wait.vk"], cwd=self.dir.path,
                                  env={"VESK_VIDEO": "headless", "VESK_MIDI": "none"})
            self.addCleanup(p.kill)
            self.assertEqual(read_until(p.stdout, b"1\n"), b"1\n", wait)
            p.send_signal(signal.SIGINT)
            self.assertEqual(p.wait(30), 130, wait)
            self.assertEqual(p.stdout.read(), b"runtime error : interrupted (line 2)\n", wait)
            p.stdin.close()
            p.stdout.close()

    def test_ctrl_c_at_a_piped_prompt_shows_a_new_prompt(self):
        p = vtest.start_child([INTERP], cwd=self.dir.path, env={"VESK_VIDEO": "headless"})
        self.addCleanup(p.kill)
        self.assertEqual(read_until(p.stdout, P.encode()), P.encode())
        p.send_signal(signal.SIGINT)
        self.assertEqual(read_until(p.stdout, P.encode()), P.encode())
        p.stdin.write(b"print 1;\n")
        p.stdin.close()
        self.assertEqual(p.stdout.read(), b"1\n" + P.encode())
        self.assertEqual(p.wait(30), 0)
        p.stdout.close()

    def test_a_failed_write_is_reported_once_with_status_1(self):
        vtest.write_file(self.dir / "ok.vk", "print 1;\nprint 2;\n")
        vtest.write_file(self.dir / "quiet.vk", "x = 1;\n")
        message = b"interp: cannot write standard output: No space left on device\n"
        cases = [
            (["ok.vk"], b"", 1, message),
            (["quiet.vk"], b"", 0, b""),  # nothing written, nothing failed
            ([], b"print 1;\nprint 2;\n", 1, message),  # the prompt, too
        ]
        for args, stdin, status, err in cases:
            with open("/dev/full", "wb") as full:
                p = subprocess.run([INTERP] + args, input=stdin, stdout=full,
                                   stderr=subprocess.PIPE, cwd=self.dir.path, timeout=30)
            self.assertEqual((p.returncode, p.stderr), (status, err), args)

    def test_a_closed_pipe_ends_interp_quietly_as_a_filter(self):
        vtest.write_file(self.dir / "big.vk", "for (i = 1; i < 1000000; i++) { print i; }\n")
        # batch mode and the prompt; also when the caller ignores SIGPIPE
        for run, first in (('"$0" big.vk', b"1\n"), ('"$0" < big.vk', b"\n")):
            for caller in ("", "trap '' PIPE; "):
                script = caller + run + ' | head -1; echo "${PIPESTATUS[0]}"'
                r = vtest.run_child(["bash", "-c", script, INTERP], cwd=self.dir.path)
                self.assertEqual((r.out, r.err), (first + b"141\n", b""), script)

    def test_a_warning_when_the_token_table_runs_low(self):
        # every line brings one new name: the warning comes once, on stderr,
        # at 95%, and 49 lines later the session ends
        lines = "".join("n%d = 0;\n" % i for i in range(1000))
        r = vtest.run_child([INTERP], lines.encode(), timeout=60)
        self.assertEqual(r.status, 1)
        self.assertTrue(r.out.endswith(P.encode() + b"too many tokens\n"), r.out[-40:])
        self.assertEqual(r.err, b"interp: 49 of the 998 token codes are left (every new name, "
                                b"number and text takes one); interp ends when they run out\n")


class Surroundings(unittest.TestCase):
    """A file run as a script, and windows where nothing can show them."""

    def setUp(self):
        self.dir = vtest.TempDir()
        self.addCleanup(self.dir.cleanup)

    def test_a_file_with_a_hash_bang_line_runs_as_a_script(self):
        script = self.dir / "count.vk"
        vtest.write_file(script, "#!/usr/bin/env interp\nprint 5;\nx = 1 / 0;\n")
        os.chmod(script, 0o755)
        path = os.path.dirname(INTERP) + ":" + os.environ["PATH"]
        r = vtest.run_child([script], timeout=30, env={"PATH": path, "VESK_VIDEO": "headless"})
        # the lines keep their numbers
        self.assertEqual((r.status, r.out), (1, b"5\nruntime error : division by zero (line 3)\n"))
        rc, out = run([], b"run count.vk\n", self.dir.path)
        self.assertEqual(out, b"\n>5\nruntime error : division by zero (line 3)\n\n>")
        # only a first line: elsewhere #! is the syntax error it always was
        vtest.write_file(self.dir / "late.vk", "print 1;\n#!/usr/bin/env interp\n")
        rc, out = run(["late.vk"], cwd=self.dir.path)
        self.assertEqual((rc, out), (1, b"syntax error : #!/ usr / bin\n"))

    def test_headless_windows_are_said_once_unless_chosen(self):
        # The web build's interp, a script that starts node, has canvases
        # on a page and no display to miss.
        if vtest.read_file(INTERP).startswith(b"#!"):
            self.skipTest("no display in the web build")
        program = b'w = vOpenWin(8, 8, "a"); vWait(1); w = vOpenWin(8, 8, "b"); vWait(1); print 1;\n'
        told = (b"interp: windows are headless here (DISPLAY is not set), so nothing is shown: run "
                b"with a display, or set VESK_FRAMES=DIR to keep every frame as a PNG file "
                b"(VESK_VIDEO=headless chooses this without a word)\n")
        cases = [
            ({}, told),
            ({"VESK_VIDEO": "headless"}, b""),
            ({"VESK_FRAMES": str(self.dir.path)}, b""),
        ]
        for changes, err in cases:
            env = dict({"DISPLAY": None, "VESK_VIDEO": None, "VESK_FRAMES": None, "VESK_MIDI": "none"},
                       **changes)
            r = vtest.run_child([INTERP], program, timeout=30, env=env)
            self.assertEqual((r.out, r.err), (P.encode() + b"1\n" + P.encode(), err), changes)


if __name__ == "__main__":
    INTERP = sys.argv.pop(1)
    unittest.main()
