/*
 * Reads a note's element: the start accepts or refuses it by its type attribute, and the end may
 * register its content as a pop-up target. Between the two, the pending paragraph break is copied
 * from the parent and handed back, so that the blocks inside and after the note stay separated.
 */
#include "app/import/reader/PFXAside.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFXAside);

bool PFXAside::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    PFXXmlStackEntry* entry = state ? state->currentXmlStackEntry() : nullptr;
    const char* type = entry ? entry->xmlValueForAttribute("type") : nullptr;
    if (!type || (std::string_view(type) != "noteref" && std::string_view(type) != "footnote")) return false;
    // The blocks of a note read in line are separated from the text around them.
    auto* html = dynamic_cast<PFXHtmlStackEntry*>(entry);
    if (PFXHtmlEntryMediaState* media = html ? html->currentEntryMediaState() : nullptr) media->setCurrentBreakStateSameAsParent();
    return true;
}

void PFXAside::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    // Comes before the early return below, so the parent gets the break state back even when no
    // target is registered.
    if (media) media->setParentBreakStateSameAsCurrent();
    const char* identifier = entry ? entry->xmlElementId() : nullptr;
    if (!media || media->childResultCount() != 1 || !identifier || !*identifier) return;
    OBObject* only = media->childResultAtIndex(0);
    // The class is looked up by name at run time; if it is not found, no target is registered.
    const OBClass* viewport = obClassNamed("HXWViewportInfo");
    if (viewport && obIsKindOfClass(only, viewport)) html->setTargetDrawableInfo_withIdentifier(Ref<OBObject>(only), identifier);
}

void PFXAside::obRegister(OBRegistry& r) {
    r.def<PFXAside, PFXElementReader>("PFXAside").factory([] { return Ref<OBObject>(make()); });
}
