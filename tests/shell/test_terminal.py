#!/usr/bin/env python3
"""interp at a terminal: line editing, history kept across sessions, Tab,
Ctrl+C and Ctrl+D, driven through a real pseudo-terminal.

usage: test_terminal.py INTERP
"""
import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

INTERP = None
PROMPT = b"\r\n>"
UP = b"\x1b[A"
MORE = b"\r\n."  # the prompt of a block's next line
PASTE, PASTED = b"\x1b[200~", b"\x1b[201~"  # what a terminal puts around pasted text


def wait_child(pid, name, timeout=60):
    """Waits until a child of pid runs the program name."""
    import time
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for entry in os.listdir("/proc"):
            try:
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
            except OSError:
                continue
            comm, rest = stat[stat.index("(") + 1:stat.rindex(")")], stat[stat.rindex(")") + 2:]
            if comm == name and int(rest.split()[1]) == pid:
                return
        time.sleep(0.005)
    raise AssertionError("no child %s of %d" % (name, pid))


def wait_write(pid, timeout=60):
    """Waits until pid is blocked in a write (x86_64's system call 1)."""
    import time
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open("/proc/%d/syscall" % pid) as f:
            if f.read().split()[0] == "1":
                return
        time.sleep(0.002)
    raise AssertionError("%d never waited in a write" % pid)


class Session:
    """One interp at a terminal, its state folder in home."""

    def __init__(self, home, env=None):
        changes = {"HOME": home, "XDG_STATE_HOME": None, "VESK_VIDEO": "headless",
                   "VESK_MIDI": "none"}
        changes.update(env or {})
        self.t = vtest.Terminal([INTERP], env=changes)
        self.at = self.t.expect(PROMPT)

    def line(self, keys, shows):
        """Types keys, then waits for shows and the next prompt behind it."""
        self.t.wait_signal_keys(False)  # the editor reads
        self.t.type(keys)
        self.at = self.t.expect(shows, self.at)
        self.at = self.t.expect(PROMPT, self.at)

    def more(self, keys):
        """Types a line of a block and waits for the continuation prompt."""
        self.t.wait_signal_keys(False)
        self.t.type(keys)
        self.at = self.t.expect(MORE, self.at)

    def end(self):
        """Ctrl+D at the prompt: a line feed, then status 0."""
        self.t.wait_signal_keys(False)
        self.t.type(b"\x04")
        status = self.t.finish()
        if status != 0:
            raise AssertionError("status %r after Ctrl+D: %r" % (status, self.t.output))
        if not self.t.output.endswith(b"\r\n"):
            raise AssertionError("no line feed after Ctrl+D: %r" % self.t.output[-20:])


class Prompt(unittest.TestCase):
    def setUp(self):
        self.home = vtest.TempDir()
        self.addCleanup(self.home.cleanup)

    def test_ctrl_c_drops_the_line_and_ctrl_d_ends(self):
        s = Session(self.home.path)
        self.addCleanup(s.t.close)
        s.line(b"x = 5;\r", b"x = 5;")
        # the typed line is dropped, not run, and the session goes on
        s.line(b"x = 9\x03", b"^C")
        s.line(b"\x03", b"^C")
        # a SIGINT from elsewhere while a line is edited: a new prompt
        os.kill(s.t.pid, signal.SIGINT)
        s.at = s.t.expect(PROMPT, s.at)
        s.line(b"print x;\r", b"\r\n5\r\n")
        s.end()

    def test_ctrl_c_stops_a_run_and_keeps_the_session(self):
        s = Session(self.home.path)
        self.addCleanup(s.t.close)
        s.line(b'w = vOpenWin(8, 8, "w"); p = vOpenPlay16(10); y = 7;\r', b"y = 7;")
        # each prints "go" first, so that the Ctrl+C comes while it runs
        runs = [
            b'prints "go"; for (;;) { y = y; }',
            b'prints "go"; L: goto L;',
            b'prints "go"; vWait(-1);',
            b'prints "go"; VPlay_mml(p, 0, "t1 c1"); VPlay_run(p);',  # four minutes
            b'x = vInput("go\\n");',  # read by the line editor: Ctrl+C is a key there
        ]
        for run in runs:
            s.t.wait_signal_keys(False)
            s.t.type(run + b"\r")
            s.at = s.t.expect(run + b"\r\ngo\r\n", s.at)
            if b"vInput" in run:
                s.t.wait_signal_keys(False)
            s.t.type(b"\x03")
            s.at = s.t.expect(b"runtime error : interrupted (line 1)\r\n" + PROMPT, s.at)
        # a shell command gets the Ctrl+C itself, and interp says nothing
        s.t.wait_signal_keys(False)
        s.t.type(b"shell echo started; exec sleep 60\r")
        s.at = s.t.expect(b"started\r\n", s.at)
        # A Ctrl+C that reaches the shell just before it starts sleep is
        # held by the shell until its child ends, so the key waits for sleep.
        wait_child(s.t.pid, "sleep")
        s.t.type(b"\x03")
        s.at = s.t.expect(PROMPT, s.at)
        # the values, the window and the player are as they were
        s.line(b'VPlay_mml(p, 1, "c"); print y + VWin_isClose(w);\r', b"\r\n7\r\n")
        self.assertEqual(s.t.output.count(b"interrupted"), len(runs))
        s.end()

    def test_a_write_that_a_signal_interrupts_is_written_again(self):
        s = Session(self.home.path)
        self.addCleanup(s.t.close)
        s.t.wait_signal_keys(False)
        # Ctrl+S holds the terminal's output, so the editor's echo of p
        # waits in its write, under the editor's handlers; a SIGINT then
        # interrupts it, and Ctrl+Q lets the output go on
        s.t.type(b"\x13p")
        wait_write(s.t.pid)
        os.kill(s.t.pid, signal.SIGINT)
        s.t.type(b"\x11")
        s.line(b"r 7;\r", b"\r\n7\r\n")
        s.end()
        self.assertNotIn(b"cannot write", s.t.output)

    def test_a_storm_of_ctrl_c_leaves_a_session_that_ends_well(self):
        import random
        import time
        rnd = random.Random(21)
        s = Session(self.home.path)
        self.addCleanup(s.t.close)
        # runs of long output, each stopped at a random moment, the output
        # read in random bits, so that some keys come as a write waits
        for _ in range(100):
            s.t.type(b"for (i = 0; i < %d; i++) { pr i; }\r" % rnd.randint(100, 20000))
            time.sleep(rnd.random() * 0.03)
            s.t.type(b"\x03")
            if rnd.random() < 0.5:
                s.t._read(0.001)
        # the runs that the storm left go to their end, their output read
        # meanwhile, until the editor waits for a line with nothing to come
        import termios
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            reading = not termios.tcgetattr(s.t.fd)[3] & termios.ISIG
            if not s.t._read(0.3) and reading:
                break
        s.at = len(s.t.output)
        s.line(b"\x03", b"^C")  # whatever the storm left on the line
        s.end()
        self.assertNotIn(b"cannot write", s.t.output)

    def test_history_is_recalled_and_kept_for_the_next_session(self):
        s = Session(self.home.path)
        self.addCleanup(s.t.close)
        s.line(b"print 6 * 7;\r", b"\r\n42\r\n")
        s.line(UP + b"\x7f\x7f8;\r", b"\r\n48\r\n")  # recalled and edited
        s.end()
        path = self.home / ".local/state/vesk/interp_history"
        self.assertTrue(os.path.exists(path), path)
        again = Session(self.home.path)
        self.addCleanup(again.t.close)
        again.line(UP + UP + b"\r", b"\r\n42\r\n")
        again.end()
        # XDG_STATE_HOME, when set, is the state folder
        state = self.home / "state"
        other = Session(self.home.path, {"XDG_STATE_HOME": state})
        self.addCleanup(other.t.close)
        other.line(b"print 1;\r", b"\r\n1\r\n")
        other.end()
        self.assertTrue(os.path.exists(os.path.join(state, "vesk/interp_history")))

    def test_tab_completes_built_in_calls_and_names_of_the_session(self):
        s = Session(self.home.path)
        self.addCleanup(s.t.close)
        s.line(b"counterOne = 3;\r", b"counterOne = 3;")
        s.line(b"print vFf16Sq\t(65536 * 4) / 65536 + counterO\t;\r", b"\r\n5\r\n")
        # an ambiguous start is completed as far as it goes, then listed
        s.line(b"counterT = 4;\r", b"counterT = 4;")
        s.t.wait_signal_keys(False)
        s.t.type(b"print count\t\t")
        s.at = s.t.expect(b"\r\ncounterOne  counterT\r\n", s.at)
        s.line(b"T;\r", b"\r\n4\r\n")
        # the key names, before any program has used them
        s.line(b"print VKey_Esc\t + VKey_PageD\t;\r", b"\r\n290\r\n")
        s.end()

    def test_a_block_goes_on_over_lines_and_is_one_history_entry(self):
        s = Session(self.home.path)
        self.addCleanup(s.t.close)
        block = [b"for (i = 0; i < 3; i++) {", b'  prs "tick ";', b"}"]
        s.more(block[0] + b"\r")
        s.more(block[1] + b"\r")
        s.line(block[2] + b"\r", b"}\r\ntick tick tick ")
        # nested blocks; the program runs once, when the outer block closes
        s.line(b"n = 0;\r", b"n = 0;")
        for keys in [b"for (i = 0; i < 4; i++) {", b"  if (i == 2) {", b"    n = n + 10;", b"  }",
                     b"  n = n + 1;"]:
            s.more(keys + b"\r")
        s.line(b"}\r", b"}\r\n")
        s.line(b"print n;\r", b"\r\n14\r\n")
        self.assertEqual(s.t.output.count(b"tick tick tick"), 1)
        # an empty line or Ctrl+C abandons a block: nothing of it runs
        s.more(b"if (1) {\r")
        s.more(b"  n = 99;\r")
        s.line(b"\r", b"\r\n")
        s.more(b"for (;;) {\r")
        s.line(b"\x03", b"^C")
        s.line(b"print n;\r", b"\r\n14\r\n")
        s.end()
        # the next session recalls the block as it was typed, and runs it
        again = Session(self.home.path)
        self.addCleanup(again.t.close)
        again.line(UP + UP + UP + UP + b"\r", b"\r\ntick tick tick ")
        self.assertIn(block[1], again.t.output)
        again.end()
        # piped, the same lines are three programs, as ever
        r = vtest.run_child([INTERP], b"\n".join(block) + b"\n", timeout=60,
                            env={"VESK_VIDEO": "headless", "VESK_MIDI": "none"})
        self.assertEqual(r.out, b"\n>block nesting error (bd=10, lbd=10)\n\n>tick \n>\n>")

    def test_pasted_lines_are_one_program(self):
        s = Session(self.home.path)
        self.addCleanup(s.t.close)
        lines = [b"total = 0;", b"for (i = 1; i <= 4; i++) {", b"  if (i == 3) {",
                 b"    continue;", b"  }", b"  total = total + i;", b"}", b"// 1 + 2 + 4",
                 b'prs "total ";', b"print total;"]
        s.t.wait_signal_keys(False)
        s.t.type(PASTE + b"\r".join(lines) + b"\r" + PASTED)
        s.at = s.t.expect(b"total 7\r\n" + PROMPT, s.at)
        s.end()
        self.assertEqual(s.t.output.count(b"total 7"), 1)

    def test_help_and_a_calls_arguments(self):
        s = Session(self.home.path)
        self.addCleanup(s.t.close)
        s.line(b"help\r", b"README.md\r\n")
        for word in [b"run FILE", b"shell CMD", b"exit", b"Ctrl+R", b"vDrawLine"]:
            self.assertIn(word, s.t.output)
        s.line(b"help vDrawLine\r",
               b"\r\nvDrawLine(win, x0, y0, x1, y1, colour)  draws a line from x0, y0 to x1, y1\r\n")
        s.line(b"help vRnnd\r", b"no built-in call named vRnnd; did you mean vRnd(n)?")
        # quit and Exit say how to leave, and interp stays
        for word in [b"quit", b"Exit", b"exit;"]:
            s.line(word + b"\r", b"interp: to leave, type exit or press Ctrl+D on an empty line\r\n")
        # Tab on a complete call shows its arguments, each name once even when
        # the session uses it too or the call has two rows
        s.line(b"x = vRnd(5);\r", b"x = vRnd(5);")
        shown = {
            b"x = vRnd": b"\r\nvRnd(n)  a random number from 0 to n - 1\r\n",
            b"printf": b"\r\nprintf(format, a1, a2)  formatted print with 0 to 2 values; its value is "
                       b"the count of characters\r\nprintf(format, a1, a2, a3, a4)  formatted print "
                       b"with 3 or 4 values; its value is the count of characters\r\n",
        }
        for typed, about in shown.items():
            s.t.wait_signal_keys(False)
            s.t.type(typed + b"\t")
            start = s.at
            s.at = s.t.expect(about, s.at)
            self.assertEqual(s.t.output[start:s.at], typed + about)
            s.line(b"\x03", b"^C")
        s.end()

    def test_vinput_reads_an_edited_line(self):
        s = Session(self.home.path)
        self.addCleanup(s.t.close)
        def typed(keys, shows):
            s.t.wait_signal_keys(False)
            s.t.type(keys)
            s.at = s.t.expect(shows, s.at)
        typed(b'x = vInput("a number?\\nn? "); print x * 2;\r', b"a number?\r\nn? ")
        # <- moves back over the 2, and the 1 goes in front of it
        s.line(b"2" + b"\x1b[D" + b"1\r", b"\r\n24\r\n")
        typed(b'x = vInput("n? "); print x + 1;\r', b"n? ")
        s.line(b"abc\r", b'interp: "abc" is not a number; vInput gives 0\r\n1\r\n')
        self.assertEqual(s.t.output.count(b"not a number"), 1)
        s.end()

    def test_the_history_warning_comes_once(self):
        vtest.write_file(self.home / ".local", "")  # the state folder cannot be made
        s = Session(self.home.path)
        self.addCleanup(s.t.close)
        for n in range(3):
            s.line(b"print %d;\r" % n, b"\r\n%d\r\n" % n)
        s.end()
        self.assertEqual(s.t.output.count(b"cannot keep the history"), 1)


if __name__ == "__main__":
    INTERP = sys.argv.pop(1)
    unittest.main()
