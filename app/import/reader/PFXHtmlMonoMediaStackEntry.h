#pragma once
// The stack entry of an XHTML element read into one layout: one entry media
// state, made from the parent's and the reader state's document media state.

#include "app/import/reader/PFXHtmlStackEntry.h"

class OBRegistry;
class PFXHtmlDocMediaState;

class PFXHtmlMonoMediaStackEntry : public PFXHtmlStackEntry {
public:
    // "makeLayoutModeStateWithStackEntry:parentEntryMediaState:documentOrientationState:"
    static Ref<PFXHtmlEntryMediaState> makeLayoutModeStateWithStackEntry(PFXHtmlStackEntry* entry,
                                                                        PFXHtmlEntryMediaState* parent,
                                                                        PFXHtmlDocMediaState* document);
    static Ref<PFXXmlStackEntry> createFromReader(Ref<PFXElementReader> reader, const PFXElementReaderInfo* info,
                                                  Ref<PFXXmlStackEntry> parent, std::string cfiPath,
                                                  PFXXmlStreamReaderState* state);

    void addResultFromChildEntry(const PFXXmlStackEntry* child) override;

    static void obRegister(OBRegistry&);

private:
    PFXHtmlMonoMediaStackEntry() = default;
};
