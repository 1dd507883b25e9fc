/*
 * Turns the results its children left on the stack entry into the figure's own result when the
 * element ends.
 */
#include "app/import/epub/PFEIFigure.h"

#include "app/import/epub/PFEIGallery.h"
#include "app/import/epub/PFEIResultPairs.h"
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBRegistry.h"

#include <cstring>

OB_REGISTERS(PFEIFigure);

void PFEIFigure::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    // A figure without child results sets no result, so the element around it finds no pairs from
    // it.
    if (!media || media->childResultCount() == 0) return;
    const char* kind = entry->xmlValueForAttribute("data-widget-object-type");
    // The gallery item is built from the whole entry, and the return keeps the pairs below from
    // replacing it.
    if (kind && std::strcmp(kind, "gallery-item") == 0) {
        media->setResult(PFEIGallery::galleryItemFromEntry(entry));
        return;
    }
    media->setResult(PFEIResultPairs::make(media->childResults()));
}

void PFEIFigure::obRegister(OBRegistry& r) {
    r.def<PFEIFigure, PFXElementReader>("PFEIFigure").factory([] { return Ref<OBObject>(make()); });
}
