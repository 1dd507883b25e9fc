#pragma once
// A character style: fonts, colours, underline and the other character properties of a run.

#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

class RVWPCharacterStyle : public RVSStyle {
    RVS_STYLE_CLASS(RVWPCharacterStyle)

public:
    uint32_t styleKind() const override { return RVSStyleKindCharacter; }
};
