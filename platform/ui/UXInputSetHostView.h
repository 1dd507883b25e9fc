#pragma once
// The view that hosts the shown keyboard's keys: it stands at the keyboard's
// frame on the screen while the keyboard is up and lays its keys out in four
// rows over its bounds (letters, shift and delete, then more, space and return).
// The accessibility runtime makes one key element per key and keeps them here.

#include "platform/ui/UXView.h"

#include <string>
#include <vector>

class OBRegistry;

class UXInputSetHostView : public UXView {
public:
    struct Key {
        std::string title;
        GFRect frame;  // in the view's bounds
    };

    static Ref<UXInputSetHostView> make(GFRect frame = GFRectZero) { return makeWithFrame<UXInputSetHostView>(frame); }

    // Every key, row by row, leading to trailing.
    std::vector<Key> keys() const;

    // The key elements the accessibility runtime made for the keys (empty until asked).
    const std::vector<Ref<OBObject>>& keyElements() const noexcept { return _keyElements; }
    void setKeyElements(std::vector<Ref<OBObject>> elements) { _keyElements = std::move(elements); }

    static void obRegister(OBRegistry&);

private:
    std::vector<Ref<OBObject>> _keyElements;
};
