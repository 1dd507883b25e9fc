/*
 * Copies comment nodes for cloning and registers their type with the runtime under
 * DOMCharacterData.
 */
#include "platform/web/dom/DOMComment.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMComment);

Ref<DOMNode> DOMComment::cloneShallow(DOMDocument* document) const { return adopt(new DOMComment(document, _data)); }

void DOMComment::obRegister(OBRegistry& r) { r.def<DOMComment, DOMCharacterData>("DOMComment"); }
