/*
 * Builds a drop cap from a character count, property overrides and a spacing, and compares drop
 * caps by value. The line count is copied from the spacing at creation, and overrides and spacing
 * may each be absent.
 */
#include "platform/frameworks/rvreading/styles/RVWPDropCap.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPDropCap);

Ref<RVWPDropCap> RVWPDropCap::dropCapWithCharCount_characterStyleOverridePropertyMap_spacing(
    uint64_t characters, Ref<RVSPropertyMap> overrides, Ref<RVWPDropCapSpacing> spacing) {
    // The line count is read before the spacing is moved from below. Without a spacing the cap is
    // one line high, and a count of 0 is raised to 1 by the constructor called here.
    Ref<RVWPDropCap> d = makeWithCharacterCount_lineCount(characters, spacing ? spacing->lineCount() : 1);
    d->_overrides = std::move(overrides);
    d->_spacing = std::move(spacing);
    return d;
}

namespace {
// Two absent parts match, an absent and a present one do not, and two present ones are compared by
// value.
bool sameObject(const OBObject* a, const OBObject* b) { return a == b || (a && b && a->isEqual(b)); }
}  // namespace

bool RVWPDropCap::isEqual(const OBObject* other) const {
    auto* d = dynamic_cast<const RVWPDropCap*>(other);
    return d && d->_characters == _characters && d->_lines == _lines && sameObject(d->_overrides.get(), _overrides.get()) &&
           sameObject(d->_spacing.get(), _spacing.get());
}

void RVWPDropCap::obRegister(OBRegistry& r) {
    r.def<RVWPDropCap, OBObject>("RVWPDropCap")
        .exposed("characterCount", &RVWPDropCap::characterCount)
        .exposed("lineCount", &RVWPDropCap::lineCount);
}
