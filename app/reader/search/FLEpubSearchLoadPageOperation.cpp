/*
 * Loads one document of a book into an offscreen web view for search, while the operation's own
 * thread waits. impl_main starts the load on the main thread and sleeps on an event; the load
 * callbacks, the timeout and cancel each end the wait through pulse. After that the view is torn
 * down, again on the main thread. _isDone is set when the load finishes, not when it fails, times
 * out or is cancelled. _ended is not reset, so an operation serves for one run.
 */
#include "app/reader/search/FLEpubSearchLoadPageOperation.h"

#include "app/reader/search/FLSearchOperationDelegate.h"

#include "app/mediacore/base/VXPulseEvent.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMNodeList.h"

OB_REGISTERS(FLEpubSearchLoadPageOperation);

namespace {

// Each operation copies this when it is constructed, so a change applies to operations made later
// and not to those that exist.
std::atomic<double> loadTimeout{FLEpubSearchLoadPageOperation::kDefaultLoadTimeout};

const OBLog& searchLog() {
    static Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.folians", "Search");
    return *log;
}

// Ruby annotations would split the base text a reader searches for.
void removeRubyText(FLWebView* view) {
    DOMDocument* document = view ? view->mainFrameDocument() : nullptr;
    if (!document) return;
    // querySelectorAll gives a static list, so removing nodes does not shift the indexes. A ruby
    // of 漢 with rt かん and 字 with rt じ reads 漢かん字じ before and 漢字 after.
    Ref<DOMNodeList> annotations = document->querySelectorAll("ruby > rt");
    for (uint64_t i = 0; annotations && i < annotations->length(); ++i)
        if (DOMNode* rt = annotations->item(i); rt && rt->parentNode()) rt->parentNode()->removeChild(rt);
}

}  // namespace

namespace {

// Must run on the main thread; callers see to that. The delegate is cleared first, so that
// stopping the load cannot call back into the operation.
void tearDownView(Ref<FLWebView>& view) {
    if (!view) return;
    view->setFlWebViewDelegate(nullptr);
    view->stopLoading();
    view = nullptr;
}

}  // namespace

FLEpubSearchLoadPageOperation::FLEpubSearchLoadPageOperation() : _timeout(loadTimeout.load()) {}

FLEpubSearchLoadPageOperation::~FLEpubSearchLoadPageOperation() {
    // Normally gone at the end of main; a view left (never run) goes on the main thread.
    if (!_webView) return;
    if (OBThread::isMainThread()) {
        tearDownView(_webView);
        return;
    }
    // The block takes the view itself and not this, because the operation is gone by the time the
    // block runs.
    obDispatchAsync(obDispatchGetMainQueue(), [view = std::move(_webView)]() mutable { tearDownView(view); });
}

void FLEpubSearchLoadPageOperation::setLoadTimeout(double seconds) { loadTimeout = seconds; }

FLWebView* FLEpubSearchLoadPageOperation::webView() {
    if (!_webView) {
        // A synchronous dispatch to the main queue from the main thread would deadlock, so that
        // case calls directly.
        if (OBThread::isMainThread()) makeWebView();
        else obDispatchSync(obDispatchGetMainQueue(), [this] { makeWebView(); });
    }
    return _webView.get();
}

void FLEpubSearchLoadPageOperation::makeWebView() {
    // Looked at again here, since another caller may have built the view while this one waited for
    // the main queue.
    if (_webView) return;
    if (!OB_CHECK(_searchBook, "-[FLEpubSearchLoadPageOperation webView]", "Invalid parameter not satisfying: %s", "self.searchBook"))
        return;
    auto delegate = _delegate.lock();
    if (_searchBook->isFixedLayout()) {
        // A fixed-layout page at its own size; its images do not matter to the text.
        const GFSize size = _searchBook->fixedLayoutSize();
        _webView = FLWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, size.width, size.height), true);
        if (_webView) _webView->setLoadsImagesAutomatically(false);
    } else {
        FLFlowingBookPlistConfiguration* configuration = delegate ? delegate->configuration() : nullptr;
        // Without a delegate or configuration the page is 768x1024 with no gutter. The gutter is
        // added to the width only: a 600x800 layout with a gutter of 40 gives a 640x800 frame.
        const GFSize page = configuration ? configuration->layoutSize() : GFSize{768, 1024};
        const double gutter = configuration ? configuration->gutterWidth() : 0;
        Ref<PaginatingWebView> view =
            PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, page.width + gutter, page.height), true);
        if (view) {
            view->setLanguage(_searchBook->bookLanguage());
            if (configuration) view->setConfiguration(configuration);
            view->setRespectImageSizeClass(_searchBook->respectImageSizeClass());
            view->setRespectImageSizeClassIsPrefix(_searchBook->respectImageSizeClassIsPrefix());
        }
        _webView = view;
    }
    if (!_webView) return;
    _webView->setUserInteractionEnabled(false);
    _webView->setRespectPageBreaks(_searchBook->obeyPageBreaks());
    // Set once the view is configured. This same delegate is compared against nothing but _webView
    // in the callbacks, so the field has to hold the view by then.
    _webView->setFlWebViewDelegate(this);
}

// Waits for the teardown, so the view is released from the operation on return. The main thread
// must not be blocked on the calling thread meanwhile.
void FLEpubSearchLoadPageOperation::clearWebView() {
    if (OBThread::isMainThread()) return tearDownView(_webView);
    obDispatchSync(obDispatchGetMainQueue(), [this] { tearDownView(_webView); });
}

void FLEpubSearchLoadPageOperation::pulse() {
    // Set before the event fires, so that the woken thread finds the flag and leaves its loop. The
    // event is still null when cancel comes before main has run.
    _ended = true;
    if (_event) _event->pulse();
}

void FLEpubSearchLoadPageOperation::impl_main() {
    // Made before the load starts, so that a pulse from the main thread has an event to fire.
    _event = VXPulseEvent::make();
    Ref<FLEpubSearchLoadPageOperation> self(this);
    // Needs a thread other than the main one: this dispatch is synchronous, and the load callbacks
    // arrive on the main thread while this one waits.
    obDispatchSync(obDispatchGetMainQueue(), [self] { self->startLoadOnMainThread(); });
    while (!_ended && !isCancelled()) _event->wait();
    clearWebView();
}

void FLEpubSearchLoadPageOperation::startLoadOnMainThread() {
    // Every early return here has to pulse, or impl_main would wait with no load under way to wake
    // it.
    if (isCancelled() || !_searchBook) return pulse();
    Ref<FLDocument> document = _searchBook->documentWithOrdinal(_ordinal);
    Ref<OBURL> url = document ? _searchBook->urlForDocument(document.get()) : nullptr;
    if (!url) return pulse();
    FLWebView* view = webView();
    if (!view) {
        // Having no view cancels the operation, whereas a missing document or URL above just ends
        // it.
        cancel();
        return pulse();
    }
    // A document that never finishes loading is skipped, so the search goes on.
    Weak<FLEpubSearchLoadPageOperation> weak(this);
    // The timer is not withdrawn when the load ends. It holds a weak reference, so it does not
    // keep the operation alive, and it does nothing once _ended is set.
    obDispatchAfterSeconds(_timeout, obDispatchGetMainQueue(), [weak] {
        Ref<FLEpubSearchLoadPageOperation> op = weak.lock();
        if (!op || op->_ended) return;
        searchLog().error("Document %lld did not load for search in %g s; skipped", (long long)op->_ordinal, op->_timeout);
        if (op->_webView) op->_webView->stopLoading();
        op->pulse();
    });
    view->loadUrl(url.get());
}

void FLEpubSearchLoadPageOperation::webViewDidFinishLoad(FLWebView* view) {
    // Ignores another view's callback and one that comes after a timeout or cancel, so a skipped
    // document is not marked done late.
    if (view != _webView.get() || _ended) return;
    // Has to come before the pulse, because the woken thread clears the view.
    removeRubyText(view);
    _isDone = true;
    pulse();
}

void FLEpubSearchLoadPageOperation::webView_didFailLoadWithError(FLWebView* view, OBError*) {
    if (view != _webView.get() || _ended) return;
    searchLog().info("Document %lld failed to load for search", (long long)_ordinal);
    if (_webView) _webView->stopLoading();
    // Ends the wait through impl_cancel, which pulses. Unlike a timeout, a failed load leaves the
    // operation cancelled.
    cancel();
}

int64_t FLEpubSearchLoadPageOperation::pageProgressionDirectionForPaginatingWebView(FLWebView*) {
    // Answers 1 for right to left, and 0 for any other direction or when there is no book.
    return _searchBook && _searchBook->pageProgressionDirection() == "rtl" ? 1 : 0;
}

void FLEpubSearchLoadPageOperation::impl_cancel() {
    // Calls OBOperation's own cancel, since a plain send would come back to this method. The pulse
    // then wakes impl_main, which would otherwise sleep until the load ended or timed out.
    obSendSuper<void>(this, obClassOf<OBOperation>(), OB_SEL("cancel"));
    pulse();
}

void FLEpubSearchLoadPageOperation::obRegister(OBRegistry& r) {
    using C = FLEpubSearchLoadPageOperation;
    // Ties the messages main and cancel to impl_main and impl_cancel, and registers the web view
    // callbacks under their message names.
    r.def<C, OBOperation>("FLEpubSearchLoadPageOperation")
        .adopts("PaginatingWebViewDelegate")
        .adopts("FLWebViewDelegate")
        .dispatched("main", &C::impl_main)
        .dispatched("cancel", &C::impl_cancel)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("searchBook", &C::searchBook, &C::setSearchBook)
        .property("ordinal", &C::ordinal, &C::setOrdinal)
        .exposed("isDone", &C::isDone)
        .exposed("setIsDone:", &C::setIsDone)
        .exposed("webView", &C::webView)
        .exposed("clearWebView", &C::clearWebView)
        .exposed("webViewDidFinishLoad:", &C::webViewDidFinishLoad)
        .exposed("webView:didFailLoadWithError:", &C::webView_didFailLoadWithError)
        .exposed("pageProgressionDirectionForPaginatingWebView:", &C::pageProgressionDirectionForPaginatingWebView);
}
