/*
 * Ties an element's state to its parent's when it is made, and gathers the results and attributes
 * of its children. Storage and ancestor style are copied at that moment, so later changes in the
 * parent do not reach states already made. Child results keep the order in which they were added,
 * and names may repeat; attributes are held apart, keyed by the address of the result they belong
 * to.
 */
#include "app/import/reader/PFXHtmlEntryMediaState.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXHtmlEntryMediaState);

Ref<PFXHtmlEntryMediaState> PFXHtmlEntryMediaState::makeWithHtmlStackEntry(PFXHtmlStackEntry* entry,
                                                                           PFXHtmlEntryMediaState* parent) {
    auto state = adopt(new PFXHtmlEntryMediaState());
    state->setUp(entry, parent);
    return state;
}

void PFXHtmlEntryMediaState::setUp(PFXHtmlStackEntry* entry, PFXHtmlEntryMediaState* parent) {
    _entry = entry;
    _parent = parent;
    // A root state has no storage until setOverriddenStorage() gives it one.
    if (!parent) return;
    _storage = parent->_storage;
    // If a body has style A and a div inside it has none, the div takes A from the body, and a
    // paragraph in the div takes A from the div's ancestor style.
    _ancestorParagraphStyle = parent->_paragraphStyle ? parent->_paragraphStyle : parent->_ancestorParagraphStyle;
}

const char* PFXHtmlEntryMediaState::childElementNameAtIndex(size_t index) const {
    const ChildPair* pair = childPairAtIndex(index);
    // The characters belong to the stored pair, so adding another child result may invalidate this
    // pointer.
    return pair ? pair->first.c_str() : nullptr;
}

OBObject* PFXHtmlEntryMediaState::childResultAtIndex(size_t index) const {
    const ChildPair* pair = childPairAtIndex(index);
    return pair ? pair->second.get() : nullptr;
}

OBObject* PFXHtmlEntryMediaState::firstChildResultWithElementName(std::string_view name) const {
    // The first match wins; later results of the same name are reached by index.
    for (const ChildPair& pair : _childResults)
        if (pair.first == name) return pair.second.get();
    return nullptr;
}

void PFXHtmlEntryMediaState::addElementName_result(const char* name, Ref<OBObject> result) {
    // A child without a name or result leaves no pair, so indexes count stored results, not child
    // elements.
    if (!name || !*name || !result) return;
    _childResults.emplace_back(name, std::move(result));
}

void PFXHtmlEntryMediaState::addChildResultsFromState(const PFXHtmlEntryMediaState* other) {
    // Inserting a vector's own range into itself is undefined, hence the test for this same state.
    // Only results are copied; their attributes must still be asked of the other state.
    if (!other || other == this) return;
    _childResults.insert(_childResults.end(), other->_childResults.begin(), other->_childResults.end());
}

PFXString* PFXHtmlEntryMediaState::xmlAttributeValueForResult(const OBObject* result, const char* name) const {
    // Results are matched by address, so an equal but distinct object finds nothing.
    auto found = _childAttributes.find(result);
    if (found == _childAttributes.end() || !name) return nullptr;
    for (const auto& [key, value] : found->second)
        if (key->nsString() == name) return value.get();
    return nullptr;
}

void PFXHtmlEntryMediaState::addAttributes_forResult(const PFXXmlStackEntry::AttributeMap& attributes,
                                                     const Ref<OBObject>& result) {
    if (!result || attributes.empty()) return;
    AttributePairs pairs;
    pairs.reserve(attributes.size());
    for (const auto& [name, value] : attributes)
        pairs.emplace_back(PFXString::makeWithXmlString(reinterpret_cast<const char*>(name)), value);
    // The result is kept alive beside its attributes, so its address stays a sound key.
    auto [slot, added] = _childAttributes.insert_or_assign(result.get(), std::move(pairs));
    (void)slot;
    // Adding attributes again for the same result replaces the whole earlier set, and the owner,
    // already held, is not stored twice.
    if (added) _attributeOwners.push_back(result);
}

void PFXHtmlEntryMediaState::obRegister(OBRegistry& r) {
    r.def<PFXHtmlEntryMediaState, OBObject>("PFXHtmlEntryMediaState")
        .ivar("mWhitespace", &PFXHtmlEntryMediaState::_whitespace)
        .ivar("mStartCharIndex", &PFXHtmlEntryMediaState::_startCharIndex)
        .ivar("mNextBreak", &PFXHtmlEntryMediaState::_nextBreak)
        .ivar("mFontSize", &PFXHtmlEntryMediaState::_fontSize)
        .ivar("mBlockWidth", &PFXHtmlEntryMediaState::_blockWidth)
        .ivar("mProcessOrientation", &PFXHtmlEntryMediaState::_processOrientation)
        .exposed("whitespace", &PFXHtmlEntryMediaState::whitespace)
        .exposed("fontSize", &PFXHtmlEntryMediaState::fontSize)
        .exposed("childResultCount", &PFXHtmlEntryMediaState::childResultCount)
        .factory(nullptr);
}
