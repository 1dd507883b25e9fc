#!/usr/bin/python3
"""The strings check: every key the app's code hands to a localisation lookup as a literal has an
English entry in the strings table the lookup reads, so no screen shows a key for a word.

A lookup is a call of `localizedStringForKey(key, value, table)`, `localizedStringIfPresent(key,
table)` or `localizedStringForClass(class, key, value, table)`, or of a wrapper: a function or lambda
that passes one of its string parameters on as the key of a lookup or of another wrapper. A wrapper
is seen everywhere, unless it is a lambda or a function of an unnamed namespace or a static one:
those only in their own file. The key is every string
literal of the key argument (both sides of a choice; a literal added to a key is a suffix, not a
key), or the literal a named constant of the file or its folder's headers holds; a key computed at
run time is not checked. The table is the lookup's literal table ("Localizable" when none), read
from `resources/en.lproj/TABLE.strings` (or `Base.lproj`) of the folder whose library makes the
lookup: the folder of the file, or of the wrapper's definition.

A lookup of the main bundle alone fails too: a program that hosts the app's screens has a main
bundle of its own, so the app's libraries read their own tables (`OBBundle::localizedStringForClass`).

Usage: check_strings.py SOURCE_DIR"""

import os
import plistlib
import re
import sys

LOOKUPS = {"localizedStringForKey": (0, 2), "localizedStringIfPresent": (0, 1), "localizedStringForClass": (1, 3)}
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "catch"}
STRING_PARAM = re.compile(r"^(?:const\s+)?(?:std::string_view|std::string|char\s*\*|const\s+char\s*\*)\s*&?\s*(\w+)"
                          r"(?:\s*=.*)?$")
DEFINITION = re.compile(r"(?:(?<![\w.>])(?:[A-Za-z_]\w*::)*(?P<fn>[A-Za-z_]\w*)|\bauto\s+(?P<lambda>\w+)\s*=\s*\[[^\]]*\])"
                        r"\s*\((?P<params>[^()]*)\)\s*(?:const\s*)?(?:->\s*[\w:]+\s*)?\{")
LITERAL = re.compile(r'(\+\s*)?"((?:[^"\\]|\\.)*)"')
# A name given literals: `kKey = "Key"`, `key{"Key"}`, `first = wide ? "Wide" : "Narrow"`.
CONSTANT = re.compile(r'\b([A-Za-z_]\w*)\s*(?:\[\])?\s*(?:=(?!=)\s*((?:[^;{}"]|"(?:[^"\\]|\\.)*")*)[;}]'
                      r'|\{\s*("(?:[^"\\]|\\.)*")\s*\})')
CALL_ARGUMENTS = re.compile(r'(?<=[\w>])\s*\((?:[^()"]|"(?:[^"\\]|\\.)*")*\)')
MAIN_ONLY = re.compile(r"\bmainBundle\(\)\s*->\s*localizedStringForKey\s*\(")


def strip_comments(text):
    """The text without comments, string and character literals kept as they are."""
    out, i, n = [], 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif text[i] in "\"'":
            quote, j = text[i], i + 1
            while j < n and text[j] != quote:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def block(text, start):
    """The braced block that opens at start."""
    depth = 0
    for j in range(start, len(text)):
        if text[j] == "{":
            depth += 1
        elif text[j] == "}":
            depth -= 1
            if depth == 0:
                return text[start:j + 1]
    return text[start:]


def arguments(text, start):
    """The top-level arguments of the call whose "(" ends just before start."""
    args, depth, current, j = [], 0, [], start
    while j < len(text):
        c = text[j]
        if c == '"':
            end = LITERAL.match(text, j).end()
            current.append(text[j:end])
            j = end
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                args.append("".join(current).strip())
                return args
            depth -= 1
        elif c == "," and depth == 0:
            args.append("".join(current).strip())
            current = []
            j += 1
            continue
        current.append(c)
        j += 1
    return args


def unescape(text):
    """A C++ literal's text as the table holds it."""
    return re.sub(r'\\(["\\\'?nt])', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def key_literals(expression):
    """The keys an expression may give: its literals, but for suffixes added to a key and what a call
    makes of its literals."""
    while CALL_ARGUMENTS.search(expression):
        expression = CALL_ARGUMENTS.sub("", expression)
    return [unescape(v) for plus, v in LITERAL.findall(expression) if not plus]


def literal(arg):
    m = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', arg or "")
    return m.group(1) if m else None


class Lookup:
    def __init__(self, key, table, folder):
        self.key, self.table, self.folder = key, table, folder


def call_pattern(names):
    return re.compile(r"(?<![\w])(%s)\s*\(" % "|".join(sorted(names, key=len, reverse=True)))


def local_ranges(text):
    """The spans of the file's unnamed namespaces, whose functions no other file sees."""
    return [(m.start(), m.start() + len(block(text, m.end() - 1))) for m in re.finditer(r"\bnamespace\s*\{", text)]


def in_ranges(position, ranges):
    return any(start <= position < end for start, end in ranges)


def visible_wrappers(wrappers, path):
    """The wrappers a file sees by name: its own before those of every file."""
    seen = {name: w for (name, scope), w in wrappers.items() if scope is None}
    seen.update({name: w for (name, scope), w in wrappers.items() if scope == path})
    return seen


def find_wrappers(sources):
    """(name, file or None when seen everywhere) -> (key index, table index, fixed table, folder)."""
    wrappers = {(name, None): (k, t, None, None) for name, (k, t) in LOOKUPS.items()}
    changed = True
    while changed:
        changed = False
        for path, text in sources.items():
            visible = visible_wrappers(wrappers, path)
            calls = call_pattern(visible)
            locals_ = local_ranges(text)
            for m in DEFINITION.finditer(text):
                name = m.group("fn") or m.group("lambda")
                if name in KEYWORDS or name in LOOKUPS:
                    continue
                scope = None if m.group("fn") and not in_ranges(m.start(), locals_) and not re.search(
                    r"\bstatic\s+[\w:<>]+\s*$", text[max(0, m.start() - 60):m.start()]) else path
                if (name, scope) in wrappers:
                    continue
                params = [STRING_PARAM.match(p.strip()) for p in m.group("params").split(",")]
                names = {p.group(1): i for i, p in enumerate(params) if p}
                if not names:
                    continue
                body = block(text, m.end() - 1)
                for c in calls.finditer(body):
                    args = arguments(body, c.end())
                    k, t, fixed, folder = visible[c.group(1)]
                    if len(args) > k and args[k] in names:
                        if fixed is None and t is not None and len(args) > t and args[t] in names:
                            # The table is handed on too: the wrapper's callers name it.
                            wrappers[(name, scope)] = (names[args[k]], names[args[t]], None, folder or os.path.dirname(path))
                            changed = True
                            break
                        table = fixed if fixed is not None else (literal(args[t]) if t is not None and len(args) > t else None)
                        wrappers[(name, scope)] = (names[args[k]], None, table or "", folder or os.path.dirname(path))
                        changed = True
                        break
    return wrappers


def collect(root):
    """Every lookup of a literal key in the app's sources, and the files that look up the main bundle alone."""
    sources, constants = {}, {}
    for folder, _, files in os.walk(os.path.join(root, "app")):
        for f in sorted(files):
            if not f.endswith((".cpp", ".h")) or f.endswith(("_test.cpp", "_helper.cpp")) or "Testing" in f:
                continue
            path = os.path.join(folder, f)
            with open(path, encoding="utf-8") as handle:
                sources[path] = strip_comments(handle.read())
    for path, text in sources.items():
        for name, value, braced in CONSTANT.findall(text):
            if key_literals(value + braced):
                constants.setdefault(path, {}).setdefault(name, []).extend(key_literals(value + braced))
    folder_constants = {}
    for path, text in sources.items():
        if path.endswith(".h"):
            folder_constants.setdefault(os.path.dirname(path), {}).update(constants.get(path, {}))
    wrappers = find_wrappers(sources)
    lookups, main_only = [], []
    for path, text in sources.items():
        if MAIN_ONLY.search(text):
            main_only.append(path)
        visible = visible_wrappers(wrappers, path)
        for m in call_pattern(visible).finditer(text):
            k, t, fixed, folder = visible[m.group(1)]
            args = arguments(text, m.end())
            if len(args) <= k or STRING_PARAM.match(args[k]) or re.match(r"^\w[\w:<>]*\s+[*&]?\w+$", args[k]):
                continue  # a declaration or definition
            table = fixed if fixed is not None else (literal(args[t]) if t is not None and len(args) > t else None)
            keys = key_literals(args[k])
            if not keys and re.fullmatch(r"[A-Za-z_]\w*", args[k]):
                keys = constants.get(path, {}).get(args[k]) or folder_constants.get(os.path.dirname(path), {}).get(args[k], [])
            for key in filter(None, keys):  # an empty text is no key
                lookups.append((path, Lookup(key, table or "Localizable", folder or os.path.dirname(path))))
    return lookups, main_only


def table_entries(folder, table, cache):
    if (folder, table) not in cache:
        entries = {}
        for language in ("Base", "en"):
            path = os.path.join(folder, "resources", language + ".lproj", table + ".strings")
            if os.path.exists(path):
                with open(path, "rb") as handle:
                    entries.update(plistlib.load(handle))
        cache[(folder, table)] = entries
    return cache[(folder, table)]


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    root = os.path.abspath(sys.argv[1])
    lookups, main_only = collect(root)
    cache, faults = {}, []
    for path in main_only:
        faults.append("%s: looks up the main bundle alone (use OBBundle::localizedStringForClass)" % os.path.relpath(path, root))
    for path, lookup in lookups:
        if lookup.key not in table_entries(lookup.folder, lookup.table, cache):
            faults.append("%s: \"%s\" has no entry in %s/resources/en.lproj/%s.strings" % (
                os.path.relpath(path, root), lookup.key, os.path.relpath(lookup.folder, root), lookup.table))
    for fault in sorted(set(faults)):
        print(fault)
    print("%d keys looked up, %d faults" % (len(lookups), len(set(faults))))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
