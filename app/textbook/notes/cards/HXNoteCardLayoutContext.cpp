#include "HXNoteCardLayoutContext.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

OB_REGISTERS(HXNoteCardLayoutContext);

namespace {
UXUserInterfaceSizeClass rootSizeClass(bool horizontal) {
    UXWindow* window = UXWindow::keyWindow();
    UXViewController* root = window ? window->rootViewController() : nullptr;
    if (!root) return UXUserInterfaceSizeClassRegular;
    Ref<UXTraitCollection> traits = root->traitCollection();
    if (!traits) return UXUserInterfaceSizeClassRegular;
    return horizontal ? traits->horizontalSizeClass() : traits->verticalSizeClass();
}
}  // namespace

Ref<HXNoteCardLayoutContext> HXNoteCardLayoutContext::contextWithScale(double scale) {
    return adopt(new HXNoteCardLayoutContext(scale));
}

bool HXNoteCardLayoutContext::isCompactWidth() { return rootSizeClass(true) == UXUserInterfaceSizeClassCompact; }
bool HXNoteCardLayoutContext::isCompactHeight() { return rootSizeClass(false) == UXUserInterfaceSizeClassCompact; }

double HXNoteCardLayoutContext::textScale() const {
    if (!isCompactWidth() && !isCompactHeight()) return _scale;
    return std::min(1.5 * _scale, 1.0);
}

Ref<RVUFont> HXNoteCardLayoutContext::noteCardHeaderFont() const { return RVUFont::systemFontOfSize(21 * _scale); }
Ref<RVUFont> HXNoteCardLayoutContext::noteCardFooterFont() const { return RVUFont::systemFontOfSize(21 * _scale); }

double HXNoteCardLayoutContext::bottomCardAngle() const {
    if (!isCompactWidth()) return 1.5;
    return isCompactHeight() ? 1.75 : 3.0;
}

GFPoint HXNoteCardLayoutContext::bottomCardOffset() const {
    GFPoint p{27, 10};
    if (isCompactWidth()) p = isCompactHeight() ? GFPoint{66, 15} : GFPoint{52, 22};
    return {p.x * _scale, p.y * _scale};
}

void HXNoteCardLayoutContext::obRegister(OBRegistry& r) {
    using C = HXNoteCardLayoutContext;
    r.def<C, OBObject>("HXNoteCardLayoutContext")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("_scale", &C::_scale)
        .exposed("scale", &C::scale)
        .exposed("textScale", &C::textScale)
        .exposed("noteCardSize", &C::noteCardSize)
        .exposed("noteCardOffset", &C::noteCardOffset)
        .exposed("noteCardBodyWidth", &C::noteCardBodyWidth)
        .exposed("noteCardBodyHeight", &C::noteCardBodyHeight)
        .exposed("noteCardShadowOpacity", &C::noteCardShadowOpacity)
        .exposed("bottomCardAngle", &C::bottomCardAngle)
        .exposed("bottomCardOffset", &C::bottomCardOffset);
}
