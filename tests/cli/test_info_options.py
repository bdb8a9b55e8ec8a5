#!/usr/bin/env python3
"""--help, -h, --version and -v of interp, crepl, korun and kox0: answered
unless a file of that name exists, which is then the argument as ever.

usage: test_info_options.py INTERP CREPL KORUN KOX0
"""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

PROGRAMS = {}


class InfoOptions(unittest.TestCase):
    def setUp(self):
        self.dir = vtest.TempDir()
        self.addCleanup(self.dir.cleanup)

    def run_in_dir(self, argv):
        return vtest.run_child(argv, cwd=self.dir.path, timeout=60,
                               env={"VESK_VIDEO": "headless", "VESK_MIDI": "none"})

    def test_help_and_version(self):
        for name, exe in PROGRAMS.items():
            # on standard output, so that "--help | less" shows it
            for option in ["--help", "-h"]:
                r = self.run_in_dir([exe, option])
                self.assertEqual((r.status, r.err), (0, b""), (name, option))
                self.assertTrue(r.out.startswith(b"usage: " + name.encode()), (name, r.out))
                self.assertIn(b"--version, -v", r.out, name)
            for option in ["--version", "-v"]:
                r = self.run_in_dir([exe, option])
                self.assertEqual((r.status, r.err), (0, b""), (name, option))
                self.assertRegex(r.out.decode(), r"^%s \(vesk\) \d+\.\d+\.\d+\n$" % name)
        self.assertEqual(os.listdir(self.dir.path), [])  # nothing was run

    def test_a_file_of_that_name_is_the_argument(self):
        vtest.write_file(self.dir / "--help", "print 5;\n")
        r = self.run_in_dir([PROGRAMS["interp"], "--help"])
        self.assertEqual((r.status, r.out, r.err), (0, b"5\n", b""))
        r = self.run_in_dir([PROGRAMS["kox0"], "--help"])
        self.assertEqual((r.status, r.err), (0, b""))
        self.assertIn(b'#line 1 "--help"\nprint 5;\n', r.out)

    def test_korun_without_argument_prints_its_usage(self):
        r = self.run_in_dir([PROGRAMS["korun"]])
        self.assertEqual((r.status, r.out, r.err), (1, b"", b"usage: korun SOURCE\n"))


if __name__ == "__main__":
    for name in ["interp", "crepl", "korun", "kox0"]:
        PROGRAMS[name] = sys.argv.pop(1)
    unittest.main()
