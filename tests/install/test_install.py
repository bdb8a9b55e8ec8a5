#!/usr/bin/env python3
"""cmake --install of the build into a temporary DESTDIR: the programs run
from the installed bin alone, in an empty folder; the manual pages and the
completion work.

usage: test_install.py CMAKE BUILD_DIR VERSION CALLTABLE PLAYGROUND
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import installed  # noqa: E402
import vtest  # noqa: E402

ARGS = {}


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dest = vtest.TempDir()
        r = vtest.run_child([ARGS["cmake"], "--install", ARGS["build"], "--prefix", "/opt/vesk"],
                            timeout=300, env={"DESTDIR": cls.dest.path})
        assert r.status == 0, r.out + r.err
        # A prefix other than the configured one: the programs find each
        # other and the library from where they are.
        cls.tree = installed.Tree(None, cls.dest.path + "/opt/vesk")

    @classmethod
    def tearDownClass(cls):
        cls.dest.cleanup()

    def setUp(self):
        self.tree.test = self

    def test_files(self):
        for f in ["bin/interp", "bin/crepl", "bin/korun", "bin/kox0", "lib/vesk/vesk1.c",
                  "lib/vesk/vesk1.c.gch", "share/doc/vesk/examples/hello.vk",
                  "share/doc/vesk/examples/snake.input", "share/doc/vesk/examples/typewriter.c"]:
            self.assertTrue(os.path.isfile(os.path.join(self.tree.prefix, f)), f)
        self.assertTrue(os.access(os.path.join(self.tree.bin, "interp"), os.X_OK))

    def test_playground_when_the_web_build_was_made(self):
        installed_page = os.path.join(self.tree.prefix, "share", "vesk", "playground")
        if not os.path.isdir(ARGS["playground"]):
            self.assertFalse(os.path.exists(installed_page))
            return
        self.assertEqual(sorted(os.listdir(installed_page)), sorted(os.listdir(ARGS["playground"])))

    def test_versions(self):
        self.tree.check_versions(ARGS["version"])

    def test_programs(self):
        self.tree.check_programs()

    def test_manual(self):
        self.tree.check_manual(ARGS["calltable"])

    def test_completion(self):
        self.tree.check_completion()


if __name__ == "__main__":
    for name in ["cmake", "build", "version", "calltable", "playground"]:
        ARGS[name] = sys.argv.pop(1)
    unittest.main()
