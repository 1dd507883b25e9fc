#!/usr/bin/python3
"""The dangling-temporary check on a small tree made here: each shape it must find, beside the
sound forms it must leave alone."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_dangling.py")

HEADER = """#pragma once
#include <string>
#include <vector>
template <class T> class Ref { public: T* operator->() const; T* get() const; T* leak(); };
class Value {
public:
    const std::string& string() const;
    const std::vector<Value>& array() const;
    const Value& operator[](const char* key) const;
    const Value* find(const char* key) const;
    const Value& dictionary() const;
    std::vector<std::string> keys() const;  // a fresh vector: sound to loop over
};
// Its "dictionary" answers a copy, which only the receiver's class tells apart from a value's.
class Message {
public:
    Value dictionary() const;
};
class Bytes;
class Token {
public:
    static Ref<Token> make();
    const Bytes& bytes() const noexcept;
    Token* next() const;
};
class Store {
public:
    Value values(const char* domain);         // a copy
    const Value& cached(const char* domain);  // kept by the store
    std::vector<Value> requests() const;
};
// Another class's "string" answers a copy: a value's still answers a reference.
class Name {
public:
    std::string string() const;
};
Value decode(const char* key);
"""

FAULTS = """#include "platform/a/Store.h"
int faults(Store& store, Store* other, const Ref<Message>& message) {
    const Value* a = store.values("d").find("k");
    const Value& b = other->values("d")["k"];
    const std::string& c = decode("k")["name"].string();
    const Bytes& d = Token::make()->bytes();
    for (const auto& e : decode("list").array()) (void)e;
    const auto& f = store.requests()[0];
    const Value* g = true ? &decode("k")["x"] : nullptr;
    const std::string&
        h = store.values("d")
                .string();
    const Value& i = message->dictionary().dictionary();
    return a && &b && &c && &d && &f && g && &h && &i;
}
"""

SOUND = """#include "platform/a/Store.h"
int sound(Store& store) {
    Value values = store.values("d");
    const Value* a = values.find("k");
    const Value& b = store.cached("d")["k"];
    Value c = store.values("d")["k"];
    const Value& d = store.values("d");               // the temporary lives as long as d
    for (const auto& key : decode("map").keys()) (void)key;
    Token* e = Token::make()->next();                  // another object: not the token's insides
    static Token* f = Token::make().leak();
    // const Value& g = store.values("d")["k"];  in a comment
    const char* h = "const Value& i = store.values(\\"d\\")[\\"k\\"];";
    const Value& j = values.dictionary();
    return a && &b && &d && e && f && h && &j && c.string().size();
}
"""

EXPECTED_LINES = [3, 4, 5, 6, 7, 8, 9, 10, 13]


class CheckDangling(unittest.TestCase):
    def run_check(self, files):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)

    def test_finds_each_shape(self):
        result = self.run_check({"platform/a/Store.h": HEADER, "vendord/b/Faults.cpp": FAULTS,
                                 "app/c/Sound.cpp": SOUND})
        self.assertEqual(result.returncode, 1, result.stdout)
        found = [line.split(": ")[0] for line in result.stdout.splitlines() if ".cpp:" in line]
        self.assertEqual(found, [f"vendord/b/Faults.cpp:{n}" for n in EXPECTED_LINES], result.stdout)

    def test_leaves_the_sound_forms(self):
        result = self.run_check({"platform/a/Store.h": HEADER, "app/c/Sound.cpp": SOUND})
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
