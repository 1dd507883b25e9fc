#pragma once
// An element that is not a view: a part of a view the screen reader reads on
// its own (a line, a cell, a knob). It answers yes to isAccessibilityElement
// unless told otherwise and keeps its container weakly.

#include "platform/core/OBObject.h"

class OBRegistry;

class UXAccessibilityElement : public OBObject {
public:
    static Ref<UXAccessibilityElement> makeWithAccessibilityContainer(OBObject* container);
    static Ref<UXAccessibilityElement> make() { return makeWithAccessibilityContainer(nullptr); }

    static void obRegister(OBRegistry&);
};
