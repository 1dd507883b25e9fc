#pragma once
// One key of the shown keyboard as the screen reader reads it: the key's title
// as its label, the keyboard-key trait, and the key's frame on the screen, taken
// from its host view (held weakly) each time it is asked. The host view lists
// one per key, made when its elements are first asked for.

#include "platform/ui/accessibility/UXAccessibilityElement.h"

#include <cstddef>

class UXInputSetHostView;

class UXAccessibilityElementKBKey : public UXAccessibilityElement {
public:
    static Ref<UXAccessibilityElementKBKey> makeForKey(UXInputSetHostView* host, size_t index);

    size_t keyIndex() const noexcept { return _index; }

    static void obRegister(OBRegistry&);

private:
    size_t _index = 0;
};
