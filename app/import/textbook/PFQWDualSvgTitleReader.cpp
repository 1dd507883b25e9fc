/*
 * Registers the title's dual reader, directly under PFQWDualReader, so no drawable placement
 * applies to it.
 */
#include "app/import/textbook/PFQWDualSvgTitleReader.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualSvgTitleReader);

void PFQWDualSvgTitleReader::obRegister(OBRegistry& r) {
    r.def<PFQWDualSvgTitleReader, PFQWDualReader>("PFQWDualSvgTitleReader").factory([] { return Ref<OBObject>(make()); });
}
