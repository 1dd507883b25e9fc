#include "app/reader/picturebook/DXPictureBookRenderingCacheOperation.h"

#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/picturebook/DXPictureBookImageLimits.h"
#include "app/reader/picturebook/FLPictureRenderBookWebView.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(DXPictureBookRenderingCacheOperation);

namespace {

// The picture waits this long after the load, so that the page can finish drawing.
constexpr double kSnapshotDelay = 0.1;

GFFloat deviceScale() {
    UXScreen* screen = UXScreen::mainScreen();
    return screen && screen->scale() > 0 ? screen->scale() : 1;
}

}  // namespace

Ref<DXPictureBookRenderingCacheOperation> DXPictureBookRenderingCacheOperation::make() {
    return adopt(new DXPictureBookRenderingCacheOperation());
}

DXPictureBookRenderingCacheOperation::~DXPictureBookRenderingCacheOperation() {
    // Normally gone by now; a view left behind goes on the main thread.
    if (!_webView) return;
    Ref<FLWebView> view = std::move(_webView);
    view->setFlWebViewDelegate(nullptr);
    if (OBThread::isMainThread()) {
        view->stopLoading();
        return;
    }
    obDispatchAsync(obDispatchGetMainQueue(), [view] { view->stopLoading(); });
}

bool DXPictureBookRenderingCacheOperation::isRunning() const {
    std::lock_guard hold(_cond);
    return _isRunning;
}

Ref<UXImage> DXPictureBookRenderingCacheOperation::impl_generateImage(GFSize size) {
    if (isCancelled() || !_url || !DXPictureBookImageSizeIsDrawable(size, deviceScale())) return nullptr;
    {
        std::lock_guard hold(_cond);
        _isRunning = true;
        _image = nullptr;
    }
    // The lock is not held here: the main thread's handlers and a cancel may need it meanwhile.
    Ref<DXPictureBookRenderingCacheOperation> self(this);
    obDispatchSync(obDispatchGetMainQueue(), [self, size] { self->_bounceOffMainThreadWithSize(size); });
    std::unique_lock hold(_cond);
    const double deadline = OBClock::shared().now() + kRenderTimeout;
    obClockWait(hold, _condition, deadline, [this] { return !_isRunning || isCancelled(); });
    const bool unfinished = _isRunning;
    _isRunning = false;
    Ref<UXImage> image = std::move(_image);
    hold.unlock();
    if (unfinished) releaseWebViewOnMainThread();  // timed out or cancelled: the load is given up
    return unfinished ? nullptr : image;
}

void DXPictureBookRenderingCacheOperation::_bounceOffMainThreadWithSize(GFSize size) {
    if (isCancelled()) return finishRender(nullptr);
    if (!_webView) {
        // Made at the page's size: the engine's scroll view takes the size it is built with.
        Ref<FLPictureRenderBookWebView> view = FLPictureRenderBookWebView::makeWithFrame_usingLegacyTextRendering(
            GFRectMake(0, 0, size.width, size.height), usesLegacyTextRendering());
        view->setFlWebViewDelegate(this);
        view->setUserInteractionEnabled(true);
        view->setUseImagePassthroughProtocol(true);
        view->setAllowsRemoteInspection(false);
        // What the page leaves uncovered (a rounded edge of the fitted page) is paper, not black.
        view->setBackgroundColor(UXColor::whiteColor());
        view->setOpaque(true);
        _webView = view;
        FLWebView::fl_purgeCaches();
    }
    _webView->setFrame(GFRectMake(0, 0, size.width, size.height));
    _webView->loadUrl(_url.get());
}

void DXPictureBookRenderingCacheOperation::webViewDidFinishLoad(FLWebView* view) {
    if (view != _webView.get()) return;
    Ref<DXPictureBookRenderingCacheOperation> self(this);
    obDispatchAfterSeconds(kSnapshotDelay, obDispatchGetMainQueue(), [self] { self->_takeSnapshot(); });
}

void DXPictureBookRenderingCacheOperation::_takeSnapshot() {
    if (!_webView) return;  // released meanwhile (time-out or cancel)
    _webView->layoutIfNeeded();  // the engine's views take the new bounds before the picture
    finishRender(snapshot(_webView.get()));
    _releaseWebView();
}

void DXPictureBookRenderingCacheOperation::webView_didFailLoadWithError(FLWebView* view, OBError*) {
    if (view != _webView.get()) {
        // Not this render's view: the waiting render ends without a picture.
        _condition.notify_all();
        return;
    }
    finishRender(nullptr);
    _releaseWebView();
}

void DXPictureBookRenderingCacheOperation::finishRender(Ref<UXImage> image) {
    {
        std::lock_guard hold(_cond);
        _image = std::move(image);
        _isRunning = false;
    }
    _condition.notify_all();
}

void DXPictureBookRenderingCacheOperation::_releaseWebView() {
    {
        std::lock_guard hold(_cond);
        _isRunning = false;
    }
    if (!_webView) return;
    Ref<FLWebView> view = std::move(_webView);
    view->setFlWebViewDelegate(nullptr);
    view->stopLoading();
}

void DXPictureBookRenderingCacheOperation::releaseWebViewOnMainThread() {
    if (OBThread::isMainThread()) return _releaseWebView();
    Ref<DXPictureBookRenderingCacheOperation> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self] { self->_releaseWebView(); });
}

void DXPictureBookRenderingCacheOperation::impl_cancel() {
    obSendSuper<void>(this, obClassOf<VXRenderingCacheOperation>(), OB_SEL("cancel"));
    // A waiting render ends now; its web view goes with it.
    { std::lock_guard hold(_cond); }
    _condition.notify_all();
}

void DXPictureBookRenderingCacheOperation::obRegister(OBRegistry& r) {
    using C = DXPictureBookRenderingCacheOperation;
    r.def<C, VXRenderingCacheOperation>("DXPictureBookRenderingCacheOperation")
        .adopts("FLWebViewDelegate")
        .dispatched("generateImage:", &C::impl_generateImage)
        .dispatched("callbackInvocationWithImage:", &C::impl_callbackInvocationWithImage)
        .dispatched("cancel", &C::impl_cancel)
        .exposed("_bounceOffMainThreadWithSize:", &C::_bounceOffMainThreadWithSize)
        .exposed("_takeSnapshot", &C::_takeSnapshot)
        .exposed("_releaseWebView", &C::_releaseWebView)
        .exposed("webViewDidFinishLoad:", &C::webViewDidFinishLoad)
        .exposed("webView:didFailLoadWithError:", &C::webView_didFailLoadWithError)
        .property("pageNumber", &C::pageNumber, &C::setPageNumber)
        .property("url", &C::url, &C::setUrl);
}
