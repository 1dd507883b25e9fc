/*
 * Registers the in-memory data source with the runtime under its own name, as a subclass of
 * SFUDataRepresentation.
 */
#include "platform/frameworks/rvutility/zip/SFUMemoryDataRepresentation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(SFUMemoryDataRepresentation);

void SFUMemoryDataRepresentation::obRegister(OBRegistry& r) {
    r.def<SFUMemoryDataRepresentation, SFUDataRepresentation>("SFUMemoryDataRepresentation").factory(nullptr);
}
