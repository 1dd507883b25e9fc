/*
 * Builds a document's state from its body storage, then answers the lookups made while elements
 * are read. Set-up takes the stylesheet and object context from the body first, because the
 * default styles and the later scratch storage depend on them. List calls move a nesting level
 * that starts at -1, and each startListOrdered needs its stopList. The selector getters and
 * setters share one entry lookup, so a selector's styles, display and white-space values sit in a
 * single entry, made by whichever setter first has something to store.
 */
#include "app/import/reader/PFXHtmlDocMediaState.h"

#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"

OB_REGISTERS(PFXHtmlDocMediaState);

namespace {

// The CSS engine's caches, made by class name; none in a program that links no CSS engine.
Ref<OBObject> makeByName(std::string_view name) {
    // A class name that is not registered gives a null reference, so styleCache() and pageCache()
    // can be null and their users have to check.
    OBClass* cls = obClassNamed(name);
    return cls ? cls->makeInstance() : nullptr;
}

}  // namespace

Ref<PFXHtmlDocMediaState> PFXHtmlDocMediaState::makeWithStorage(Ref<RVWPStorage> body, PFXHtmlReaderState* state,
                                                                std::string_view defaultParagraphStyleIdentifier) {
    auto media = adopt(new PFXHtmlDocMediaState());
    media->setUp(std::move(body), state, defaultParagraphStyleIdentifier);
    return media;
}

void PFXHtmlDocMediaState::setUp(Ref<RVWPStorage> body, PFXHtmlReaderState* state,
                                 std::string_view defaultParagraphStyleIdentifier) {
    PFXHtmlDocMediaState* media = this;
    media->_readerState = state;
    media->_styleCache = makeByName("PFSStyleCache");
    media->_pageCache = makeByName("PFSPageCache");
    // Without a body, the stylesheet, the context and both default styles stay null, and
    // addPageStartIndex() then records 0.
    if (body) {
        media->_stylesheet = body->stylesheet();
        media->_objectContext = Ref<RVPObjectContext>(body->context());
    }
    if (media->_stylesheet) {
        media->_defaultNoneListStyle = media->_stylesheet->defaultStyleOfKind(RVSStyleKindList);
        // With no identifier the default paragraph style stays null, and
        // temporaryTableCellStorage() turns to the stylesheet's own default instead.
        if (!defaultParagraphStyleIdentifier.empty())
            media->_defaultParagraphStyle = media->_stylesheet->styleWithIdentifier(defaultParagraphStyleIdentifier);
    }
    // Moved last, since the body is still read above for its stylesheet and context.
    media->_bodyStorage = std::move(body);
}

RVWPStorage* PFXHtmlDocMediaState::temporaryTableCellStorage() {
    // Made on first use, then the same storage is returned each time. It is not emptied here, so
    // text left by one use is still there for the next unless a caller removes it.
    if (!_temporaryTableCellStorage) {
        Ref<RVPObjectContext> scratch = RVPObjectContext::makeTemporaryWithDocumentContext(_objectContext.get());
        RVSStyle* paragraph = _defaultParagraphStyle.get();
        Ref<RVSStyle> fallback;
        // The fallback reference is declared outside this condition so that it holds the style
        // until the storage has been made; paragraph itself is only a plain pointer.
        if (!paragraph && _stylesheet) paragraph = (fallback = _stylesheet->defaultStyleOfKind(RVSStyleKindParagraph)).get();
        _temporaryTableCellStorage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            scratch.get(), "", RVWPStorageKindTextBox, _stylesheet.get(), paragraph, _defaultNoneListStyle.get());
        _scratchContext = std::move(scratch);
    }
    return _temporaryTableCellStorage.get();
}

double PFXHtmlDocMediaState::listIndentForLevel(int64_t level) const {
    // Levels 0 to 8 have a slot. Any other level reads as 0, including the -1 that listLevel()
    // gives outside a list.
    return level >= 0 && level <= kMaximumListLevel ? _listTextIndents[size_t(level)] : 0;
}

void PFXHtmlDocMediaState::setListIndent_forLevel(double indent, int64_t level) {
    if (level >= 0 && level <= kMaximumListLevel) _listTextIndents[size_t(level)] = indent;
}

void PFXHtmlDocMediaState::startListOrdered(bool ordered) {
    // The first list moves the level from -1 to 0, one nested in it to 1. The count runs on past 8
    // while listLevel() caps what it reports: ten nested lists store 9 but report 8, so ten stops
    // still lead back to -1.
    ++_listLevel;
    _inList = true;
    _listOrdered.push_back(ordered);
}

void PFXHtmlDocMediaState::stopList() {
    // Closing an inner list uncovers the outer list's kind for orderedList(), and _inList stays
    // true until the level is back at -1. A stop without a start changes nothing.
    if (!_listOrdered.empty()) _listOrdered.pop_back();
    if (_listLevel >= 0) --_listLevel;
    _inList = _listLevel >= 0;
}

uint64_t PFXHtmlDocMediaState::characterPositionForDrawableAnchorId(const std::string& identifier) const {
    auto found = _drawableAnchorCache.find(identifier);
    // Position 0 is a real place in the text, so a missing anchor is reported as kNotFound rather
    // than 0.
    return found == _drawableAnchorCache.end() ? kNotFound : found->second;
}

const PFXHtmlDocMediaState::SelectorEntry* PFXHtmlDocMediaState::entryForSelector(const OBObject* selector) const {
    // Dropping const is sound here because passing false means the lookup inserts nothing.
    return const_cast<PFXHtmlDocMediaState*>(this)->entryForSelector(selector, false);
}

// Found by the selector's hash, confirmed by its equality: two chains of one hash keep their own styles.
PFXHtmlDocMediaState::SelectorEntry* PFXHtmlDocMediaState::entryForSelector(const OBObject* selector, bool make) {
    if (!selector) return nullptr;
    // Pointer identity is tried first, which spares the isEqual call when the same selector object
    // comes back.
    for (auto [it, end] = _selectorCache.equal_range(selector->hash()); it != end; ++it)
        if (it->second.selector.get() == selector || it->second.selector->isEqual(selector)) return &it->second;
    if (!make) return nullptr;
    // References into an unordered_multimap survive rehashing, so the returned pointer stays valid
    // when further entries are added.
    SelectorEntry& entry = _selectorCache.emplace(selector->hash(), SelectorEntry{})->second;
    // The entry keeps the selector alive for later comparisons. Its hash must not change once
    // cached, or lookups would search the wrong bucket.
    entry.selector = Ref<OBObject>(const_cast<OBObject*>(selector));
    return &entry;
}

RVSStyle* PFXHtmlDocMediaState::paragraphStyleForStyleSelector(const OBObject* selector) const {
    // Null can also mean that an entry exists but was made by another setter, such as the one for
    // display.
    const SelectorEntry* entry = entryForSelector(selector);
    return entry ? entry->paragraphStyle.get() : nullptr;
}

RVSStyle* PFXHtmlDocMediaState::characterStyleForStyleSelector(const OBObject* selector) const {
    const SelectorEntry* entry = entryForSelector(selector);
    return entry ? entry->characterStyle.get() : nullptr;
}

void PFXHtmlDocMediaState::setParagraphStyle_forStyleSelector(Ref<RVSStyle> style, const OBObject* selector) {
    // The style is tested before the lookup, so a null one neither creates an empty entry nor
    // clears a style already cached.
    if (SelectorEntry* entry = style ? entryForSelector(selector, true) : nullptr) entry->paragraphStyle = std::move(style);
}

void PFXHtmlDocMediaState::setCharacterStyle_forStyleSelector(Ref<RVSStyle> style, const OBObject* selector) {
    if (SelectorEntry* entry = style ? entryForSelector(selector, true) : nullptr) entry->characterStyle = std::move(style);
}

int PFXHtmlDocMediaState::displayValueForStyleSelector(const OBObject* selector) const {
    const SelectorEntry* entry = entryForSelector(selector);
    // An entry that holds only styles or white-space still answers -1, the same as no entry.
    return entry ? entry->display : -1;
}

void PFXHtmlDocMediaState::setDisplayValue_forStyleSelector(bool value, const OBObject* selector) {
    if (SelectorEntry* entry = entryForSelector(selector, true)) entry->display = value ? 1 : 0;
}

int32_t PFXHtmlDocMediaState::whitespaceValueForStyleSelector(const OBObject* selector) const {
    const SelectorEntry* entry = entryForSelector(selector);
    // SelectorEntry starts its white-space at a literal 5, equal to kWhitespaceNotSet. The two
    // must stay equal, or an entry made for a style alone would seem to have a mode.
    return entry ? entry->whitespace : PFXHtmlEntryMediaState::kWhitespaceNotSet;
}

void PFXHtmlDocMediaState::setWhitespaceValue_forStyleSelector(int32_t mode, const OBObject* selector) {
    if (SelectorEntry* entry = entryForSelector(selector, true)) entry->whitespace = mode;
}

OBObject* PFXHtmlDocMediaState::sourceDrawableInfoForIdentifier(const std::string& identifier) const {
    auto found = _sourceDrawableInfoForIdentifier.find(identifier);
    if (found == _sourceDrawableInfoForIdentifier.end()) return nullptr;
    // The protocol is checked on lookup, not on storing, so an object that does not conform stays
    // in the map but is answered as null.
    return obConformsToProtocol(found->second.get(), "RVWPopUpOwner") ? found->second.get() : nullptr;
}

void PFXHtmlDocMediaState::setSourceDrawableInfo_forIdentifier(Ref<OBObject> info, const std::string& identifier) {
    if (!info || identifier.empty()) return;
    // A later object for the same identifier replaces the earlier one.
    _sourceDrawableInfoForIdentifier[identifier] = std::move(info);
}

void PFXHtmlDocMediaState::obRegister(OBRegistry& r) {
    r.def<PFXHtmlDocMediaState, OBObject>("PFXHtmlDocMediaState")
        .ivar("mListStart", &PFXHtmlDocMediaState::_listStart)
        .ivar("mListLevel", &PFXHtmlDocMediaState::_listLevel)
        .ivar("mInList", &PFXHtmlDocMediaState::_inList)
        .exposed("listLevel", &PFXHtmlDocMediaState::listLevel)
        .exposed("inList", &PFXHtmlDocMediaState::inList)
        .factory(nullptr);
}
