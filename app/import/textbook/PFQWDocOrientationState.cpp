/*
 * Tracks one layout while its document is read: the page being filled, a drawable map for each
 * page, and a cursor over line-hint positions. Setting a page index creates the maps up to that
 * page, so it has to come before currentPageDrawableMap can answer. setLineHints loads the first
 * hint and each popHint moves one on until the positions run out; the raw hint data outlives the
 * cursor.
 */
#include "app/import/textbook/PFQWDocOrientationState.h"

#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDocOrientationState);

Ref<PFQWDocOrientationState> PFQWDocOrientationState::makeWithContentNodeBody(Ref<HXModelContentNodeBody> body,
                                                                              Ref<HXPresentationType> type,
                                                                              PFXHtmlReaderState* state) {
    auto media = adopt(new PFQWDocOrientationState());
    // The storage is taken from the body here, before the body is moved into its field below.
    Ref<RVWPStorage> storage = body ? Ref<RVWPStorage>(body->bodyStorage()) : nullptr;
    media->setUp(std::move(storage), state, "paragraph-style-default");
    media->_body = std::move(body);
    media->_presentationType = std::move(type);
    return media;
}

void PFQWDocOrientationState::setCurrentPageIndex(int64_t index) {
    if (index < 0 || index >= kMaximumPages) {
        OB_REPORT(__func__, "A page index %lld outside the node's %lld pages is ignored.", static_cast<long long>(index),
                  static_cast<long long>(kMaximumPages));
        return;
    }
    _currentPageIndex = index;
    // The vector only grows: index 4 on an empty vector makes five maps. Growing may move the
    // maps, so a pointer from currentPageDrawableMap must not be kept across this call.
    if (_pageDrawableMaps.size() <= size_t(index)) _pageDrawableMaps.resize(size_t(index) + 1);
}

PFQWDocOrientationState::PageDrawableMap* PFQWDocOrientationState::currentPageDrawableMap() {
    return size_t(_currentPageIndex) < _pageDrawableMaps.size() ? &_pageDrawableMaps[size_t(_currentPageIndex)] : nullptr;
}

Ref<HXModelPageInfo> PFQWDocOrientationState::pageAtRelativeIndex(uint64_t index) const {
    std::vector<Ref<HXModelPageInfo>> pages = _body ? _body->pages() : std::vector<Ref<HXModelPageInfo>>();
    return index < pages.size() ? pages[index] : nullptr;
}

void PFQWDocOrientationState::setLineHints(const OBValue& hints) {
    // Old hints go first, so a null value or a version other than 1 leaves neither positions nor
    // data behind.
    clearHints();
    _nextHintLocation = 0;
    if (!hints.isDictionary()) return;
    const OBValue* version = hints.dictionary().find("version");
    if (!version || !version->isNumber() || version->doubleValue() != 1) return;
    const OBValue* data = hints.dictionary().find("data");
    if (data && data->isData()) _hintsData = *data;
    const OBValue* positions = hints.dictionary().find("positions");
    if (positions && positions->isArray()) _hintLocations = *positions;
    _hintEnumerator = 0;
    popHint();
}

void PFQWDocOrientationState::popHint() {
    // With positions at 120 and 340, loading leaves last 0 and next 120; the next pop gives 120
    // and 340, and the one after that 340 and kNotFound.
    _lastHintLocation = _nextHintLocation;
    const OBArray& positions = _hintLocations.array();
    const OBValue* next = _hintEnumerator < positions.size() ? &positions[_hintEnumerator++] : nullptr;
    if (!next || !next->isDictionary()) {
        invalidateLineHints();
        // The flag keeps hasHints true once the positions are gone, which tells a used-up cursor
        // from one that was never loaded.
        _hintsExhausted = true;
        return;
    }
    _nextHintEntry = *next;
    const OBValue* p = next->dictionary().find("p");
    // A position past the signed range can never be reached: it reads as none.
    const int64_t location = p && p->isNumber() ? p->longLongValue() : 0;
    _nextHintLocation = location < 0 ? 0 : uint64_t(location);
    const OBValue* idref = next->dictionary().find("idref");
    _nextHintShapeRef = idref && idref->isString() ? idref->string() : std::string();
}

// Ends the cursor but keeps _hintsData, which text boxes still read through hintsData();
// clearHints drops both.
void PFQWDocOrientationState::invalidateLineHints() {
    _nextHintLocation = kNotFound;
    _hintEnumerator = 0;
    _nextHintShapeRef.clear();
    _nextHintEntry = OBValue();
    _hintLocations = OBValue();
}

void PFQWDocOrientationState::clearHints() {
    invalidateLineHints();
    _hintsData = OBValue();
}

void PFQWDocOrientationState::takeHintsFromState(PFQWDocOrientationState* other) {
    // Taking from itself would end in clearHints and lose everything. A source without data leaves
    // this state's own hints in place.
    if (!other || other == this || !other->_hintsData.isData()) return;
    // The cursor is copied as it stands, so reading goes on at the same hint; the source is
    // emptied afterwards so that one state holds the hints.
    _hintLocations = other->_hintLocations;
    _hintsData = other->_hintsData;
    _hintEnumerator = other->_hintEnumerator;
    _lastHintLocation = other->_lastHintLocation;
    _nextHintEntry = other->_nextHintEntry;
    _nextHintLocation = other->_nextHintLocation;
    _nextHintShapeRef = other->_nextHintShapeRef;
    other->clearHints();
}

void PFQWDocOrientationState::obRegister(OBRegistry& r) {
    r.def<PFQWDocOrientationState, PFXHtmlDocMediaState>("PFQWDocOrientationState")
        .ivar("mCurrentPageIndex", &PFQWDocOrientationState::_currentPageIndex)
        .exposed("currentPageIndex", &PFQWDocOrientationState::currentPageIndex)
        .ivar("mNextHintLocation", &PFQWDocOrientationState::_nextHintLocation)
        .ivar("mLastHintLocation", &PFQWDocOrientationState::_lastHintLocation)
        .ivar("mHintsExhausted", &PFQWDocOrientationState::_hintsExhausted)
        .exposed("hasHints", &PFQWDocOrientationState::hasHints)
        .exposed("nextHintLocation", &PFQWDocOrientationState::nextHintLocation)
        .exposed("lastHintLocation", &PFQWDocOrientationState::lastHintLocation)
        .factory(nullptr);
}
