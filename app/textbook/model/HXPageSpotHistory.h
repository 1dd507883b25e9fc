#pragma once
// The book's page history, like a browser's back and forward: a stack of spots
// (page locations, the oldest first) with a cursor on the current one. The
// document navigator is its delegate: it says where the reader is and carries
// out the history's jumps. The history travels as a dictionary ("stack",
// "cursor") with the reading-position placeholder, so a stored one is outside
// data and is read within the history's own limit.

#include "app/textbook/model/HXPageLocation.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"

#include <cstdint>
#include <string_view>
#include <vector>

class OBRegistry;

// Posted after a change of place the history should show; the user info holds "pageLocation", "minor" and,
// from the history's outgoing jump, "suppressToolbar" (the platform's notification object is an object, so
// the dictionary travels as the user info and the poster is the object).
inline constexpr std::string_view HXNavigationHistoryDidChangeNotification = "HXNavigationHistoryDidChangeNotification";

// "HXPageSpotHistoryDelegate": where the reader is, and the jump to a spot.
class HXPageSpotHistoryDelegate {
public:
    virtual ~HXPageSpotHistoryDelegate() = default;
    virtual uint64_t currentAbsolutePageIndex() = 0;         // "currentAbsolutePageIndex"
    virtual Ref<HXPageLocation> currentBookspotLocation() = 0;  // "currentBookspotLocation"
    // "jumpToPageLocation:touchHistory:minor:"
    virtual bool jumpToPageLocation_touchHistory_minor(HXPageLocation* location, bool touchHistory, bool minor) = 0;
};

class HXPageSpotHistory : public OBObject {
public:
    static constexpr uint64_t kDefaultStackLimit = 20;

    // "init": one spot, page 0, with the cursor on it.
    static Ref<HXPageSpotHistory> make();

    bool hasPrevBookspot() const;
    bool hasNextBookspot() const;
    Ref<HXPageLocation> prevBookspot() const;
    Ref<HXPageLocation> nextBookspot() const;
    // Back and forward: the current place is recorded first, then the delegate jumps (minor, the history
    // left as it is). Answers the jump's answer; NO with nowhere to go.
    bool gotoPrevBookspot();
    bool gotoNextBookspot();
    // A minor move replaces the current spot; a major one drops the spots above the cursor and pushes.
    bool gotoBookspot_minor(HXPageLocation* spot, bool minor);
    bool gotoBookspotPageIndex_minor(uint64_t pageIndex, bool minor);
    // Overwrites the current spot (a blank one too) with where the delegate says the reader is.
    void recordCurrentLocationInHistory();
    // Before a jump that should be undoable: records the place, then a blank spot waits for the landing place.
    void recordOutgoingMajorNavigationJump() { recordOutgoingMajorNavigationJumpSuppressingToolbar(false); }
    void recordOutgoingMajorNavigationJumpSuppressingToolbar(bool suppress);

    // A stored history ("stack" of location dictionaries, "cursor"), or the default one for none or an
    // incomplete one. At most stackLimit spots are kept, the cursor's among them and the cursor inside.
    void resetWithDictionaryRepresentation(const OBValue& dictionary);
    OBDictionary dictionaryRepresentation() const;

    HXPageSpotHistoryDelegate* delegate() const { return _delegate.lock().view; }
    Ref<OBObject> delegateObject() const { return _delegate.object(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    bool delegateIs(const OBObject* object) const noexcept { return _delegate.refersTo(object); }  // also while it dies
    std::vector<Ref<HXPageLocation>> stack() const { return mStack; }
    uint64_t cursorIndex() const noexcept { return mCursorIndex; }
    uint64_t stackLimit() const noexcept { return mStackLimit; }
    void setStackLimit(uint64_t limit) { mStackLimit = limit; }
    bool clearUpperStackOnMinorPaging() const noexcept { return mClearUpperStackOnMinorPaging; }
    void setClearUpperStackOnMinorPaging(bool clear) { mClearUpperStackOnMinorPaging = clear; }
    bool rejectDuplicates() const noexcept { return mRejectDuplicates; }
    void setRejectDuplicates(bool reject) { mRejectDuplicates = reject; }
    bool seekDistinctSpots() const noexcept { return mSeekDistinctSpots; }
    void setSeekDistinctSpots(bool seek) { mSeekDistinctSpots = seek; }

    // "bookspotWithPageIndex:": a location of that page alone; "pageIndexFromBookspot:": its page, not found
    // for anything that is no location.
    static Ref<HXPageLocation> bookspotWithPageIndex(uint64_t pageIndex);
    static uint64_t pageIndexFromBookspot(const OBObject* spot);

    static void obRegister(OBRegistry&);

private:
    HXPageSpotHistory() = default;
    bool hasLimit() const noexcept { return mStackLimit != 0 && mStackLimit != OBNotFound; }
    HXPageLocation* curBookspot() const;
    HXPageLocation* p_bookspotAtCursor(uint64_t index) const;  // none beyond the stack
    static bool isBlank(const HXPageLocation* spot) { return spot && spot->pageIndex() == OBNotFound; }
    static bool equal(const HXPageLocation* a, const HXPageLocation* b) { return a && b && a->isEqual(b); }
    void p_pushBookspot(HXPageLocation* spot);
    void p_setBookspot(HXPageLocation* spot);
    void p_clearUpperStack();
    void p_cleanseStack();
    void p_removeStackItemAtIndex(uint64_t index);
    uint64_t p_prevImmediateCursorIndex() const;
    uint64_t p_nextImmediateCursorIndex() const;
    uint64_t p_prevDistinctBookspotCursorIndex() const;
    uint64_t p_nextDistinctBookspotCursorIndex() const;
    uint64_t prevCursorIndex() const { return mSeekDistinctSpots ? p_prevDistinctBookspotCursorIndex() : p_prevImmediateCursorIndex(); }
    uint64_t nextCursorIndex() const { return mSeekDistinctSpots ? p_nextDistinctBookspotCursorIndex() : p_nextImmediateCursorIndex(); }
    bool p_step(bool back);
    void setDefaultStack();

    OBWeakDelegate<HXPageSpotHistoryDelegate> _delegate;  // mDelegate
    std::vector<Ref<HXPageLocation>> mStack;
    uint64_t mCursorIndex = 0;
    uint64_t mStackLimit = kDefaultStackLimit;
    bool mClearUpperStackOnMinorPaging = false;
    bool mRejectDuplicates = true;
    bool mSeekDistinctSpots = true;
};
