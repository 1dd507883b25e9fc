/*
 * Compares rows of expected facts with the runtime's classes and protocols and gathers a line of
 * text for each mismatch. Protocol rows are taken first, because their `className` names a
 * protocol and must not be looked up as a class. The other rows find their class and then branch
 * on the kind; a missing class ends its own row only, and the rows after it are still checked.
 */
#include "OBValidationRows.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBIvar.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBProtocol.h"
#include "platform/core/OBRegistry.h"

namespace {

std::string where(const OBValidationRow& row) { return std::string(row.className) + " " + row.name; }

// `side` is the class itself for instance methods and its metaclass for class methods, so one
// lookup serves both kinds.
void checkMethod(const OBValidationRow& row, const OBClass* side, std::vector<std::string>& out) {
    const OBMethod* method = side->lookupMethod(obSel(row.name));
    if (!method) return out.push_back(where(row) + ": no such method");
    if (*row.returns && method->returnEncoding() != row.returns)
        out.push_back(where(row) + ": returns " + method->returnEncoding() + ", not " + row.returns);
    // Arguments 0 and 1 are the receiver and the selector, so parameter i is argument i + 2.
    for (size_t i = 0; i < row.arguments.size(); ++i)
        if (method->argumentEncoding(unsigned(i + 2)) != row.arguments[i])
            out.push_back(where(row) + ": parameter " + std::to_string(i) + " is " +
                          method->argumentEncoding(unsigned(i + 2)) + ", not " + row.arguments[i]);
    // The argument just past the listed ones must have an empty encoding: with two listed,
    // argument 4 is asked for. A row with an empty `returns` skips this, so it may list only the
    // leading parameters.
    if (*row.returns && method->argumentEncoding(unsigned(row.arguments.size() + 2)) != "")
        out.push_back(where(row) + ": takes more parameters");
}

void checkProtocol(const OBValidationRow& row, bool required, std::vector<std::string>& out) {
    const OBProtocol* protocol = obProtocolNamed(row.className);
    if (!protocol) return out.push_back(std::string(row.className) + ": no such protocol");
    if (!protocol->methodDescription(obSel(row.name), required, true))
        out.push_back(where(row) + ": not declared " + (required ? "required" : "optional"));
}

}  // namespace

std::vector<std::string> obValidationFailures(const std::vector<OBValidationRow>& rows) {
    std::vector<std::string> out;
    for (const OBValidationRow& row : rows) {
        if (row.kind == OBValidationRow::ProtocolRequired || row.kind == OBValidationRow::ProtocolOptional) {
            checkProtocol(row, row.kind == OBValidationRow::ProtocolRequired, out);
            continue;
        }
        const OBClass* cls = obClassNamed(row.className);
        if (!cls) {
            out.push_back(std::string(row.className) + ": no such class");
            continue;
        }
        switch (row.kind) {
        case OBValidationRow::Method: checkMethod(row, cls, out); break;
        case OBValidationRow::ClassMethod: checkMethod(row, cls->metaclass(), out); break;
        case OBValidationRow::OwnMethod:
            if (!cls->ownMethod(obSel(row.name))) out.push_back(where(row) + ": not defined by the class itself");
            break;
        case OBValidationRow::KindOf: {
            const OBClass* base = obClassNamed(row.name);
            // A class does not count as a kind of itself here; the row must name another class
            // that exists.
            if (!base || base == cls || !cls->isSubclassOf(base)) out.push_back(where(row) + ": not a kind of it");
            break;
        }
        case OBValidationRow::Ivar: {
            // A row may give an object's class bare: "OBArray" matches the encoding @"OBArray" as
            // well as the same text unquoted.
            const OBIvar* ivar = cls->ivarNamed(row.name);
            if (!ivar) out.push_back(where(row) + ": no such instance variable");
            else if (*row.returns && ivar->encoding() != row.returns &&
                     ivar->encoding() != std::string("@\"") + row.returns + "\"")
                out.push_back(where(row) + ": encoded " + ivar->encoding());
            break;
        }
        default: break;
        }
    }
    return out;
}
