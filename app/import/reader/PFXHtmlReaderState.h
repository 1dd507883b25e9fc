#pragma once
// The state of one XHTML document read: the document root and content node
// being filled, per-read caches, pop-up targets and gutter infos by identity,
// the anchors that turn a CFI path or an element id into a storage position,
// unique ids for infos, and cancellation through the load delegate. Derived
// states read one document into one or two layouts through the hooks marked
// virtual; this one has no layout of its own.
//
// Outside input is bounded: a document that registers more than
// kMaximumRegistrations infos, anchors and hyperlink fields stops its read with
// `limitExceeded` set.

#include "app/import/reader/PFXHtmlDocMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

#include <map>
#include <unordered_set>
#include <vector>
#include <string>
#include <unordered_map>

class HXModelContentNode;
class OBRegistry;

class PFXHtmlReaderState : public PFXXmlStreamReaderState {
public:
    static constexpr uint64_t kMaximumRegistrations = 1'000'000;
    using AnchorTable = std::map<std::string, Ref<HXModelStorageAnchor>>;

    // "initWithDocumentRoot:contentNode:entry:inArchive:"
    static Ref<PFXHtmlReaderState> makeWithDocumentRoot(HXDocumentRoot* root, HXModelContentNode* node,
                                                        std::string_view entry, Ref<PFXEntryArchive> archive);

    // The classes of drawable placements and of the text body; derived states answer their own. The
    // drawable readers are above this library: classes and readers are asked for by name.
    virtual OBClass* drawablePlacementClass() const;
    virtual OBClass* textBodyClass() const;
    // The entry's reader for the current layout when it is a drawable reader ("PFXDrawable"), else none.
    PFXElementReader* drawableReaderForCurrentMediaStateWithStackEntry(const PFXXmlStackEntry* entry) const;
    // The table reader ("PFXTable") of the nearest `table` around the current element, else none.
    PFXElementReader* currentTableReader() const;

    // "isWidgetEntry:": an `object` of the widget type.
    virtual bool isWidgetEntry(const PFXXmlStackEntry* entry) const;
    bool isInsideWidget() const;
    virtual PFXElementReader* readerForCurrentMediaStateWithStackEntry(const PFXXmlStackEntry* entry) const {
        return entry ? entry->reader() : nullptr;
    }

    bool isCancelled() const override;
    bool isRawAttribute(const xmlChar* name) const override;
    double orivanePubVersion() const;

    virtual PFXHtmlDocMediaState* currentHtmlDocMediaState() const { return nullptr; }
    PFXHtmlStackEntry* currentHtmlStackEntry() const { return dynamic_cast<PFXHtmlStackEntry*>(currentXmlStackEntry()); }
    virtual bool isTOC() const { return false; }
    virtual unsigned orientationCount() const { return 1; }
    virtual void switchToOrientation(unsigned) {}

    // "postScriptNameForFamilyName:": the installed face's PostScript name, or "" when none has the
    // family; asked once per family and read (the book names them, so at most kMaximumFontNames
    // are kept, then asked each time).
    static constexpr size_t kMaximumFontNames = 4096;
    std::string postScriptNameForFamilyName(const std::string& family);
    // "imageDataForUri:isSharable:": the engine data of a package path (none past the entry limit or
    // outside the package); a thinned image records its thinning scale.
    Ref<RVPData> imageDataForUri(const std::string& uri);
    // 1 for data with no scale recorded.
    double thinningScaleForImageData(const OBObject* data) const;
    // SVG definitions by id, filled and read by the SVG definition readers.
    std::map<std::string, Ref<OBObject>>& svgDefinitionCache() noexcept { return _svgDefinitionCache; }

    // The line-hint collector of a storage (it answers "updateLastLineBreakHint"); none here.
    virtual OBObject* hintCollectorForStorage(RVWPStorage*) { return nullptr; }

    OBObject* frameSpecForName(const std::string& name) const;
    void cacheFrameSpec_forName(Ref<OBObject> spec, const std::string& name);

    // Unique ids and CFI anchors: hooks that derived states send to the current layout's body.
    virtual std::string uniqueIdForInfo(const OBObject*) const { return {}; }
    virtual std::string setUniqueIdForInfo_withPostfix_fromStackEntry(const Ref<OBObject>&, const char*,
                                                                      const PFXXmlStackEntry*) {
        return {};
    }
    std::string setUniqueIdForInfo_fromStackEntry(const Ref<OBObject>& info, const PFXXmlStackEntry* entry) {
        return setUniqueIdForInfo_withPostfix_fromStackEntry(info, nullptr, entry);
    }
    // "" when the info gets none (a table cell without an id).
    std::string setUniqueIdForInfo_nodeBody_withPostfix_fromStackEntry(const Ref<OBObject>& info,
                                                                       HXModelContentNodeBody* body,
                                                                       const char* postfix,
                                                                       const PFXXmlStackEntry* entry);
    // A table cell's storage takes its id from its cell; nothing here.
    virtual void setUniqueIdForTableCellStorage_withInfoId(const Ref<OBObject>&, const std::string&) {}
    virtual void setCfiPathForCurrentStorage() {}
    virtual void setCfiPathForTextRun(unsigned) {}
    virtual void setCfiPathForInfo_fromStackEntry(const Ref<OBObject>&, const PFXXmlStackEntry*) {}
    void setCfiPathForInfo_childIndex_nodeBody_fromStackEntry(const Ref<OBObject>& info, unsigned childIndex,
                                                              HXModelContentNodeBody* body,
                                                              const PFXXmlStackEntry* entry);
    // The first anchor under an id stays: a later element with the same id never replaces it.
    void setStorageAnchor_forAnchorId(const Ref<HXModelStorageAnchor>& anchor, const std::string& identifier);

    // Pop-up targets ("HXWViewportInfo") and gutter infos by their associated info.
    OBObject* targetDrawableInfoForIdentifier(const std::string& identifier) const;
    void setTargetDrawableInfo_withIdentifier(Ref<OBObject> info, const std::string& identifier);
    void addGutterInfo(const Ref<OBObject>& gutterInfo);
    OBObject* gutterInfoForAssociatedInfo(const OBObject* info) const;
    const std::map<std::string, Ref<OBObject>>& popoversByIdentifier() const noexcept {
        return _targetDrawableInfosWithIdentifier;
    }

    // A link, style sheet or image reference of the document: a package path resolved against the
    // entry, or a URL of another scheme. None for a path that climbs out of the package.
    bool hrefClimbsOutOfPackage(std::string_view href) const;
    Ref<OBURL> linkURLForHref(std::string_view href) const;

    // The package paths of the style sheets the document links, with their media, in order.
    struct LinkedStylesheet {
        std::string entry;
        std::string media;
    };
    void addLinkedStylesheet(std::string entry, std::string media) {
        _linkedStylesheets.push_back({std::move(entry), std::move(media)});
    }
    const std::vector<LinkedStylesheet>& linkedStylesheets() const noexcept { return _linkedStylesheets; }
    // A linked sheet's parsed rules by package path (the CSS engine's object), for the document's other layout.
    OBObject* propertiesForStylesheetEntry(const std::string& entry) const {
        auto found = _stylesheetPropertiesByEntry.find(entry);
        return found == _stylesheetPropertiesByEntry.end() ? nullptr : found->second.get();
    }
    void setStylesheetProperties_forEntry(Ref<OBObject> properties, const std::string& entry) {
        _stylesheetPropertiesByEntry[entry] = std::move(properties);
    }

    // Counts one registered info, anchor or hyperlink field; past the limit the read stops.
    bool countRegistration();
    // One more widget element of the document: how many it has had so far; past kMaximumWidgets
    // the rest are skipped.
    static constexpr uint64_t kMaximumWidgets = 10'000;
    uint64_t countWidget() { return ++_widgets; }

    RVPObjectContext* rvpContext() const noexcept { return _context.get(); }
    HXModelContentNode* contentNode() const noexcept { return _contentNode; }
    HXDocumentRoot* hxDocumentRoot() const noexcept { return _documentRoot; }
    double pageContentWidth() const noexcept { return _pageContentWidth; }
    void setPageContentWidth(double width) { _pageContentWidth = width; }
    bool inTable() const noexcept { return _inTable; }
    void setInTable(bool inTable) { _inTable = inTable; }
    bool inBody() const noexcept { return _inBody; }
    void setInBody(bool inBody) { _inBody = inBody; }
    // The load operation asked "operationShouldCancelLoad"; it outlives the read.
    OBObject* loadDelegate() const noexcept { return _loadDelegate; }
    void setLoadDelegate(OBObject* delegate) { _loadDelegate = delegate; }
    bool wasCancelled() const noexcept { return _wasCancelled; }
    const std::string& nodeGUID() const noexcept { return _nodeGUID; }
    void setNodeGUID(std::string guid) { _nodeGUID = std::move(guid); }

    const AnchorTable& storageAnchorsForCfiFrag() const noexcept { return _storageAnchorsForCfiFrag; }
    const AnchorTable& textChildOffsetStorageAnchorsForCfiFrag() const noexcept {
        return _textChildOffsetStorageAnchorsForCfiFrag;
    }
    const std::map<std::string, std::string>& anchorForCfiFrag() const noexcept { return _anchorForCfiFrag; }
    const AnchorTable& storageAnchorsForAnchorID() const noexcept { return _storageAnchorsForAnchorID; }
    const std::unordered_set<Ref<HXModelStorageAnchor>>& tableAnchorsToUpdate() const noexcept { return _tableAnchorsToUpdate; }

    Ref<PFXXmlStackEntry> newStackEntry(Ref<PFXElementReader> reader, const PFXElementReaderInfo* info,
                                        Ref<PFXXmlStackEntry> parent, std::string cfiPath) override;

    static void obRegister(OBRegistry&);

protected:
    PFXHtmlReaderState() = default;
    void setUpWithDocumentRoot(HXDocumentRoot* root, HXModelContentNode* node, std::string_view entry,
                               Ref<PFXEntryArchive> archive);

private:
    void rememberTableAnchor(const Ref<HXModelStorageAnchor>& anchor) {
        if (_inTable) _tableAnchorsToUpdate.insert(anchor);
    }

    std::map<std::string, Ref<OBObject>> _frameSpecCache;
    std::map<std::string, std::string> _fontNameCache;  // "" marks a family without a face
    std::map<std::string, Ref<OBObject>> _svgDefinitionCache;
    std::unordered_map<const OBObject*, std::pair<Ref<OBObject>, double>> _imageThinningScales;  // the data held
    std::unordered_map<const OBObject*, Ref<OBObject>> _gutterInfosByAssociatedInfos;  // keys held by their gutter infos
    std::map<std::string, Ref<OBObject>> _targetDrawableInfosWithIdentifier;
    Ref<RVPObjectContext> _context;
    HXModelContentNode* _contentNode = nullptr;  // the node outlives the read of its document
    HXDocumentRoot* _documentRoot = nullptr;     // so does its root
    OBObject* _loadDelegate = nullptr;
    double _pageContentWidth = 0;
    uint64_t _registrations = 0;
    uint64_t _widgets = 0;
    bool _inTable = false;
    mutable bool _wasCancelled = false;
    bool _inBody = false;
    AnchorTable _storageAnchorsForCfiFrag;
    AnchorTable _textChildOffsetStorageAnchorsForCfiFrag;
    std::map<std::string, std::string> _anchorForCfiFrag;
    AnchorTable _storageAnchorsForAnchorID;
    std::unordered_set<Ref<HXModelStorageAnchor>> _tableAnchorsToUpdate;
    std::string _nodeGUID;
    std::vector<LinkedStylesheet> _linkedStylesheets;
    std::map<std::string, Ref<OBObject>> _stylesheetPropertiesByEntry;
};
