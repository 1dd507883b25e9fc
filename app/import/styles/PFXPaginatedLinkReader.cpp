/*
 * Changes only the media list: the inherited start-tag handling asks for it through the virtual
 * method, then reads or skips the sheet.
 */
#include "app/import/styles/PFXPaginatedLinkReader.h"

#include "app/import/styles/PFXStylesheet.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXPaginatedLinkReader);

std::vector<std::string> PFXPaginatedLinkReader::supportedCssMediaTypes() const {
    return PFXStylesheet::paginatedMediaTypes();
}

void PFXPaginatedLinkReader::obRegister(OBRegistry& r) {
    r.def<PFXPaginatedLinkReader, PFXLink>("PFXPaginatedLinkReader").factory([] { return Ref<OBObject>(make()); });
}
