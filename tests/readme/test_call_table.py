#!/usr/bin/env python3
"""The README's table of built-in calls is the call table: every call's
signature and line, in the table's order, nothing more and nothing less.

usage: test_call_table.py README CALLTABLE
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

README = CALLTABLE = None
HEADER = "| call | does |"


def expected_rows():
    r = vtest.run_child([CALLTABLE], timeout=60)
    rows = []
    for line in r.out.decode().splitlines():
        name, _, _, arguments, doc = line.split("\t")
        rows.append("| `%s(%s)` | %s |" % (name, ", ".join(arguments.split()), doc.replace("|", "\\|")))
    return rows


class CallTable(unittest.TestCase):
    def test_the_readme_lists_every_call_as_the_table_has_it(self):
        lines = vtest.read_file(README).decode().split("\n")
        self.assertEqual(lines.count(HEADER), 1, "the README's table of calls was not found")
        at = lines.index(HEADER) + 2
        shown = []
        while at < len(lines) and lines[at].startswith("|"):
            shown.append(lines[at])
            at += 1
        want = expected_rows()
        self.assertGreater(len(want), 30)
        self.assertEqual(shown, want, "the README's table of calls should read:\n" + "\n".join(want))


if __name__ == "__main__":
    README, CALLTABLE = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main()
