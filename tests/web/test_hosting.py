#!/usr/bin/env python3
"""The web build where it is put: bin/interp runs from a copy of its folder
elsewhere, and scripts/serve-web sends the page's files gzipped to a client
that accepts it, as they are to one that does not.

usage: test_hosting.py WEB_BIN SITE
"""
import gzip
import os
import shutil
import sys
import unittest
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

WEB_BIN = SITE = None
ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
SERVE = os.path.join(ROOT, "scripts", "serve-web")


class Moved(unittest.TestCase):
    def test_interp_runs_from_a_copy_of_its_folder(self):
        with vtest.TempDir() as tmp:
            shutil.copytree(WEB_BIN, tmp / "bin")
            interp = os.path.join(tmp / "bin", "interp")
            # nothing of the checkout that built it, which need not be there
            self.assertNotIn(os.path.abspath(ROOT).encode(), vtest.read_file(interp))
            r = vtest.run_child([interp], input=b"print 2 + 3;\n", cwd=tmp.path)
            self.assertEqual((r.status, r.out), (0, b"\n>5\n\n>"), r.err)


class Served(unittest.TestCase):
    def setUp(self):
        self.server = vtest.start_child([sys.executable, SERVE, "--port", "0", SITE])
        self.addCleanup(self.server.wait)
        self.addCleanup(self.server.kill)
        self.url = self.server.stdout.readline().decode().split(" at ")[1].strip()

    def get(self, name, encoding):
        request = urllib.request.Request(self.url + name, headers={"Accept-Encoding": encoding})
        with urllib.request.urlopen(request, timeout=60) as answer:
            return answer.headers, answer.read()

    def test_compressed_where_accepted(self):
        for name in ["", "interp.wasm", "interp.js", "playground.css"]:
            with self.subTest(name=name):
                plain_headers, plain = self.get(name, "identity")
                self.assertIsNone(plain_headers["Content-Encoding"])
                headers, body = self.get(name, "br, gzip;q=0.8")
                self.assertEqual(headers["Content-Encoding"], "gzip")
                self.assertEqual(headers["Cross-Origin-Embedder-Policy"], "require-corp")
                self.assertEqual(gzip.decompress(body), plain)
                self.assertLess(len(body), len(plain))
        headers, _ = self.get("interp.wasm", "gzip;q=0")
        self.assertIsNone(headers["Content-Encoding"])


if __name__ == "__main__":
    WEB_BIN, SITE = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main()
