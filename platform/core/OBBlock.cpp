/*
 * Raises the error for invoke() with a mismatched type, quoting the block's signature, and
 * registers the class.
 */
#include "platform/core/OBBlock.h"

#include "platform/core/OBRuntime.h"

void OBBlock::throwWrongType() const {
    OBException::raise(OBInvalidArgumentException, "block with signature '%s' called with another type",
                       _signature.c_str());
}

OB_REGISTERS(OBBlock);

void OBBlock::obRegister(OBRegistry& r) { r.def<OBBlock, OBObject>("OBBlock").factory({}); }
