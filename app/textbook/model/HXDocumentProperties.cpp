/*
 * Registers the document properties class with the runtime, so that its presentation types,
 * versions, flags and modification date can be read by selector name.
 */
#include "HXDocumentProperties.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXDocumentProperties);

void HXDocumentProperties::obRegister(OBRegistry& r) {
    // None of these selectors has a colon, as they take no arguments; renaming one breaks callers
    // that look it up by string.
    r.def<HXDocumentProperties, RVPObject>("HXDocumentProperties")
        .exposed("flowPresentationType", &HXDocumentProperties::flowPresentationType)
        .exposed("paginatedPresentationType", &HXDocumentProperties::paginatedPresentationType)
        .exposed("defaultPresentationType", &HXDocumentProperties::defaultPresentationType)
        .exposed("chapterBrowserPagePresentationType", &HXDocumentProperties::chapterBrowserPagePresentationType)
        .exposed("orivanePubVersion", &HXDocumentProperties::orivanePubVersion)
        .exposed("bookVersion", &HXDocumentProperties::bookVersion)
        .exposed("isPreview", &HXDocumentProperties::isPreview)
        .exposed("wasThinned", &HXDocumentProperties::wasThinned)
        .exposed("modificationDate", &HXDocumentProperties::modificationDate);
}
