#pragma once
// What one document holds for one layout while it is read: the body storage
// and stylesheet that receive it, the CSS style and page caches (made by class
// name: the CSS engine sits above this framework), list nesting, page starts,
// the caches keyed by a style selector's hash, and a scratch storage for text
// that must not reach the body.

#include "platform/core/OBData.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class OBRegistry;
class PFXHtmlReaderState;

class PFXHtmlDocMediaState : public OBObject {
public:
    static constexpr uint64_t kNotFound = 9223372036854775807ull;
    static constexpr int64_t kMaximumListLevel = 8;

    // "initWithStorage:readerState:defaultParagraphStyleIdentifier:"
    static Ref<PFXHtmlDocMediaState> makeWithStorage(Ref<RVWPStorage> body, PFXHtmlReaderState* state,
                                                     std::string_view defaultParagraphStyleIdentifier = {});

    RVWPStorage* temporaryTableCellStorage();
    RVWPStorage* scratchStorageIfMade() const noexcept { return _temporaryTableCellStorage.get(); }

    void recordLoadedStylesheetEntry(const std::string& entry) { _loadedStylesheetEntries.insert(entry); }
    bool loadedDocumentSelectorsForEntry(const std::string& entry) const {
        return _loadedStylesheetEntries.count(entry) != 0;
    }
    size_t loadedStylesheetCount() const noexcept { return _loadedStylesheetEntries.size(); }

    int64_t listLevel() const noexcept { return _listLevel > kMaximumListLevel ? kMaximumListLevel : _listLevel; }
    double listIndentForLevel(int64_t level) const;
    void setListIndent_forLevel(double indent, int64_t level);
    void startListOrdered(bool ordered);
    void stopList();
    bool orderedList() const noexcept { return !_listOrdered.empty() && _inList && _listOrdered.back(); }
    bool inList() const noexcept { return _inList; }
    int64_t listStart() const noexcept { return _listStart; }
    void setListStart(int64_t start) { _listStart = start; }

    void addPageStartIndex() { _pageStartIndices.push_back(_bodyStorage ? _bodyStorage->length() : 0); }
    std::vector<uint64_t> pageStartIndices() const { return _pageStartIndices; }

    // Line hints belong to the textbook's states; this layout has none.
    virtual bool hasHints() const { return false; }
    virtual void popHint() {}
    virtual uint64_t nextHintLocation() const { return kNotFound; }
    // "" for none.
    virtual std::string nextHintShapeRef() const { return {}; }
    virtual const OBData* hintsData() const { return nullptr; }
    virtual uint64_t lastHintLocation() const { return kNotFound; }
    virtual void invalidateLineHints() {}

    void cacheCharacterPosition_forDrawableAnchorId(uint64_t position, const std::string& identifier) {
        _drawableAnchorCache[identifier] = position;
    }
    uint64_t characterPositionForDrawableAnchorId(const std::string& identifier) const;

    // Caches by style selector (found by hash, confirmed by equality); a missing selector is ignored and
    // answers nothing.
    RVSStyle* paragraphStyleForStyleSelector(const OBObject* selector) const;
    void setParagraphStyle_forStyleSelector(Ref<RVSStyle> style, const OBObject* selector);
    RVSStyle* characterStyleForStyleSelector(const OBObject* selector) const;
    void setCharacterStyle_forStyleSelector(Ref<RVSStyle> style, const OBObject* selector);
    // 0 or 1 as cached, -1 for none.
    int displayValueForStyleSelector(const OBObject* selector) const;
    void setDisplayValue_forStyleSelector(bool value, const OBObject* selector);
    int32_t whitespaceValueForStyleSelector(const OBObject* selector) const;
    void setWhitespaceValue_forStyleSelector(int32_t mode, const OBObject* selector);

    // A pop-up source: an object answering "RVWPopUpOwner".
    OBObject* sourceDrawableInfoForIdentifier(const std::string& identifier) const;
    void setSourceDrawableInfo_forIdentifier(Ref<OBObject> info, const std::string& identifier);

    PFXHtmlReaderState* readerState() const noexcept { return _readerState; }
    const Ref<OBObject>& styleCache() const noexcept { return _styleCache; }
    const Ref<OBObject>& pageCache() const noexcept { return _pageCache; }
    RVPObjectContext* objectContext() const noexcept { return _objectContext.get(); }
    RVWPStorage* bodyStorage() const noexcept { return _bodyStorage.get(); }
    RVSStylesheet* stylesheet() const noexcept { return _stylesheet.get(); }
    RVSStyle* defaultParagraphStyle() const noexcept { return _defaultParagraphStyle.get(); }
    RVSStyle* defaultNoneListStyle() const noexcept { return _defaultNoneListStyle.get(); }
    std::map<std::string, Ref<OBObject>>& drawableAttachmentCache() noexcept { return _drawableAttachmentCache; }

    static void obRegister(OBRegistry&);

protected:
    PFXHtmlDocMediaState() = default;
    void setUp(Ref<RVWPStorage> body, PFXHtmlReaderState* state, std::string_view defaultParagraphStyleIdentifier);

private:
    struct SelectorEntry {
        Ref<OBObject> selector;
        Ref<RVSStyle> characterStyle, paragraphStyle;
        int display = -1;
        int32_t whitespace = 5;  // not set
    };
    const SelectorEntry* entryForSelector(const OBObject* selector) const;
    SelectorEntry* entryForSelector(const OBObject* selector, bool make);

    PFXHtmlReaderState* _readerState = nullptr;  // the reader state owns this one
    Ref<OBObject> _styleCache;
    Ref<OBObject> _pageCache;
    std::set<std::string> _loadedStylesheetEntries;
    std::map<std::string, Ref<OBObject>> _drawableAttachmentCache;
    std::map<std::string, uint64_t> _drawableAnchorCache;
    std::map<std::string, Ref<OBObject>> _sourceDrawableInfoForIdentifier;
    std::unordered_multimap<uint64_t, SelectorEntry> _selectorCache;
    Ref<RVPObjectContext> _objectContext;
    Ref<RVWPStorage> _bodyStorage;
    Ref<RVWPStorage> _temporaryTableCellStorage;
    Ref<RVPObjectContext> _scratchContext;  // the scratch storage's, kept as long as it
    Ref<RVSStylesheet> _stylesheet;
    Ref<RVSStyle> _defaultNoneListStyle;
    Ref<RVSStyle> _defaultParagraphStyle;
    std::array<double, kMaximumListLevel + 1> _listTextIndents{};
    std::vector<bool> _listOrdered;
    std::vector<uint64_t> _pageStartIndices;
    int64_t _listStart = 0;
    int64_t _listLevel = -1;
    bool _inList = false;
};
