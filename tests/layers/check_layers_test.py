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
    "platform/d": {"D.h": [], "D.cpp": ["platform/e"]},
    "platform/e": {"E.h": [], "E.cpp": ["platform/d"]},
    "platform/f": {"F.h": [], "F.cpp": ["platform/a"]},  # links platform_a privately: fine
    "platform/g": {"G.cpp": [], "GTesting.h": ["platform/testing"], "G_test.cpp": ["platform/g"]},
    "platform/h": {"H.cpp": ["platform/a"]},            # allowed below
    "platform/k": {"K.cpp": ["gen.h"]},                 # uses the generated library, not platform_a
    "platform/media": {"M.h": []},
    "platform/testing": {"T.h": [], "T.cpp": []},
    "app/x": {"X.h": ["platform/a"], "X.cpp": ["platform/a", "platform/media"]},
    "app/y": {"Y.cpp": ["app/x", "platform/a"], "Y_test.cpp": []},  # platform_a through app_x: fine
    "app/z": {"Z.cpp": ["platform/f", "platform/a"]},   # platform_f keeps platform_a to itself
    "app/s": {"S.cpp": ["platform/a/Secret.h"]},        # an internal header
    "app/p": {"P.h": [], "P.cpp": ["platform/a"]},      # its header needs nothing of platform_a
    "vendord/v": {"V.cpp": ["arkivo/w"]},               # one program uses another
    "arkivo/w": {"W.h": [], "W.cpp": []},
    "tools/n": {"N.cpp": []},                           # finds a class of app_x by name
}

# A library compiled from a generated source outside the tree's folders, with its header beside it.
GENERATED = {"gen.cpp": "", "gen.h": ""}

# name, kind, folder, links, passed on
TARGETS = [
    ("platform_a", "library", "platform/a", [], []),
    ("platform_b", "library", "platform/b", [], []),
    ("platform_c", "library", "platform/c", ["app_x"], []),
    ("platform_d", "library", "platform/d", ["platform_e"], []),
    ("platform_e", "library", "platform/e", ["platform_d"], []),
    ("platform_f", "library", "platform/f", ["platform_a"], ["$<LINK_ONLY:platform_a>"]),
    ("platform_g", "library", "platform/g", [], []),
    ("platform_g_tests", "tests", "platform/g", ["platform_g", "platform_testing"], []),
    ("platform_h", "library", "platform/h", [], []),
    ("platform_gen", "library", "platform/k", [], []),
    ("platform_k", "library", "platform/k", ["platform_gen", "platform_a"], []),
    ("platform_testing", "library", "platform/testing", [], []),
    ("app_x", "library", "app/x", ["platform_a"], ["platform_a"]),
    ("app_y", "library", "app/y", ["app_x"], []),
    ("app_y_tests", "tests", "app/y", ["app_y"], []),
    ("app_z", "library", "app/z", ["platform_f"], []),
    ("app_s", "library", "app/s", ["platform_a"], []),
    ("app_p", "library", "app/p", ["platform_a"], ["platform_a"]),
    ("vendord_v", "library", "vendord/v", ["arkivo_w"], []),
    ("arkivo_w", "library", "arkivo/w", [], []),
    ("tool_n", "executable", "tools/n", ["app_x"], []),
]

README = """# the allowed exceptions
- include `platform/h` -> `platform/a`: a reason
- link `tool_n` -> `app_x`: a class found by name
- include `platform/q` -> `platform/a`: needed once
- link `tool_n` -> `platform_a`: linked once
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
    "platform/k: platform_k links platform_a, which none of its sources includes",
    "app/p: app_p passes on platform_a, which none of its headers includes: link it privately",
    "tests/layers/README.md allows the link tool_n -> platform_a, which its sources include or it no longer makes",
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
    generated = os.path.join(root, "generated")
    os.makedirs(generated)
    for name, text in GENERATED.items():
        with open(os.path.join(generated, name), "w") as f:
            f.write(text)
    os.makedirs(os.path.join(root, "tests/layers"))
    with open(os.path.join(root, "tests/layers/README.md"), "w") as f:
        f.write(README)
    graph = os.path.join(root, "graph.txt")
    with open(graph, "w") as f:
        for name, kind, folder, links, passed in TARGETS:
            if name == "platform_gen":
                sources = [os.path.join(generated, "gen.cpp")]
            else:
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
            faulty = ("platform/c", "platform/d", "platform/e", "platform/k", "app/z", "app/s", "app/p", "vendord/v")
            for folder in faulty + ("platform/b",):
                for name in FILES[folder]:
                    open(os.path.join(root, folder, name), "w").close()
            with open(graph) as f:
                kept = [l for l in f if l.split("\t")[2] not in faulty]
            with open(graph, "w") as f:
                f.writelines(kept)
            with open(os.path.join(root, "tests/layers/README.md"), "w") as f:
                f.write("".join(README.splitlines(True)[1:3]))
            result = run_check(root, graph)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_link_used_only_by_a_generated_header_counts(self):
        with tempfile.TemporaryDirectory() as root:
            graph = make_tree(root)
            open(os.path.join(root, "platform/k/K.cpp"), "w").close()
            result = run_check(root, graph)
            self.assertIn("platform/k: platform_k links platform_gen, which none of its sources includes",
                          result.stdout.splitlines())


if __name__ == "__main__":
    unittest.main()
