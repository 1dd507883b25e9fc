/*
 * Runs a search as a loop of steps and reports what each step left behind on the main thread. The
 * loop calls _search, which takes one _doSearch step and passes its timeout flag to _postSearch;
 * that turns the flags and results into at most one delegate call. Both hops to the main queue are
 * synchronous, so the next step starts only after the delegate has returned. The loop ends once
 * the done flag is set or the operation is cancelled.
 */
#include "app/reader/search/FLSearchOperation.h"

#include "app/reader/search/FLSearchResult.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"

#include <chrono>
#include <thread>

OB_REGISTERS(FLSearchOperation);

// A null book clears the URL and the key as well, so neither goes on describing an earlier book.
void FLSearchOperation::setSearchBook(DXBookInfo* book) {
    _searchBook = Ref<DXBookInfo>(book);
    _bookURL = book ? book->url() : nullptr;
    _bookKey = book ? book->databaseKey() : std::string();
}

double FLSearchOperation::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A limit of 0 means no limit. With a limit of 2 seconds, a start at 10.0 is past its time from
// 12.0 on.
bool FLSearchOperation::isPastTime(double start) const { return _timeOut > 0 && now() - start >= _timeOut; }

void FLSearchOperation::impl_main() {
    const double sleep = desiredSleepTime();
    const bool onMain = requiresMainThread();
    Ref<FLSearchOperation> self(this);
    while (!_isDone && !isCancelled()) {
        // Dispatching synchronously to the main queue from the main thread would deadlock, hence
        // the thread test here and in _search.
        if (onMain && !OBThread::isMainThread()) obDispatchSync(obDispatchGetMainQueue(), [self] { self->_search(); });
        else _search();
        if (sleep > 0 && !_isDone && !isCancelled()) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
    }
}

void FLSearchOperation::_search() {
    const bool timedOut = _doSearch();
    if (OBThread::isMainThread()) return _postSearch(timedOut);
    Ref<FLSearchOperation> self(this);
    obDispatchSync(obDispatchGetMainQueue(), [self, timedOut] { self->_postSearch(timedOut); });
}

// The order of the tests decides what is told when several conditions hold: a timeout first, then
// a cancel, then a full batch. Partial results are cleared right after their call, so the delegate
// has to take them during it.
void FLSearchOperation::_postSearch(bool timedOut) {
    auto delegate = _delegate.lock();
    if (timedOut) {
        if (delegate) delegate->searchDidTimeOut(this);
    } else if (isCancelled()) {
        if (delegate) delegate->searchWasCancelled(this);
    } else if (_isDone && isPastLimit()) {
        if (delegate) delegate->searchLimitHit(this);
    } else if (_havePartialResults) {
        if (delegate) delegate->searchHasPartialResults(this);
        _results.clear();
        _havePartialResults = false;
    } else if (_isDone) {
        if (delegate) delegate->searchDidFinish(this);
    }
}

void FLSearchOperation::impl_cancel() {
    // Read before the superclass cancels, so an operation that had already finished is not
    // reported as cancelled. The delegate is dropped last; a later _postSearch then finds none to
    // call.
    const bool wasDone = _isDone;
    obSendSuper<void>(this, obClassOf<OBOperation>(), OB_SEL("cancel"));
    if (auto delegate = _delegate.lock(); delegate && !wasDone) delegate->searchWasCancelled(this);
    _delegate.set(nullptr);
}

void FLSearchOperation::obRegister(OBRegistry& r) {
    using C = FLSearchOperation;
    r.protocol("FLSearchOperationDelegate")
        .required<void(FLSearchOperation*)>("searchDidTimeOut:")
        .required<void(FLSearchOperation*)>("searchWasCancelled:")
        .required<void(FLSearchOperation*)>("searchLimitHit:")
        .required<void(FLSearchOperation*)>("searchDidFinish:")
        .required<void(FLSearchOperation*)>("searchHasPartialResults:")
        .required<OBObject*()>("configuration")
        .required<OBObject*()>("contentStyle");
    r.def<C, OBOperation>("FLSearchOperation")
        .dispatched("main", &C::impl_main)
        .dispatched("cancel", &C::impl_cancel)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("searchString", &C::searchString, &C::setSearchString)
        .property("searchBook", &C::searchBook, &C::setSearchBook)
        .exposed("bookURL", &C::bookURL)
        .property("ordinal", &C::ordinal, &C::setOrdinal)
        .property("startSearchFromIndex", &C::startSearchFromIndex, &C::setStartSearchFromIndex)
        .property("timeOut", &C::timeOut, &C::setTimeOut)
        .exposed("isDone", &C::isDone)
        .exposed("setIsDone:", &C::setIsDone)
        .exposed("havePartialResults", &C::havePartialResults)
        .exposed("_search", &C::_search)
        .exposed("_postSearch:", &C::_postSearch)
        .property("resultLimit", &C::resultLimit, &C::setResultLimit)
        .exposed("isPastLimit", &C::isPastLimit)
        .exposed("requiresMainThread", &C::requiresMainThread)
        .exposed("desiredSleepTime", &C::desiredSleepTime);
}
