#pragma once
// Where a layer sat (its superlayer, not held, its index there and its frame),
// so it can be put back after it was borrowed for an animation.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class OBRegistry;
class UXLayer;

class HXLayerRestorer : public OBObject {
public:
    static Ref<HXLayerRestorer> makeWithLayer(UXLayer* layer);  // "initWithLayer:"
    // "restoreLayer:": the recorded frame, at the recorded index of the recorded superlayer (when it still
    // lives); past the superlayer's end it goes last.
    void restoreLayer(UXLayer* layer);

    UXLayer* superlayer() const;
    uint64_t index() const noexcept { return _index; }
    GFRect frame() const noexcept { return _frame; }

    static void obRegister(OBRegistry&);

private:
    HXLayerRestorer() = default;
    Weak<UXLayer> _superlayer;
    uint64_t _index = 0;
    GFRect _frame = GFRectZero;
};
