/*
 * Shows the store page in a web view that storePageView() creates on first use. Loading the view,
 * reload() and a new URL all go through loadStorePage(), which also keeps the load count. Size and
 * zoom are kept apart: the frame holds the unscaled size, and the layer's transform does the
 * scaling.
 */
#include "app/reader/shell/content/FLUpsellContentViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLRequest.h"
#include "platform/ui/UXLayer.h"
#include "platform/web/view/UXWebView.h"

OB_REGISTERS(FLUpsellContentViewController);

void FLUpsellContentViewController::setStorePageURL(OBURL* url) {
    _storePageURL = Ref(url);
    // Before the web view exists the URL is just stored, and viewDidLoad loads it later.
    if (_storePage) loadStorePage();
}

UXWebView* FLUpsellContentViewController::storePageView() {
    if (!_storePage) {
        _storePage = UXWebView::makeWithFrame({{0, 0}, _contentSize});
        _storePage->layer()->setAnchorPoint({0, 0});
        // The frame is set again after the anchor moves, so the page sits at the origin with its
        // new anchor.
        _storePage->setFrame({{0, 0}, _contentSize});
    }
    return _storePage.get();
}

void FLUpsellContentViewController::loadStorePage() {
    // Counts requests to load, so a call with no URL counts too.
    ++_loads;
    if (_storePageURL) storePageView()->loadRequest(OBURLRequest::requestWithURL(_storePageURL));
}

void FLUpsellContentViewController::setVisibleInScrollMode(bool visible) {
    const bool turnedOn = visible && !_visibleInScrollMode;
    _visibleInScrollMode = visible;
    // Only the change from hidden to visible reloads. Without a loaded view there is nothing to
    // refresh, and viewDidLoad will load the page anyway.
    if (turnedOn && isViewLoaded()) reload();
}

void FLUpsellContentViewController::setContentSize(GFSize size) {
    _contentSize = size;
    if (_storePage) {
        // The frame has to be set without a scale, or the zoom would be mixed into the size. A 320
        // by 480 page at zoom 2 gets that frame first, then the scale is put back.
        _storePage->layer()->setAffineTransform(GFAffineTransformIdentity);
        _storePage->setFrame({{0, 0}, size});
        setZoomScale(_zoomScale);
    }
}

void FLUpsellContentViewController::setZoomScale(double scale) {
    _zoomScale = scale;
    storePageView()->layer()->setAnchorPoint({0, 0});
    storePageView()->layer()->setAffineTransform(GFAffineTransformMakeScale(scale, scale));
}

void FLUpsellContentViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewDidLoad"));
    view()->addSubview(storePageView());
    loadStorePage();
}

void FLUpsellContentViewController::impl_reload() { loadStorePage(); }

void FLUpsellContentViewController::impl_releaseViews() {
    // The URL and size stay, so the next storePageView() call builds a new web view from them.
    _storePage = nullptr;
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("releaseViews"));
}

void FLUpsellContentViewController::obRegister(OBRegistry& r) {
    using C = FLUpsellContentViewController;
    r.def<C, FLContentViewController>("FLUpsellContentViewController")
        .property("visibleInScrollMode", &C::isVisibleInScrollMode, &C::setVisibleInScrollMode)
        .property("contentSize", &C::contentSize, &C::setContentSize)
        .property("zoomScale", &C::zoomScale, &C::setZoomScale)
        .dispatched("isContentLoaded", &C::impl_isContentLoaded)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("reload", &C::impl_reload)
        .dispatched("releaseViews", &C::impl_releaseViews);
}
