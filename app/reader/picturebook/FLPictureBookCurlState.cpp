/*
 * Holds everything one turn of a spread needs and prepares it for the page curl. Delegate,
 * container, direction, scale and any live source views are set first; generating then builds the
 * left and right pages, the back of the turning leaf and the images the container shows
 * underneath. The page curl takes its views from pageArray and curlPage, which lay the live views
 * over the built pages. A finger curl then goes through start, update and finish, where the
 * distance travelled decides between completing and cancelling.
 */
#include "app/reader/picturebook/FLPictureBookCurlState.h"

#include "app/reader/picturebook/FLPictureBookCurlContainerView.h"
#include "app/reader/picturebook/FLPictureBookCurlPageView.h"
#include "app/reader/picturebook/FLPictureBookNavigationDelegate.h"
#include "app/reader/shell/navigation/FLPageCurl.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"

#include <cmath>

OB_REGISTERS(FLPictureBookCurlState);

// The pages and the page curl let go with the state; the live views stay their controllers'.
FLPictureBookCurlState::FLPictureBookCurlState() = default;
FLPictureBookCurlState::~FLPictureBookCurlState() = default;

bool FLPictureBookCurlState::travelCompletesCurl(GFFloat startX, GFFloat x, double threshold, GFFloat width) {
    // Only the distance counts, not its direction, and it must exceed the limit: at threshold 0.25
    // and width 800, a travel of 200 falls back and 201 completes.
    return std::fabs(x - startX) > threshold * width;
}

void FLPictureBookCurlState::setNavDelegate(OBObject* delegate) {
    // The object and its cast to the delegate interface describe the same delegate and have to
    // change together. An object without that interface leaves the cast null, and generating then
    // returns false.
    _navDelegate = Ref<OBObject>(delegate);
    _navDelegateProtocol = dynamic_cast<FLPictureBookNavigationDelegate*>(delegate);
}

FLPictureBookCurlContainerView* FLPictureBookCurlState::curlContainer() const { return _curlContainer.lock().get(); }
void FLPictureBookCurlState::setCurlContainer(FLPictureBookCurlContainerView* container) {
    // Held weakly: the state does not keep the container alive, and the getter returns null once
    // it is gone.
    _curlContainer = Weak<FLPictureBookCurlContainerView>(container);
}
void FLPictureBookCurlState::setPageCurl(FLPageCurl* curl) { _pageCurl = Ref<FLPageCurl>(curl); }
void FLPictureBookCurlState::setLeftSourceView(UXView* view) { _leftSourceView = Ref<UXView>(view); }
void FLPictureBookCurlState::setRightSourceView(UXView* view) { _rightSourceView = Ref<UXView>(view); }

Ref<UXImage> FLPictureBookCurlState::snapshot(int64_t pageNumber, GFSize size, bool right) const {
    if (!_navDelegateProtocol) return nullptr;
    // The last argument asks for a picture without mask and gutter; the page views add the spine
    // themselves.
    return _navDelegateProtocol->pageNavigationSnapshotForPageNumber_size_isRight_zoomScale_applyMaskAndGutter(
        pageNumber, size, right, _scale, false);
}

bool FLPictureBookCurlState::generateWithOldLeftPageNumber_oldRightPageNumber_newLeftPageNumber_newRightPageNumber(
    int64_t oldLeft, int64_t oldRight, int64_t newLeft, int64_t newRight) {
    Ref<FLPictureBookCurlContainerView> container = _curlContainer.lock();
    // Leaves before anything is built, so on false the pages of an earlier call are still in
    // place.
    if (!container || !_navDelegateProtocol) return false;
    const GFRect b = container->bounds();
    const GFFloat x = b.origin.x, y = b.origin.y, half = b.size.width / 2, h = b.size.height;
    // In a container 800 wide at x 0, the right page starts at 400. The leaf is 401 wide and
    // starts at 400 for a forward curl or at -1 for a backward one.
    const GFFloat xr = x + half;
    const GFSize pageSize{half, h};

    _leftPage = FLPictureBookCurlPageView::make({{x, y}, pageSize});
    _rightPage = FLPictureBookCurlPageView::make({{xr, y}, pageSize});
    // The leaf is a point wider so that no seam shows at the spine while it turns.
    _backPage = FLPictureBookCurlPageView::make({{_forwardCurl ? xr : x - 1, y}, {half + 1, h}});
    for (FLPictureBookCurlPageView* page : {_leftPage.get(), _rightPage.get()}) {
        // Scale and spine flag go in before the images, because an empty image makes the page add
        // its spine at once.
        page->setScale(_scale);
        page->setDrawsSpine(_applyMaskAndGutter);
    }
    // Also has to precede the image: an empty right page places its spine by this flag.
    _rightPage->setRight(true);
    // A side with a live view needs no snapshot; pageArray or curlPage lays that view over the
    // page later.
    if (!_leftSourceView) _leftPage->setImage(snapshot(oldLeft, pageSize, false).get());
    _leftPage->setPageOffset(oldLeft);
    if (!_rightSourceView) _rightPage->setImage(snapshot(oldRight, pageSize, true).get());
    _rightPage->setPageOffset(oldRight);

    // Going forward from 4|5 to 6|7, the right page 5 turns, its back shows 6 and 7 is uncovered.
    // Going backward from 6|7 to 4|5, the left page 6 turns, its back shows 5 and 4 is uncovered.
    const int64_t back = _forwardCurl ? newLeft : newRight;
    // The back of a leaf belongs to the opposite side: a left page on a forward curl, a right page
    // on a backward one.
    Ref<UXImage> backImage = snapshot(back, pageSize, !_forwardCurl);
    _backPage->setImage(backImage.get());
    _backPage->setPageOffset(back);
    _backPage->setBackgroundColor(UXColor::clearColor());
    _backPage->setScale(_scale);
    // Set only after the image. With the flag already on, an empty picture would place the spine
    // for a left page, as the leaf's side flag is not set here, and the next call could no longer
    // put it on the right edge for a backward curl.
    _backPage->setDrawsSpine(_applyMaskAndGutter);
    _backPage->addGutter(!_forwardCurl);
    // Seen from behind once it has turned.
    _backPage->setMirror(true);

    // What the leaf uncovers; an automatic curl also shows where it lands.
    if (_forwardCurl) {
        // The container applies its own scale and spine setting to these images, so those have to
        // be set on it separately.
        container->setRightImage(snapshot(newRight, pageSize, true).get());
        // The landing side is filled now only for an automatic curl; a finger curl may still fall
        // back, so finishManualCurlAtPostion fills it.
        if (_autoCurl) container->setLeftImage(backImage.get());
    } else {
        container->setLeftImage(snapshot(newLeft, pageSize, false).get());
        if (_autoCurl) container->setRightImage(backImage.get());
    }
    return true;
}

// Only notes where the finger went down, for the distance measured at the end; the page curl is
// not told.
void FLPictureBookCurlState::startManualCurlAtPostion(GFPoint point) { _manualCurlStartPosition = point; }

void FLPictureBookCurlState::updateManualCurlToPosition(GFPoint point) {
    if (_pageCurl) _pageCurl->updateManualCurlToLocation(point);
}

bool FLPictureBookCurlState::finishManualCurlAtPostion(GFPoint point) {
    Ref<FLPictureBookCurlContainerView> container = _curlContainer.lock();
    // Without a container there is no width to measure against, and the curl is cancelled.
    if (container && travelCompletesCurl(_manualCurlStartPosition.x, point.x, _curlThreshold, container->frame().size.width)) {
        if (_pageCurl) _pageCurl->finishManualCurl();
        // The leaf's back picture goes under the place where the leaf lands: left after a forward
        // curl, right after a backward one. If there is no picture, the container shows a white
        // page.
        Ref<UXImage> landed = _backPage ? _backPage->image() : nullptr;
        _forwardCurl ? container->setLeftImage(landed.get()) : container->setRightImage(landed.get());
        return true;
    }
    FLPictureBookCurlPageView* turning = _forwardCurl ? _rightPage.get() : _leftPage.get();
    // Without a drawn spine, curlPage has given the turning page a gradient, which has to fade as
    // the page falls back.
    if (!_applyMaskAndGutter && turning) turning->pageCurlWillCancel();
    cancelManualCurl();
    return false;
}

void FLPictureBookCurlState::cancelManualCurl() {
    if (_pageCurl) _pageCurl->cancelManualCurl();
}

std::vector<Ref<UXView>> FLPictureBookCurlState::pageArray() {
    // Empty until generating has made the pages.
    if (!_leftPage || !_rightPage) return {};
    // An automatic curl gets its live views here, while curlPage lays them for either kind. A null
    // source is fine: the page keeps its snapshot and still takes its side and spine.
    if (_autoCurl) {
        _rightPage->setTopView_isRightPage(_rightSourceView.get(), true);
        _leftPage->setTopView_isRightPage(_leftSourceView.get(), false);
    }
    return {Ref<UXView>(_leftPage.get()), Ref<UXView>(_rightPage.get())};
}

OBArray FLPictureBookCurlState::pageArrayValue() {
    OBArray out;
    // Wraps each page as an object value, for callers that reach the list by selector.
    for (const Ref<UXView>& page : pageArray()) out.push_back(OBValue(Ref<OBObject>(page.get())));
    return out;
}

FLPictureBookCurlPageView* FLPictureBookCurlState::curlPage() {
    // The right page turns on a forward curl and the left on a backward one, which is why the
    // direction flag also serves as the side flag below.
    FLPictureBookCurlPageView* turning = _forwardCurl ? _rightPage.get() : _leftPage.get();
    FLPictureBookCurlPageView* other = _forwardCurl ? _leftPage.get() : _rightPage.get();
    if (!turning) return nullptr;
    UXView* turningSource = _forwardCurl ? _rightSourceView.get() : _leftSourceView.get();
    UXView* otherSource = _forwardCurl ? _leftSourceView.get() : _rightSourceView.get();
    if (turningSource) {
        turning->setScale(_scale);
        turning->setTopView_isRightPage(turningSource, _forwardCurl);
    }
    // The page that stays flat gets its live view too, so both halves of the old spread show the
    // same kind of content.
    if (otherSource && other) {
        other->setScale(_scale);
        other->setTopView_isRightPage(otherSource, !_forwardCurl);
    }
    // A book with a drawn spine shades its pages with the spine picture instead.
    if (_applyMaskAndGutter) return turning;
    // Duration and animation are read when the gradient is made, so they come first. An automatic
    // curl fades the shade in over 0.3 seconds; on a finger curl it starts clear and follows
    // updateCurlPercent.
    turning->setDuration(0.3);
    turning->setShouldAnimate(_autoCurl);
    turning->setShouldHaveGradient(true);
    return turning;
}

void FLPictureBookCurlState::obRegister(OBRegistry& r) {
    using C = FLPictureBookCurlState;
    // The selector pageArray is bound to pageArrayValue, the form that returns an OBArray. The
    // spelling Postion is part of the registered names, so senders have to use it as it stands.
    r.def<C, OBObject>("FLPictureBookCurlState")
        .ivar("_backPage", &C::_backPage)
        .ivar("_leftPage", &C::_leftPage)
        .ivar("_rightPage", &C::_rightPage)
        .ivar("_applyMaskAndGutter", &C::_applyMaskAndGutter)
        .ivar("_navDelegate", &C::_navDelegate)
        .ivar("_scale", &C::_scale)
        .ivar("_forwardCurl", &C::_forwardCurl)
        .ivar("_pageCurl", &C::_pageCurl)
        .ivar("_manualCurlStartPosition", &C::_manualCurlStartPosition)
        .ivar("_curlThreshold", &C::_curlThreshold)
        .ivar("_leftSourceView", &C::_leftSourceView)
        .ivar("_rightSourceView", &C::_rightSourceView)
        .ivar("_autoCurl", &C::_autoCurl)
        .exposed("generateWithOldLeftPageNumber:oldRightPageNumber:newLeftPageNumber:newRightPageNumber:",
                 &C::generateWithOldLeftPageNumber_oldRightPageNumber_newLeftPageNumber_newRightPageNumber)
        .exposed("startManualCurlAtPostion:", &C::startManualCurlAtPostion)
        .exposed("updateManualCurlToPosition:", &C::updateManualCurlToPosition)
        .exposed("finishManualCurlAtPostion:", &C::finishManualCurlAtPostion)
        .exposed("cancelManualCurl", &C::cancelManualCurl)
        .exposed("pageArray", &C::pageArrayValue)
        .exposed("curlPage", &C::curlPage)
        .exposed("leftPage", &C::leftPage)
        .exposed("rightPage", &C::rightPage)
        .exposed("backPage", &C::backPage)
        .property("applyMaskAndGutter", &C::applyMaskAndGutter, &C::setApplyMaskAndGutter)
        .property("navDelegate", &C::navDelegate, &C::setNavDelegate)
        .property("curlContainer", &C::curlContainer, &C::setCurlContainer)
        .property("scale", &C::scale, &C::setScale)
        .exposed("isForwardCurl", &C::isForwardCurl)
        .exposed("setForwardCurl:", &C::setForwardCurl)
        .property("pageCurl", &C::pageCurl, &C::setPageCurl)
        .exposed("manualCurlStartPosition", &C::manualCurlStartPosition)
        .property("curlThreshold", &C::curlThreshold, &C::setCurlThreshold)
        .property("leftSourceView", &C::leftSourceView, &C::setLeftSourceView)
        .property("rightSourceView", &C::rightSourceView, &C::setRightSourceView)
        .exposed("isAutoCurl", &C::isAutoCurl)
        .exposed("setAutoCurl:", &C::setAutoCurl);
}
