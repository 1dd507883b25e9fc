/*
 * Builds drop cap spacings from clamped line counts and compares them by value. The counts are
 * fixed once the object is made, while the padding starts at 0 and changes only through
 * setPadding, so two equal spacings can become unequal later.
 */
#include "platform/frameworks/rvreading/styles/RVWPDropCapSpacing.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVWPDropCapSpacing);

Ref<RVWPDropCapSpacing> RVWPDropCapSpacing::dropCapSpacingWithLineCount_elevatedLineCount(uint64_t lines,
                                                                                          uint64_t elevated) {
    // The counts are unsigned, so only the upper end needs a clamp: 5000 is held as 1000, 3 stays
    // 3.
    return adopt(new RVWPDropCapSpacing(std::min(lines, kMaxLines), std::min(elevated, kMaxLines)));
}

// NaN already fails the > 0 test; isfinite is there to turn away positive infinity. Since _padding
// is never NaN, isEqual can use == and a spacing equals itself.
void RVWPDropCapSpacing::setPadding(double padding) { _padding = std::isfinite(padding) && padding > 0 ? padding : 0; }

bool RVWPDropCapSpacing::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const RVWPDropCapSpacing*>(other);
    return o && o->_lines == _lines && o->_elevated == _elevated && o->_padding == _padding;
}

void RVWPDropCapSpacing::obRegister(OBRegistry& r) {
    r.def<RVWPDropCapSpacing, OBObject>("RVWPDropCapSpacing")
        .exposed("lineCount", &RVWPDropCapSpacing::lineCount)
        .exposed("elevatedLineCount", &RVWPDropCapSpacing::elevatedLineCount)
        .exposed("padding", &RVWPDropCapSpacing::padding)
        .exposed("setPadding:", &RVWPDropCapSpacing::setPadding);
}
