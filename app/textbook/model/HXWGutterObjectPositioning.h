#pragma once
// Where a gutter drawable sits: beside one body character, displaced by an offset.

#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <cstdint>

class OBRegistry;

class HXWGutterObjectPositioning : public RVPObject {
public:
    // "initWithContext:"
    static Ref<HXWGutterObjectPositioning> makeWithContext(RVPObjectContext* context) {
        return adopt(new HXWGutterObjectPositioning(context));
    }

    uint64_t bodyCharIndex() const noexcept { return _bodyCharIndex; }
    void setBodyCharIndex(uint64_t index);  // sends willModify
    GFSize offset() const noexcept { return _offset; }
    void setOffset(GFSize offset);  // sends willModify

    static void obRegister(OBRegistry&);

private:
    explicit HXWGutterObjectPositioning(RVPObjectContext* context) : RVPObject(context) {}

    uint64_t _bodyCharIndex = 0;
    GFSize _offset;
};
