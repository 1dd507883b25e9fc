#pragma once
// The automation that walks the layout and power tests through the books of a
// list: open a book, wait for its view and its pagination (in either order), go
// to its first page, then snapshot and turn until a turn fails; back to the
// library, the next book. It only decides the order and the pauses: what it does
// goes through its delegate, and the delegate's events move it on, all on the
// delegate's serial queue. It has no time-outs of its own. Once its delegate has gone it does nothing.

#include "app/devtools/FLBookReaderDelegate.h"

#include <cstdint>
#include <string_view>

class FLBookReader : public OBObject {
public:
    enum State : int32_t {
        Idle = 0,
        SleepingBeforeNextBook = 1,
        SleepingBeforeSnapshot = 2,
        SleepingBeforePagination = 3,
        WaitingForBookView = 4,
        WaitingForPagination = 5,
        WaitingForBookViewAndPagination = 6,
        WaitingForPageTurn = 7,
        GoingToLibrary = 8,
        WaitingForFirstPage = 9,
        WaitingForFirstPageAgain = 10,
    };
    static constexpr std::string_view kSleepBeforePaginationKey = "FLBookReaderSleepBeforePagination";
    static constexpr std::string_view kSleepBeforeNextBookKey = "FLBookReaderSleepBeforeNextBook";
    static constexpr std::string_view kSleepBeforeSnapshotKey = "FLBookReaderSleepBeforeSnapshot";

    // "initWithDelegate:": idle; the pauses read once from the user defaults.
    static Ref<FLBookReader> makeWithDelegate(OBObject* delegate);
    // The user default's value when above 0, else the fallback.
    static float getFloatDefault_default(std::string_view key, float fallback);

    // Events: each is handled on the delegate's queue; out of turn, they change nothing.
    void start();
    void libraryDidAppear();
    void bookDidAppear();
    void paginationDidEnd();
    void firstPageRequested();
    void newPageIsReady();
    void pageTurnFailed();

    State state() const noexcept { return _state; }
    int32_t stateValue() const noexcept { return _state; }
    Ref<OBObject> delegate() const { return _delegate.lock(); }
    float sleepBeforePagination() const noexcept { return _sleepBeforePagination; }
    float sleepBeforeNextBook() const noexcept { return _sleepBeforeNextBook; }
    float sleepBeforeSnapshot() const noexcept { return _sleepBeforeSnapshot; }

    static void obRegister(OBRegistry&);

private:
    FLBookReader() = default;
    FLBookReaderDelegate* steps() const { return _steps; }
    // Runs the step on the delegate's queue.
    void onQueue(void (FLBookReader::*step)());
    void sleepThen(float seconds, State sleeping, void (FLBookReader::*done)());

    void handleStart();
    void handleLibraryDidAppear();
    void handleBookDidAppear();
    void handlePaginationDidEnd();
    void handleFirstPageRequested();
    void handleNewPageIsReady();
    void handlePageTurnFailed();
    void decideAboutOpeningTheNextBook();
    void sleepBeforeNextBookStep();
    void doneSleepingBeforeNextBook();
    void sleepBeforePaginationStep();
    void doneSleepingBeforePagination();
    void sleepBeforeSnapshotStep();
    void doneSleepingBeforeSnapshot();

    State _state = Idle;
    // Held weakly: the driver that is the delegate holds the reader. Each step keeps it while it runs.
    Weak<OBObject> _delegate;
    FLBookReaderDelegate* _steps = nullptr;  // the delegate, as the reader speaks to it
    float _sleepBeforePagination = 2, _sleepBeforeNextBook = 1, _sleepBeforeSnapshot = 0.5f;
};
