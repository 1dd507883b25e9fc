/*
 * Places two page views side by side, each half the width, as the bottom layer of a spread curl.
 * Setting an image reveals the page view on that side and hands it the current scale; the pages of
 * the curl itself go in through the shifted insert and so end up above. Reset removes those,
 * empties both page views and hides everything, after which the container can serve another curl.
 * The container does not unhide itself: that is left to its user.
 */
#include "app/reader/picturebook/FLPictureBookCurlContainerView.h"

#include "app/reader/picturebook/FLPictureBookCurlPageView.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"

#include <algorithm>
#include <vector>

OB_REGISTERS(FLPictureBookCurlContainerView);

FLPictureBookCurlContainerView::FLPictureBookCurlContainerView() = default;
FLPictureBookCurlContainerView::~FLPictureBookCurlContainerView() = default;

void FLPictureBookCurlContainerView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    const GFRect b = bounds();
    // The base initialiser has to run first, since the halves are cut from the bounds it sets up.
    _leftView = FLPictureBookCurlPageView::make({b.origin, {b.size.width / 2, b.size.height}});
    _rightView = FLPictureBookCurlPageView::make({{b.origin.x + b.size.width / 2, b.origin.y}, {b.size.width / 2, b.size.height}});
    _rightView->setRight(true);
    // Calls the base version by name, so these two indices are taken as they stand: left at the
    // bottom, right just above it.
    UXView::insertSubview_atIndex(_leftView.get(), 0);
    UXView::insertSubview_atIndex(_rightView.get(), 1);
}

void FLPictureBookCurlContainerView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const GFRect b = bounds();
    const GFFloat half = b.size.width / 2;
    // The halves follow each resize: a width of 600 gives two pages of 300, the right one starting
    // at 300. A layout pass before the page views exist passes them by.
    if (_leftView) _leftView->setFrame({b.origin, {half, b.size.height}});
    if (_rightView) _rightView->setFrame({{b.origin.x + half, b.origin.y}, {half, b.size.height}});
}

void FLPictureBookCurlContainerView::setScale(double scale) {
    if (scale == _scale) return;
    // The page views are not told here; they take the new scale when their next image is set.
    _scale = scale;
    setNeedsLayout();
}

void FLPictureBookCurlContainerView::setDrawsSpine(bool on) {
    _drawsSpine = on;
    for (FLPictureBookCurlPageView* page : {_leftView.get(), _rightView.get()})
        if (page) page->setDrawsSpine(on);
}

void FLPictureBookCurlContainerView::show(FLPictureBookCurlPageView* page, UXImage* image) {
    // Scale goes in before the image, because setting a null image may add the spine picture,
    // whose width is worked out from the page's scale.
    page->setScale(_scale);
    page->setHidden(false);
    page->setImage(image);
}

void FLPictureBookCurlContainerView::setLeftImage(UXImage* image) {
    if (_leftView) show(_leftView.get(), image);
}

void FLPictureBookCurlContainerView::setRightImage(UXImage* image) {
    if (!_rightView) return;
    show(_rightView.get(), image);
    // An image alone brings no spine, so the right page asks for it here. If a null image has
    // already added it, or no spine is drawn, the call does nothing.
    _rightView->addGutter(true);
}

void FLPictureBookCurlContainerView::insertSubview_atIndex(UXView* view, int64_t index) {
    // The shift lifts the index past the page views and the clamp brings it back into range: with
    // only those two present, index 0 becomes 3 and is then cut to 2, the top.
    if (_leftView || _rightView) index += 3;
    UXView::insertSubview_atIndex(view, std::min<int64_t>(index, int64_t(subviews().size())));
}

void FLPictureBookCurlContainerView::reset() {
    // Walks a copy, because removing a view changes the list of subviews being walked.
    for (const Ref<UXView>& view : std::vector<Ref<UXView>>(subviews()))
        if (view.get() != _leftView.get() && view.get() != _rightView.get()) view->removeFromSuperview();
    setHidden(true);
    for (FLPictureBookCurlPageView* page : {_leftView.get(), _rightView.get()}) {
        if (!page) continue;
        page->setHidden(true);
        page->reset();
    }
}

void FLPictureBookCurlContainerView::obRegister(OBRegistry& r) {
    using C = FLPictureBookCurlContainerView;
    // The selector insertSubview:atIndex: is bound to the shifting version, so a curl page
    // inserted by message also lands above the page views.
    r.def<C, UXView>("FLPictureBookCurlContainerView")
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .ivar("_leftView", &C::_leftView)
        .ivar("_rightView", &C::_rightView)
        .ivar("_scale", &C::_scale)
        .ivar("_drawsSpine", &C::_drawsSpine)
        .property("scale", &C::scale, &C::setScale)
        .property("drawsSpine", &C::drawsSpine, &C::setDrawsSpine)
        .exposed("setLeftImage:", &C::setLeftImage)
        .exposed("setRightImage:", &C::setRightImage)
        .exposed("reset", &C::reset)
        .exposed("insertSubview:atIndex:", &C::insertSubview_atIndex);
}
