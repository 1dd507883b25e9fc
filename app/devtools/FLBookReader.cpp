/*
 * Runs books through a sequence of open, wait, snapshot and page turn, as a state machine driven
 * by events. The public methods only queue a handler on the delegate's queue; the handler checks
 * the state, asks the delegate for the next action and records what it now waits for. Events that
 * do not fit the state are ignored. With the default pauses a book opens after 1 second, its first
 * snapshot comes 2.5 seconds after the first page is requested, and later ones 0.5 seconds after
 * each new page. A failed page turn ends the book or, while looping, starts it again.
 */
#include "app/devtools/FLBookReader.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(FLBookReader);
OB_REGISTERS_FN(obRegisterFLBookReaderDelegateProtocol);

void obRegisterFLBookReaderDelegateProtocol(OBRegistry& r) {
    r.protocol("FLBookReaderDelegate")
        .required<void()>("goToLibrary")
        .required<void()>("openNextBook")
        .required<void()>("goToNextPage")
        .required<void()>("takeSnapshot")
        .required<void()>("terminateBookTest")
        .required<void()>("terminateTest")
        .required<void()>("goToFirstPage")
        .required<bool()>("isInLibrary")
        .required<bool()>("hasPendingBook")
        .required<bool()>("paginationDidEnd")
        .required<bool()>("bookDidAppear")
        .required<bool()>("isLooping")
        .required<OBDispatchQueue*()>("queue");
}

// The delegate is held weakly, and _steps is a plain pointer to the same object seen through its
// interface. A delegate that does not implement the interface leaves _steps null, and onQueue then
// drops the events.
Ref<FLBookReader> FLBookReader::makeWithDelegate(OBObject* delegate) {
    Ref<FLBookReader> reader = adopt(new FLBookReader());
    reader->_delegate = Weak<OBObject>(delegate);
    reader->_steps = dynamic_cast<FLBookReaderDelegate*>(delegate);
    reader->_sleepBeforePagination = getFloatDefault_default(kSleepBeforePaginationKey, 2);
    reader->_sleepBeforeNextBook = getFloatDefault_default(kSleepBeforeNextBookKey, 1);
    reader->_sleepBeforeSnapshot = getFloatDefault_default(kSleepBeforeSnapshotKey, 0.5f);
    return reader;
}

// A stored value counts only when it is above zero, so 0 or a negative number gives the fallback
// and cannot switch a pause off.
float FLBookReader::getFloatDefault_default(std::string_view key, float fallback) {
    const float stored = float(OBUserDefaults::standardUserDefaults()->doubleForKey(key));
    return stored > 0 ? stored : fallback;
}

void FLBookReader::onQueue(void (FLBookReader::*step)()) {
    Ref<OBObject> delegate = _delegate.lock();
    if (!delegate || !_steps) return;
    // The block holds the reader strongly but the delegate weakly, so waiting work does not keep
    // the delegate alive. Locking it again inside the block keeps it, and with it _steps, valid
    // until the step returns.
    Weak<OBObject> weak(delegate.get());
    Ref<FLBookReader> self(this);
    obDispatchAsync(_steps->queue(), [self, step, weak] {
        if (Ref<OBObject> held = weak.lock()) ((*self).*step)();
    });
}

// The state is set before the timer starts, and done runs later on the delegate's queue. The float
// seconds become whole nanoseconds: 0.5 gives 500000000.
void FLBookReader::sleepThen(float seconds, State sleeping, void (FLBookReader::*done)()) {
    _state = sleeping;
    Ref<FLBookReader> self(this);
    // A pause is never cancelled: its end checks the state.
    const int64_t nanoseconds = int64_t(seconds * float(OBNanosecondsPerSecond));
    Weak<OBObject> weak = _delegate;
    obDispatchAfter(obDispatchTime(OBDispatchTimeNow, nanoseconds), _steps->queue(), [self, done, weak] {
        if (Ref<OBObject> held = weak.lock()) ((*self).*done)();
    });
}

void FLBookReader::start() { onQueue(&FLBookReader::handleStart); }
void FLBookReader::libraryDidAppear() { onQueue(&FLBookReader::handleLibraryDidAppear); }
void FLBookReader::bookDidAppear() { onQueue(&FLBookReader::handleBookDidAppear); }
void FLBookReader::paginationDidEnd() { onQueue(&FLBookReader::handlePaginationDidEnd); }
void FLBookReader::firstPageRequested() { onQueue(&FLBookReader::handleFirstPageRequested); }
void FLBookReader::newPageIsReady() { onQueue(&FLBookReader::handleNewPageIsReady); }
void FLBookReader::pageTurnFailed() { onQueue(&FLBookReader::handlePageTurnFailed); }

void FLBookReader::handleStart() {
    // A start during a run is ignored; only an idle reader begins.
    if (_state != Idle) return;
    if (_steps->isInLibrary()) return decideAboutOpeningTheNextBook();
    _state = GoingToLibrary;
    _steps->goToLibrary();
}

void FLBookReader::handleLibraryDidAppear() {
    if (_state == GoingToLibrary) decideAboutOpeningTheNextBook();
}

// Pagination and the book's appearance may come in either order. The first to arrive narrows the
// state to waiting for the other, and the second asks for the first page.
void FLBookReader::handlePaginationDidEnd() {
    if (_state == WaitingForPagination) {
        _state = WaitingForFirstPage;
        _steps->goToFirstPage();
    } else if (_state == WaitingForBookViewAndPagination) {
        _state = WaitingForBookView;
    }
}

void FLBookReader::handleBookDidAppear() {
    if (_state == WaitingForBookView) {
        _state = WaitingForFirstPage;
        _steps->goToFirstPage();
    } else if (_state == WaitingForBookViewAndPagination) {
        _state = WaitingForPagination;
    }
}

// The first page is requested for a newly opened book and again when looping. A new book gets the
// pagination pause as well; a repeated one goes straight to the snapshot pause.
void FLBookReader::handleFirstPageRequested() {
    if (_state == WaitingForFirstPage) sleepBeforePaginationStep();
    else if (_state == WaitingForFirstPageAgain) sleepBeforeSnapshotStep();
}

void FLBookReader::handleNewPageIsReady() {
    if (_state == WaitingForPageTurn) sleepBeforeSnapshotStep();
}

void FLBookReader::handlePageTurnFailed() {
    if (_state != WaitingForPageTurn) return;
    // The last page was reached: the same book again while looping, else the next one.
    if (_steps->isLooping()) {
        _state = WaitingForFirstPageAgain;
        _steps->goToFirstPage();
        return;
    }
    _steps->terminateBookTest();
    // The state is set before the request, so the library's appearance finds the reader expecting
    // it.
    _state = GoingToLibrary;
    _steps->goToLibrary();
}

void FLBookReader::decideAboutOpeningTheNextBook() {
    if (_steps->hasPendingBook()) return sleepBeforeNextBookStep();
    // No book is left, so the run ends; going back to Idle lets start begin another.
    _steps->terminateTest();
    _state = Idle;
}

void FLBookReader::sleepBeforeNextBookStep() { sleepThen(_sleepBeforeNextBook, SleepingBeforeNextBook, &FLBookReader::doneSleepingBeforeNextBook); }

void FLBookReader::doneSleepingBeforeNextBook() {
    if (_state != SleepingBeforeNextBook) return;
    _steps->openNextBook();
    // The delegate is asked directly because events handled during the pause were ignored in that
    // state. If the book is paginated but not yet shown, the reader waits for the view alone; if
    // neither has happened, it waits for both.
    const bool paginated = _steps->paginationDidEnd(), shown = _steps->bookDidAppear();
    if (paginated && shown) {
        _state = WaitingForFirstPage;
        _steps->goToFirstPage();
    } else {
        _state = paginated ? WaitingForBookView : shown ? WaitingForPagination : WaitingForBookViewAndPagination;
    }
}

void FLBookReader::sleepBeforePaginationStep() {
    sleepThen(_sleepBeforePagination, SleepingBeforePagination, &FLBookReader::doneSleepingBeforePagination);
}

void FLBookReader::doneSleepingBeforePagination() {
    if (_state == SleepingBeforePagination) sleepBeforeSnapshotStep();
}

void FLBookReader::sleepBeforeSnapshotStep() { sleepThen(_sleepBeforeSnapshot, SleepingBeforeSnapshot, &FLBookReader::doneSleepingBeforeSnapshot); }

void FLBookReader::doneSleepingBeforeSnapshot() {
    // The end of a pause acts only while its own sleeping state still holds.
    if (_state != SleepingBeforeSnapshot) return;
    _steps->takeSnapshot();
    // Set after the snapshot and before the turn is requested, so newPageIsReady or pageTurnFailed
    // finds the state it needs.
    _state = WaitingForPageTurn;
    _steps->goToNextPage();
}

// The selectors for the inner steps bind directly to the methods and do not pass through onQueue,
// so a sender has to be on the delegate's queue already.
void FLBookReader::obRegister(OBRegistry& r) {
    using C = FLBookReader;
    r.def<C, OBObject>("FLBookReader")
        .classMethod("initWithDelegate:", +[](OBObject* delegate) { return makeWithDelegate(delegate); })
        .classMethod("getFloatDefault:default:", +[](std::string key, float fallback) { return getFloatDefault_default(key, fallback); })
        .exposed("start", &C::start)
        .exposed("libraryDidAppear", &C::libraryDidAppear)
        .exposed("bookDidAppear", &C::bookDidAppear)
        .exposed("paginationDidEnd", &C::paginationDidEnd)
        .exposed("firstPageRequested", &C::firstPageRequested)
        .exposed("newPageIsReady", &C::newPageIsReady)
        .exposed("pageTurnFailed", &C::pageTurnFailed)
        .exposed("decideAboutOpeningTheNextBook", &C::decideAboutOpeningTheNextBook)
        .exposed("sleepBeforeNextBook", &C::sleepBeforeNextBookStep)
        .exposed("doneSleepingBeforeNextBook", &C::doneSleepingBeforeNextBook)
        .exposed("sleepBeforePagination", &C::sleepBeforePaginationStep)
        .exposed("doneSleepingBeforePagination", &C::doneSleepingBeforePagination)
        .exposed("sleepBeforeSnapshot", &C::sleepBeforeSnapshotStep)
        .exposed("doneSleepingBeforeSnapshot", &C::doneSleepingBeforeSnapshot)
        .property("delegate", &C::delegate)
        .property("state", &C::stateValue)
        // The pauses are fields here: their names are the steps'.
        .ivar("sleepBeforePagination", &C::_sleepBeforePagination)
        .ivar("sleepBeforeNextBook", &C::_sleepBeforeNextBook)
        .ivar("sleepBeforeSnapshot", &C::_sleepBeforeSnapshot);
}
