#!/usr/bin/env python3
"""tools/make_vesk1.py refuses a runtime/ whose single file would be wrong.

Each case copies runtime/ into a temporary folder, breaks one thing and
expects the generator to stop with status 1, its message, and no output.

usage: generator_test.py SOURCE_DIR
"""
import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

ROOT = None
OPTIONS = None


def append(rel, text):
    def apply(runtime):
        with open(os.path.join(runtime, rel), "a", encoding="utf-8") as f:
            f.write(text)
    return apply


def create(rel, text):
    return lambda runtime: vtest.write_file(os.path.join(runtime, rel), text)


# What breaks the single file, and the part of the message that says so.
CASES = [
    ("a function without its storage class",
     append("math.c", "int vProbe(void) { return 1; }\n"),
     "external symbols beside main: vProbe"),
    ("a global without its storage class",
     append("win.c", "int vProbeCount;\n"),
     "external symbols beside main: vProbeCount"),
    ("a warning under crepl's options",
     append("math.c", "VApi int32_t vProbe(int32_t a) { int32_t b; return a; }\n"),
     "does not compile cleanly"),
    ("a source file missing from the list",
     create("probe.c", "/* nothing yet */\n"),
     "runtime/probe.c is not listed"),
    ("an include of an unlisted header",
     append("math.c", '#include "probe.h"\n'),
     'math.c includes "probe.h", which runtime/files.txt does not list'),
]


class Refusals(unittest.TestCase):
    def test_each_defect_stops_the_generator(self):
        for name, breaks, message in CASES:
            with self.subTest(name), vtest.TempDir() as work:
                runtime = work / "runtime"
                shutil.copytree(os.path.join(ROOT, "runtime"), runtime)
                breaks(runtime)
                out = work / "vesk1.c"
                done = vtest.run_child(
                    [sys.executable, os.path.join(ROOT, "tools", "make_vesk1.py"),
                     "--runtime", runtime, "--options", OPTIONS, "--out", out], timeout=120)
                self.assertEqual(done.status, 1, done.err)
                self.assertIn(message, done.err.decode())
                self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    ROOT = sys.argv.pop(1)
    OPTIONS = sys.argv.pop(1)  # build/tools/compileoptions
    unittest.main()
