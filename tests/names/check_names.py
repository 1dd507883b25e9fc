#!/usr/bin/python3
"""The names check: every class, protocol, selector and safe category that the code asks the runtime for
by a literal name is registered by a library of the tree, and by a library every program that links the
asking code links too, save for the rows of tests/names/README.md's allowance table.

A lookup is a call of a by-name lookup (`obClassNamed`, `classNamed`, `hxMakeByName`, `obProtocolNamed`,
`obConformsToProtocol`, `obSel`, `OB_SEL`, `hxwTell`, the safe category look-ups and installs), or of a
wrapper: a function or lambda handing one of its string parameters on to a lookup or another wrapper. Its
name is the literal argument, or the literal of a named constant (of the file, its folder, or the one the
tree defines). A brace list of literals most of which are safe categories is a list of categories to
install, and the rows of a validation table name classes, protocols and selectors.

Usage: check_names.py SOURCE_DIR LINK_GRAPH"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "strings"))
sys.path.insert(0, os.path.join(HERE, "..", "layers"))
from check_strings import DEFINITION, KEYWORDS, STRING_PARAM, arguments, block, local_ranges, in_ranges, strip_comments  # noqa: E402
from check_layers import read_graph  # noqa: E402

TREES = ["platform", "app", "vendord", "arkivo", "pairchatd", "pairchatprefs", "tools"]
# The lookups the runtime and its layers offer: name -> (kind, index of the name argument).
LOOKUPS = {
    "obClassNamed": ("class", 0), "classNamed": ("class", 0), "hxMakeByName": ("class", 0),
    "obProtocolNamed": ("protocol", 0), "protocolNamed": ("protocol", 0), "obConformsToProtocol": ("protocol", 1),
    "obSel": ("selector", 0), "OB_SEL": ("selector", 0), "hxwTell": ("selector", 1),
    "RVAccessibilitySafeCategoryClassNamed": ("category", 0), "RVAccessibilityInstallSafeCategory": ("category", 0),
    "RVAccessibilityIsSafeCategoryInstalled": ("category", 0),
}
NAME = r'"([A-Za-z_][\w:]*)"'
# A name as a literal or as a named constant.
ARG = r'(?:"([A-Za-z_][\w:]*)"|([A-Za-z_][\w:]*)\s*[,)])'
CLASS_DEF = re.compile(r"\bdef\s*<(?:[^<>;]|<[^<>;]*>)*>\s*\(\s*" + ARG)
ALLOCATED = re.compile(r"\ballocateClass\s*\(\s*" + ARG)
# A protocol is made by its definition, or by the first class adopting it or protocol inheriting it.
PROTOCOL_DEF = re.compile(r"(?:\.|->)\s*(?:protocol|adopts|inherits)\s*\(\s*" + ARG)
CATEGORY_DEF = re.compile(r"SafeCategoryDefinition(?:\s+\w+)?\s*[({]\s*(\w+|" + NAME + r")\s*,\s*(\w+|" + NAME + r")")
METHOD_DEF = re.compile(r"\.\s*(exposed|dispatched|method|function|classMethod|classDispatched|classFunction|property)"
                        r"\s*(?:<(?:[^<>;]|<(?:[^<>;]|<[^<>;]*>)*>)*>)?\s*\(\s*(\w+|" + NAME + r")")
ADDED = re.compile(r"\baddMethod\s*\(\s*(?:obSel|OB_SEL)\s*\(\s*" + NAME + r"|\(\s*" + NAME + r"\s*,\s*obImpFrom")
# A protocol's messages, required or optional, as a literal or a named constant: a receiver may answer them or not.
DECLARED = re.compile(r"\.\s*(?:required|optional|requiredClass|optionalClass)\s*<(?:[^<>;]|<(?:[^<>;]|<[^<>;]*>)*>)*>\s*\(\s*"
                      r"(\w+|" + NAME + r")")
IVAR_DEF = re.compile(r"\.\s*ivar\s*(?:<[^;()]*>)?\s*\(\s*" + NAME)
# `constexpr std::string_view kName = "Name";`, `const char* kName{"Name"}`.
CONSTANT = re.compile(r"\b([A-Za-z_]\w*)\s*(?:\[\s*\])?\s*(?:=\s*|\{\s*)" + NAME + r"\s*[;}]")
BRACE_LIST = re.compile(r"=\s*\{((?:\s*" + NAME + r"\s*,)+\s*(?:" + NAME + r"\s*,?)?\s*)\}")
ROW = re.compile(r"\{\s*(?:K|RVAccessibilityValidationKind)::(\w+)\s*,\s*(\w+|" + NAME + r")\s*,\s*(\w+|" + NAME + r")")
ROW_CLASS_MEMBER = {"KindOf"}
ROW_SELECTOR = {"OwnInstanceMethod", "ClassMethod", "CompleteInstanceMethod", "CompleteClassMethod",
                "RequiredInstanceMethod", "OptionalInstanceMethod"}
ROW_PROTOCOL = {"RequiredInstanceMethod", "OptionalInstanceMethod"}
BUILDERS = ("platform/core/OBRegistry.h", "platform/core/OBRegistry.cpp", "platform/core/OBProtocol.h",
            "platform/core/OBProtocol.cpp", "platform/core/OBClass.h", "platform/core/OBClass.cpp")
# The programs that run the app's screens: all the app's code may ask for runs in them.
WHOLE_PROGRAMS = ("folians", "folians-book-reader")
# The platform's value kinds: typed readers take their names in place of a class, and answer them as values.
VALUE_KINDS = {"OBData", "OBString", "OBArray", "OBDictionary", "OBNumber", "OBDate", "OBValue"}
# A selector kept as a value and compared, not sent: `selector == OB_SEL("compare:")`.
COMPARED = re.compile(r"(?:[=!]=\s*$)")
ALLOWED = re.compile(r"^\| `(class|protocol|classOrProtocol|selector|category)` \| `([^`]+)` \| (.+) \|$")


def is_test_source(path):
    name = os.path.basename(path)
    return name.endswith(("_test.cpp", "_helper.cpp")) or "Testing" in name or "TestClient" in name


def read_sources(root):
    sources = {}
    for tree in TREES:
        for folder, dirs, files in os.walk(os.path.join(root, tree)):
            dirs.sort()
            for f in sorted(files):
                if f.endswith((".cpp", ".h")):
                    path = os.path.join(folder, f)
                    with open(path, encoding="utf-8", errors="replace") as handle:
                        sources[path] = strip_comments(handle.read())
    return sources


def setter(name):
    return "set" + name[:1].upper() + name[1:] + ":"


class Registrations:
    """What one source registers: classes, protocols, categories (name -> target) and selectors."""

    def __init__(self):
        self.classes, self.protocols, self.selectors, self.ivars, self.categories = set(), set(), set(), set(), {}

    def merge(self, other):
        self.classes |= other.classes
        self.protocols |= other.protocols
        self.selectors |= other.selectors
        self.ivars |= other.ivars
        self.categories.update(other.categories)

    def has(self, kind, name):
        if kind == "class":
            return name in self.classes or name in self.categories
        if kind == "protocol":
            return name in self.protocols
        if kind == "selector":
            # A key read by name finds a method or an instance variable.
            return name in self.selectors or name in self.ivars or "_" + name in self.ivars
        if kind == "classOrProtocol":
            return self.has("class", name) or self.has("protocol", name)
        # A category looked up by name may be the base every category derives from, a plain class.
        return name in self.categories or name in self.classes


class Constants:
    """The literals the tree's named constants hold: by file, by folder and, for a header's, tree-wide when unique."""

    def __init__(self, sources):
        self.by_file, self.by_folder, everywhere = {}, {}, {}
        for path, text in sources.items():
            for name, value in CONSTANT.findall(text):
                self.by_file.setdefault(path, {})[name] = value
                if path.endswith(".h"):
                    self.by_folder.setdefault(os.path.dirname(path), {})[name] = value
                    everywhere.setdefault(name, set()).add(value)
        self.unique = {name: next(iter(values)) for name, values in everywhere.items() if len(values) == 1}

    def value(self, path, token):
        token = token.split("::")[-1]
        for table in (self.by_file.get(path, {}), self.by_folder.get(os.path.dirname(path), {}), self.unique):
            if token in table:
                return table[token]
        return None


def resolve(constants, path, token, quoted):
    if quoted:
        return quoted
    return constants.value(path, token) if token else None


def registrations_of(path, text, constants):
    regs = Registrations()
    for pattern, into in ((CLASS_DEF, regs.classes), (ALLOCATED, regs.classes), (PROTOCOL_DEF, regs.protocols)):
        for quoted, token in pattern.findall(text):
            name = resolve(constants, path, token, quoted)
            if name:
                into.add(name)
    for m in CATEGORY_DEF.finditer(text):
        category = resolve(constants, path, m.group(1) if not m.group(2) else None, m.group(2))
        target = resolve(constants, path, m.group(3) if not m.group(4) else None, m.group(4))
        if category:
            regs.categories[category] = target
    for m in METHOD_DEF.finditer(text):
        selector = resolve(constants, path, m.group(2) if not m.group(3) else None, m.group(3))
        if not selector:
            continue
        regs.selectors.add(selector)
    regs.selectors.update(a or b for a, b in ADDED.findall(text))
    regs.ivars.update(IVAR_DEF.findall(text))
    for token, quoted in DECLARED.findall(text):
        selector = resolve(constants, path, token if not quoted else None, quoted)
        if selector:
            regs.selectors.add(selector)
    return regs


def property_setters(text, constants, path, regs):
    """A property given a getter and a setter registers "setName:" too."""
    for m in re.finditer(r"\.\s*property\s*\(\s*" + NAME, text):
        args = arguments(text, text.index("(", m.start()) + 1)
        if len(args) >= 3:
            regs.selectors.add(setter(m.group(1)))


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def read_includes(root, raw):
    """Each source's quoted includes, as paths of the tree."""
    return {path: {os.path.join(root, inc) for inc in INCLUDE.findall(text)} for path, text in raw.items()}


def declaring_header(path, name, sources):
    """The header a function of a .cpp is declared in: its own, or the header of the same name."""
    if path.endswith(".h"):
        return path
    header = path[:-4] + ".h"
    if header in sources and re.search(r"\b%s\s*\(" % re.escape(name), sources[header]):
        return header
    return None


def visible_in(path, wrappers, includes):
    """The wrappers a file sees: the lookups, its own, and those of the headers it includes."""
    seen = includes.get(path, set())
    return {n: spec for (n, scope), spec in wrappers.items() if scope is None or scope == path or scope in seen}


def find_wrappers(sources, includes):
    """(name, file or header it is seen through, None for the lookups) -> (kind, index of the name parameter)."""
    wrappers = {(name, None): spec for name, spec in LOOKUPS.items()}
    changed = True
    while changed:
        changed = False
        for path, text in sources.items():
            if path.endswith(BUILDERS):
                continue  # the registration builders take names to register, not to ask for
            visible = visible_in(path, wrappers, includes)
            calls = re.compile(r"(?<![\w])(%s)\s*(?:<[^;(){}]*>)?\s*\(" % "|".join(sorted(visible, key=len, reverse=True)))
            locals_ = local_ranges(text)
            for m in DEFINITION.finditer(text):
                name = m.group("fn") or m.group("lambda")
                if name in KEYWORDS or name in LOOKUPS:
                    continue
                shared = m.group("fn") and not in_ranges(m.start(), locals_) and not re.search(
                    r"\bstatic\s+[\w:<>*&]+\s*$", text[max(0, m.start() - 60):m.start()])
                scope = (declaring_header(path, name, sources) or path) if shared else path
                if (name, scope) in wrappers:
                    continue
                params = [STRING_PARAM.match(p.strip()) for p in m.group("params").split(",")]
                names = {p.group(1): i for i, p in enumerate(params) if p}
                if not names:
                    continue
                body = block(text, m.end() - 1)
                for c in calls.finditer(body):
                    kind, k = visible[c.group(1)]
                    args = arguments(body, c.end())
                    if len(args) > k and args[k] in names:
                        wrappers[(name, scope)] = (kind, names[args[k]])
                        if scope != path:
                            wrappers[(name, path)] = (kind, names[args[k]])
                        changed = True
                        break
    return wrappers


class Use:
    def __init__(self, path, kind, name):
        self.path, self.kind, self.name = path, kind, name


def uses_of(path, text, wrappers, includes, constants, categories):
    visible = visible_in(path, wrappers, includes)
    calls = re.compile(r"(?<![\w])(%s)\s*(?:<[^;(){}]*>)?\s*\(" % "|".join(sorted(visible, key=len, reverse=True)))
    found = []
    for c in calls.finditer(text):
        kind, k = visible[c.group(1)]
        args = arguments(text, c.end())
        if len(args) <= k:
            continue
        arg = args[k]
        if kind == "selector" and (COMPARED.search(text[max(0, c.start() - 8):c.start()]) or
                                   re.match(r"\s*[=!]=", text[c.end() + len(",".join(args)) + 1:])):
            continue
        m = re.fullmatch(NAME, arg)
        value = m.group(1) if m else (constants.value(path, arg) if re.fullmatch(r"[A-Za-z_][\w:]*", arg) else None)
        if value and not (kind == "class" and value in VALUE_KINDS):
            found.append(Use(path, kind, value))
    for m in BRACE_LIST.finditer(text):
        names = re.findall(NAME, m.group(1))
        if sum(n in categories for n in names) * 2 >= len(names) and len(names) >= 2:
            found += [Use(path, "category", n) for n in names]
    for m in ROW.finditer(text):
        kind = m.group(1)
        owner = resolve(constants, path, m.group(2) if not m.group(3) else None, m.group(3))
        member = resolve(constants, path, m.group(4) if not m.group(5) else None, m.group(5))
        if owner:
            found.append(Use(path, "classOrProtocol" if kind in ROW_PROTOCOL else "class", owner))
        if member and kind in ROW_CLASS_MEMBER:
            found.append(Use(path, "class", member))
        elif member and kind in ROW_SELECTOR:
            found.append(Use(path, "selector", member))
    return found


def read_allowed(readme):
    allowed = {}
    if os.path.exists(readme):
        with open(readme, encoding="utf-8") as f:
            for line in f:
                m = ALLOWED.match(line.strip())
                if m:
                    allowed[(m.group(1), m.group(2))] = m.group(3)
    return allowed


class Tree:
    def __init__(self, root, graph):
        self.root = root
        self.targets = read_graph(graph)
        self.sources = read_sources(root)
        self.constants = Constants(self.sources)
        self.regs = {}
        all_categories = set()
        for path, text in self.sources.items():
            if is_test_source(path):
                continue
            regs = registrations_of(path, text, self.constants)
            property_setters(text, self.constants, path, regs)
            self.regs[path] = regs
            all_categories |= set(regs.categories)
        self.category_names = all_categories
        self.includes = read_includes(root, self.sources)
        self.wrappers = find_wrappers({p: t for p, t in self.sources.items() if not is_test_source(p)}, self.includes)
        self.uses = {p: uses_of(p, t, self.wrappers, self.includes, self.constants, all_categories)
                     for p, t in self.sources.items() if not is_test_source(p)}
        self.owner_of_file = self.owners()

    def owners(self):
        """Each source's targets: those that compile it; a header belongs to its folder's library."""
        owners = {}
        for t in self.targets.values():
            for s in t.sources:
                path = s if os.path.isabs(s) else os.path.join(self.root, t.folder, s)
                owners.setdefault(os.path.normpath(path), []).append(t.name)
        libraries = {t.folder: t.name for t in self.targets.values() if t.kind == "library"}
        for path in self.sources:
            if path.endswith(".h") and path not in owners:
                folder = os.path.relpath(os.path.dirname(path), self.root)
                if folder in libraries:
                    owners[path] = [libraries[folder]]
        return owners

    def closure(self, name):
        seen, todo = set(), [name]
        while todo:
            t = todo.pop()
            if t in seen or t not in self.targets:
                continue
            seen.add(t)
            todo += self.targets[t].links
        return seen

    def registered_by(self, targets):
        regs = Registrations()
        for t in targets:
            for s in self.targets[t].sources:
                path = os.path.normpath(s if os.path.isabs(s) else os.path.join(self.root, self.targets[t].folder, s))
                if path in self.regs:
                    regs.merge(self.regs[path])
        for path, owners in self.owner_of_file.items():
            if path.endswith(".h") and path in self.regs and set(owners) & set(targets):
                regs.merge(self.regs[path])
        return regs


def faults(root, graph):
    tree = Tree(root, graph)
    allowed = read_allowed(os.path.join(root, "tests", "names", "README.md"))
    everything = Registrations()
    for regs in tree.regs.values():
        everything.merge(regs)
    found, used_allowances = set(), set()

    def rel(path):
        return os.path.relpath(path, root)

    for path, uses in tree.uses.items():
        for use in uses:
            if (use.kind, use.name) in allowed:
                used_allowances.add((use.kind, use.name))
                continue
            if not everything.has(use.kind, use.name):
                found.add("%s: %s \"%s\" is registered by no library" % (rel(path), use.kind, use.name))
    programs = [tree.targets[name] for name in WHOLE_PROGRAMS if name in tree.targets]
    for program in programs:
        libs = tree.closure(program.name)
        regs = tree.registered_by(libs)
        for path, owners in tree.owner_of_file.items():
            if path not in tree.uses or not set(owners) & libs:
                continue
            for use in tree.uses[path]:
                if (use.kind, use.name) in allowed or not everything.has(use.kind, use.name):
                    continue
                if not rel(path).startswith("app/"):
                    continue  # the platform's layers, shared with the daemons, ask for what the program has
                if not regs.has(use.kind, use.name):
                    found.add("%s: %s \"%s\" is asked for in %s, which does not link what registers it" % (
                        rel(path), use.kind, use.name, program.name))
                elif use.kind == "category":
                    target = regs.categories.get(use.name)
                    if target and ("class", target) in allowed:
                        used_allowances.add(("class", target))
                    elif target and not regs.has("class", target):
                        found.add("%s: category \"%s\" is installed in %s on \"%s\", which it does not register" % (
                            rel(path), use.name, program.name, target))
    for kind, name in sorted(set(allowed) - used_allowances):
        found.add("tests/names/README.md: the allowance of %s \"%s\" is no longer needed" % (kind, name))
    return sorted(found)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    problems = faults(os.path.abspath(sys.argv[1]), sys.argv[2])
    for p in problems:
        print(p)
    print("%d faults" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
