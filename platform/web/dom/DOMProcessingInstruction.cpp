/*
 * Copies a processing instruction, target and data, for a given document and registers the type
 * under its character data base.
 */
#include "platform/web/dom/DOMProcessingInstruction.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMProcessingInstruction);

Ref<DOMNode> DOMProcessingInstruction::cloneShallow(DOMDocument* document) const {
    return adopt(new DOMProcessingInstruction(document, _target, _data));
}

void DOMProcessingInstruction::obRegister(OBRegistry& r) {
    r.def<DOMProcessingInstruction, DOMCharacterData>("DOMProcessingInstruction");
}
