#pragma once
// Exchanging two methods' implementations on one class, over the runtime's
// per-class method table. The class always gets its own entries, so a method
// it only inherits is copied down first and its superclass stays as it was.
// Nothing changes when either method is missing.
//
// Only methods sent through the runtime see the exchange: a replaced exposed
// method is reported, as the runtime reports every such replacement.

#include "platform/core/OBSel.h"

class OBClass;
class OBRegistry;

// "replaceInstanceSelector:withSelector:", a class operation of every class: the
// receiver's instance methods. Answers whether it exchanged.
bool FLReplaceInstanceSelector_withSelector(OBClass* cls, OBSel original, OBSel replacement);
bool FLSwizzleInstanceMethods(OBClass* cls, OBSel original, OBSel replacement);
bool FLSwizzleClassMethods(OBClass* cls, OBSel original, OBSel replacement);

void flRegisterSwizzle(OBRegistry& r);
