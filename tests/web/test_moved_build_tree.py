"""tools/forget-moved-build-tree: a build tree configured in another place
(a checkout moved or renamed with its build folders) is removed so that the
next configure makes it anew; one configured where it is, from this
checkout, is kept. Run from the source tree:
python3 -m tests.web.test_moved_build_tree"""

import os
import subprocess
import tempfile
import unittest

CHECKOUT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(CHECKOUT, "tools", "forget-moved-build-tree")


class MovedBuildTree(unittest.TestCase):
    CASES = [
        # name, where the cache says it was configured, from which source, kept
        ("configured here, from this checkout", "{tree}", CHECKOUT, True),
        ("the tree moved", "/elsewhere/build-web/program", CHECKOUT, False),
        ("the checkout moved, the tree with it", "{tree}", "/elsewhere/vortano", False),
    ]

    def test_cases(self):
        for name, configured_in, source, kept in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as work:
                tree = os.path.join(work, "program")
                os.mkdir(tree)
                with open(os.path.join(tree, "CMakeCache.txt"), "w", encoding="utf-8") as f:
                    f.write(f"CMAKE_CACHEFILE_DIR:INTERNAL={configured_in.format(tree=tree)}\n"
                            f"CMAKE_HOME_DIRECTORY:INTERNAL={source}\n")
                subprocess.run([TOOL, tree], check=True, capture_output=True)
                self.assertEqual(os.path.isdir(tree), kept)

    def test_no_tree_yet(self):
        with tempfile.TemporaryDirectory() as work:
            subprocess.run([TOOL, os.path.join(work, "program")], check=True, capture_output=True)
            self.assertEqual(os.listdir(work), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
