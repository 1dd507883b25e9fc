#pragma once
// A shape's style: its fill, stroke, opacity, reflection and shadow.

#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

class RVDShapeStyle : public RVSStyle {
    RVS_STYLE_CLASS(RVDShapeStyle)

public:
    uint32_t styleKind() const override { return RVSStyleKindShape; }
};
