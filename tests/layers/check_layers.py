#!/usr/bin/python3
"""The layer check: every quoted #include of a source names a folder its target reaches
through its links, every link is used by an include of the target's sources, a library
passes on only the links its headers need, the top-level folders keep their order, and no
libraries link in a cycle, save for the exceptions tests/layers/README.md records.

Usage: check_layers.py SOURCE_DIR LINK_GRAPH
The link graph is the file cmake/VynTargets.cmake writes at configure time."""

import os
import re
import sys

# The order of ARCHITECTURE.md: a folder uses only folders of its own rank or lower.
# The daemons and the plug-in are peers: none uses another (same rank, other tree).
RANKS = {"platform": 0, "app": 1, "vendord": 2, "arkivo": 2, "pairchatd": 2, "pairchatprefs": 2,
         "tools": 3, "bench": 4, "tests": 4}
PEERS = {"vendord", "arkivo", "pairchatd", "pairchatprefs"}
TREES = list(RANKS)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
INTERNAL_MARK = "// vyn: internal"
ALLOWED = re.compile(r"^- (include|link|cycle) `([^`]+)`(?: -> `([^`]+)`)?: \S")


class Target:
    def __init__(self, line):
        fields = line.rstrip("\n").split("\t")
        fields += [""] * (6 - len(fields))
        self.name, self.kind, self.folder = fields[0], fields[1], fields[2]
        self.links = [l for l in fields[3].split(";") if l]
        # A link passed on only for linking ($<LINK_ONLY:…>) brings no headers with it.
        self.passed = [l for l in fields[4].split(";") if l and not l.startswith("$<")]
        self.sources = [s for s in fields[5].split(";") if s]


def read_graph(path):
    with open(path) as f:
        return {t.name: t for t in (Target(line) for line in f if line.strip())}


def reach(targets, name):
    """The libraries a target may include: what it links, and what those pass on, all the way."""
    seen = set()
    todo = [l for l in targets[name].links if l in targets]
    while todo:
        t = todo.pop()
        if t in seen:
            continue
        seen.add(t)
        todo += [l for l in targets[t].passed if l in targets]
    return seen


def read_allowed(readme):
    includes, links, cycles = set(), set(), []
    with open(readme) as f:
        for line in f:
            m = ALLOWED.match(line)
            if not m:
                continue
            if m.group(1) == "include":
                includes.add((m.group(2), m.group(3)))
            elif m.group(1) == "link":
                links |= {(m.group(2), used) for used in m.group(3).split()}
            else:
                cycles.append(frozenset(m.group(2).split()))
    return includes, links, cycles


def tree_of(folder):
    return folder.split("/", 1)[0]


def order_problem(user, used):
    """Why a folder may not use another by the top-level order, or None."""
    a, b = tree_of(user), tree_of(used)
    if a == b or a not in RANKS or b not in RANKS:
        return None
    if RANKS[b] > RANKS[a]:
        return f"{a}/ may not use {b}/, which comes after it"
    if a in PEERS and b in PEERS:
        return f"{a}/ and {b}/ are separate programs"
    return None


def strongly_connected(nodes, edges):
    """Tarjan's components with more than one member."""
    index, low, stack, on, out, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = set()
            while True:
                w = stack.pop()
                on.discard(w)
                part.add(w)
                if w == v:
                    break
            if len(part) > 1:
                out.append(part)

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def source_files(root):
    for tree in TREES:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, tree)):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for name in sorted(filenames):
                if name.endswith((".h", ".hpp", ".cpp", ".cc", ".c")):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


def included_path(root, source, spelled):
    """The repository path an include names: from the tree's root, else beside the source."""
    for candidate in (spelled, os.path.join(os.path.dirname(source), spelled)):
        path = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, path)):
            return path
    return None


def read_includes(root, source, unresolved=None):
    """(line number, the name as written, the repository path) of each quoted include found in the tree;
    the names of the others (generated or third-party headers) go to unresolved."""
    found = []
    with open(os.path.join(root, source), errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            path = m and included_path(root, source, m.group(1))
            if path:
                found.append((number, m.group(1), path))
            elif m and unresolved is not None:
                unresolved.add(m.group(1))
    return found


def is_internal(root, path):
    with open(os.path.join(root, path), errors="replace") as f:
        return any(line.strip() == INTERNAL_MARK for line in f)


TEST_KINDS = {"tests", "helper", "benchmark"}


def test_support_headers(includes, compiled_by, targets):
    """Headers that only tests, test helpers and benchmarks include, directly or through
    other such headers: fixtures, which may use what the tests link."""
    includers = {}
    for source, found in includes.items():
        for _, _, path in found:
            includers.setdefault(path, set()).add(source)

    def test_side(f):
        users = compiled_by.get(f)
        if not users:
            # A source this build leaves out (a benchmark with benchmarks off) does not decide.
            return f.endswith(".cpp")
        return all(targets[u].kind in TEST_KINDS for u in users)

    support = {h for h in includers if h.endswith(".h")}
    changed = True
    while changed:
        changed = False
        for h in list(support):
            if not all(test_side(f) or f in support for f in includers[h]):
                support.discard(h)
                changed = True
    return support


def reached_by(includes, compiled_by):
    """For every header, the targets that compile a source including it, directly or through other headers."""
    sources_of = {}
    for source, users in compiled_by.items():
        for u in users:
            sources_of.setdefault(u, []).append(source)
    reached = {}
    for target, sources in sources_of.items():
        seen, todo = set(), list(sources)
        while todo:
            f = todo.pop()
            if f in seen:
                continue
            seen.add(f)
            todo += [path for _, _, path in includes.get(f, ())]
        for f in seen:
            if f.endswith(".h"):
                reached.setdefault(f, set()).add(target)
    return reached


def users_of(source, folder, compiled_by, test_only, library_of, folder_targets, targets, reached):
    """The targets whose links a source's includes are checked against: those that compile it;
    for a header its folder's library; for a test-support header, or a header of a folder without
    a library, the targets that include it (else its folder's tests, or its folder's targets)."""
    if source in compiled_by:
        return compiled_by[source]
    includers = sorted(reached.get(source, ()))
    if source in test_only:
        tests = [t for t in includers if targets[t].kind in TEST_KINDS]
        tests = tests or [t for t in folder_targets.get(folder, []) if targets[t].kind in TEST_KINDS]
        if tests:
            return tests
    if folder in library_of:
        return [library_of[folder]]
    if includers and folder in folder_targets:
        return includers
    return folder_targets.get(folder, [])


def generated_headers(root, targets, includes):
    """The headers beside a library's generated sources (made at configure time, outside the
    tree's folders), by name: including one of them uses the library."""
    owners = {}
    for t in targets.values():
        if t.kind != "library":
            continue
        for source in t.sources:
            d = os.path.dirname(source)
            if not os.path.isabs(source) or os.path.relpath(os.path.realpath(source), root) in includes:
                continue
            for name in os.listdir(d) if os.path.isdir(d) else ():
                if name.endswith((".h", ".hpp")):
                    owners[name] = t.name
    return owners


class Uses:
    """What a target's sources include, following headers of its own folder, test fixtures and headers
    of folders without a library (which belong to whoever includes them): the folders they name, and
    the generated headers among the names that are not in the tree."""

    def __init__(self, root, includes, library_of, test_only):
        self.root, self.includes, self.library_of, self.test_only = root, includes, library_of, test_only
        self.unresolved = {}

    def names_outside(self, source):
        if source not in self.unresolved:
            found = set()
            read_includes(self.root, source, found)
            self.unresolved[source] = found
        return self.unresolved[source]

    def of(self, folder, roots):
        folders, outside, seen, todo = set(), set(), set(), list(roots)
        while todo:
            f = todo.pop()
            if f in seen or f not in self.includes:
                continue
            seen.add(f)
            outside |= self.names_outside(f)
            for _, _, path in self.includes[f]:
                used = os.path.dirname(path)
                folders.add(used)
                if path.endswith(".h") and (used == folder or used not in self.library_of or path in self.test_only):
                    todo.append(path)
        return folders, outside


def link_problems(targets, includes, test_only, compiled_by, library_of, allowed_links, used_links, root):
    """Links that no include of the target's sources uses, and links a library passes on
    that none of its headers needs."""
    uses = Uses(root, includes, library_of, test_only)
    generated = generated_headers(root, targets, includes)
    problems = []
    own_sources = {}
    for source, users in compiled_by.items():
        for u in users:
            own_sources.setdefault(u, []).append(source)
    for t in targets.values():
        headers = [f for f in includes if os.path.dirname(f) == t.folder and f.endswith(".h")
                   and f not in test_only and t.kind == "library"]
        folders, outside = uses.of(t.folder, own_sources.get(t.name, []) + headers)
        used = {library_of.get(f) for f in folders} | {generated[n] for n in outside if n in generated}
        own = library_of.get(t.folder) if t.kind == "tests" else None  # the tests link their library themselves
        for l in dict.fromkeys(t.links):
            if l not in targets or targets[l].kind != "library" or l in used or l == own or l == t.name:
                continue
            if (t.name, l) in allowed_links:
                used_links.add((t.name, l))
                continue
            problems.append(f"{t.folder}: {t.name} links {l}, which none of its sources includes")
        if t.kind != "library":
            continue
        public_folders, public_outside = uses.of(t.folder, headers)
        public = {library_of.get(f) for f in public_folders} | {generated[n] for n in public_outside if n in generated}
        for l in dict.fromkeys(t.passed):
            if l in targets and targets[l].kind == "library" and l not in public:
                problems.append(f"{t.folder}: {t.name} passes on {l}, which none of its headers includes: "
                                "link it privately")
    return problems


def main(root, graph_path):
    root = os.path.realpath(root)
    targets = read_graph(graph_path)
    allowed_includes, allowed_links, allowed_cycles = read_allowed(os.path.join(root, "tests/layers/README.md"))
    used_includes, used_links, used_cycles = set(), set(), set()
    problems = []

    library_of = {t.folder: t.name for t in targets.values() if t.kind == "library"}
    folder_targets = {}
    compiled_by = {}
    for t in targets.values():
        folder_targets.setdefault(t.folder, []).append(t.name)
        for s in t.sources:
            real = os.path.realpath(os.path.join(root, t.folder, s))
            if real.startswith(root + os.sep):
                compiled_by.setdefault(os.path.relpath(real, root), []).append(t.name)
    reaches = {name: reach(targets, name) for name in targets}

    # Links: the order of the trees, and cycles among libraries.
    edges = {}
    for t in targets.values():
        for l in t.links:
            if l not in targets:
                continue
            why = order_problem(t.folder, targets[l].folder)
            if why:
                problems.append(f"{t.folder}: {t.name} links {l}: {why}")
            if t.kind == "library" and targets[l].kind == "library":
                edges.setdefault(t.name, set()).add(l)
    for part in strongly_connected(edges.keys(), edges):
        folders = frozenset(targets[n].folder for n in part)
        if folders in allowed_cycles:
            used_cycles.add(folders)
        else:
            problems.append("libraries link in a cycle: " + " ".join(sorted(folders)))

    # Includes.
    includes = {source: read_includes(root, source) for source in source_files(root)}
    test_only = test_support_headers(includes, compiled_by, targets)
    reached = reached_by(includes, compiled_by)
    for source, found in includes.items():
        folder = os.path.dirname(source)
        users = users_of(source, folder, compiled_by, test_only, library_of, folder_targets, targets, reached)
        for number, spelled, path in found:
            used = os.path.dirname(path)
            if used == folder:
                continue
            where = f"{source}:{number}: includes {spelled}"
            if (folder, used) in allowed_includes:
                used_includes.add((folder, used))
                continue
            why = order_problem(folder, used)
            if why:
                problems.append(f"{where}: {why}")
            elif is_internal(root, path):
                problems.append(f"{where}: the header is internal to {used}")
            elif used not in library_of:
                if any(f.startswith(used + "/") and f.count("/") == used.count("/") + 1 and not f.endswith(".h")
                       for f in includes):
                    problems.append(f"{where}: {used} has sources but no library to link")
            else:
                owner = library_of[used]
                lacking = [u for u in users if u != owner and owner not in reaches[u]]
                if lacking:
                    problems.append(f"{where}: {', '.join(lacking)} does not link {owner}")

    problems += link_problems(targets, includes, test_only, compiled_by, library_of, allowed_links, used_links, root)

    for folders in sorted(set(allowed_cycles) - used_cycles, key=sorted):
        problems.append("tests/layers/README.md allows a cycle that is no more: " + " ".join(sorted(folders)))
    for user, used in sorted(allowed_includes - used_includes):
        problems.append(f"tests/layers/README.md allows {user} -> {used}, which nothing includes any more")
    for user, used in sorted(allowed_links - used_links):
        if user not in targets:
            continue  # a target this build does not make (benchmarks turned off): nothing to check it against
        problems.append(f"tests/layers/README.md allows the link {user} -> {used}, which its sources include "
                        "or it no longer makes")

    for p in problems:
        print(p)
    checked = sum(1 for _ in source_files(root))
    print(f"{len(problems)} problem(s) in {checked} files of {len(targets)} targets")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
