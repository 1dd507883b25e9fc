/*
 * Sends each change notice through the runtime, counts it on the object and passes it to the
 * context, which is also the way to the document root.
 */
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"

OB_REGISTERS(RVPObject);

void RVPObject::willModify() {
    static const OBSel sel = obSel("willModify");
    obSend<void>(this, sel);
}

void RVPObject::impl_willModify() {
    ++_modificationCount;
    // An object made by class name has no context at first; until then only its own count rises.
    if (_context) _context->noteModification();
}

Ref<RVKDocumentRoot> RVPObject::documentRoot() const { return _context ? _context->documentRoot() : nullptr; }


void RVPObject::obRegister(OBRegistry& r) {
    r.def<RVPObject, OBObject>("RVPObject")
        .exposed("context", &RVPObject::context)
        .exposed("documentRoot", &RVPObject::documentRoot)
        .dispatched("willModify", &RVPObject::impl_willModify)
        .factory(nullptr);
}
