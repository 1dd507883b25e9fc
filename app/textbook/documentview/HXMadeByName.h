#pragma once
// A new object of a class another part of the reader builds, made by name and
// initialised with the arguments; none when that class is not in the program.

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

template <typename... Args>
Ref<OBObject> hxMakeByName(const char* className, const char* initializer, Args... args) {
    OBClass* cls = obClassNamed(className);
    Ref<OBObject> made = cls ? cls->makeInstance() : nullptr;
    const OBSel sel = obSel(initializer);
    if (made && obRespondsToSelector(made.get(), sel)) obSend<void>(made.get(), sel, args...);
    return made;
}
