/*
 * Tests the context's bounds against a stored size and ranks the predicate by how narrow that size
 * is. The convenience factories all end in the designated initialiser, which fixes the size, the
 * flags and the score. Evaluation then picks one rule: the exact flag is looked at first, then the
 * display class flag, then the width and height limits.
 */
#include "app/mediacore/configuration/VXSizeConfigurationPredicate.h"

#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(VXSizeConfigurationPredicate);

namespace {

// Every exact size scores the same, above any display class.
constexpr int64_t VXExactSizeScore = 1'000'000'000;

// Bounds come out of layout arithmetic: a side matches within a millionth of the size.
bool matches(GFFloat side, GFFloat size) {
    // The tolerance scales with the size: for 320 it is about 0.00032. For a size of 0 it is 0 and
    // the strict comparison can't hold, so the equality test is what lets 0 match 0.
    return side == size || std::fabs(side - size) < std::fabs(size * double(1e-6f));
}

}  // namespace

Ref<VXSizeConfigurationPredicate> VXSizeConfigurationPredicate::make() {
    Ref<VXSizeConfigurationPredicate> p = adopt(new VXSizeConfigurationPredicate());
    obRaiseUseDesignatedInitializer(p.get(), "initWithSize:hasWidth:hasHeight:exactSize:");
}

Ref<VXSizeConfigurationPredicate> VXSizeConfigurationPredicate::makeWithSize_hasWidth_hasHeight_exactSize(
    GFSize size, bool hasWidth, bool hasHeight, bool exactSize) {
    Ref<VXSizeConfigurationPredicate> p = adopt(new VXSizeConfigurationPredicate());
    p->_size = size;
    p->_hasWidth = hasWidth;
    p->_hasHeight = hasHeight;
    p->_exactSize = exactSize;
    // Subtracting the area makes smaller sizes score higher: 320 by 480 gives 999,846,400 and 768
    // by 1024 gives 999,213,568. With a side of zero or less there is no usable area, so setScore
    // isn't called and the inherited score stays.
    if (exactSize)
        p->setScore(VXExactSizeScore);
    else if (size.width > 0 && size.height > 0)
        p->setScore(int64_t(double(VXExactSizeScore) - size.width * size.height));
    return p;
}

Ref<VXSizeConfigurationPredicate> VXSizeConfigurationPredicate::predicateForSize(GFSize size) {
    return makeWithSize_hasWidth_hasHeight_exactSize(size, true, true, false);
}

Ref<VXSizeConfigurationPredicate> VXSizeConfigurationPredicate::predicateForExactSize(GFSize size) {
    return makeWithSize_hasWidth_hasHeight_exactSize(size, true, true, true);
}

Ref<VXSizeConfigurationPredicate> VXSizeConfigurationPredicate::predicateForWidth(GFFloat width) {
    // The 0 only fills the unused side. It also keeps the area rule from running, so a width limit
    // gets no score of its own, whatever the width; predicateForHeight works the same way.
    return makeWithSize_hasWidth_hasHeight_exactSize({width, 0}, true, false, false);
}

Ref<VXSizeConfigurationPredicate> VXSizeConfigurationPredicate::predicateForHeight(GFFloat height) {
    return makeWithSize_hasWidth_hasHeight_exactSize({0, height}, false, true, false);
}

Ref<VXSizeConfigurationPredicate> VXSizeConfigurationPredicate::predicateForDisplayClassSize(GFSize size) {
    // The score is already set from the area here, and setting the flag afterwards changes only
    // how the bounds are evaluated.
    Ref<VXSizeConfigurationPredicate> p = predicateForSize(size);
    p->setIsDisplayClassSize(true);
    return p;
}

bool VXSizeConfigurationPredicate::evaluateWithContext(OBObject* context) {
    const GFSize bounds = frameEnvironmentSize(context, "-[VXSizeConfigurationPredicate evaluateWithContext:]",
                                               "{%@} does not conform to {%@}");
    // Capitals are the context's sides, small letters the predicate's. For a 320 by 480 display
    // class, bounds of 568 by 320 are landscape: 568 exceeds 480, but 320 fits 320, so it holds.
    // Square bounds take the portrait branch.
    const GFFloat W = bounds.width, H = bounds.height, w = _size.width, h = _size.height;
    // Compares both sides whatever hasWidth and hasHeight say.
    if (_exactSize) return matches(W, w) && matches(H, h);
    // A display class is a whole screen either way round: a window belongs to it
    // when one of its sides fits the class's side of the same orientation.
    if (_isDisplayClassSize) return W > H ? (W <= h || H <= w) : (W <= w || H <= h);
    if (_hasWidth && _hasHeight) return W <= w && H <= h;
    if (_hasHeight) return H <= h;
    if (_hasWidth) return W <= w;
    // Reached only with neither flag set, which none of the convenience factories does; with no
    // limit to break, any bounds hold.
    return true;
}

void VXSizeConfigurationPredicate::obRegister(OBRegistry& r) {
    r.def<VXSizeConfigurationPredicate, VXConfigurationPredicate>("VXSizeConfigurationPredicate")
        .exposed("size", &VXSizeConfigurationPredicate::size)
        .exposed("hasWidth", &VXSizeConfigurationPredicate::hasWidth)
        .exposed("hasHeight", &VXSizeConfigurationPredicate::hasHeight)
        .exposed("exactSize", &VXSizeConfigurationPredicate::exactSize)
        .property("isDisplayClassSize", &VXSizeConfigurationPredicate::isDisplayClassSize,
                  &VXSizeConfigurationPredicate::setIsDisplayClassSize)
        .classMethod("predicateForSize:", &VXSizeConfigurationPredicate::predicateForSize)
        .classMethod("predicateForExactSize:", &VXSizeConfigurationPredicate::predicateForExactSize)
        .classMethod("predicateForWidth:", &VXSizeConfigurationPredicate::predicateForWidth)
        .classMethod("predicateForHeight:", &VXSizeConfigurationPredicate::predicateForHeight)
        .classMethod("predicateForDisplayClassSize:", &VXSizeConfigurationPredicate::predicateForDisplayClassSize);
}
