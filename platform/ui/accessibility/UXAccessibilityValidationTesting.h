/*
 * Checks a table of expectations against the live runtime and returns one line of text per failed
 * row, in table order. run asks isReporting first, then hands each row to failure, which looks up
 * the class or protocol by name and branches on the row's kind. An empty string from failure means
 * the row passed.
 */
#pragma once
// Test support: the checks a validation table makes on platform classes, found
// by name through the runtime, each failure reported once with what it names.
// The run happens only while "ReportValidationErrors" is on in the preference domain.

#include "platform/core/OBClass.h"
#include "platform/core/OBIvar.h"
#include "platform/core/OBProtocol.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <string>
#include <vector>

// The kind decides how the other fields are read: className is a protocol for RequiredMethod and a
// class otherwise, Exists uses no more than that, and expected matters only to Complete,
// ClassComplete and IvarType.
struct UXValidationCheck {
    enum Kind { Exists, KindOf, Own, Complete, ClassMethod, ClassComplete, Ivar, IvarType, RequiredMethod };
    Kind kind;
    // The pointers are borrowed, so the texts must outlive the run; string literals do.
    const char* className;
    const char* member = "";    // a selector, an ivar, a superclass
    const char* expected = "";  // a method's type string without frame offsets, an ivar's encoding or class
};

class UXValidationRun {
public:
    static bool isReporting() {
        Ref<OBUserDefaults> d = OBUserDefaults::makeWithSuiteName(std::string(UXAccessibilityPreferenceDomain));
        return d && d->boolForKey("ReportValidationErrors");
    }
    // Answers the reports; none when reporting is off.
    static std::vector<std::string> run(const std::vector<UXValidationCheck>& checks) {
        std::vector<std::string> reports;
        // An empty answer can thus mean that nothing was checked; a caller that needs to tell the
        // two apart asks isReporting.
        if (!isReporting()) return reports;
        for (const UXValidationCheck& c : checks)
            if (std::string why = failure(c); !why.empty()) reports.push_back(why);
        return reports;
    }

private:
    // A method entry without an implementation counts as missing.
    static const OBMethod* live(const OBMethod* m) { return m && m->implementation() ? m : nullptr; }
    static std::string failure(const UXValidationCheck& c) {
        const std::string where = std::string(c.className) + " " + c.member;
        // Handled before the class lookup, which would report a protocol's name as a class that
        // does not exist.
        if (c.kind == UXValidationCheck::RequiredMethod) {
            OBProtocol* p = obProtocolNamed(c.className);
            if (!p) return "protocol " + std::string(c.className) + " does not exist";
            return p->methodDescription(obSel(c.member), true, true) ? "" : where + " is not a required method";
        }
        OBClass* cls = obClassNamed(c.className);
        if (!cls) return "class " + std::string(c.className) + " does not exist";
        switch (c.kind) {
            case UXValidationCheck::Exists: return "";
            case UXValidationCheck::KindOf: {
                OBClass* base = obClassNamed(c.member);
                // The class itself is ruled out, so a row naming the same class twice fails. An
                // unknown superclass gives the same report as an unrelated one.
                return base && base != cls && cls->isSubclassOf(base) ? "" : where + ": not a kind of it";
            }
            case UXValidationCheck::Own:
                // Looks at the class's own methods only: a method it merely inherits fails here,
                // though Complete would find it.
                return live(cls->ownMethod(obSel(c.member))) ? "" : where + ": no such own method";
            case UXValidationCheck::ClassMethod:
                return live(cls->metaclass()->lookupMethod(obSel(c.member))) ? "" : where + ": no such class method";
            case UXValidationCheck::Complete:
            case UXValidationCheck::ClassComplete: {
                // Class methods live on the metaclass, so the two kinds differ only in where the
                // lookup starts.
                OBClass* side = c.kind == UXValidationCheck::Complete ? cls : cls->metaclass();
                const OBMethod* m = live(side->lookupMethod(obSel(c.member)));
                if (!m) return where + ": no such method";
                // The match is exact: a method that takes one object and returns nothing needs
                // "v@:@", and an expected text left empty fails for any method that has types.
                return m->typeString() == c.expected ? "" : where + ": types " + m->typeString() + ", not " + c.expected;
            }
            case UXValidationCheck::Ivar:
            case UXValidationCheck::IvarType: {
                const OBIvar* v = cls->ivarNamed(c.member);
                if (!v) return where + ": no such field";
                if (c.kind == UXValidationCheck::Ivar) return "";
                const std::string e = v->encoding();
                // Two spellings pass: the raw encoding, such as f for a float, or a bare class
                // name, so UXLabel matches a field encoded as @"UXLabel".
                return e == c.expected || e == "@\"" + std::string(c.expected) + "\"" ? ""
                                                                                      : where + ": field of type " + e;
            }
            // RequiredMethod has returned above and the other kinds have their cases, so only a
            // value outside the enum gets here.
            default: return where + ": unknown check";
        }
    }
};
