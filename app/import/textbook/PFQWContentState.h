#pragma once
// The reader state of a textbook content document: one document state per
// layout (index 0 paginated, 1 flow), switched as each element is read into
// both, so one pass fills the flow body and the paginated body. Unique ids and
// CFI anchors go to the body of the layout being filled.

#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/textbook/PFQWDocOrientationState.h"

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
    void setCfiPathForCurrentStorage() override;
    void setCfiPathForTextRun(unsigned index) override;
    void setCfiPathForInfo_fromStackEntry(const Ref<OBObject>& info, const PFXXmlStackEntry* entry) override;
    bool shouldCountText() const override { return true; }

    PFQWDocOrientationState* paginatedState() const noexcept { return _paginatedState.get(); }
    PFQWDocOrientationState* flowState() const noexcept { return _flowState.get(); }
    bool inFlowHeader() const noexcept { return _flowHeader; }
    void setInFlowHeader(bool inHeader) { _flowHeader = inHeader; }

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
};
