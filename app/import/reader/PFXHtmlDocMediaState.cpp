#include "app/import/reader/PFXHtmlDocMediaState.h"

#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"

OB_REGISTERS(PFXHtmlDocMediaState);

namespace {

// The CSS engine's caches, made by class name; none in a program that links no CSS engine.
Ref<OBObject> makeByName(std::string_view name) {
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
    if (body) {
        media->_stylesheet = body->stylesheet();
        media->_objectContext = Ref<RVPObjectContext>(body->context());
    }
    if (media->_stylesheet) {
        media->_defaultNoneListStyle = media->_stylesheet->defaultStyleOfKind(RVSStyleKindList);
        if (!defaultParagraphStyleIdentifier.empty())
            media->_defaultParagraphStyle = media->_stylesheet->styleWithIdentifier(defaultParagraphStyleIdentifier);
    }
    media->_bodyStorage = std::move(body);
}

RVWPStorage* PFXHtmlDocMediaState::temporaryTableCellStorage() {
    if (!_temporaryTableCellStorage) {
        Ref<RVPObjectContext> scratch = RVPObjectContext::makeTemporaryWithDocumentContext(_objectContext.get());
        RVSStyle* paragraph = _defaultParagraphStyle.get();
        Ref<RVSStyle> fallback;
        if (!paragraph && _stylesheet) paragraph = (fallback = _stylesheet->defaultStyleOfKind(RVSStyleKindParagraph)).get();
        _temporaryTableCellStorage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            scratch.get(), "", RVWPStorageKindTextBox, _stylesheet.get(), paragraph, _defaultNoneListStyle.get());
        _scratchContext = std::move(scratch);
    }
    return _temporaryTableCellStorage.get();
}

double PFXHtmlDocMediaState::listIndentForLevel(int64_t level) const {
    return level >= 0 && level <= kMaximumListLevel ? _listTextIndents[size_t(level)] : 0;
}

void PFXHtmlDocMediaState::setListIndent_forLevel(double indent, int64_t level) {
    if (level >= 0 && level <= kMaximumListLevel) _listTextIndents[size_t(level)] = indent;
}

void PFXHtmlDocMediaState::startListOrdered(bool ordered) {
    ++_listLevel;
    _inList = true;
    _listOrdered.push_back(ordered);
}

void PFXHtmlDocMediaState::stopList() {
    if (!_listOrdered.empty()) _listOrdered.pop_back();
    if (_listLevel >= 0) --_listLevel;
    _inList = _listLevel >= 0;
}

uint64_t PFXHtmlDocMediaState::characterPositionForDrawableAnchorId(const std::string& identifier) const {
    auto found = _drawableAnchorCache.find(identifier);
    return found == _drawableAnchorCache.end() ? kNotFound : found->second;
}

RVSStyle* PFXHtmlDocMediaState::lookUp(const std::unordered_map<uint64_t, Ref<RVSStyle>>& cache,
                                       const OBObject* selector) {
    if (!selector) return nullptr;
    auto found = cache.find(selector->hash());
    return found == cache.end() ? nullptr : found->second.get();
}

void PFXHtmlDocMediaState::setParagraphStyle_forStyleSelector(Ref<RVSStyle> style, const OBObject* selector) {
    if (selector && style) _paragraphStyleCache[selector->hash()] = std::move(style);
}

void PFXHtmlDocMediaState::setCharacterStyle_forStyleSelector(Ref<RVSStyle> style, const OBObject* selector) {
    if (selector && style) _characterStyleCache[selector->hash()] = std::move(style);
}

int PFXHtmlDocMediaState::displayValueForStyleSelector(const OBObject* selector) const {
    if (!selector) return -1;
    auto found = _displayValueCache.find(selector->hash());
    return found == _displayValueCache.end() ? -1 : int(found->second);
}

void PFXHtmlDocMediaState::setDisplayValue_forStyleSelector(bool value, const OBObject* selector) {
    if (selector) _displayValueCache[selector->hash()] = value;
}

int32_t PFXHtmlDocMediaState::whitespaceValueForStyleSelector(const OBObject* selector) const {
    if (!selector) return PFXHtmlEntryMediaState::kWhitespaceNotSet;
    auto found = _whitespaceValueCache.find(selector->hash());
    return found == _whitespaceValueCache.end() ? PFXHtmlEntryMediaState::kWhitespaceNotSet : found->second;
}

void PFXHtmlDocMediaState::setWhitespaceValue_forStyleSelector(int32_t mode, const OBObject* selector) {
    if (selector) _whitespaceValueCache[selector->hash()] = mode;
}

OBObject* PFXHtmlDocMediaState::sourceDrawableInfoForIdentifier(const std::string& identifier) const {
    auto found = _sourceDrawableInfoForIdentifier.find(identifier);
    if (found == _sourceDrawableInfoForIdentifier.end()) return nullptr;
    return obConformsToProtocol(found->second.get(), "RVWPPopUpOwner") ? found->second.get() : nullptr;
}

void PFXHtmlDocMediaState::setSourceDrawableInfo_forIdentifier(Ref<OBObject> info, const std::string& identifier) {
    if (!info || identifier.empty()) return;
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
