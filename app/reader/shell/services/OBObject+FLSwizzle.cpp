/*
 * Swaps what two selectors do on one class. The instance and class forms share one helper, the
 * class form by handing it the metaclass, and the operation is also registered on OBObject so that
 * it can be sent by name.
 */
#include "app/reader/shell/services/OBObject+FLSwizzle.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(flRegisterSwizzle);

namespace {
// The one helper behind the three entry points.
bool exchangeOnClass(OBClass* cls, OBSel first, OBSel second) {
    if (!cls) return false;
    const OBMethod* a = cls->lookupMethod(first);
    const OBMethod* b = cls->lookupMethod(second);
    // Both lookups come before any replacement, so a missing method cannot leave the exchange half
    // done.
    if (!a || !b) return false;
    // Both implementations are read out first, because the first replacement may alter the entry
    // that a points to.
    const OBImp* firstImp = a->implementation();
    const OBImp* secondImp = b->implementation();
    cls->replaceMethod(first, secondImp);
    cls->replaceMethod(second, firstImp);
    return true;
}

void replaceInstanceSelector(OBObject* receiver, OBSel, OBSel original, OBSel replacement) {
    // A receiver that is not a class casts to null, and the helper then changes nothing.
    FLReplaceInstanceSelector_withSelector(dynamic_cast<OBClass*>(receiver), original, replacement);
}
}  // namespace

bool FLReplaceInstanceSelector_withSelector(OBClass* cls, OBSel original, OBSel replacement) {
    return exchangeOnClass(cls, original, replacement);
}

bool FLSwizzleInstanceMethods(OBClass* cls, OBSel original, OBSel replacement) {
    return exchangeOnClass(cls, original, replacement);
}

bool FLSwizzleClassMethods(OBClass* cls, OBSel original, OBSel replacement) {
    return exchangeOnClass(cls ? cls->metaclass() : nullptr, original, replacement);
}

void flRegisterSwizzle(OBRegistry& r) {
    r.extend<OBObject>().classFunction("replaceInstanceSelector:withSelector:", &replaceInstanceSelector);
}
