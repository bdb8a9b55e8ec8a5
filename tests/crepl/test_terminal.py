#!/usr/bin/env python3
"""crepl at a terminal: arrow keys edit and recall lines, which never reach
the normaliser as escape sequences; the history is kept across sessions;
Ctrl+D ends with a line feed and Ctrl+C at the prompt drops the line.

usage: test_terminal.py CREPL
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

CREPL = None
PROMPT = b"1ko>"
UP, LEFT = b"\x1b[A", b"\x1b[D"


class Prompt(unittest.TestCase):
    def setUp(self):
        self.dir = vtest.TempDir()
        self.addCleanup(self.dir.cleanup)
        self.env = {"HOME": self.dir.path, "XDG_STATE_HOME": None, "VESK_VIDEO": "headless",
                    "VESK_MIDI": "none"}

    def start(self):
        t = vtest.Terminal([CREPL], env=self.env, cwd=self.dir.path)
        self.addCleanup(t.close)
        return t, self.prompt(t, b"", 0)

    @staticmethod
    def prompt(t, before, at):
        """Waits for the output before the prompt and for the editor to read:
        the prompt shows before the editor takes the terminal, and keys typed
        in between would reach the terminal's own line editing."""
        at = t.expect(before + PROMPT, at)
        t.wait_signal_keys(False)
        return at

    def test_lines_are_edited_recalled_and_kept(self):
        t, at = self.start()
        t.type(b"pr 6 * 7\r")
        at = self.prompt(t, b"\r\n42\r\n", at)
        # up, one to the left, the blank before 7 deleted, a 4 put in: pr 6 *47
        t.type(UP + LEFT + b"\x7f4\r")
        at = self.prompt(t, b"\r\n282\r\n", at)
        t.type(b"\x04")
        self.assertEqual(t.finish(), 0, t.output)
        self.assertTrue(t.output.endswith(b"\r\n"), t.output[-20:])  # the line feed

        t, at = self.start()
        t.type(UP + UP + b"\r")
        at = self.prompt(t, b"\r\n42\r\n", at)
        self.assertTrue(os.path.exists(self.dir / ".local/state/vesk/crepl_history"))

    def test_ctrl_c_drops_the_line_being_typed(self):
        t, at = self.start()
        t.type(b"pr 9")
        at = t.expect(b"pr 9", at)
        t.type(b"\x03")
        at = self.prompt(t, b"^C\r\n", at)
        t.type(b"\x03")
        at = self.prompt(t, b"^C\r\n", at)
        # The dropped line neither ran nor went into the history.
        t.type(UP + b"\r")
        at = self.prompt(t, b"\r\n", at)
        t.type(b"pr 5\r")
        at = self.prompt(t, b"\r\n5\r\n", at)
        t.type(b"\x04")
        self.assertEqual(t.finish(), 0, t.output)
        self.assertNotIn(b"9\r\n", t.output)

    def test_a_crash_is_told_before_the_next_prompt(self):
        t, at = self.start()
        t.type(b"pr 4; fflush(stdout); int *p = 0; *p = 1\r")
        at = self.prompt(t, b"\r\n4\r\nthe program stopped: segmentation fault (signal 11)\r\n", at)
        t.type(b"pr 5\r")
        self.prompt(t, b"\r\n5\r\n", at)


if __name__ == "__main__":
    CREPL = sys.argv.pop(1)
    unittest.main()
