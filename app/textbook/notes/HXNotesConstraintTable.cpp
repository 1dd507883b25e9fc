/*
 * Keeps the constants in one flat list and finds them by walking up from a view. Both the setter
 * and the getter go through the reporting lookup, so a missing identifier is reported and never
 * created.
 */
#include "HXNotesConstraintTable.h"

#include "platform/core/OBAssertion.h"
#include "platform/ui/UXView.h"

void HXNotesConstraintTable::add(UXView* owner, std::string identifier, GFFloat constant) {
    _entries.push_back({Weak<UXView>(owner), std::move(identifier), constant});
}

// The nearest owner wins, then the earliest entry added. An entry whose owner is gone matches no
// view. The pointer leads into the list, so use it before the next add or clear.
GFFloat* HXNotesConstraintTable::find(const UXView* from, std::string_view identifier) {
    for (const UXView* v = from; v; v = v->superview())
        for (Entry& e : _entries)
            if (e.identifier == identifier && e.owner.lock().get() == v) return &e.constant;
    return nullptr;
}

GFFloat* HXNotesConstraintTable::reported(const UXView* from, std::string_view identifier, const char* method) {
    GFFloat* found = find(from, identifier);
    if (!found) OB_REPORT(method, "Constraint not found: %s", std::string(identifier).c_str());
    return found;
}

void HXNotesConstraintTable::setConstant(const UXView* from, std::string_view identifier, GFFloat constant, const char* method) {
    if (GFFloat* c = reported(from, identifier, method)) *c = constant;
}

GFFloat HXNotesConstraintTable::constant(const UXView* from, std::string_view identifier, const char* method) {
    GFFloat* c = reported(from, identifier, method);
    return c ? *c : 0;
}
