#pragma once
// The document engine's undo manager: the one its annotation edits and text
// edits register with. Undo and redo are its own methods, so additions made to
// this class (announcing what was undone) wrap them without touching every
// undo manager of the process.

#include "platform/core/OBUndoManager.h"

class OBRegistry;

class RVAUndoManager : public OBUndoManager {
public:
    static Ref<RVAUndoManager> make();

    static void obRegister(OBRegistry&);

protected:
    RVAUndoManager() = default;
    void impl_undo();
    void impl_redo();
};
