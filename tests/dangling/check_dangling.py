#!/usr/bin/python3
"""The dangling-temporary check: no reference or pointer is kept into a value that a call answers
by value, which dies at the end of its statement. It finds the shapes

    const OBValue& v = f()[key];             a subscript of a call's result
    const OBValue* p = f().find(key);        find on a call's result
    const std::string& s = f().string();     an accessor of a call's result
    const Bytes& b = X::make()->bytes();     an accessor of an object only a temporary holds
    for (const auto& e : f().array())        a loop over part of a call's result

(where f answers by value), in every source of the tree. Which calls answer by value is read from
the tree's own declarations: in the class of the receiver where a declaration or a returned type
tells it, else by name, where a name answers a value only if every function of that name does.
A chain that ends in a value (a copy) is sound.

Usage: check_dangling.py SOURCE_DIR"""

import os
import re
import sys

TREES = ["platform", "app", "vendord", "arkivo", "pairchatd", "pairchatprefs", "tools", "bench", "tests"]

# Standard accessors that answer a reference or pointer into their object.
STD_INTO = {"front", "back", "at", "data", "c_str", "value", "first", "second", "begin", "end", "cbegin", "cend"}
# Standard calls that answer a fresh value.
STD_VALUE = {"substr", "str", "to_string", "filename", "parent_path", "stem", "extension"}
KEYWORDS = {"return", "else", "new", "delete", "throw", "case", "co_return", "co_yield", "goto", "using",
            "typedef", "if", "while", "for", "switch", "sizeof", "decltype", "operator", "template", "class",
            "struct", "enum", "namespace", "alignof", "static_assert", "requires", "do", "default"}
SPECIFIERS = r"(?:(?:static|virtual|inline|constexpr|friend|explicit|extern|\[\[nodiscard\]\])\s+)*"
DECLARATION = re.compile(r"^[ \t]*" + SPECIFIERS +
                         r"(?P<ret>(?:const\s+)?(?:typename\s+)?[A-Za-z_][\w:]*(?:\s*<.*?>)?(?:\s+const)?[\s&*]+?)"
                         r"(?<=[\s&*])(?P<scope>(?:[A-Za-z_]\w*(?:<[^<>;{}]*>)?::)*)(?P<name>[A-Za-z_]\w*)\s*\(", re.M)
VARIABLE = re.compile(r"(?:^|(?<=[;{}(]))[ \t]*(?:static\s+|thread_local\s+)*"
                      r"(?:const\s+)?(?:typename\s+)?[A-Za-z_][\w:]*(?:\s*<[^;{}()=]*>)?(?:\s+const)?\s*"
                      r"(?P<kind>&&|&|\*)\s*(?:const\s+)?(?P<var>[A-Za-z_]\w*|\[[\w\s,]+\])\s*=(?!=)", re.M)
FOR = re.compile(r"\bfor\s*\(")


LEXEMES = re.compile(r"""//[^\n]*|/\*.*?\*/|\bR"(?P<delimiter>[^(\s"\\]{0,16})\(.*?\)(?P=delimiter)"|"(?:\\.|[^"\\\n])*"|"""
                     r"""\b\d[\w']*|'(?:\\.|[^'\\\n])+'""", re.S)


def strip(text):
    """The source with comments and the contents of literals blanked, lines kept in place."""

    def blank(m):
        lexeme = m.group(0)
        if lexeme[0].isdigit():
            return lexeme
        inside = re.sub(r"[^\n]", " ", lexeme)
        if lexeme.startswith(("//", "/*")):
            return inside
        quote = lexeme[-1]
        return quote + inside[1:-1] + quote

    return LEXEMES.sub(blank, text)


def source_files(root):
    for tree in TREES:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, tree)):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for name in sorted(filenames):
                if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


CLASS = re.compile(r"\b(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)(?:\s+final)?\s*(?::[^;{}()]*)?\{")


def class_spans(text):
    """(start, end, name) of each class body."""
    spans = []
    for m in CLASS.finditer(text):
        end = matching(text, m.end() - 1, stop_at_semicolon=False)
        if end > 0:
            spans.append((m.end(), end, m.group(1)))
    return spans


def owner(spans, position):
    inner = [s for s in spans if s[0] <= position < s[1]]
    return max(inner, key=lambda s: s[0])[2] if inner else None


class Index:
    """What each function answers, by name and by class and name: its kinds of answer ("value",
    "ref", "ptr") and, when there is one, the type of its value."""

    def __init__(self, sources):
        self.kinds, self.members, self.types = {}, {}, {}
        for text in sources.values():
            spans = class_spans(text)
            for m in DECLARATION.finditer(text):
                ret, name = " ".join(m.group("ret").split()), m.group("name")
                first = ret.split()[0]
                if first in KEYWORDS or name in KEYWORDS or ret in ("void", "auto", "const auto"):
                    continue
                kind = "ref" if ret.endswith("&") else "ptr" if ret.endswith("*") else "value"
                scope = re.findall(r"([A-Za-z_]\w*)(?:<[^<>;{}]*>)?::", m.group("scope"))
                cls = scope[-1] if scope else owner(spans, m.start())
                self.kinds.setdefault(name, set()).add(kind)
                if cls:
                    self.members.setdefault((cls, name), set()).add(kind)
                if kind == "value":
                    self.types.setdefault((cls, name), set()).add(value_type(ret))
                    self.types.setdefault((None, name), set()).add(value_type(ret))

    def answer(self, cls, name):
        """The kinds a call answers, the class's own when the receiver's class is known."""
        if cls and (cls, name) in self.members:
            return self.members[(cls, name)]
        return self.kinds.get(name, set())

    def type_of(self, cls, name):
        types = self.types.get((cls, name)) if cls and (cls, name) in self.members else self.types.get((None, name))
        return next(iter(types)) if types and len(types) == 1 else None


def value_type(ret):
    """The class a returned value is, or holds for `->` (Ref<T>, std::optional<T>), as "T" or "->T"."""
    ret = re.sub(r"\b(const|typename)\b", "", ret).strip()
    m = re.fullmatch(r"(?:Ref|std::optional|std::shared_ptr|std::unique_ptr)\s*<\s*([A-Za-z_]\w*)\s*>", ret)
    if m:
        return "->" + m.group(1)
    return ret if re.fullmatch(r"[A-Za-z_]\w*", ret) else None


def matching(text, i, stop_at_semicolon=True):
    """The index just past the bracket that closes the one at i, or -1."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    stack = [pairs[text[i]]]
    j = i + 1
    while j < len(text) and stack:
        c = text[j]
        if c in "([{":
            stack.append(pairs[c])
        elif c in ")]}":
            if c != stack[-1]:
                return -1
            stack.pop()
        elif c == ";" and stop_at_semicolon:
            return -1
        j += 1
    return j if not stack else -1


def top_level_split(expr, sep):
    """Splits at separators outside brackets."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(expr):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == sep and depth == 0:
            parts.append(expr[start:i])
            start = i + 1
    return parts + [expr[start:]]


IDENT = re.compile(r"\s*([A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*)\s*")
TEMPLATE = re.compile(r"<[\w\s:,<>*&]*>")
INTO = {"tmp": "into", "into": "into", "pointee": "intopointee", "intopointee": "intopointee"}


class Chain:
    """What a postfix chain answers: "lv" (something that outlives the statement), "tmp" (a
    temporary), "into" (part of a temporary), "pointee" (an object only a temporary may hold) or
    "intopointee" (part of one); None when the expression is not a plain chain."""

    def __init__(self, index):
        self.index = index

    def call(self, receiver, name, state):
        """The state and class after calling `name` on a receiver of the class given (or unknown)."""
        name = name.split("::")[-1].strip()
        if name == "leak":  # the object is kept for ever
            return "lv", None
        if name == "get":  # a holder's object
            return ("pointee" if state in ("tmp", "into") else state), None
        kinds = self.index.answer(receiver, name)
        if name in STD_VALUE and not kinds:
            kinds = {"value"}
        if name in STD_INTO and not kinds:
            kinds = {"ref"}
        if kinds == {"value"}:
            return "tmp", self.index.type_of(receiver, name)
        # A pointer an object answers is most often another object's, which it does not own.
        if "ref" in kinds or ("ptr" in kinds and state in ("tmp", "into")):
            return INTO.get(state, "lv"), None
        return "lv", None

    def evaluate(self, expr, declared=lambda name: None):
        expr = expr.strip()
        if "?" in expr:
            parts = top_level_split(expr, "?")
            if len(parts) == 2:
                branches = [b for b in top_level_split(parts[1], ":") if b.strip()]
                results = [self.evaluate(b, declared) for b in branches]
                for worst in ("into", "intopointee"):
                    if worst in results:
                        return worst
                return "lv"
        address = expr.startswith("&") and not expr.startswith("&&")
        if address:
            expr = expr[1:]
        state = self.postfix(expr, declared)
        return None if address and state == "tmp" else state

    def postfix(self, expr, declared):
        n = len(expr)
        m = IDENT.match(expr)
        if m:
            name, i = m.group(1), m.end()
            t = TEMPLATE.match(expr, i)
            if t and t.end() < n and expr[t.end()] == "(":
                i = t.end()
            if i < n and expr[i] == "(":
                j = matching(expr, i)
                if j < 0:
                    return None
                scope = name.rsplit("::", 1)[0].split("::")[-1].strip() if "::" in name else None
                (state, cls), i = self.call(scope, name, "lv"), j
                if state != "tmp":
                    state = "lv"
            else:
                state, cls = "lv", declared(name)
        elif expr.startswith("("):
            j = matching(expr, 0)
            if j < 0:
                return None
            state, cls, i = self.evaluate(expr[1:j - 1], declared), None, j
            if state is None:
                return None
        else:
            return None
        while True:
            while i < n and expr[i].isspace():
                i += 1
            if i == n:
                return state
            if expr[i] == "[":
                j = matching(expr, i)
                if j < 0:
                    return None
                state, cls, i = INTO.get(state, state), None, j
            elif expr.startswith(".", i) or expr.startswith("->", i):
                arrow = expr[i] == "-"
                i += 2 if arrow else 1
                m = IDENT.match(expr, i)
                if not m:
                    return None
                name, i = m.group(1), m.end()
                t = TEMPLATE.match(expr, i)
                if t and t.end() < n and expr[t.end()] == "(":
                    i = t.end()
                if arrow:
                    receiver = cls[2:] if cls and cls.startswith("->") else None
                    base = "pointee" if state == "tmp" else "lv" if state == "into" else state
                else:
                    receiver = None if cls and cls.startswith("->") else cls
                    base = state
                if i < n and expr[i] == "(":
                    j = matching(expr, i)
                    if j < 0:
                        return None
                    (state, cls), i = self.call(receiver, name, base), j
                else:  # a data member: part of what holds it
                    state, cls = ("tmp" if base == "tmp" else INTO.get(base, base)), None
            else:
                return None


def line_of(text, index):
    return text.count("\n", 0, index) + 1


DECLARATION_OF_NAME = re.compile(r"(?:^|(?<=[(,;{}]))\s*(?:(?:const|static|mutable)\s+)*"
                                 r"(?:\bRef\s*<\s*(?P<held>[A-Za-z_]\w*)\s*>|\b(?P<plain>[A-Za-z_]\w*))\s*(?:const\s*)?"
                                 r"(?P<indirect>\*+|&(?!&))?\s*\b(?P<name>[A-Za-z_]\w*)\s*(?=[,)=;{\[(])", re.M)
DECLARED = {}


def declarations(name, text):
    """(position, class) of each declaration of a name in a text, as declared_class answers it."""
    if id(text) not in DECLARED:
        found = {}
        for m in DECLARATION_OF_NAME.finditer(text):
            if m.group("held"):
                cls = "->" + m.group("held")
            elif m.group("plain") not in KEYWORDS | {"auto", "const", "void"}:
                cls = ("->" if m.group("indirect") and m.group("indirect").startswith("*") else "") + m.group("plain")
            else:
                continue
            found.setdefault(m.group("name"), []).append((m.start(), cls))
        DECLARED[id(text)] = found
    return DECLARED[id(text)].get(name, [])


def declared_class(name, text, at, header):
    """The class of a variable or member as its nearest declaration before the use gives it (the
    source's, then its header's): "T" for a T or a reference to one, "->T" for a pointer or a Ref."""
    if not re.fullmatch(r"[A-Za-z_]\w*", name) or name in KEYWORDS:
        return None
    before = [cls for position, cls in declarations(name, text) if position < at]
    if before:
        return before[-1]
    found = declarations(name, header)
    return found[-1][1] if found else None


def findings(path, text, chain, header=""):
    """(line, what) of each reference or pointer kept into a temporary."""
    def declared(at):
        return lambda name: declared_class(name, text, at, header)

    found = []
    for m in VARIABLE.finditer(text):
        end = text.find(";", m.end())
        if end < 0:
            continue
        expr = text[m.end():end]
        if "{" in expr or "}" in expr:
            continue
        state = chain.evaluate(expr, declared(m.start()))
        if state in ("into", "intopointee"):
            found.append((line_of(text, m.start() + len(m.group(0)) - len(m.group(0).lstrip())),
                          f"{m.group('var')} refers into a temporary that dies with the statement"))
    for m in FOR.finditer(text):
        close = matching(text, m.end() - 1)
        if close < 0:
            continue
        head = text[m.end():close - 1]
        parts = re.split(r"(?<!:):(?!:)", head)
        if len(parts) != 2 or ";" in head:
            continue
        state = chain.evaluate(parts[1], declared(m.start()))
        if state in ("into", "intopointee"):
            found.append((line_of(text, m.start()), "the loop runs over part of a temporary that dies before the loop"))
    return [(path, line, what) for line, what in sorted(found)]


def main(root):
    root = os.path.realpath(root)
    sources = {}
    for path in source_files(root):
        with open(os.path.join(root, path), errors="replace") as f:
            sources[path] = strip(f.read())
    chain = Chain(Index(sources))
    problems = []
    for path, text in sources.items():
        problems += findings(path, text, chain, sources.get(os.path.splitext(path)[0].replace("_test", "") + ".h", ""))
    for path, line, what in problems:
        print(f"{path}:{line}: {what}")
    if problems:
        print(f"{len(problems)} references into temporaries: keep the value in a variable of its own first")
        return 1
    print(f"checked {len(sources)} sources: no reference into a temporary")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
