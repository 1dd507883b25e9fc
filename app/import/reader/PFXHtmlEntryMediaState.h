#pragma once
// What one element holds for one layout while it is read: the storage that
// receives its text, its computed CSS properties, styles, font size, block
// width, margins and paddings, the break still owed, its white-space mode, and
// the results and attributes of its children. Plain C++ inside.

#include "app/import/reader/PFXXmlStackEntry.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class OBRegistry;
class PFXHtmlStackEntry;

class PFXHtmlEntryMediaState : public OBObject {
public:
    static constexpr int32_t kWhitespaceNotSet = 5;
    using ChildPair = PFXXmlStackEntry::ChildPair;
    using AttributePairs = std::vector<std::pair<Ref<PFXString>, Ref<PFXString>>>;

    // "initWithHtmlStackEntry:parentEntryMediaState:": takes the parent's storage.
    static Ref<PFXHtmlEntryMediaState> makeWithHtmlStackEntry(PFXHtmlStackEntry* entry, PFXHtmlEntryMediaState* parent);

    void setNextBreak(uint16_t character) { _nextBreak = character; }
    uint16_t currentBreakState() const noexcept { return _nextBreak; }
    void setCurrentBreakState(uint16_t character) { _nextBreak = character; }
    uint16_t parentBreakState() const { return _parent ? _parent->_nextBreak : 0; }
    void setCurrentBreakStateSameAsParent() { _nextBreak = parentBreakState(); }
    void setParentBreakStateSameAsCurrent() {
        if (_parent) _parent->_nextBreak = _nextBreak;
    }

    // The element's computed properties: none until the element style loading sets them.
    const Ref<OBObject>& propertySet() const noexcept { return _propertySet; }
    void setPropertySet(Ref<OBObject> set) { _propertySet = std::move(set); }
    int32_t whitespace() const noexcept { return _whitespace; }
    void setWhitespace(int32_t mode) { _whitespace = mode; }

    double parentFontSize() const { return _parent ? _parent->_fontSize : _fontSize; }
    // The nearest ancestor's paragraph style, taken from the parent when this state is made (a block sets
    // its style as it opens, before its children): asked for every text node, it walks nothing.
    RVSStyle* ancestorParagraphStyle() const noexcept { return _ancestorParagraphStyle.get(); }

    size_t childResultCount() const noexcept { return _childResults.size(); }
    const std::vector<ChildPair>& childResults() const noexcept { return _childResults; }
    const ChildPair* childPairAtIndex(size_t index) const {
        return index < _childResults.size() ? &_childResults[index] : nullptr;
    }
    const char* childElementNameAtIndex(size_t index) const;
    OBObject* childResultAtIndex(size_t index) const;
    OBObject* firstChildResultWithElementName(std::string_view name) const;
    void addElementName_result(const char* name, Ref<OBObject> result);
    void addChildResultsFromState(const PFXHtmlEntryMediaState* other);
    PFXString* xmlAttributeValueForResult(const OBObject* result, const char* name) const;
    void addAttributes_forResult(const PFXXmlStackEntry::AttributeMap& attributes, const Ref<OBObject>& result);

    // The storage that receives this element's text, and its descendants' made after.
    void setOverriddenStorage(Ref<RVWPStorage> storage) { _storage = std::move(storage); }
    const Ref<RVWPStorage>& storage() const noexcept { return _storage; }
    const Ref<RVWPStorage>& originalStorage() const noexcept { return _originalStorage; }
    void setOriginalStorage(Ref<RVWPStorage> storage) { _originalStorage = std::move(storage); }

    PFXHtmlEntryMediaState* parentEntryMediaState() const noexcept { return _parent; }
    PFXHtmlStackEntry* htmlStackEntry() const noexcept { return _entry; }
    RVSStylesheet* stylesheet() const noexcept { return _stylesheet; }
    void setStylesheet(RVSStylesheet* stylesheet) { _stylesheet = stylesheet; }
    const Ref<RVSStyle>& characterStyle() const noexcept { return _characterStyle; }
    void setCharacterStyle(Ref<RVSStyle> style) { _characterStyle = std::move(style); }
    const Ref<RVSStyle>& paragraphStyle() const noexcept { return _paragraphStyle; }
    void setParagraphStyle(Ref<RVSStyle> style) { _paragraphStyle = std::move(style); }
    const Ref<RVSStyle>& listStyle() const noexcept { return _listStyle; }
    void setListStyle(Ref<RVSStyle> style) { _listStyle = std::move(style); }
    const std::string& altDesc() const noexcept { return _altDesc; }
    void setAltDesc(std::string text) { _altDesc = std::move(text); }
    const Ref<OBURL>& URL() const noexcept { return _url; }
    void setURL(Ref<OBURL> url) { _url = std::move(url); }
    uint64_t startCharIndex() const noexcept { return _startCharIndex; }
    void setStartCharIndex(uint64_t index) { _startCharIndex = index; }
    double fontSize() const noexcept { return _fontSize; }
    void setFontSize(double size) { _fontSize = size; }
    double blockWidth() const noexcept { return _blockWidth; }
    void setBlockWidth(double width) { _blockWidth = width; }
    bool processOrientation() const noexcept { return _processOrientation; }
    void setProcessOrientation(bool process) { _processOrientation = process; }
    const Ref<OBObject>& result() const noexcept { return _result; }
    void setResult(Ref<OBObject> result) { _result = std::move(result); }

    // Margins and paddings in points: left, right, before, after.
    struct Edges {
        double left = 0, right = 0, before = 0, after = 0;
    };
    Edges& margins() noexcept { return _margins; }
    Edges& paddings() noexcept { return _paddings; }

    static void obRegister(OBRegistry&);

protected:
    PFXHtmlEntryMediaState() = default;
    void setUp(PFXHtmlStackEntry* entry, PFXHtmlEntryMediaState* parent);

private:
    PFXHtmlStackEntry* _entry = nullptr;           // the entry owns this state
    PFXHtmlEntryMediaState* _parent = nullptr;     // the parent entry outlives its children
    Ref<OBObject> _propertySet;
    std::vector<ChildPair> _childResults;
    std::unordered_map<const OBObject*, AttributePairs> _childAttributes;  // keys kept alive by _attributeOwners
    std::vector<Ref<OBObject>> _attributeOwners;
    Ref<RVWPStorage> _storage;
    Ref<RVWPStorage> _originalStorage;
    RVSStylesheet* _stylesheet = nullptr;          // the layout's, alive for the read
    Ref<RVSStyle> _characterStyle;
    Ref<RVSStyle> _paragraphStyle;
    Ref<RVSStyle> _ancestorParagraphStyle;
    Ref<RVSStyle> _listStyle;
    std::string _altDesc;
    Ref<OBURL> _url;
    int32_t _whitespace = kWhitespaceNotSet;
    uint64_t _startCharIndex = 0;
    uint16_t _nextBreak = 0;
    double _fontSize = 12;
    double _blockWidth = 0;
    Edges _margins;
    Edges _paddings;
    bool _processOrientation = false;
    Ref<OBObject> _result;
};
