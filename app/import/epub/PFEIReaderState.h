#pragma once
// The state of one EPUB-variant document read: a single layout, the flow
// body's orientation state (also the document media state), no dual reading.
// Unique ids and CFI anchors go to the flow body; the one open reference anchor
// (where it began and its id) is kept here.

#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/textbook/PFQWDocOrientationState.h"

#include <cstdint>
#include <string>

class OBRegistry;

class PFEIReaderState : public PFXHtmlReaderState {
public:
    static constexpr uint64_t kNoReferenceAnchor = 9223372036854775807ull;  // 2^63 - 1
    static constexpr double kPageContentWidth = 600;
    static constexpr uint64_t kMaximumWidgets = 10'000;

    // "initWithDocumentRoot:contentNode:flowNodeBody:archive:documentEntryUri:"
    static Ref<PFEIReaderState> makeWithDocumentRoot(HXDocumentRoot* root, HXModelContentNode* node,
                                                     Ref<HXModelContentNodeBody> flowBody, Ref<PFXEntryArchive> archive,
                                                     std::string_view entry);

    OBClass* drawablePlacementClass() const override;
    PFXHtmlDocMediaState* currentHtmlDocMediaState() const override { return _orientationState.get(); }
    PFQWDocOrientationState* orientationState() const noexcept { return _orientationState.get(); }
    HXModelContentNodeBody* flowBody() const { return _orientationState ? _orientationState->contentNodeBody() : nullptr; }

    std::string uniqueIdForInfo(const OBObject* info) const override;
    std::string setUniqueIdForInfo_withPostfix_fromStackEntry(const Ref<OBObject>& info, const char* postfix,
                                                              const PFXXmlStackEntry* entry) override;
    // An id already registered is reported, and registered again for the storage.
    void setUniqueIdForTableCellStorage_withInfoId(const Ref<OBObject>& storage, const std::string& identifier) override;
    void setCfiPathForInfo_fromStackEntry(const Ref<OBObject>& info, const PFXXmlStackEntry* entry) override;
    void p_setCfiPathForInfo_childIndex_fromStackEntry(const Ref<OBObject>& info, unsigned childIndex,
                                                       const PFXXmlStackEntry* entry);
    void setCfiPathForCurrentStorage() override;
    void setCfiPathForTextRun(unsigned index) override;
    bool shouldCountText() const override { return true; }

    uint64_t referenceAnchorStartIndex() const noexcept { return _referenceAnchorStartIndex; }
    void setReferenceAnchorStartIndex(uint64_t index) { _referenceAnchorStartIndex = index; }
    const std::string& referenceAnchorID() const noexcept { return _referenceAnchorID; }
    bool hasReferenceAnchorID() const noexcept { return _hasReferenceAnchorID; }
    void setReferenceAnchorID(const char* identifier);

    // Counts one widget of the document; past kMaximumWidgets the widget is skipped (logged once).
    bool countWidget();

    static void obRegister(OBRegistry&);

private:
    PFEIReaderState() = default;
    // The storage of the current element's text when a CFI can name it: text read to scratch (a widget's
    // loose text, in the temporary context) has no place in the body.
    RVWPStorage* currentAnchorableStorage() const;

    Ref<PFQWDocOrientationState> _orientationState;
    uint64_t _referenceAnchorStartIndex = kNoReferenceAnchor;
    std::string _referenceAnchorID;
    bool _hasReferenceAnchorID = false;
    uint64_t _widgets = 0;
};
