/*
 * Registers undo and redo as entries of this class whose bodies only pass the call on to
 * OBUndoManager's implementation. A plain send to this would find the same entry again and
 * recurse.
 */
#include "RVAUndoManager.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVAUndoManager);

Ref<RVAUndoManager> RVAUndoManager::make() { return adopt(new RVAUndoManager()); }

void RVAUndoManager::impl_undo() { obSendSuper<void>(this, obClassOf<OBUndoManager>(), OB_SEL("undo")); }

void RVAUndoManager::impl_redo() { obSendSuper<void>(this, obClassOf<OBUndoManager>(), OB_SEL("redo")); }

void RVAUndoManager::obRegister(OBRegistry& r) {
    r.def<RVAUndoManager, OBUndoManager>("RVAUndoManager")
        .dispatched("undo", &RVAUndoManager::impl_undo)
        .dispatched("redo", &RVAUndoManager::impl_redo);
}
