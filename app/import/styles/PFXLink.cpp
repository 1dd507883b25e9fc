/*
 * Handles a `link` wholly at its start tag. Both `type` and `href` are required; an SVG type goes
 * to the definitions reader, and everything else passes the media check on its way to the
 * stylesheet reader. The start method returns false on every path, and the end method treats being
 * called as an error.
 */
#include "app/import/styles/PFXLink.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/styles/PFXStylesheet.h"
#include "app/import/styles/PFXSvgDefs.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(PFXLink);

std::vector<std::string> PFXLink::supportedCssMediaTypes() const { return PFXStylesheet::basicMediaTypes(); }

bool PFXLink::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    const PFXXmlStackEntry* entry = html ? html->currentXmlStackEntry() : nullptr;
    if (!entry) return false;
    const std::optional<std::string> type = entry->valueForAttribute("type");
    const std::optional<std::string> href = entry->valueForAttribute("href");
    if (!type || !href) return false;
    // Returns before the media check, so a `media` attribute has no say over SVG definitions.
    if (*type == "text/xml+svg" || *type == "image/svg+xml") {
        if (!PFXSvgDefs::readSvgDefinitionsFromEntry_readerState(*href, html)) RVU_ASSERT_FAILURE(__func__, "Failed to read SVG definitions '%s'.", *href);
        return false;
    }
    const std::optional<std::string> media = entry->valueForAttribute("media");
    // The list comes from a virtual method, so a subclass changes which sheets are taken without
    // touching this one.
    if (media && !PFXStylesheet::isMediaType_inList(media, supportedCssMediaTypes())) return false;
    if (!PFXStylesheet::readStylesheetFromEntry_readerState(*href, html))
        RVU_ASSERT_FAILURE(__func__, "Failed to read CSS stylesheet '%s'", *href);
    return false;
}

void PFXLink::mapEndElementWithState(PFXXmlStreamReaderState*) { RVU_ASSERT_FAILURE(__func__, "Bad call."); }

void PFXLink::obRegister(OBRegistry& r) {
    r.def<PFXLink, PFXElementReader>("PFXLink").factory([] { return Ref<OBObject>(make()); });
}
