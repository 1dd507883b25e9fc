/*
 * Redirects the text of a title into the document's scratch storage when the element starts, then
 * hands it to the enclosing svg and empties the storage when it ends. The storage is shared, so it
 * must be left empty for its next user.
 */
#include "app/import/reader/PFXSvgTitleReader.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXSvgTitleReader);

bool PFXSvgTitleReader::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    PFXHtmlDocMediaState* document = html ? html->currentHtmlDocMediaState() : nullptr;
    // Declining makes the stream reader skip the title's content and make no end call.
    if (!media || !document) return false;
    media->setOverriddenStorage(Ref<RVWPStorage>(document->temporaryTableCellStorage()));
    return true;
}

void PFXSvgTitleReader::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    RVWPStorage* scratch = media ? media->storage().get() : nullptr;
    if (!scratch) return;
    PFXHtmlStackEntry* parent = entry->parentHtmlStackEntry();
    // Only the direct parent counts: a title inside a g within the svg describes nothing.
    if (parent && parent->currentEntryMediaState() && xmlStrEqual(parent->xmlElementName(), BAD_CAST "svg"))
        parent->currentEntryMediaState()->setAltDesc(scratch->string());
    // Cleared even when no svg took the text.
    scratch->replaceCharactersInRange_withString(scratch->range(), "");
}

void PFXSvgTitleReader::obRegister(OBRegistry& r) {
    r.def<PFXSvgTitleReader, PFXElementReader>("PFXSvgTitleReader").factory([] { return Ref<OBObject>(make()); });
}
