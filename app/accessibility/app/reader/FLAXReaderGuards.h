#pragma once
// The reader categories' guarded steps: a cast with reporting and a closure run
// in the safe block, each stopping the process when the error policy says so.
#include "platform/core/OBObject.h"

#include <functional>

class OBClass;

// The object when it is a kind of the class, else none (reported while validation runs).
Ref<OBObject> flaxCastAsClass(const OBClass* cls, OBObject* object);
// Runs the closure inside the safe block.
void flaxPerformSafely(const std::function<void()>& block);
