/*
 * Works out the card measures that need more than a multiplication, and registers the class with
 * the runtime. The text scale and the bottom card's angle and offset start from a window lookup
 * that leads to the root view controller's traits, then choose a design value by size class.
 * Nothing from that lookup is stored, so one context can answer differently after the window or
 * its traits change. The scale is the object's only state.
 */
#include "HXNoteCardLayoutContext.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplicationDelegate.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

OB_REGISTERS(HXNoteCardLayoutContext);

namespace {
// The application delegate's window; without one (a process with no delegate window) the key window.
UXWindow* applicationWindow() {
    UXApplication* application = UXApplication::sharedApplication();
    UXApplicationDelegate* delegate = application ? application->delegate() : nullptr;
    if (UXWindow* window = delegate ? delegate->window() : nullptr) return window;
    return UXWindow::keyWindow();
}

// Each missing link, be it window, root view controller or traits, yields the regular class. A
// process with no window therefore gets the regular measures, such as a bottom card angle of 1.5.
UXUserInterfaceSizeClass rootSizeClass(bool horizontal) {
    UXWindow* window = applicationWindow();
    UXViewController* root = window ? window->rootViewController() : nullptr;
    if (!root) return UXUserInterfaceSizeClassRegular;
    Ref<UXTraitCollection> traits = root->traitCollection();
    if (!traits) return UXUserInterfaceSizeClassRegular;
    return horizontal ? traits->horizontalSizeClass() : traits->verticalSizeClass();
}
}  // namespace

// The constructor is private, so this is the way to a context; adopt takes over the reference that
// new created.
Ref<HXNoteCardLayoutContext> HXNoteCardLayoutContext::contextWithScale(double scale) {
    return adopt(new HXNoteCardLayoutContext(scale));
}

// Only an exact match counts as compact, so any other class is treated as regular.
bool HXNoteCardLayoutContext::isCompactWidth() { return rootSizeClass(true) == UXUserInterfaceSizeClassCompact; }
bool HXNoteCardLayoutContext::isCompactHeight() { return rootSizeClass(false) == UXUserInterfaceSizeClassCompact; }

// One compact direction is enough. At scale 0.5 the result is 0.75; at 0.8 the product 1.2 is
// capped to 1. The cap also holds for scales above 1, where compact text is smaller than the scale
// asks for.
double HXNoteCardLayoutContext::textScale() const {
    if (!isCompactWidth() && !isCompactHeight()) return _scale;
    return std::min(1.5 * _scale, 1.0);
}

// The fonts follow the plain scale, not textScale: at 0.5 they are 10.5 points in a compact size
// too.
Ref<RVUFont> HXNoteCardLayoutContext::noteCardHeaderFont() const { return RVUFont::systemFontOfSize(21 * _scale); }
Ref<RVUFont> HXNoteCardLayoutContext::noteCardFooterFont() const { return RVUFont::systemFontOfSize(21 * _scale); }

// Height matters only once the width is compact, unlike in textScale: regular width with compact
// height still gives 1.5. The angle does not depend on the scale.
double HXNoteCardLayoutContext::bottomCardAngle() const {
    if (!isCompactWidth()) return 1.5;
    return isCompactHeight() ? 1.75 : 3.0;
}

// Chooses by the same cases as the angle, so the two change together, but this is a length and is
// scaled: compact in both directions at 0.5 gives {33, 7.5}.
GFPoint HXNoteCardLayoutContext::bottomCardOffset() const {
    GFPoint p{27, 10};
    if (isCompactWidth()) p = isCompactHeight() ? GFPoint{66, 15} : GFPoint{52, 22};
    return {p.x * _scale, p.y * _scale};
}

void HXNoteCardLayoutContext::obRegister(OBRegistry& r) {
    using C = HXNoteCardLayoutContext;
    // The strings are the selectors by which the runtime finds each method, and a trailing colon
    // marks one argument. A new measure has to be added here to be reachable by name. Objects made
    // through the factory have scale 1.
    r.def<C, OBObject>("HXNoteCardLayoutContext")
        .factory([] { return Ref<OBObject>(C::make()); })
        .classMethod("contextWithScale:", &C::contextWithScale)
        .ivar("_scale", &C::_scale)
        .exposed("scale", &C::scale)
        .exposed("textScale", &C::textScale)
        .exposed("noteCardSize", &C::noteCardSize)
        .exposed("noteCardOffset", &C::noteCardOffset)
        .exposed("noteCardLeftMargin", &C::noteCardLeftMargin)
        .exposed("noteCardRightMargin", &C::noteCardRightMargin)
        .exposed("noteCardBodyLeftMargin", &C::noteCardBodyLeftMargin)
        .exposed("noteCardBodyRightMargin", &C::noteCardBodyRightMargin)
        .exposed("noteCardBodyTopMargin", &C::noteCardBodyTopMargin)
        .exposed("noteCardBodyBottomMargin", &C::noteCardBodyBottomMargin)
        .exposed("noteCardBodyWidth", &C::noteCardBodyWidth)
        .exposed("noteCardBodyHeight", &C::noteCardBodyHeight)
        .exposed("noteCardHeaderBaselineOffset", &C::noteCardHeaderBaselineOffset)
        .exposed("noteCardFooterBaselineOffset", &C::noteCardFooterBaselineOffset)
        .exposed("noteCardColorBarWidth", &C::noteCardColorBarWidth)
        .exposed("noteCardColorBarPaddingFromScrollBottom", &C::noteCardColorBarPaddingFromScrollBottom)
        .exposed("noteCardSectionTitlePaddingToPageNumber", &C::noteCardSectionTitlePaddingToPageNumber)
        .exposed("noteCardShadowOpacity", &C::noteCardShadowOpacity)
        .exposed("noteCardShadowOffsetForScreenScale:", &C::noteCardShadowOffsetForScreenScale)
        .exposed("noteCardShadowRadiusForScreenScale:", &C::noteCardShadowRadiusForScreenScale)
        .exposed("noteCardHeaderFont", &C::noteCardHeaderFont)
        .exposed("noteCardFooterFont", &C::noteCardFooterFont)
        .exposed("bottomCardAngle", &C::bottomCardAngle)
        .exposed("bottomCardOffset", &C::bottomCardOffset);
}
