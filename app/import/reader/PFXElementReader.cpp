#include "app/import/reader/PFXElementReader.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFXElementReader);

void PFXElementReader::obRegister(OBRegistry& r) {
    r.protocol("PFXElementReader");
    r.protocol("PFXElementReaderDelegate").inherits("PFXElementReader");
    r.protocol("PFXTextElementReader");
    r.protocol("PFXProcessingInstructionReader");
    r.def<PFXElementReader, OBObject>("PFXElementReader").adopts("PFXElementReader").factory(nullptr);
}
