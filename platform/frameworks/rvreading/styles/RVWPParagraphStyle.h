#pragma once
// A paragraph style: indents, spacing, alignment, tabs, drop caps, and the character properties its text starts from.

#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

class RVWPParagraphStyle : public RVSStyle {
    RVS_STYLE_CLASS(RVWPParagraphStyle)

public:
    uint32_t styleKind() const override { return RVSStyleKindParagraph; }
};
