#pragma once
// Told before the engine's pop-over closes; may keep a pass-through recognizer
// from working beside the pop-over's own dismissal.

class OBObject;
class UXGestureRecognizer;

class RVWPopoverControllerDelegate {
public:
    virtual ~RVWPopoverControllerDelegate() = default;
    virtual void popoverControllerWillDismiss(OBObject* popover) = 0;  // "popoverControllerWillDismiss:"
    // Optional: "popoverController:shouldIgnorePassThroughGestureRecognizer:".
    virtual bool popoverController_shouldIgnorePassThroughGestureRecognizer(OBObject*, UXGestureRecognizer*) { return false; }
};
