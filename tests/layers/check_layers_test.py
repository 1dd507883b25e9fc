#!/usr/bin/python3
"""The layer check on a small tree made here, with one of each fault beside cases that pass."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

# folder -> {file: the folders of the headers it includes}
FILES = {
    "platform/a": {"A.h": [], "A.cpp": [], "Secret.h": []},
    "platform/b": {"B.cpp": ["platform/a"]},            # does not link platform_a
    "platform/c": {"C.cpp": ["app/x"]},                 # platform uses app
    "platform/d": {"D.cpp": []},
    "platform/e": {"E.cpp": []},
    "platform/f": {"F.cpp": ["platform/a"]},            # links platform_a privately: fine
    "platform/g": {"G.cpp": [], "GTesting.h": ["platform/testing"], "G_test.cpp": ["platform/g"]},
    "platform/h": {"H.cpp": ["platform/a"]},            # allowed below
    "platform/media": {"M.h": []},
    "platform/testing": {"T.h": [], "T.cpp": []},
    "app/x": {"X.h": [], "X.cpp": ["platform/a", "platform/media"]},
    "app/y": {"Y.cpp": ["app/x", "platform/a"]},        # platform_a through app_x: fine
    "app/z": {"Z.cpp": ["platform/a"]},                 # platform_f keeps platform_a to itself
    "app/s": {"S.cpp": ["platform/a/Secret.h"]},        # an internal header
    "vendord/v": {"V.cpp": ["arkivo/w"]},               # one program uses another
    "arkivo/w": {"W.h": [], "W.cpp": []},
}

# name, kind, folder, links, passed on
TARGETS = [
    ("platform_a", "library", "platform/a", [], []),
    ("platform_b", "library", "platform/b", [], []),
    ("platform_c", "library", "platform/c", ["app_x"], ["app_x"]),
    ("platform_d", "library", "platform/d", ["platform_e"], ["platform_e"]),
    ("platform_e", "library", "platform/e", ["platform_d"], ["platform_d"]),
    ("platform_f", "library", "platform/f", ["platform_a"], ["$<LINK_ONLY:platform_a>"]),
    ("platform_g", "library", "platform/g", [], []),
    ("platform_g_tests", "tests", "platform/g", ["platform_g", "platform_testing"], []),
    ("platform_h", "library", "platform/h", [], []),
    ("platform_testing", "library", "platform/testing", [], []),
    ("app_x", "library", "app/x", ["platform_a"], ["platform_a"]),
    ("app_y", "library", "app/y", ["app_x"], ["app_x"]),
    ("app_z", "library", "app/z", ["platform_f"], ["platform_f"]),
    ("app_s", "library", "app/s", ["platform_a"], ["platform_a"]),
    ("vendord_v", "library", "vendord/v", ["arkivo_w"], ["arkivo_w"]),
    ("arkivo_w", "library", "arkivo/w", [], []),
]

README = """# the allowed exceptions
- include `platform/h` -> `platform/a`: a reason
- include `platform/q` -> `platform/a`: needed once
"""

EXPECTED = [
    "platform/b/B.cpp:1: includes platform/a/A.h: platform_b does not link platform_a",
    "platform/c/C.cpp:1: includes app/x/X.h: platform/ may not use app/, which comes after it",
    "platform/c: platform_c links app_x: platform/ may not use app/, which comes after it",
    "libraries link in a cycle: platform/d platform/e",
    "app/z/Z.cpp:1: includes platform/a/A.h: app_z does not link platform_a",
    "app/s/S.cpp:1: includes platform/a/Secret.h: the header is internal to platform/a",
    "vendord/v/V.cpp:1: includes arkivo/w/W.h: vendord/ and arkivo/ are separate programs",
    "vendord/v: vendord_v links arkivo_w: vendord/ and arkivo/ are separate programs",
    "tests/layers/README.md allows platform/q -> platform/a, which nothing includes any more",
]


def first_header(folder):
    return sorted(n for n in FILES[folder] if n.endswith(".h"))[0]


def make_tree(root):
    for folder, files in FILES.items():
        os.makedirs(os.path.join(root, folder))
        for name, uses in files.items():
            lines = ["// vyn: internal"] if name == "Secret.h" else []
            for used in uses:
                path = used if used.endswith(".h") else f"{used}/{first_header(used)}"
                lines.insert(0, f'#include "{path}"')
            with open(os.path.join(root, folder, name), "w") as f:
                f.write("\n".join(lines) + "\n")
    os.makedirs(os.path.join(root, "tests/layers"))
    with open(os.path.join(root, "tests/layers/README.md"), "w") as f:
        f.write(README)
    graph = os.path.join(root, "graph.txt")
    with open(graph, "w") as f:
        for name, kind, folder, links, passed in TARGETS:
            sources = [n for n in FILES[folder] if n.endswith(".cpp") and n.endswith("_test.cpp") == (kind == "tests")]
            f.write("\t".join([name, kind, folder, ";".join(links), ";".join(passed), ";".join(sources)]) + "\n")
    return graph


def run_check(root, graph):
    return subprocess.run([sys.executable, CHECK, root, graph], capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    def test_each_fault_is_reported_and_nothing_else(self):
        with tempfile.TemporaryDirectory() as root:
            result = run_check(root, make_tree(root))
            self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
            problems = result.stdout.splitlines()[:-1]
            self.assertEqual(sorted(problems), sorted(EXPECTED))

    def test_a_tree_without_faults_passes(self):
        with tempfile.TemporaryDirectory() as root:
            graph = make_tree(root)
            for folder in ("platform/b", "platform/c", "platform/d", "app/z", "app/s", "vendord/v"):
                for name in FILES[folder]:
                    open(os.path.join(root, folder, name), "w").close()
            with open(graph) as f:
                kept = [l for l in f if l.split("\t")[2] not in ("platform/c", "platform/d", "vendord/v")]
            with open(graph, "w") as f:
                f.writelines(kept)
            with open(os.path.join(root, "tests/layers/README.md"), "w") as f:
                f.write(README.splitlines()[1] + "\n")
            result = run_check(root, graph)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
