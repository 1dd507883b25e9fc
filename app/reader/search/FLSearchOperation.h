#pragma once
// The search of one document of a book, run on the search controller's serial
// queue: steps (each kind's _doSearch) until done or cancelled, each outcome
// handed to the controller on the main thread. It keeps at most a batch of
// results, and can skip the first matches that an earlier run of the same
// document (or first page) already delivered.

#include "app/reader/search/FLSearchOperationDelegate.h"

#include "app/reader/bookmodel/DXBookInfo.h"

#include "platform/core/OBURL.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBOperation.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class FLSearchResult;

class FLSearchOperation : public OBOperation {
public:
    // Results one operation keeps before it stops and hands them over.
    static constexpr uint64_t kResultLimit = 100;

    Ref<OBObject> delegate() const { return _delegate.object(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    const std::string& searchString() const noexcept { return _searchString; }
    void setSearchString(std::string s) { _searchString = std::move(s); }
    // Also takes the book's file URL.
    void setSearchBook(DXBookInfo* book);
    DXBookInfo* searchBook() const noexcept { return _searchBook.get(); }
    // The book's database key, taken with the book (the name of its text index).
    const std::string& bookKey() const noexcept { return _bookKey; }
    OBURL* bookURL() const noexcept { return _bookURL.get(); }
    int64_t ordinal() const noexcept { return _ordinal; }
    void setOrdinal(int64_t o) { _ordinal = o; }
    uint64_t startSearchFromIndex() const noexcept { return _startSearchFromIndex; }
    void setStartSearchFromIndex(uint64_t i) { _startSearchFromIndex = i; }
    double timeOut() const noexcept { return _timeOut; }
    void setTimeOut(double seconds) { _timeOut = seconds; }
    bool isDone() const noexcept { return _isDone; }
    void setIsDone(bool done) { _isDone = done; }
    bool havePartialResults() const noexcept { return _havePartialResults; }
    // The results not yet handed over.
    const std::vector<Ref<FLSearchResult>>& results() const noexcept { return _results; }

    void _search();
    // One step; YES when it ran out of time.
    virtual bool _doSearch() { return false; }
    void _postSearch(bool timedOut);
    // Results this run may keep: the batch's room left (at most kResultLimit), so a batch ends at its size.
    uint64_t resultLimit() const noexcept { return _resultLimit; }
    void setResultLimit(uint64_t limit) { _resultLimit = std::min<uint64_t>(std::max<uint64_t>(limit, 1), kResultLimit); }
    virtual bool isPastLimit() const { return _results.size() >= _resultLimit; }
    virtual bool requiresMainThread() const { return true; }
    virtual double desiredSleepTime() const { return 0; }

    static void obRegister(OBRegistry&);

protected:
    FLSearchOperation() = default;
    void impl_main();
    void impl_cancel();
    void addResult(Ref<FLSearchResult> result) { _results.push_back(std::move(result)); }
    void setHavePartialResults(bool on) { _havePartialResults = on; }
    // True when a time limit is set and this much has passed since `start` (seconds of the monotonic clock).
    bool isPastTime(double start) const;
    static double now();

private:
    OBWeakDelegate<FLSearchOperationDelegate> _delegate;
    std::string _searchString;
    // Kept: a queued operation may outlive the controller's hold on the book.
    Ref<DXBookInfo> _searchBook;
    std::string _bookKey;
    Ref<OBURL> _bookURL;
    int64_t _ordinal = 0;
    uint64_t _startSearchFromIndex = 0;
    double _timeOut = 0;
    uint64_t _resultLimit = kResultLimit;
    std::atomic<bool> _isDone{false};
    bool _havePartialResults = false;
    std::vector<Ref<FLSearchResult>> _results;
};
