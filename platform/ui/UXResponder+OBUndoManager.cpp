/*
 * Finds a responder's undo manager by sending "undoManager" up the chain until an implementation
 * answers without passing it on; a chain that ends first gives null.
 */
#include "platform/ui/UXResponder+OBUndoManager.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUndoManager.h"
#include "platform/ui/UXResponder.h"

namespace {
// Only the address serves as the key; the value is never read.
const char kWindowUndoManagerKey = 0;
}

OBUndoManager* UXResponderUndoManager(UXResponder* responder) {
    static const OBSel sel = obSel("undoManager");
    return obSend<OBUndoManager*>(responder, sel);
}

OBUndoManager* uxResponderImplUndoManager(OBObject* self, OBSel) {
    UXResponder* next = static_cast<UXResponder*>(self)->nextResponder();
    return next ? UXResponderUndoManager(next) : nullptr;
}

OBUndoManager* uxWindowImplUndoManager(OBObject* self, OBSel) {
    Ref<OBUndoManager> manager = obGetAssociatedObject(self, &kWindowUndoManagerKey).objectAs<OBUndoManager>();
    if (!manager) {
        manager = OBUndoManager::make();
        // The association keeps the manager alive after the local reference ends, so the returned
        // pointer stays valid and later calls find the same one.
        obSetAssociatedObject(self, &kWindowUndoManagerKey, OBValue(manager));
    }
    return manager.get();
}
