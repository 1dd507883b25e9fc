#pragma once
// The reader state of a textbook content document: one document state per
// layout (index 0 paginated, 1 flow), switched as each element is read into
// both, so one pass fills the flow body and the paginated body. Unique ids and
// CFI anchors go to the body of the layout being filled.

#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/textbook/PFQWDocOrientationState.h"
#include "app/import/textbook/PFQWHintCollector.h"

#include <map>
#include <unordered_map>
#include <vector>

class OBRegistry;
class PFQWStackEntry;

class PFQWContentState : public PFXHtmlReaderState {
public:
    static constexpr double kPageContentWidth = 600;

    // "initWithDocumentRoot:contentNode:flowNodeBody:paginatedNodeBody:archive:documentEntryUri:"
    static Ref<PFQWContentState> makeWithDocumentRoot(HXDocumentRoot* root, HXModelContentNode* node,
                                                      Ref<HXModelContentNodeBody> flowBody,
                                                      Ref<HXModelContentNodeBody> paginatedBody,
                                                      Ref<PFXEntryArchive> archive, std::string_view entry);

    OBClass* drawablePlacementClass() const override;
    PFXElementReader* readerForCurrentMediaStateWithStackEntry(const PFXXmlStackEntry* entry) const override;
    PFXHtmlDocMediaState* currentHtmlDocMediaState() const override { return _current; }
    PFQWDocOrientationState* currentDocOrientationState() const noexcept { return _current; }
    PFQWStackEntry* currentStackEntry() const;
    bool paginatedIsCurrent() const noexcept { return _current && _current == _paginatedState.get(); }
    bool flowIsCurrent() const noexcept { return _current && _current == _flowState.get(); }
    // Make the layout current, then answer whether it processes the current element.
    bool setPaginatedAsCurrent();
    bool setFlowAsCurrent();
    unsigned orientationCount() const override { return 2; }
    void switchToOrientation(unsigned index) override;

    std::string uniqueIdForInfo(const OBObject* info) const override;
    std::string setUniqueIdForInfo_withPostfix_fromStackEntry(const Ref<OBObject>& info, const char* postfix,
                                                              const PFXXmlStackEntry* entry) override;
    // An id already registered in the current body is reported and registered again for the storage.
    void setUniqueIdForTableCellStorage_withInfoId(const Ref<OBObject>& storage, const std::string& identifier) override;
    void setCfiPathForCurrentStorage() override;
    void setCfiPathForTextRun(unsigned index) override;
    void setCfiPathForInfo_fromStackEntry(const Ref<OBObject>& info, const PFXXmlStackEntry* entry) override;
    bool shouldCountText() const override { return true; }

    // "hintCollectionWithUrl:data:": the collection cached under the URL, else one made from the data
    // (cached when it could be made).
    RVWPLineHintCollection* hintCollectionWithUrl_data(const std::string& url, const OBData* data);
    // The storage's collector (a PFQWHintCollector), made when missing.
    OBObject* hintCollectorForStorage(RVWPStorage* storage) override;
    PFQWHintCollector* hintCollectorOfStorage(RVWPStorage* storage);
    // The storage's collector when hints were recorded for it, else null (none is made).
    PFQWHintCollector* existingHintCollectorOfStorage(const RVWPStorage* storage) const;
    void processHints();

    // The reference anchor open in an entry's layout state, and where it began (the anchored drawables'):
    // "" and not found for none; an empty id removes the entry.
    std::string currentReferenceAnchorForEntryOrientation(PFXHtmlEntryMediaState* layout) const;
    void setCurrentReferenceAnchor_forEntryOrientation(const std::string& identifier, PFXHtmlEntryMediaState* layout);
    uint64_t referenceAnchorStartForEntryOrientation(PFXHtmlEntryMediaState* layout) const;
    void setReferenceAnchorStart_forEntryOrientation(uint64_t start, PFXHtmlEntryMediaState* layout);

    PFQWDocOrientationState* paginatedState() const noexcept { return _paginatedState.get(); }
    PFQWDocOrientationState* flowState() const noexcept { return _flowState.get(); }
    bool inFlowHeader() const noexcept { return _flowHeader; }
    void setInFlowHeader(bool inHeader) { _flowHeader = inHeader; }

    // The outer elements' ends hand the bytes read to the import progress.
    void popReader() override;

    Ref<PFXXmlStackEntry> newStackEntry(Ref<PFXElementReader> reader, const PFXElementReaderInfo* info,
                                        Ref<PFXXmlStackEntry> parent, std::string cfiPath) override;

    static void obRegister(OBRegistry&);

private:
    PFQWContentState() = default;
    HXModelContentNodeBody* currentBody() const { return _current ? _current->contentNodeBody() : nullptr; }
    PFXHtmlEntryMediaState* currentEntryState() const;

    PFQWDocOrientationState* _current = nullptr;  // one of the two below
    Ref<PFQWDocOrientationState> _paginatedState;
    Ref<PFQWDocOrientationState> _flowState;
    bool _flowHeader = false;
    std::unordered_map<const RVWPStorage*, Ref<PFQWHintCollector>> _hintCollectors;  // keys held by their collectors
    std::vector<PFQWHintCollector*> _hintCollectorOrder;  // processed in the order they were made
    std::map<std::string, Ref<RVWPLineHintCollection>> _hints;
    // By entry layout state, each held so its address names no later one.
    template <class T>
    using ByEntryLayout = std::unordered_map<const PFXHtmlEntryMediaState*, std::pair<Ref<PFXHtmlEntryMediaState>, T>>;
    ByEntryLayout<std::string> _currentReferenceAnchors;
    ByEntryLayout<uint64_t> _referenceAnchorStarts;
};
