/*
 * The control is filled from a mixed list of strings and images and sized once all segments are
 * in. Later, a change of its toolbar's compact state sets the frame height directly, and the size
 * query reports the same compact height, so a later sizing pass agrees with the frame.
 */
#include "app/reader/shell/controls/FLSegmentedControl.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(FLSegmentedControl);

Ref<FLSegmentedControl> FLSegmentedControl::makeWithItems(const std::vector<OBValue>& items) {
    Ref<FLSegmentedControl> c = makeWithFrame<FLSegmentedControl>(GFRectZero);
    for (const OBValue& item : items) {
        // The current segment count is the insertion index, so segments keep the order of the
        // items, and a skipped item leaves no gap.
        if (item.isString())
            c->insertSegmentWithTitle_atIndex_animated(item.stringValue(), c->numberOfSegments(), false);
        else if (Ref<UXImage> image = item.objectAs<UXImage>())
            c->insertSegmentWithImage_atIndex_animated(image, c->numberOfSegments(), false);
    }
    c->sizeToFit();
    return c;
}

void FLSegmentedControl::VXToolbarUpdateForMiniBarState(bool miniBar) {
    // An unchanged state returns early, so a height set by others since the last change is kept.
    if (miniBar == _miniBar) return;
    _miniBar = miniBar;
    GFRect f = frame();
    f.size.height = miniBar ? miniBarHeight : defaultHeight;
    setFrame(f);
}

GFSize FLSegmentedControl::impl_sizeThatFits(GFSize size) {
    // Width always comes from the superclass; only the height is replaced, and only in the compact
    // bar.
    GFSize fit = obSendSuper<GFSize>(this, obClassOf<UXSegmentedControl>(), OB_SEL("sizeThatFits:"), size);
    if (_miniBar) fit.height = miniBarHeight;
    return fit;
}

void FLSegmentedControl::obRegister(OBRegistry& r) {
    using C = FLSegmentedControl;
    r.def<C, UXSegmentedControl>("FLSegmentedControl")
        .ivar("_miniBar", &C::_miniBar)
        .exposed("VXToolbarUpdateForMiniBarState:", &C::VXToolbarUpdateForMiniBarState)
        .dispatched("sizeThatFits:", &C::impl_sizeThatFits);
}
