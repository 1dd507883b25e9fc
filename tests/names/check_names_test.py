#!/usr/bin/python3
"""The names check on a small tree made here, with one of each fault beside cases that pass."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_names.py")

FILES = {
    "platform/core/Runtime.h": """
        inline OBClass* obClassNamed(std::string_view name);
    """,
    "platform/core/Object.cpp": """
        void OBObject::obRegister(OBRegistry& r) { r.def<OBObject, void>("OBObject"); }
    """,
    "app/model/Model.cpp": """
        #include "app/model/Model.h"
        void Model::obRegister(OBRegistry& r) {
            r.def<Model, OBObject>("Model")
                .adopts("ModelSource")
                .exposed("reload", &Model::reload)
                .property("title", &Model::title, &Model::setTitle)
                .ivar("_count", &Model::_count);
            r.protocol("ModelDelegate").optional<void(OBObject*)>("modelDidChange:").optional<void(OBObject*)>(kModelWillClose);
        }
    """,
    "app/model/ModelDelegate.h": """
        inline constexpr const char* kModelWillClose = "modelWillClose:";
    """,
    "app/model/Model.h": "",
    "app/screen/Screen.cpp": """
        #include "app/screen/Screen.h"
        namespace {
        constexpr std::string_view kPanel = "Panel";
        // A wrapper: its string parameter is a class name.
        Ref<OBObject> makeNamed(std::string_view className) { return obClassNamed(className)->makeInstance(); }
        OBValue readTyped(std::string_view className) { return className == "OBData" ? OBValue() : OBValue(obClassNamed(className)); }
        }
        void Screen::load(OBObject* model) {
            obClassNamed("Model");
            makeNamed("Modell");                                      // misspelt, through the wrapper
            makeNamed(kPanel);                                        // registered by a library folians lacks
            obSend<void>(model, obSel("reload"));
            obSend<void>(model, obSel("setTitle:"), std::string("x"));
            obSend<void>(model, obSel("refreshNow"));                // C++ only: nobody registers it
            obSend<void>(model, obSel("modelDidChange:"), model);    // declared by its protocol
            obSend<void>(model, obSel("modelWillClose:"), model);    // declared through a named constant
            obSendBoxed(model, obSel("count"));                       // the instance variable answers a key read
            obConformsToProtocol(model, "ModelSource");
            obConformsToProtocol(model, "ModelSorce");               // misspelt
            obSend<void>(model, obSel("outsideMessage"));            // allowed in the README
            if (sortSelector == OB_SEL("neverSent:")) return;         // kept as a value and compared, not sent
            readTyped("OBData");                                      // a value kind, not a class
        }
    """,
    "app/screen/Screen.h": "",
    "app/panel/Panel.cpp": """
        void Panel::obRegister(OBRegistry& r) { r.def<Panel, OBObject>("Panel"); }
    """,
    "app/reader/ReaderAccessibility.cpp": """
        void obRegisterCategories(OBRegistry&) {
            RVAccessibilitySafeCategoryDefinition d("ModelAccessibility", "Model");
            RVAccessibilitySafeCategoryDefinition("GoneAccessibility", "GoneClass");
            RVAccessibilitySafeCategoryDefinition("PanelAccessibility", "Panel");
        }
        constexpr std::string_view kCategories[] = {
            "ModelAccessibility", "GoneAccessibility", "UndefinedAccessibility",
        };
    """,
    "app/reader/ReaderValidation.cpp": """
        constexpr RVAccessibilityValidationCheck kChecks[] = {
            {K::KindOf, "Model", "OBObject", ""},
            {K::CompleteInstanceMethod, "Model", "title", "@"},
            {K::OwnInstanceMethod, "Model", "subtitle", ""},     // a key the class keeps as data, not a method
        };
    """,
    "tests/names/README.md": """
| kind | name | reason |
| --- | --- | --- |
| `selector` | `outsideMessage` | a message of another system's, which may be absent |
| `class` | `NeverAsked` | asked for by nothing any more |
    """,
}

# name, kind, folder, links, passed on, sources
TARGETS = [
    ("platform_core", "library", "platform/core", [], [], ["Object.cpp"]),
    ("app_model", "library", "app/model", ["platform_core"], [], ["Model.cpp"]),
    ("app_panel", "library", "app/panel", [], [], ["Panel.cpp"]),
    ("app_screen", "library", "app/screen", ["app_model"], [], ["Screen.cpp"]),
    ("app_reader", "library", "app/reader", [], [], ["ReaderAccessibility.cpp"]),
    ("folians", "executable", "app/shell", ["app_screen", "app_reader"], [], []),
    ("tool", "executable", "tools/tool", ["app_screen", "app_panel"], [], []),
]


class NamesCheckTest(unittest.TestCase):
    def run_check(self):
        with tempfile.TemporaryDirectory() as root:
            for path, text in FILES.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            graph = os.path.join(root, "graph.txt")
            with open(graph, "w") as f:
                for name, kind, folder, links, passed, sources in TARGETS:
                    full = [os.path.join(root, folder, s) for s in sources]
                    f.write("\t".join([name, kind, folder, ";".join(links), ";".join(passed), ";".join(full)]) + "\n")
            run = subprocess.run([sys.executable, CHECK, root, graph], capture_output=True, text=True)
            return run.returncode, run.stdout.splitlines()

    def test_each_fault_and_only_those(self):
        code, lines = self.run_check()
        self.assertEqual(code, 1)
        expected = [
            'app/screen/Screen.cpp: class "Modell" is registered by no library',
            'app/reader/ReaderValidation.cpp: selector "subtitle" is registered by no library',
            'app/screen/Screen.cpp: selector "refreshNow" is registered by no library',
            'app/screen/Screen.cpp: protocol "ModelSorce" is registered by no library',
            'app/screen/Screen.cpp: class "Panel" is asked for in folians, which does not link what registers it',
            'app/reader/ReaderAccessibility.cpp: category "UndefinedAccessibility" is registered by no library',
            'app/reader/ReaderAccessibility.cpp: category "GoneAccessibility" is installed in folians on '
            '"GoneClass", which it does not register',
            'tests/names/README.md: the allowance of class "NeverAsked" is no longer needed',
        ]
        for line in expected:
            self.assertIn(line, lines)
        self.assertEqual(len(lines), len(expected) + 1, "\n".join(lines))  # and the count
        for fine in ('"Model"', '"reload"', '"setTitle:"', '"modelDidChange:"', '"modelWillClose:"', '"count"', '"ModelSource"',
                     '"outsideMessage"', '"ModelAccessibility"'):
            self.assertFalse([l for l in lines if fine in l], fine)
        # The tool links only part of the app: it is held to the names no library registers, not to its closure.
        self.assertFalse([l for l in lines if " in tool," in l])


if __name__ == "__main__":
    unittest.main()
