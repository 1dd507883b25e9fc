/*
 * Maps a break element entirely at its start: it either appends a line break to the current
 * storage or records a break on the stack for a later block to write. The mapped CSS properties
 * decide which.
 */
#include "app/import/reader/PFXBreak.h"

#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXCharacterRun.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXBreak);

void PFXBreak::addLineBreakForEntry(PFXHtmlStackEntry* entry) {
    if (PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr)
        PFXCharacterRun::addLineBreak(media);
}

bool PFXBreak::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    if (!media) return false;
    if (PFXBlock::lastIdentifierOfProperty(entry, "display") == "none") return false;
    if (const char16_t request = PFXBlock::breakRequestForEntry(entry)) {
        // With the base answer of canAddColumnBreak a column or page request is lowered to a
        // paragraph break; a subclass that answers true keeps the request.
        media->setCurrentBreakState(canAddColumnBreak() ? request : PFXCharacterRun::kParagraphBreak);
        // The element's own state ends with it, so the parent has to carry the break on.
        media->setParentBreakStateSameAsCurrent();
    } else {
        addLineBreakForEntry(entry);
    }
    // False after a handled break too, since there is no content to read.
    return false;
}

void PFXBreak::obRegister(OBRegistry& r) {
    r.def<PFXBreak, PFXElementReader>("PFXBreak").factory([] { return Ref<OBObject>(make()); });
}
