/*
 * Shows up to two page images side by side, each in its half of the cell, and fits the border
 * around the pages expected there. The two should-have flags decide the layout, not the images, so
 * a page whose image has not come yet still has its place and the empty colour. Changing a flag
 * asks for a new layout, while setting an image only hands it to its image view.
 */
#include "app/reader/thumbnails/FLSpreadThumbnailScrubberCell.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLSpreadThumbnailScrubberCell);

void FLSpreadThumbnailScrubberCell::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<FLThumbnailScrubberCell>(), OB_SEL("initWithFrame:"), frame);
    // Both image views are made together, so testing one is enough to keep a repeated call from
    // adding a second pair.
    if (_leftImageView) return;
    _leftImageView = UXImageView::make();
    _rightImageView = UXImageView::make();
    for (UXImageView* v : {_leftImageView.get(), _rightImageView.get()}) v->setBackgroundColor(emptyBackgroundColor());
    // Beneath everything else, the left one lowest.
    insertSubview_atIndex(_rightImageView.get(), 0);
    // Inserting at 0 pushes the right view up to 1, so the order of these two lines decides which
    // is lowest.
    insertSubview_atIndex(_leftImageView.get(), 0);
}

void FLSpreadThumbnailScrubberCell::setShouldHaveLeftImage(bool should) {
    if (should == _shouldHaveLeftImage) return;
    _shouldHaveLeftImage = should;
    setNeedsLayout();
}

void FLSpreadThumbnailScrubberCell::setShouldHaveRightImage(bool should) {
    if (should == _shouldHaveRightImage) return;
    _shouldHaveRightImage = should;
    setNeedsLayout();
}

void FLSpreadThumbnailScrubberCell::impl_layoutSubviews() {
    // The base class lays out first, so that the border frame set below is the one that stays.
    obSendSuper<void>(this, obClassOf<FLThumbnailScrubberCell>(), OB_SEL("layoutSubviews"));
    const GFRect b = bounds();
    const GFFloat half = b.size.width / 2;
    // A cell 80 wide gives each page 40.
    const GFRect left{b.origin, {half, b.size.height}}, right{{half, b.origin.y}, {half, b.size.height}};
    if (_shouldHaveLeftImage && _shouldHaveRightImage) {
        _leftImageView->setFrame(left);
        _rightImageView->setFrame(right);
        // The colours are set again because an earlier layout with one page may have cleared one
        // of them.
        _leftImageView->setBackgroundColor(emptyBackgroundColor());
        _rightImageView->setBackgroundColor(emptyBackgroundColor());
        setBorderFrame(b);
    } else if (_shouldHaveLeftImage) {
        _leftImageView->setFrame(left);
        // Without this the empty colour would still fill a half that has no page, outside the
        // border.
        _rightImageView->setBackgroundColor(nullptr);
        setBorderFrame(left);
    } else if (_shouldHaveRightImage) {
        _rightImageView->setFrame(right);
        _leftImageView->setBackgroundColor(nullptr);
        setBorderFrame(right);
    } else {
        // With no page expected the image views stay as they were, and only the border is set,
        // around the whole cell.
        setBorderFrame(b);
    }
}

void FLSpreadThumbnailScrubberCell::obRegister(OBRegistry& r) {
    using C = FLSpreadThumbnailScrubberCell;
    // Here drawRect: is bound to an empty method, which leaves the drawing to the subviews and the
    // border.
    r.def<C, FLThumbnailScrubberCell>("FLSpreadThumbnailScrubberCell")
        .ivar("_leftImageView", &C::_leftImageView)
        .ivar("_rightImageView", &C::_rightImageView)
        .ivar("_shouldHaveLeftImage", &C::_shouldHaveLeftImage)
        .ivar("_shouldHaveRightImage", &C::_shouldHaveRightImage)
        .exposed("leftImage", &C::leftImage)
        .exposed("setLeftImage:", &C::setLeftImage)
        .exposed("rightImage", &C::rightImage)
        .exposed("setRightImage:", &C::setRightImage)
        .property("shouldHaveLeftImage", &C::shouldHaveLeftImage, &C::setShouldHaveLeftImage)
        .property("shouldHaveRightImage", &C::shouldHaveRightImage, &C::setShouldHaveRightImage)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("drawRect:", &C::impl_drawRect);
}
