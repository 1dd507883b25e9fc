#!/usr/bin/python3
"""The strings check on a small tree made here: each lookup form it must follow, a key a table holds
and one it lacks, and a lookup of the main bundle alone."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_strings.py")

TABLE = """<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
%s</dict>
</plist>
"""

HEADER = """#pragma once
#include <string>
#include <string_view>
// Seen by every file: the shell's own table.
std::string ShellString(std::string_view key);
// The menu's table, through a lookup that is handed its table.
std::string MenuString(std::string_view key);
"""

SHELL = """#include "Shell.h"
std::string ShellString(std::string_view key) {
    return OBBundle::localizedStringForClass(obClassOf<Shell>(), key, {}, "Shell");
}
std::string TableString(std::string_view table, std::string_view key) {
    return OBBundle::localizedStringForClass(obClassOf<Shell>(), key, {}, table);
}
std::string MenuString(std::string_view key) { return TableString("Menu", key); }
"""

SCREEN = """#include "app/shell/Shell.h"
namespace {
constexpr const char* kDone = "Done";
// Only this file's: the screen's own table.
std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<Screen>(), key); }
Ref<Button> button(Object* target, std::string_view key, const char* action) { return make(localized(key), action); }
}  // namespace
void Screen::load() {
    button(this, "Edit", "edit:");                       // through two wrappers
    setTitle(n == 1 ? localized("One") : localized("Many %@"));
    setBack(localized(kDone));                           // a named constant
    setHint(localized(hintKey()));                       // computed: not checked
    setSearch(ShellString("Search \\"%@\\""));           // another folder's wrapper, its table
    setPlain(bundle->localizedStringForKey("Plain", "", ""));
    const char* first = wide() ? "Wide" : "Narrow";      // a variable given literals
    setFirst(localized(first));
    setDate(localized(obFormat("Not %d a key", n)));     // a call's literal: computed
    EXTRA
}
"""


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def table(*keys):
    return TABLE % "".join("\t<key>%s</key>\n\t<string>text</string>\n" % k.replace('"', "&quot;") for k in keys)


class CheckStrings(unittest.TestCase):
    def run_check(self, extra="", screen_keys=("Edit", "One", "Many %@", "Done", "Plain", "Wide", "Narrow"), more=None):
        with tempfile.TemporaryDirectory() as root:
            for path, text in (more or {}).items():
                write(root, path, text)
            write(root, "app/shell/Shell.h", HEADER)
            write(root, "app/shell/Shell.cpp", SHELL)
            write(root, "app/shell/resources/en.lproj/Shell.strings", table('Search "%@"'))
            write(root, "app/shell/resources/en.lproj/Menu.strings", table("Open"))
            write(root, "app/screen/Screen.cpp", SCREEN.replace("EXTRA", extra))
            write(root, "app/screen/Screen_test.cpp", 'void t() { localized("Only in a test"); }\n')
            write(root, "app/screen/resources/en.lproj/Localizable.strings", table(*screen_keys))
            run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
            return run.returncode, run.stdout

    def test_every_form_with_its_entry_passes(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        self.assertIn("8 keys looked up, 0 faults", out)

    def test_a_key_without_an_entry_fails_with_its_table(self):
        for missing in ("Edit", "Many %@", "Done", "Plain", "Narrow"):
            code, out = self.run_check(screen_keys=[k for k in ("Edit", "One", "Many %@", "Done", "Plain", "Wide", "Narrow") if k != missing])
            self.assertEqual(code, 1, missing)
            self.assertIn('"%s" has no entry in app/screen/resources/en.lproj/Localizable.strings' % missing, out)

    def test_another_folders_wrapper_reads_that_folders_table(self):
        code, out = self.run_check(extra='ShellString("Not there");')
        self.assertEqual(code, 1)
        self.assertIn('"Not there" has no entry in app/shell/resources/en.lproj/Shell.strings', out)

    def test_a_table_handed_on_through_wrappers_is_the_outer_callers(self):
        code, out = self.run_check(extra='MenuString("Open");')
        self.assertEqual(code, 0, out)
        code, out = self.run_check(extra='MenuString("Close");')
        self.assertEqual(code, 1)
        self.assertIn('"Close" has no entry in app/shell/resources/en.lproj/Menu.strings', out)
    def test_a_wrapper_that_passes_its_table_on_reads_the_table_its_caller_names(self):
        more = {"app/kit/Kit.h": "std::string KitString(std::string_view key);\n",
                "app/kit/Kit.cpp": 'std::string lookUp(const Class* anchor, std::string_view table, std::string_view key) {\n'
                                   '    return OBBundle::localizedStringForClass(anchor, key, {}, table);\n}\n'
                                   'std::string KitString(std::string_view key) { return lookUp(obClassOf<Kit>(), "Kit", key); }\n',
                "app/kit/resources/en.lproj/Kit.strings": table("Kept")}
        code, out = self.run_check(extra='KitString("Kept"); KitString("Lost");', more=more)
        self.assertEqual(code, 1, out)
        self.assertIn('"Lost" has no entry in app/kit/resources/en.lproj/Kit.strings', out)
        self.assertNotIn('"Kept"', out)

    def test_the_main_bundle_alone_fails(self):
        code, out = self.run_check(extra='OBBundle::mainBundle()->localizedStringForKey("Plain", "");')
        self.assertEqual(code, 1)
        self.assertIn("app/screen/Screen.cpp: looks up the main bundle alone", out)


if __name__ == "__main__":
    unittest.main()
