/*
 * Adds CFI paths and reference anchors to the generic inline run. The start records the CFI path
 * before the generic start runs, the reverse of the order in PFEIBlock, and does so even if the
 * generic start then returns false. The two anchor overrides pass the stack entry and the state on
 * to PFEIReferenceAnchor, which does the work.
 */
#include "app/import/epub/PFEICharacterRun.h"

#include "app/import/epub/PFEIReaderState.h"
#include "app/import/epub/PFEIReferenceAnchor.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFEICharacterRun);

bool PFEICharacterRun::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    if (auto* html = dynamic_cast<PFXHtmlReaderState*>(state)) html->setCfiPathForCurrentStorage();
    return PFXCharacterRun::mapStartElementWithState(state);
}

void PFEICharacterRun::startReferenceAnchorWithStackEntry(PFXHtmlStackEntry* entry, PFXHtmlReaderState* state) {
    PFEIReferenceAnchor::startReferenceAnchorWithStackEntry_contentState_stash(entry, dynamic_cast<PFEIReaderState*>(state),
                                                                               true);
}

// The entry is taken from the layout; a null layout passes on a null entry.
void PFEICharacterRun::endCurrentReferenceAnchorForEntryOrientation(PFXHtmlEntryMediaState* layout,
                                                                    PFXHtmlReaderState* state) {
    PFEIReferenceAnchor::endReferenceAnchorOfStackEntry_contentState(layout ? layout->htmlStackEntry() : nullptr,
                                                                     dynamic_cast<PFEIReaderState*>(state));
}

void PFEICharacterRun::obRegister(OBRegistry& r) {
    r.def<PFEICharacterRun, PFXCharacterRun>("PFEICharacterRun").factory([] { return Ref<OBObject>(make()); });
}
