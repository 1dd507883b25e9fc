/*
 * Keeps both drawings attached as sublayers and shows one of them by opacity, so changing the
 * editing state moves no layers in or out. Populating replaces the pair, and mEditing decides
 * which of the two is visible. Both paths end in switchLayers, the one place that sets the
 * opacities.
 */
#include "HXNotesDetailTableViewCellHighlightView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>

OB_REGISTERS(HXNotesDetailTableViewCellHighlightView);

namespace {

// Covers just the visible transition; the lasting opacity is set by switchLayers.
Ref<UXBasicAnimation> fade(double from, double to) {
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("opacity");
    a->setFromValue(OBValue(from));
    a->setToValue(OBValue(to));
    a->setDuration(HXNotesDetailTableViewCellHighlightView::kFadeDuration);
    return a;
}

}  // namespace

void HXNotesDetailTableViewCellHighlightView::populateWithHighlgihtLayer_editingHighlightLayer(UXLayer* highlight,
                                                                                             UXLayer* editingHighlight) {
    // The old pair has to leave first, or its drawings would stay in the tree beneath the new
    // ones.
    for (UXLayer* old : {mHighlightLayer.get(), mEditingHighlightLayer.get()})
        if (old) old->removeFromSuperlayer();
    mHighlightLayer = Ref<UXLayer>(highlight);
    mEditingHighlightLayer = Ref<UXLayer>(editingHighlight);
    for (UXLayer* l : {mHighlightLayer.get(), mEditingHighlightLayer.get()}) {
        if (!l) continue;
        l->setFrame({{0, 0}, l->bounds().size});
        layer()->addSublayer(l);
    }
    // No fade for new content. mEditing is kept, so a view populated while editing shows the
    // editing drawing at once.
    switchLayers(false);
    setNeedsLayout();
}

void HXNotesDetailTableViewCellHighlightView::setEditing_animated(bool on, bool animated) {
    // A repeated call must not restart the fade.
    if (mEditing == on) return;
    mEditing = on;
    switchLayers(animated);
    setNeedsLayout();
}

void HXNotesDetailTableViewCellHighlightView::switchLayers(bool animated) {
    UXLayer* shown = shownLayer();
    UXLayer* hidden = mEditing ? mHighlightLayer.get() : mEditingHighlightLayer.get();
    if (animated) {
        if (shown) shown->addAnimation_forKey(fade(0, 1).get(), "opacity");
        if (hidden) hidden->addAnimation_forKey(fade(1, 0).get(), "opacity");
    }
    // One drawing may serve both ways: then it stays shown.
    if (hidden && hidden != shown) hidden->setOpacity(0);
    // The animation does not change the layer's own opacity, so without this the drawing would
    // drop back to its old value when the fade ends.
    if (shown) shown->setOpacity(1);
}

GFSize HXNotesDetailTableViewCellHighlightView::impl_intrinsicContentSize() {
    GFSize size{0, 0};
    // Width and height are taken separately, so heights of 30 and 45 give 45. A missing drawing is
    // skipped, and with neither the size is zero.
    for (UXLayer* l : {mHighlightLayer.get(), mEditingHighlightLayer.get()}) {
        if (!l) continue;
        size.width = std::max(size.width, l->bounds().size.width);
        size.height = std::max(size.height, l->bounds().size.height);
    }
    return size;
}

void HXNotesDetailTableViewCellHighlightView::obRegister(OBRegistry& r) {
    using C = HXNotesDetailTableViewCellHighlightView;
    // Registering impl_intrinsicContentSize by selector is what lets a call to
    // intrinsicContentSize reach this class's version.
    r.def<C, UXView>("HXNotesDetailTableViewCellHighlightView")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("mHighlightLayer", &C::mHighlightLayer)
        .ivar("mEditingHighlightLayer", &C::mEditingHighlightLayer)
        .ivar("mEditing", &C::mEditing)
        .exposed("populateWithHighlgihtLayer:editingHighlightLayer:", &C::populateWithHighlgihtLayer_editingHighlightLayer)
        .exposed("setEditing:animated:", &C::setEditing_animated)
        .dispatched("intrinsicContentSize", &C::impl_intrinsicContentSize);
}
