#pragma once
// One open element of a textbook content document: the XHTML stack entry with
// one element state per layout, answering the state of the layout the content
// state is filling. "data-original-id" names the element while it has no id.

#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/textbook/PFQWEntryOrientationState.h"

class HXPresentationType;
class OBRegistry;
class PFQWContentState;
class PFQWDocOrientationState;

class PFQWStackEntry : public PFXHtmlStackEntry {
public:
    static Ref<PFXXmlStackEntry> createFromReader(Ref<PFXElementReader> reader, const PFXElementReaderInfo* info,
                                                  Ref<PFXXmlStackEntry> parent, std::string cfiPath,
                                                  PFXXmlStreamReaderState* state);
    // "makeLayoutModeStateWithStackEntry:parentEntryOrientationState:documentOrientationState:"
    static Ref<PFQWEntryOrientationState> makeLayoutModeStateWithStackEntry(PFQWStackEntry* entry,
                                                                           PFQWEntryOrientationState* parent,
                                                                           PFQWDocOrientationState* document);

    void addAttributeName_withValue(const xmlChar* name, Ref<PFXString> value) override;
    void addResultFromChildEntry(const PFXXmlStackEntry* child) override;
    PFXHtmlEntryMediaState* currentEntryMediaState() const override { return currentEntryOrientationState(); }
    // None while neither layout is current.
    PFQWEntryOrientationState* currentEntryOrientationState() const;
    PFQWContentState* orivanePubReaderState() const;
    HXPresentationType* currentPresentationType() const;

    PFQWEntryOrientationState* flowState() const noexcept { return _flowState.get(); }
    PFQWEntryOrientationState* paginatedState() const noexcept { return _paginatedState.get(); }

    static void obRegister(OBRegistry&);

private:
    PFQWStackEntry() = default;

    Ref<PFQWEntryOrientationState> _flowState;
    Ref<PFQWEntryOrientationState> _paginatedState;
};
