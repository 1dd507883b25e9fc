#pragma once
// A column style: the padding (146) and vertical alignment (149) of a body or box.

#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

class RVWPColumnStyle : public RVSStyle {
    RVS_STYLE_CLASS(RVWPColumnStyle)

public:
    uint32_t styleKind() const override { return RVSStyleKindColumn; }
    // "defaultStyleWithContext:": zero padding, vertical alignment 0.
    static Ref<RVWPColumnStyle> defaultStyleWithContext(RVPObjectContext* context);
};
