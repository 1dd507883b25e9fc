/*
 * Overrides only the media list, answering with the same paginated values as the paginated `link`
 * reader, and registers the class under PFXStyle.
 */
#include "app/import/styles/PFXPaginatedStyleReader.h"

#include "app/import/styles/PFXStylesheet.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXPaginatedStyleReader);

std::vector<std::string> PFXPaginatedStyleReader::supportedMediaTypes() const {
    return PFXStylesheet::paginatedMediaTypes();
}

void PFXPaginatedStyleReader::obRegister(OBRegistry& r) {
    r.def<PFXPaginatedStyleReader, PFXStyle>("PFXPaginatedStyleReader").factory([] { return Ref<OBObject>(make()); });
}
