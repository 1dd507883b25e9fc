#pragma once
// The rep of a control: when it joins the canvas and before it leaves it
// reports itself, with its layout, to the nearest rep above it that hosts
// controls (or the canvas controller's delegate), on any canvas. It reports its
// leaving once: taken from its parent after willBeRemoved, it says nothing more.
// It manages its layer's content itself.

#include "platform/frameworks/rvreading/canvas/RVDRep.h"

class RVDRep;

class HXWControlRep : public RVDRep {
public:
    // "controlHostRep": none on a canvas without an interactive canvas controller.
    OBObject* controlHostRep();
    bool repIsBeingRemoved() const noexcept { return _repIsBeingRemoved; }  // "repIsBeingRemoved"
    void invalidateLayers();                                              // "invalidateLayers": the canvas's

    static void obRegister(OBRegistry&);

protected:
    HXWControlRep() = default;

private:
    void impl_wasAddedToParent();
    void impl_willBeRemoved();
    void impl_willBeRemovedFromParent();
    bool impl_directlyManagesLayerContent() { return true; }

    bool _repIsBeingRemoved = false;
};

// The host of a rep (the nearest rep above it, or the canvas controller's delegate, that hosts controls).
OBObject* HXWControlHostOfRep(RVDRep* rep);
// The control's frame in its canvas's bounds (the scaled canvas); the null rect off a canvas.
GFRect HXWControlFrameInCanvasBounds(RVDRep* rep);
// The document root of the rep's canvas: its canvas controller's delegate's, else none.
OBObject* HXWControlCanvasDocumentRoot(RVDRep* rep);
// The view scale of the rep's canvas, 1 off a canvas.
double HXWControlCanvasViewScale(RVDRep* rep);
// Whether this runs on the main thread; off it the failure is reported against the source and line given.
bool HXWControlOnMainThread(const char* method, const char* source, int line);
// Sends "control:repWasAdded:" or "control:repWillBeRemoved:" to the rep's host, if it has one.
void HXWTellControlHost(RVDRep* rep, const char* selector);
