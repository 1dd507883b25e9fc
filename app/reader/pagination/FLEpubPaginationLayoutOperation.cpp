/*
 * Counts the pages of one document in a hidden web view, with the work split between two threads.
 * The queue thread runs execute, posts _paginateOneForeground to the main thread and sleeps on the
 * shared event. The load callbacks and the timeout run on the main thread and meet in
 * _paginationComplete_isFailure, which hands on the count and calls finish to wake the sleeper.
 * The atomic _ended links the two threads and lets the first outcome win. Queries that need the
 * DOM get an answer between the end of the load and the teardown that closes execute.
 */
#include "app/reader/pagination/FLEpubPaginationLayoutOperation.h"

#include "app/reader/pagination/FLPaginationController.h"
#include "app/reader/pagination/FLPaginationJob.h"
#include "app/reader/pagination/FLPaginationOperationController.h"

#include "app/mediacore/base/VXPulseEvent.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"
#include "app/reader/webutil/FLDOMRangeable.h"
#include "app/reader/webutil/FLEpubCFILocation+FLDOMRangeable.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"

OB_REGISTERS(FLEpubPaginationLayoutOperation);

namespace {

// Atomic because setLayoutTimeout may write it on one thread while an operation is being
// constructed on another.
std::atomic<double> layoutTimeout{FLEpubPaginationLayoutOperation::kDefaultLayoutTimeout};

const OBLog& layoutLog() {
    static Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.folians", "Pagination");
    return *log;
}

}  // namespace

// The time limit is copied here, so a later setLayoutTimeout does not change an operation that
// already exists. Language and direction are also read once; if the controller does not satisfy
// the protocol, they stay empty and 0.
FLEpubPaginationLayoutOperation::FLEpubPaginationLayoutOperation(FLPaginationJob* job, OBObject* controller,
                                                                 DXAnnotationProvider* provider)
    : FLPaginationLayoutOperation(job, controller, provider), _timeout(layoutTimeout.load()) {
    if (auto* c = protocolOf(controller)) {
        _bookLanguage = c->bookLanguage();
        _bookDirection = c->bookDirection();
    }
}

FLEpubPaginationLayoutOperation::~FLEpubPaginationLayoutOperation() = default;

Ref<FLEpubPaginationLayoutOperation> FLEpubPaginationLayoutOperation::make(FLPaginationJob* job, OBObject* controller) {
    auto* c = protocolOf(controller);
    return adopt(new FLEpubPaginationLayoutOperation(job, controller, c ? c->bookAnnotationProvider() : nullptr));
}

void FLEpubPaginationLayoutOperation::setLayoutTimeout(double seconds) { layoutTimeout = seconds; }

// Must be called before execute, which lays nothing out when there is no event to wait on.
void FLEpubPaginationLayoutOperation::setEvent(VXPulseEvent* event) { _event = Ref<VXPulseEvent>(event); }

// Makes the view on first use and may be called from either thread. The three settings are copied
// into the view as it is made, so changing them on the operation afterwards has no effect on it.
PaginatingWebView* FLEpubPaginationLayoutOperation::paginator() {
    if (_paginator) return _paginator.get();
    auto makeIt = [this] {
        const GFSize page = layoutJob()->pageSize;
        _paginator = PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, page.width, page.height), true);
        if (!_paginator) return;
        _paginator->setRespectPageBreaks(_respectsPageBreaks);
        _paginator->setRespectImageSizeClass(_respectImageSizeClass);
        _paginator->setRespectImageSizeClassIsPrefix(_respectImageSizeClassIsPrefix);
    };
    // A synchronous dispatch to the main queue from the main thread would wait for itself, so
    // there the block is called directly.
    if (OBThread::isMainThread()) makeIt();
    else obDispatchSync(obDispatchGetMainQueue(), makeIt);
    return _paginator.get();
}

// The flag is set before the pulse because the woken thread tests it at once; in the other order
// it could read false and go back to waiting.
void FLEpubPaginationLayoutOperation::finish() {
    _ended = true;
    if (_event) _event->pulse();
}

// Main thread half of execute. Its early returns go through finish, since a plain return would
// leave the queue thread asleep with nothing due to wake it.
void FLEpubPaginationLayoutOperation::_paginateOneForeground() {
    if (!OB_CHECK(!job()->isSentinel(), "-[FLEpubPaginationLayoutOperation _paginateOneForeground]",
                  "Invalid parameter not satisfying: %s", "! self.job.isSentinel"))
        return finish();
    // Tested again here because a new batch may have begun while this block was waiting in the
    // main queue.
    if (!isJobGenerationValid()) return finish();
    PaginatingWebView* view = paginator();
    if (!view) {
        OB_REPORT("-[FLEpubPaginationLayoutOperation _paginateOneForeground]", "0");
        return finish();
    }
    // The delegate, language and configuration are set before loadUrl, so that the document is
    // laid out with them and the end of the load is reported to this operation.
    view->setFlWebViewDelegate(this);
    view->setLanguage(_bookLanguage);
    view->setUserInteractionEnabled(false);
    view->setConfiguration(layoutJob()->configuration.get());
    // A document that never finishes is abandoned, so the queue waiting for it goes on.
    Weak<FLEpubPaginationLayoutOperation> weak(this);
    // The weak reference keeps the pending timer from holding the operation alive for the whole
    // limit. The timer is not withdrawn when a layout ends in time, so the block tests _ended
    // first. It is started before loadUrl, so the limit covers loading as well as layout.
    obDispatchAfterSeconds(_timeout, obDispatchGetMainQueue(), [weak] {
        Ref<FLEpubPaginationLayoutOperation> self = weak.lock();
        if (!self || self->_ended) return;
        layoutLog().error("%@ did not lay out in %g s; abandoned", self->layoutJob()->href, self->_timeout);
        self->_paginationComplete_isFailure(true);
    });
    view->loadUrl(layoutJob()->url.get());
}

// Has to run off the main thread, because both the layout it waits for and the synchronous
// teardown need that thread free.
void FLEpubPaginationLayoutOperation::execute() {
    if (isJobGenerationValid() && _event) {
        // The strong reference keeps the operation alive until the posted block has run, even if
        // the wait below ends first.
        Ref<FLEpubPaginationLayoutOperation> self(this);
        obDispatchAsync(obDispatchGetMainQueue(), [self] { self->_paginateOneForeground(); });
        // The event is shared: a pulse meant for an operation that already went leaves the gate open,
        // so each wake-up checks that this layout ended, or that its batch is no longer current.
        while (!_ended && isJobGenerationValid() && !isCancelled()) _event->wait();
    }
    tearDownOnMainThread(Ref<FLWebView>(std::move(_paginator)));
}

void FLEpubPaginationLayoutOperation::tearDownOnMainThread(Ref<FLWebView> view) {
    if (!view) return;
    // Capturing by reference is sound because the dispatch is synchronous. Clearing the reference
    // inside the block makes this holder let go on the main thread rather than on the caller's.
    obDispatchSync(obDispatchGetMainQueue(), [&view] {
        view->setFlWebViewDelegate(nullptr);
        view->stopLoading();
        view = nullptr;
    });
}

void FLEpubPaginationLayoutOperation::impl_cancel() {
    if (_event) _event->pulse();
    obSendSuper<void>(this, obClassOf<FLPaginationLayoutOperation>(), OB_SEL("cancel"));
}

// Both tests are needed: _loaded is not reset when execute gives the view away, and the view
// exists before its document has loaded.
bool FLEpubPaginationLayoutOperation::isLoaded() const { return _paginator && _loaded; }

void FLEpubPaginationLayoutOperation::webViewDidFinishLoad(FLWebView* view) {
    if (view != _paginator.get() || _ended) return;
    // Set before completion, so that location queries made while the count is being handed on
    // already find the DOM.
    _loaded = true;
    _paginationComplete_isFailure(false);
}

void FLEpubPaginationLayoutOperation::webView_didFailLoadWithError(FLWebView* view, OBError* error) {
    if (view != _paginator.get() || _ended) return;
    if (error) logErrorRecursively("Paginating " + layoutJob()->href + " failed", error);
    _paginationComplete_isFailure(true);
}

// Shared end of a finished load, a failed load and a timeout. These run on the main thread one
// after another, so the _ended test is enough to make the later ones do nothing.
void FLEpubPaginationLayoutOperation::_paginationComplete_isFailure(bool failure) {
    if (_ended) return;
    if (!failure && isJobGenerationValid()) {
        uint64_t pages = _paginator->pageCount();
        // A document without a body, or laid out at no width, has no pages to count: one page.
        DOMDocument* dom = _paginator->mainFrameDocument();
        if (!dom || !dom->body() || _paginator->bounds().size.width <= 0) pages = 1;
        // With a body and a real width, a measured 12 is passed on as 12 and kNotMeasured as 0.
        // Without a body the count is already 1 here, whatever the view measured.
        layoutComplete(pages == PaginatingWebView::kNotMeasured ? 0 : pages);
    }
    // Comes before finish, because once _ended is set the waiting thread may take _paginator away.
    reportLayoutToTestDriver(failure);
    finish();
}

// Main thread, the document still loaded: its layout as the layout test driver records it, sent on a later turn.
void FLEpubPaginationLayoutOperation::reportLayoutToTestDriver(bool failure) {
    Ref<OBObject> driver = FLPaginationController::layoutTestDriver();
    if (!driver) return;
    FLPaginationLayoutJob* job = layoutJob();
    DXBookInfo* book = nullptr;
    withController([&](FLPaginationOperationController& c) { book = c.book(); });
    FLFlowingBookPlistConfiguration* configuration = job->configuration.get();
    const Ref<ContentStyle> style = configuration ? configuration->style() : Ref<ContentStyle>();
    const OBValue key = FLPaginationController::layoutTestBookKey(book, style.get(), configuration);
    OBDictionary reported{{"href", OBValue(job->href)},
                          {"url", OBValue(job->url ? job->url->absoluteString() : std::string())},
                          {"documentOrdinal", OBValue(int64_t(job->documentOrdinal))}};
    OBDictionary info{{"book", key}, {"job", OBValue(std::move(reported))}, {"fail", OBValue(failure)}};
    // This is the view's own measure, without the one-page fallback used for the recorded count;
    // kNotMeasured is again sent as 0.
    const uint64_t measured = _paginator ? _paginator->pageCount() : 0;
    const uint64_t pages = measured == PaginatingWebView::kNotMeasured ? 0 : measured;
    const std::string tree = !failure && _paginator ? _paginator->renderTreeExternalRepresentation() : std::string();
    // The block holds copies of the tree and the count and its own reference to the driver, so it
    // does not touch the view, which may be gone by that turn.
    obDispatchAsync(obDispatchGetMainQueue(), [driver, info = std::move(info), tree, pages] {
        obSendBoxed(driver.get(), obSel("paginationControllerFinishedWebRendering:renderTree:pageCount:"),
                    {OBValue(info), OBValue(tree), OBValue(pages)});
    });
}

Ref<DOMRange> FLEpubPaginationLayoutOperation::DOMRangeForLocation(FLLocation* location) {
    return isLoaded() && location ? DOMRangeInWebView(location, _paginator.get()) : nullptr;
}

Ref<DOMRange> FLEpubPaginationLayoutOperation::extendedDOMRangeForLocation(FLLocation* location) {
    return isLoaded() && location ? extendedDOMRangeInWebView(location, _paginator.get()) : nullptr;
}

// A page location carries its answer: offset 4 gives the range starting at 4 with length 1, with
// no DOM needed. The other two kinds are resolved in the loaded document, and kEmptyRange stands
// for an unknown kind or a place that was not found.
OBRange FLEpubPaginationLayoutOperation::pageRangeForLocation(FLLocation* location) {
    if (auto* page = dynamic_cast<FLPageLocation*>(location)) return OBRange{uint64_t(page->pageOffset()), 1};
    auto* epub = dynamic_cast<FLEpubLocation*>(location);
    if (!epub && !dynamic_cast<FLEpubCFILocation*>(location)) return kEmptyRange;
    Ref<DOMRange> range = extendedDOMRangeForLocation(location);
    if (!range) return kEmptyRange;
    // A range that is not null implies isLoaded, so _paginator can be used here without a test.
    OBRange pages = _paginator->pageRangeForDOMRange(range.get());
    if (epub) pages = epub->adjustRangeForSinglePageMode(pages);
    return pages;
}

// Without physical page anchors the range is not even looked up, which spares the DOM work for
// books that have none.
std::optional<std::string> FLEpubPaginationLayoutOperation::pageTitleForLocation(FLLocation* location) {
    const auto& anchors = layoutJob()->physicalPageAnchors;
    Ref<DOMRange> range = anchors.empty() ? nullptr : DOMRangeForLocation(location);
    if (!range) return std::nullopt;
    OBArray map;
    for (const FLPaginationAnchor& a : anchors) map.push_back(OBValue(OBDictionary{{"href", OBValue(a.href)}, {"name", OBValue(a.name)}}));
    return _paginator->pageTitleForDOMNode_physicalPageMap(range->startContainer(), map);
}

std::optional<std::string> FLEpubPaginationLayoutOperation::chapterTitleForLocation(FLLocation* location) {
    std::optional<std::string> title;
    withController([&](FLPaginationOperationController& c) {
        const int64_t page = c.pageNumberForLocation(location);
        // Both 0 and kNotFound mean that no page number is known, and an empty title counts as no
        // title.
        if (page != 0 && page != kNotFound)
            if (std::string t = c.titleForChapterAtPageNumber(page); !t.empty()) title = t;
    });
    return title;
}

Ref<FLDocument> FLEpubPaginationLayoutOperation::document() {
    // The main thread's book record: the operation's own context belongs to the waiting queue thread.
    Ref<FLDocument> found;
    withController([&](FLPaginationOperationController& c) {
        if (DXBookInfo* book = c.book())
            for (const auto& d : book->linearDocuments())
                if (d->documentOrdinal() == layoutJob()->documentOrdinal && d->href() == layoutJob()->href) found = d;
    });
    return found;
}

// A CFI location returns its own string, even before the document has loaded. Other locations go
// from DOM range to chapter to a new CFI location, and a miss at one of these steps gives no
// value.
std::optional<std::string> FLEpubPaginationLayoutOperation::cfiForLocation(FLLocation* location) {
    if (!location) return std::nullopt;
    if (auto* cfi = dynamic_cast<FLEpubCFILocation*>(location)) return cfi->cfi();
    Ref<DOMRange> range = DOMRangeForLocation(location);
    Ref<FLDocument> chapter = range ? document() : nullptr;
    Ref<FLEpubCFILocation> made = chapter ? locationForDOMRange_inChapter(range.get(), chapter.get()) : nullptr;
    if (!made) return std::nullopt;
    return made->cfi();
}

Ref<FLLocation> FLEpubPaginationLayoutOperation::locationForCfi(const std::string& cfi) {
    if (cfi.empty()) return nullptr;
    Ref<OBError> error;
    Ref<FLEpubCFILocation> parsed = FLEpubCFILocation::makeWithCFI_error(cfi, &error);
    if (!parsed) {
        layoutLog().error("Failed to create CFI location from CFI {%@} error {%@}", cfi, error ? error->description() : std::string());
        return nullptr;
    }
    // The parsed CFI is resolved against the loaded DOM, so a well-formed CFI still gives null
    // when its place is not found or the document is not loaded. The ordinal is taken from the CFI
    // itself.
    Ref<DOMRange> range = DOMRangeForLocation(parsed.get());
    return range ? Ref<FLLocation>(locationForRange_inOrdinal(range.get(), parsed->ordinal())) : nullptr;
}

// Expects an href that begins with this document's own. With own "ch1.xhtml", 9 characters long,
// "ch1.xhtml#sec2" is cut at 10 and leaves "sec2"; "ch1.xhtml" and "ch1.xhtml#" hold no fragment
// and give page 0.
int64_t FLEpubPaginationLayoutOperation::pageOffsetForHref(const std::string& href) {
    const std::string& own = layoutJob()->href;
    if (href.size() <= own.size() + 1 || !isLoaded()) return 0;
    DOMNode* node = DOMNodeForURLFragment(_paginator.get(), href.substr(own.size() + 1));
    if (!node) return 0;  // a missing anchor lands on the document's first page
    const OBRange pages = _paginator->pageRangeForDOMNode(node);
    return pages.isNotFound() ? 0 : int64_t(pages.location);
}

std::optional<std::string> FLEpubPaginationLayoutOperation::text() {
    if (!isLoaded()) return std::nullopt;
    return _paginator->textContent();
}

int64_t FLEpubPaginationLayoutOperation::pageProgressionDirectionForPaginatingWebView(FLWebView* view) {
    return view == _paginator.get() ? _bookDirection : 0;
}

void FLEpubPaginationLayoutOperation::obRegister(OBRegistry& r) {
    // The parent named here must stay the class that impl_cancel passes to obSendSuper, or a
    // cancel would go on to the wrong implementation.
    r.def<FLEpubPaginationLayoutOperation, FLPaginationLayoutOperation>("FLEpubPaginationLayoutOperation")
        .adopts("PaginatingWebViewDelegate")
        .adopts("FLWebViewDelegate")
        .dispatched("cancel", &FLEpubPaginationLayoutOperation::impl_cancel)
        .exposed("paginator", &FLEpubPaginationLayoutOperation::paginator)
        .exposed("_paginateOneForeground", &FLEpubPaginationLayoutOperation::_paginateOneForeground)
        .exposed("webViewDidFinishLoad:", &FLEpubPaginationLayoutOperation::webViewDidFinishLoad)
        .exposed("webView:didFailLoadWithError:", &FLEpubPaginationLayoutOperation::webView_didFailLoadWithError)
        .exposed("pageProgressionDirectionForPaginatingWebView:",
                 &FLEpubPaginationLayoutOperation::pageProgressionDirectionForPaginatingWebView);
}
