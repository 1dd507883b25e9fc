#pragma once
// The undo manager a responder's edits register with ("undoManager"): a window
// has its own, made when first asked for; any other responder answers its next
// responder's, so the views and controllers of a window share their window's.
// A subclass with an undo manager of its own registers "undoManager".

class OBObject;
class OBSel;
class OBUndoManager;
class UXResponder;

// Sends "undoManager", so a subclass's answer is heard.
OBUndoManager* UXResponderUndoManager(UXResponder* responder);

// The toolkit's own answers, registered by the responder and the window.
OBUndoManager* uxResponderImplUndoManager(OBObject* self, OBSel);
OBUndoManager* uxWindowImplUndoManager(OBObject* self, OBSel);
