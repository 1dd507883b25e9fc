#include "app/import/reader/PFXFallthroughReader.h"

#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFXFallthroughReader);

bool PFXFallthroughReader::mapStartElementWithState([[maybe_unused]] PFXXmlStreamReaderState* state) { return true; }

void PFXFallthroughReader::obRegister(OBRegistry& r) {
    r.def<PFXFallthroughReader, PFXElementReader>("PFXFallthroughReader").factory([] { return Ref<OBObject>(make()); });
}
