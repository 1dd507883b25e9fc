/*
 * Loads a table of contents into a hidden web view to learn whether it is set vertically and, if
 * so, to build CSS rules for its entries. The queue thread waits in execute while the main thread
 * runs loadTOC, parseTOC and the storing step, which leaves its results under _resultLock and
 * wakes the waiter through finish. Execute then sends the results to the controller as a record
 * job. A missing address, a failed load or a timeout still produces a record, marked not vertical
 * and without rules.
 */
#include "app/reader/pagination/FLEpubTOCParseOperation.h"

#include "app/reader/pagination/FLEpubPaginationLayoutOperation.h"
#include "app/reader/pagination/FLPaginationJob.h"
#include "app/reader/pagination/FLPaginationOperationController.h"

#include "app/mediacore/base/VXPulseEvent.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLEpubBookParser.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/webutil/FLDOMRangeable.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMRange.h"

OB_REGISTERS(FLEpubTOCParseOperation);

namespace {

// A missing element, document, geometry or value gives an empty string, so callers can compare the
// result directly and the comparison simply fails.
std::string computedStyle(const DOMElement* element, const std::string& property) {
    DOMDocument* document = element ? element->ownerDocument() : nullptr;
    DOMGeometry* geometry = document ? document->geometry() : nullptr;
    return geometry ? geometry->computedStyle(element, property).value_or("") : std::string();
}

// Builds a comma-separated selector list: adding "a" to an empty list gives "#a", and adding "b"
// then gives "#a, #b".
void appendSelector(std::string& list, const std::string& id) { list += obStringWithFormat("%@#%@", list.empty() ? "" : ", ", id); }

}  // namespace

Ref<FLEpubTOCParseOperation> FLEpubTOCParseOperation::make(FLPaginationJob* job, OBObject* controller,
                                                           DXAnnotationProvider* provider) {
    return adopt(new FLEpubTOCParseOperation(job, controller, provider));
}

FLEpubTOCParseOperation::~FLEpubTOCParseOperation() = default;

// To be set before execute, which without an event skips the load and reports the defaults.
void FLEpubTOCParseOperation::setEvent(VXPulseEvent* event) { _event = Ref<VXPulseEvent>(event); }

// Locked because the main thread writes the results and the queue thread reads them. No value
// means that no element was examined, which differs from a known false.
std::optional<bool> FLEpubTOCParseOperation::vertical() const {
    std::lock_guard guard(_resultLock);
    return _vertical;
}

std::string FLEpubTOCParseOperation::tocIdCssRules() const {
    std::lock_guard guard(_resultLock);
    return _tocIdCssRules;
}

// Makes the view on the calling thread, with no hop of its own, so the first call belongs on the
// main thread, where loadTOC makes it.
FLWebView* FLEpubTOCParseOperation::paginator() {
    if (!_paginator) {
        _paginator = FLWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, 100, 100), true);
    }
    return _paginator.get();
}

void FLEpubTOCParseOperation::finish() {
    _ended = true;
    if (_event) _event->pulse();
}

void FLEpubTOCParseOperation::loadTOC() {
    auto* toc = static_cast<FLEpubTOCParseJob*>(job());
    // The order matters: the view is made by the last test, so a sentinel or outdated job does not
    // create one. Ending through finish releases the waiting thread.
    if (!OB_CHECK(!toc->isSentinel(), "-[FLEpubTOCParseOperation loadTOC]", "Invalid parameter not satisfying: %s",
                  "!self.job.isSentinel") ||
        !isJobGenerationValid() || !paginator())
        return finish();
    paginator()->setFlWebViewDelegate(this);
    Weak<FLEpubTOCParseOperation> weak(this);
    // Uses the constant limit, so setLayoutTimeout has no effect on this wait. The weak reference
    // lets the operation go before the timer fires.
    obDispatchAfterSeconds(FLEpubPaginationLayoutOperation::kDefaultLayoutTimeout, obDispatchGetMainQueue(), [weak] {
        if (Ref<FLEpubTOCParseOperation> self = weak.lock(); self && !self->_ended) self->finish();
    });
    paginator()->loadUrl(toc->url.get());
}

std::string FLEpubTOCParseOperation::rulesForLists(const std::string& horizontal, const std::string& hidden) {
    std::string rules;
    // An empty list is left out, since a rule without a selector would be invalid CSS. With "#a,
    // #b" and an empty hidden list, the result is the one text-combine rule for both ids.
    if (!horizontal.empty()) rules += obStringWithFormat("%@ { -webkit-text-combine: horizontal; }\n\n", horizontal);
    if (!hidden.empty()) rules += obStringWithFormat("%@ { display: none; }\n\n", hidden);
    return rules;
}

// Resolves the cached map from CFI to entry id against the loaded document. One entry can land in
// both lists, as the two style tests are independent.
std::string FLEpubTOCParseOperation::generateTocIdCssRulesWithDocument(DOMDocument*) {
    const OBValue map = FLEpubBookParser::cachedDataForBookDatabaseKey_cacheKey(bookDatabaseKey(), "tocCfiIdMap");
    if (!map.isDictionary()) return {};
    std::string horizontal, hidden;
    for (const auto& [cfi, id] : map.dictionary()) {
        Ref<FLEpubCFILocation> location = FLEpubCFILocation::makeWithCFI_error(cfi, nullptr);
        Ref<DOMRange> range = location ? DOMRangeInWebView(location.get(), _paginator.get()) : nullptr;
        // The cast gives null when the range starts in a text node; such entries are skipped, as
        // are CFIs that do not resolve and ids that are not strings.
        auto* element = range ? dynamic_cast<DOMElement*>(range->startContainer()) : nullptr;
        if (!element || !id.isString()) continue;
        const std::string mode = computedStyle(element, "-webkit-writing-mode");
        // This runs for vertical documents, so it picks out the entries set horizontally within
        // them; "lr-tb" and "horizontal-tb" are accepted as two spellings of the same mode.
        if (computedStyle(element, "-webkit-text-combine") == "horizontal" || mode == "lr-tb" || mode == "horizontal-tb")
            appendSelector(horizontal, id.string());
        if (computedStyle(element, "display") == "none") appendSelector(hidden, id.string());
    }
    return rulesForLists(horizontal, hidden);
}

void FLEpubTOCParseOperation::parseTOC() {
    // The engine's web thread is the main thread here, so the DOM is read where it lives.
    DOMDocument* document = _paginator ? _paginator->mainFrameDocument() : nullptr;
    DOMElement* root = document ? (document->body() ? document->body() : document->documentElement()) : nullptr;
    DOMElement* first = root ? root->firstElementChild() : nullptr;
    // A lone child is taken as a wrapper whose style decides: a body holding one div is judged by
    // the div, a body holding a heading and a list by the body itself. With no child element there
    // is no target, and the direction stays unknown.
    DOMElement* target = first && first->nextElementSibling() ? root : first;
    std::optional<bool> vertical;
    std::string rules;
    if (target) {
        // "vertical-rl" and "vertical-lr" give true; "horizontal-tb" or an empty value gives
        // false.
        vertical = computedStyle(target, "-webkit-writing-mode").starts_with("vertical-");
        if (*vertical) rules = generateTocIdCssRulesWithDocument(document);
    }
    Ref<FLEpubTOCParseOperation> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self, vertical, rules] { self->parseTOCFinishedWithVertical_tocIdCssRules(vertical, rules); });
}

void FLEpubTOCParseOperation::parseTOCFinishedWithVertical_tocIdCssRules(std::optional<bool> vertical, const std::string& rules) {
    // Results of an outdated batch are dropped, but finish still runs so that the waiting thread
    // wakes. The lock's scope closes before that, so the woken thread can read the results at
    // once.
    if (isJobGenerationValid()) {
        std::lock_guard guard(_resultLock);
        _vertical = vertical;
        _tocIdCssRules = rules;
    }
    finish();
}

void FLEpubTOCParseOperation::webViewDidFinishLoad(FLWebView* view) {
    if (view == _paginator.get() && !_ended) parseTOC();
}

void FLEpubTOCParseOperation::webView_didFailLoadWithError(FLWebView* view, OBError* error) {
    if (view != _paginator.get() || _ended) return;
    logErrorRecursively("Loading the table of contents failed", error);
    finish();
}

void FLEpubTOCParseOperation::impl_cancel() {
    if (_event) _event->pulse();
    obSendSuper<void>(this, obClassOf<FLPaginationOperation>(), OB_SEL("cancel"));
}

// Must run off the main thread, which has to be free for the load and for the synchronous
// teardown. An outdated job sends no record.
void FLEpubTOCParseOperation::execute() {
    auto* toc = static_cast<FLEpubTOCParseJob*>(job());
    if (isJobGenerationValid()) {
        if (toc->url && _event) {
            Ref<FLEpubTOCParseOperation> self(this);
            obDispatchAsync(obDispatchGetMainQueue(), [self] { self->loadTOC(); });
            while (!_ended && isJobGenerationValid() && !isCancelled()) _event->wait();
        }
        Ref<FLEpubTOCParseRecordJob> record = FLEpubTOCParseRecordJob::make(toc->jobGeneration());
        record->copyState(*toc);
        // The record has no unknown state, so a direction that was not determined becomes false
        // here.
        record->isVertical = vertical().value_or(false);
        record->tocIdCssRules = tocIdCssRules();
        withController([&](FLPaginationOperationController& c) { c.addTOCResultJob(record.get()); });
    }
    FLEpubPaginationLayoutOperation::tearDownOnMainThread(std::move(_paginator));
}

void FLEpubTOCParseOperation::obRegister(OBRegistry& r) {
    // The parent given here and the class in impl_cancel's super call must stay the same.
    r.def<FLEpubTOCParseOperation, FLPaginationOperation>("FLEpubTOCParseOperation")
        .adopts("FLWebViewDelegate")
        .dispatched("cancel", &FLEpubTOCParseOperation::impl_cancel)
        .exposed("loadTOC", &FLEpubTOCParseOperation::loadTOC)
        .exposed("parseTOC", &FLEpubTOCParseOperation::parseTOC)
        .exposed("webViewDidFinishLoad:", &FLEpubTOCParseOperation::webViewDidFinishLoad)
        .exposed("webView:didFailLoadWithError:", &FLEpubTOCParseOperation::webView_didFailLoadWithError)
        .exposed("event", &FLEpubTOCParseOperation::event)
        .exposed("tocIdCssRules", &FLEpubTOCParseOperation::tocIdCssRules);
}
