#!/usr/bin/env python3
"""crepl at a terminal: arrow keys edit and recall lines, which never reach
the normaliser as escape sequences; the history is kept across sessions;
Ctrl+D ends with a line feed and Ctrl+C at the prompt ends crepl.

usage: test_terminal.py CREPL
"""
import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

CREPL = None
PROMPT = b"1ko>"
UP, LEFT = b"\x1b[A", b"\x1b[D"


def type_at_prompt(t, keys):
    """Types once the editor reads: keys typed while the terminal is still
    in its cooked mode would be echoed and edited by the terminal itself."""
    t.wait_signal_keys(False)
    t.type(keys)


class Prompt(unittest.TestCase):
    def setUp(self):
        self.dir = vtest.TempDir()
        self.addCleanup(self.dir.cleanup)
        self.env = {"HOME": self.dir.path, "XDG_STATE_HOME": None, "VESK_VIDEO": "headless",
                    "VESK_MIDI": "none"}

    def start(self):
        t = vtest.Terminal([CREPL], env=self.env, cwd=self.dir.path)
        self.addCleanup(t.close)
        return t, t.expect(PROMPT)

    def test_lines_are_edited_recalled_and_kept(self):
        t, at = self.start()
        type_at_prompt(t, b"pr 6 * 7\r")
        at = t.expect(b"\r\n42\r\n" + PROMPT, at)
        # up, one to the left, the blank before 7 deleted, a 4 put in: pr 6 *47
        type_at_prompt(t, UP + LEFT + b"\x7f4\r")
        at = t.expect(b"\r\n282\r\n" + PROMPT, at)
        type_at_prompt(t, b"\x04")
        self.assertEqual(t.finish(), 0, t.output)
        self.assertTrue(t.output.endswith(b"\r\n"), t.output[-20:])  # the line feed

        t, at = self.start()
        type_at_prompt(t, UP + UP + b"\r")
        at = t.expect(b"\r\n42\r\n" + PROMPT, at)
        type_at_prompt(t, b"\x03")
        self.assertEqual(t.finish(), 128 + signal.SIGINT, t.output)
        self.assertTrue(os.path.exists(self.dir / ".local/state/vesk/crepl_history"))


if __name__ == "__main__":
    CREPL = sys.argv.pop(1)
    unittest.main()
