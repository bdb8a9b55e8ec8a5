#!/usr/bin/env python3
"""Every example prints the same under the web build (node) as natively.

usage: test_examples.py NATIVE_INTERP WEB_INTERP EXAMPLES_DIR

Both run each example of the folder headless and silent. An example that
ends natively must end the same way under node, however long that takes
there; one that waits for its window to be closed (still running natively
after a while) is stopped after as long under node, and what both printed
until then must agree (nothing: piped output stays in its buffer). The
clock and the random generator's seed are the only differences allowed.
"""
import concurrent.futures
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

NATIVE = WEB = EXAMPLES = None
LIMIT = 20  # seconds; the examples that end do so natively well within it (7.5 s)
HANG = 300  # seconds: the web build of an example that ends natively hangs
ENV = {"VESK_VIDEO": "headless", "VESK_MIDI": "none"}

# What may differ between two runs of one program.
# clang-format off
VARIES = [
    (re.compile(rb"time: \d+\.\d{3}\[sec\]"), b"time: <clock>"),
    (re.compile(rb"^(face \d: )\d+$", re.M), rb"\1<count>"),
    (re.compile(rb"^most often: face \d$", re.M), b"most often: <face>"),
]
# clang-format on


def settled(out):
    for pattern, replacement in VARIES:
        out = pattern.sub(replacement, out)
    return out


def run(interp, name, limit):
    r = vtest.run_child([interp, os.path.join("examples", name)], timeout=limit, env=ENV,
                        cwd=os.path.dirname(EXAMPLES))
    return (None if r.timed_out else r.status), settled(r.out)


class Examples(unittest.TestCase):
    def test_every_example_prints_as_natively(self):
        names = sorted(n for n in os.listdir(EXAMPLES) if n.endswith(".vk"))
        self.assertTrue(names)
        with concurrent.futures.ThreadPoolExecutor(len(names)) as pool:
            native = dict(zip(names, pool.map(lambda n: run(NATIVE, n, LIMIT), names)))
            web = dict(zip(names, pool.map(
                lambda n: run(WEB, n, LIMIT if native[n][0] is None else HANG), names)))
        for n in names:
            with self.subTest(example=n):
                self.assertEqual(web[n], native[n])


if __name__ == "__main__":
    NATIVE, WEB, EXAMPLES = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main()
