/*
 * Keeps a cover, its sash and an audiobook badge aligned with each other. Subviews are told apart
 * by index, so the cover has to be added first and the sash second. The two flags decide whether
 * the badge view exists, and layout then places everything relative to coverRect.
 */
#include "app/library/booksviews/FLImageViewContainer.h"

#include "app/library/booksviews/FLBooksViewsBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>

OB_REGISTERS(FLImageViewContainer);

void FLImageViewContainer::setAudiobook(bool on) {
    _audiobook = on;
    updateBadge();
}

void FLImageViewContainer::setHasGenericAudioIcon(bool on) {
    _hasGenericHasAudioIcon = on;
    updateBadge();
}

// The badge view doubles as the record of what is shown: when its presence already matches the
// flags, nothing is rebuilt and no layout is requested.
void FLImageViewContainer::updateBadge() {
    const bool wanted = _audiobook && !_hasGenericHasAudioIcon;
    if (wanted == bool(_audiobookOverlayView)) return;
    if (wanted) {
        _audiobookOverlayView = UXImageView::makeWithImage(flBooksViewsImage("fl_audiobooks_library_list_icon"));
        addSubview(_audiobookOverlayView.get());
    } else {
        _audiobookOverlayView->removeFromSuperview();
        _audiobookOverlayView = nullptr;
    }
    setNeedsLayout();
}

// A 100 × 150 image in 60 × 60 bounds gets the scale min(0.6, 0.4) = 0.4, so it becomes 40 × 60 at
// x = 10. Small images are scaled up as well: 40 × 40 fills the same bounds.
GFRect FLImageViewContainer::coverRect() const {
    const auto& views = subviews();
    GFSize image{40, 40};
    if (!views.empty())
        if (auto* cover = dynamic_cast<UXImageView*>(views.front().get()); cover && cover->image()) image = cover->image()->size();
    const GFRect b = bounds();
    // An image without area would make the divisions below divide by zero.
    if (image.width <= 0 || image.height <= 0) return b;
    // Fitted and centred, never larger than the bounds.
    const GFFloat scale = std::min(b.size.width / image.width, b.size.height / image.height);
    const GFSize fitted{image.width * scale, image.height * scale};
    return {{b.origin.x + (b.size.width - fitted.width) / 2, b.origin.y + (b.size.height - fitted.height) / 2}, fitted};
}

void FLImageViewContainer::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const auto views = subviews();
    if (views.empty()) return;
    const GFRect cover = coverRect();
    views[0]->setFrame(cover);
    // The path is in the layer's own coordinates, hence the zero origin, and is rebuilt here
    // because it must match the cover's new size.
    views[0]->layer()->setShadowPath(GFPath::makeWithRect({{0, 0}, cover.size}));
    // Without a sash the badge can be the second subview; this test keeps it from being moved to
    // the top-right corner.
    if (views.size() > 1 && views[1] != _audiobookOverlayView) {
        const GFSize size = views[1]->frame().size;
        views[1]->setFrame({{GFRectGetMaxX(cover) - size.width, cover.origin.y}, size});
    }
    // For a cover at (10, 0) of 40 × 60, a badge 16 high lands at (12, 42).
    if (_audiobookOverlayView) {
        const GFSize size = _audiobookOverlayView->frame().size;
        _audiobookOverlayView->setFrame({{cover.origin.x + 2, GFRectGetMaxY(cover) - size.height - 2}, size});
    }
}

void FLImageViewContainer::obRegister(OBRegistry& r) {
    using C = FLImageViewContainer;
    r.def<C, UXView>("FLImageViewContainer")
        .ivar("audiobook", &C::_audiobook)
        .ivar("hasGenericHasAudioIcon", &C::_hasGenericHasAudioIcon)
        .ivar("audiobookOverlayView", &C::_audiobookOverlayView)
        .exposed("setAudiobook:", &C::setAudiobook)
        .exposed("isAudiobook", &C::isAudiobook)
        .exposed("setHasGenericAudioIcon:", &C::setHasGenericAudioIcon)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
