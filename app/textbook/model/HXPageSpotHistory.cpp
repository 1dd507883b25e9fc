/*
 * Keeps the reader's trail as a vector of locations with a cursor and moves along it. A major move
 * cuts the spots above the cursor and appends; a minor one overwrites the cursor's spot. A step
 * back or forward writes the reader's place over the cursor's spot, moves the cursor, then asks
 * the delegate to jump. A spot whose page is not found is a blank: it holds the position of a
 * landing place still unknown until a recording fills it. Equal neighbours are merged and the
 * limit is applied after a push or a step, not after a minor move.
 */
#include "HXPageSpotHistory.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>

OB_REGISTERS(HXPageSpotHistory);

namespace {

constexpr const char* kResetFunction = "-[HXPageSpotHistory resetWithDictionaryRepresentation:]";

}  // namespace

Ref<HXPageSpotHistory> HXPageSpotHistory::make() {
    Ref<HXPageSpotHistory> history = adopt(new HXPageSpotHistory());
    // The constructor leaves the stack empty; resetting with a null value puts page 0 on it, so
    // the cursor has a spot to stand on from the start.
    history->resetWithDictionaryRepresentation(OBValue());
    return history;
}

// --- Spots at the cursor ---------------------------------------------------------------------------------------

HXPageLocation* HXPageSpotHistory::p_bookspotAtCursor(uint64_t index) const {
    // The pointer is borrowed from the stack and lasts no longer than the spot's place there, so a
    // caller that changes the stack needs a Ref first. An index of not found lies beyond the stack
    // and gives none.
    return index < mStack.size() ? mStack[size_t(index)].get() : nullptr;
}

HXPageLocation* HXPageSpotHistory::curBookspot() const { return p_bookspotAtCursor(mCursorIndex); }

Ref<HXPageLocation> HXPageSpotHistory::bookspotWithPageIndex(uint64_t pageIndex) {
    return HXPageLocation::makeWithAbsolutePageIndex(pageIndex);
}

uint64_t HXPageSpotHistory::pageIndexFromBookspot(const OBObject* spot) {
    // The cast gives null for a null spot as well as for another class, so both answer not found.
    auto* location = dynamic_cast<const HXPageLocation*>(spot);
    return location ? location->pageIndex() : OBNotFound;
}

// --- The stack -------------------------------------------------------------------------------------------------

void HXPageSpotHistory::p_removeStackItemAtIndex(uint64_t index) {
    if (index >= mStack.size()) return;
    mStack.erase(mStack.begin() + ptrdiff_t(index));
    // Removing below the cursor shifts the spots down, so the cursor follows its own spot: in a
    // stack of three with cursor 2, removing index 0 leaves cursor 1.
    if (index < mCursorIndex) --mCursorIndex;
    // When the last spot goes while the cursor is on it, the cursor falls back to the new last
    // one; an emptied stack leaves it at not found.
    if (mCursorIndex >= mStack.size()) mCursorIndex = mStack.empty() ? OBNotFound : mStack.size() - 1;
}

// Both passes remove through p_removeStackItemAtIndex, which keeps the cursor right while the
// stack shrinks. Merging comes first, so duplicates do not use up the limit and push out older
// spots.
void HXPageSpotHistory::p_cleanseStack() {
    if (mRejectDuplicates) {
        // Equal neighbours merge; the cursor's own spot is the one that survives.
        for (uint64_t i = 1; i < mStack.size(); ++i)
            while (i < mStack.size() && equal(mStack[i - 1].get(), mStack[i].get()))
                p_removeStackItemAtIndex(mCursorIndex == i - 1 ? i : i - 1);
    }
    // The oldest spots go first. With limit 20, a push to 21 spots drops index 0 and the cursor
    // moves from 20 to 19, still on the new spot.
    if (hasLimit())
        while (mStack.size() > mStackLimit) p_removeStackItemAtIndex(0);
}

// Appends at the very end, so the caller must have cleared the spots above the cursor for the new
// one to follow the current one. A spot equal to the current one is not added, and the cursor
// stays.
void HXPageSpotHistory::p_pushBookspot(HXPageLocation* spot) {
    if (mRejectDuplicates && equal(spot, curBookspot())) return;
    mStack.push_back(Ref<HXPageLocation>(spot));
    mCursorIndex = mStack.size() - 1;
    p_cleanseStack();
}

void HXPageSpotHistory::p_setBookspot(HXPageLocation* spot) {
    if (mCursorIndex < mStack.size()) mStack[size_t(mCursorIndex)] = Ref<HXPageLocation>(spot);
}

void HXPageSpotHistory::p_clearUpperStack() {
    // The cursor's own spot is kept: with five spots and cursor 2, the first three remain.
    if (mCursorIndex + 1 < mStack.size()) mStack.resize(size_t(mCursorIndex + 1));
}

// --- Moves -----------------------------------------------------------------------------------------------------

bool HXPageSpotHistory::gotoBookspot_minor(HXPageLocation* spot, bool minor) {
    if (!spot) return false;
    if (minor) {
        // Nothing is merged here, so a minor move may leave equal neighbours until the next push
        // or step cleans the stack.
        p_setBookspot(spot);
        if (mClearUpperStackOnMinorPaging) p_clearUpperStack();
    } else {
        // Clearing comes before the push, and it takes effect even if the push then rejects the
        // spot as equal to the current one.
        p_clearUpperStack();
        p_pushBookspot(spot);
    }
    return true;
}

bool HXPageSpotHistory::gotoBookspotPageIndex_minor(uint64_t pageIndex, bool minor) {
    return gotoBookspot_minor(bookspotWithPageIndex(pageIndex).get(), minor);
}

void HXPageSpotHistory::recordCurrentLocationInHistory() {
    auto delegate = _delegate.lock();
    // With no delegate or no known page the current spot is left alone, so a known place is not
    // overwritten by a blank.
    if (!delegate || delegate->currentAbsolutePageIndex() == OBNotFound) return;
    gotoBookspot_minor(delegate->currentBookspotLocation().get(), true);
}

void HXPageSpotHistory::recordOutgoingMajorNavigationJumpSuppressingToolbar(bool suppress) {
    // The recording must come first, because it decides the next test: a known place fills a blank
    // spot, and the new blank then goes above it as a major move. From one spot and a reader on
    // page 5 the stack becomes page 5, blank, with the cursor on 1.
    recordCurrentLocationInHistory();
    Ref<HXPageLocation> blank = bookspotWithPageIndex(OBNotFound);
    // A current spot still blank stays the one blank; otherwise the blank goes above the recorded place.
    const bool minor = isBlank(curBookspot());
    gotoBookspot_minor(blank.get(), minor);
    OBDictionary info;
    // This is the same object that now sits in the stack, not a copy. Observers are told after the
    // stack has changed, so they can read the new state from the history.
    info.set("pageLocation", OBValue(Ref<OBObject>(blank)));
    info.set("minor", OBValue(minor));
    info.set("suppressToolbar", OBValue(suppress));
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(HXNavigationHistoryDidChangeNotification,
                                                                                this, std::move(info));
}

// --- Back and forward ------------------------------------------------------------------------------------------

uint64_t HXPageSpotHistory::p_prevImmediateCursorIndex() const {
    // A blank current spot is where the reader is about to land, so the spot before it is the one behind.
    uint64_t k = mCursorIndex;
    if (isBlank(curBookspot()) && k != 0) --k;
    return k == 0 || k > mStack.size() ? OBNotFound : k - 1;
}

uint64_t HXPageSpotHistory::p_nextImmediateCursorIndex() const {
    return mCursorIndex + 1 < mStack.size() ? mCursorIndex + 1 : OBNotFound;
}

uint64_t HXPageSpotHistory::p_prevDistinctBookspotCursorIndex() const {
    if (mCursorIndex == 0 || mCursorIndex >= mStack.size()) return OBNotFound;
    HXPageLocation* current = curBookspot();
    // A blank has no place to compare with, so the spot right below it counts as distinct.
    if (isBlank(current)) return mCursorIndex - 1;
    // The test lowers the index after comparing, so the unsigned loop runs from the spot below the
    // cursor down to 0 without wrapping. For pages 3, 7, 7 with cursor 2, index 1 is equal and
    // skipped, and the answer is 0.
    for (uint64_t i = mCursorIndex; i-- > 0;)
        if (!equal(mStack[i].get(), current)) return i;
    return OBNotFound;
}

uint64_t HXPageSpotHistory::p_nextDistinctBookspotCursorIndex() const {
    if (mCursorIndex + 1 >= mStack.size()) return OBNotFound;
    HXPageLocation* current = curBookspot();
    for (uint64_t i = mCursorIndex + 1; i < mStack.size(); ++i)
        if (!equal(mStack[i].get(), current)) return i;
    return OBNotFound;
}

bool HXPageSpotHistory::hasPrevBookspot() const {
    return mSeekDistinctSpots ? p_prevDistinctBookspotCursorIndex() != OBNotFound : mCursorIndex != 0;
}

bool HXPageSpotHistory::hasNextBookspot() const { return nextCursorIndex() != OBNotFound; }

Ref<HXPageLocation> HXPageSpotHistory::prevBookspot() const { return Ref<HXPageLocation>(p_bookspotAtCursor(prevCursorIndex())); }

Ref<HXPageLocation> HXPageSpotHistory::nextBookspot() const { return Ref<HXPageLocation>(p_bookspotAtCursor(nextCursorIndex())); }

bool HXPageSpotHistory::p_step(bool back) {
    // Checked before anything is recorded, so a step with nowhere to go leaves the history as it
    // was.
    if (!(back ? hasPrevBookspot() : hasNextBookspot())) return false;
    recordCurrentLocationInHistory();
    if (mSeekDistinctSpots) {
        // Looked up after the recording, because the recorded place may change what counts as
        // distinct. With page 0 and a blank at the cursor, a reader still on page 0 fills the
        // blank with page 0; no distinct spot is left, the cursor stays, and the two merge into
        // one.
        const uint64_t to = back ? p_prevDistinctBookspotCursorIndex() : p_nextDistinctBookspotCursorIndex();
        if (to != OBNotFound) mCursorIndex = to;
    } else if (back ? mCursorIndex != 0 : mCursorIndex + 1 < mStack.size()) {
        mCursorIndex = back ? mCursorIndex - 1 : mCursorIndex + 1;
    }
    p_cleanseStack();
    // A Ref keeps the spot alive during the jump, even if the delegate changes the history
    // meanwhile.
    Ref<HXPageLocation> spot(curBookspot());
    auto delegate = _delegate.lock();
    // The history is not to be touched, since the cursor has moved already and a major move here
    // would cut the spots ahead. Without a delegate the answer is false, though the cursor has
    // moved.
    return delegate && delegate->jumpToPageLocation_touchHistory_minor(spot.get(), false, true);
}

bool HXPageSpotHistory::gotoPrevBookspot() { return p_step(true); }
bool HXPageSpotHistory::gotoNextBookspot() { return p_step(false); }

// --- The stored form -------------------------------------------------------------------------------------------

void HXPageSpotHistory::setDefaultStack() {
    mStack = {bookspotWithPageIndex(0)};
    mCursorIndex = 0;
}

void HXPageSpotHistory::resetWithDictionaryRepresentation(const OBValue& dictionary) {
    // The defaults are set ahead of the early returns, so they hold for a default stack too, and
    // the limit set here is the one that bounds the reading below. The delegate and the minor
    // paging flag are not reset.
    mCursorIndex = 0;
    mRejectDuplicates = true;
    mSeekDistinctSpots = true;
    mStackLimit = kDefaultStackLimit;
    if (dictionary.isNull()) return setDefaultStack();
    // A stored history comes from the book's records, which sync brings: a value of the wrong kind is absent.
    const OBValue& stack = dictionary["stack"];
    const OBValue& cursor = dictionary["cursor"];
    if (!stack.isArray()) RVU_ASSERT_FAILURE(kResetFunction, "missing stack in page history serialization");
    if (!cursor.isNumber()) RVU_ASSERT_FAILURE(kResetFunction, "missing cursor index in page history serialization");
    // Tested again after both reports, so a dictionary lacking both parts has both reported.
    if (!stack.isArray() || !cursor.isNumber()) return setDefaultStack();
    const OBArray& stored = stack.array();
    if (stored.empty()) {
        RVU_ASSERT_FAILURE(kResetFunction, "Page history must have at least one cursor");
        return setDefaultStack();
    }
    // Only the limit's worth of spots is read: the newest ones, unless the cursor lies further back, and
    // always with the cursor on one of them.
    const uint64_t count = stored.size();
    // Only the low 32 bits count, unsigned, so a stored -1 becomes 4294967295 and is cut to the
    // last spot. The subtraction relies on the empty stack having been turned away above.
    const uint64_t at = std::min<uint64_t>(uint32_t(cursor.longLongValue()), count - 1);
    // For 30 spots and limit 20, cursor 29 gives first 10 and end 30, cursor 3 gives first 3 and
    // end 23. The new cursor is then 19 or 0.
    const uint64_t first = count > mStackLimit ? std::min(at, count - mStackLimit) : 0;
    const uint64_t end = std::min(count, first + mStackLimit);
    mStack.clear();
    mStack.reserve(size_t(end - first));
    // An entry that is no dictionary still becomes a spot, a blank one, so the indexes and the
    // cursor keep matching. Equal neighbours are taken as stored.
    for (uint64_t i = first; i < end; ++i) mStack.push_back(HXPageLocation::makeWithDictionaryRepresentation(stored[size_t(i)]));
    mCursorIndex = at - first;
}

OBDictionary HXPageSpotHistory::dictionaryRepresentation() const {
    OBArray stack;
    stack.reserve(mStack.size());
    // The spots are used without a null test: gotoBookspot_minor turns null away, and the other
    // ways into the stack make their own locations.
    for (const Ref<HXPageLocation>& spot : mStack) stack.push_back(OBValue(spot->dictionaryRepresentation()));
    OBDictionary out;
    out.set("cursor", OBValue(mCursorIndex));
    out.set("stack", OBValue(std::move(stack)));
    return out;
}

void HXPageSpotHistory::obRegister(OBRegistry& r) {
    using C = HXPageSpotHistory;
    // The names and signatures mirror the C++ delegate class in the header, so a change there has
    // to be made here as well.
    r.protocol("HXPageSpotHistoryDelegate")
        .required<uint64_t()>("currentAbsolutePageIndex")
        .required<Ref<HXPageLocation>()>("currentBookspotLocation")
        .required<bool(HXPageLocation*, bool, bool)>("jumpToPageLocation:touchHistory:minor:");
    r.protocol("HXBookspotHistorySlave");
    r.def<C, OBObject>("HXPageSpotHistory")
        .adopts("HXBookspotHistorySlave")
        .exposed("hasPrevBookspot", &C::hasPrevBookspot)
        .exposed("hasNextBookspot", &C::hasNextBookspot)
        .exposed("prevBookspot", &C::prevBookspot)
        .exposed("nextBookspot", &C::nextBookspot)
        .exposed("gotoPrevBookspot", &C::gotoPrevBookspot)
        .exposed("gotoNextBookspot", &C::gotoNextBookspot)
        .exposed("gotoBookspot:minor:", &C::gotoBookspot_minor)
        .exposed("gotoBookspotPageIndex:minor:", &C::gotoBookspotPageIndex_minor)
        .exposed("recordCurrentLocationInHistory", &C::recordCurrentLocationInHistory)
        .exposed("recordOutgoingMajorNavigationJump", &C::recordOutgoingMajorNavigationJump)
        .exposed("recordOutgoingMajorNavigationJumpSuppressingToolbar:", &C::recordOutgoingMajorNavigationJumpSuppressingToolbar)
        .exposed("resetWithDictionaryRepresentation:", &C::resetWithDictionaryRepresentation)
        .exposed("dictionaryRepresentation", &C::dictionaryRepresentation)
        .exposed("delegate", &C::delegateObject)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("stack", &C::stack)
        .exposed("cursorIndex", &C::cursorIndex)
        .exposed("stackLimit", &C::stackLimit)
        .exposed("setStackLimit:", &C::setStackLimit)
        .exposed("clearUpperStackOnMinorPaging", &C::clearUpperStackOnMinorPaging)
        .exposed("setClearUpperStackOnMinorPaging:", &C::setClearUpperStackOnMinorPaging)
        .exposed("rejectDuplicates", &C::rejectDuplicates)
        .exposed("setRejectDuplicates:", &C::setRejectDuplicates)
        .exposed("seekDistinctSpots", &C::seekDistinctSpots)
        .exposed("setSeekDistinctSpots:", &C::setSeekDistinctSpots)
        .classMethod("bookspotWithPageIndex:", &C::bookspotWithPageIndex)
        .classMethod("pageIndexFromBookspot:", &C::pageIndexFromBookspot);
}
