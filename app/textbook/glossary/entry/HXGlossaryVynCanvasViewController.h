#pragma once
// The canvas view controller of a glossary definition: a tap on a link comes before every other gesture (each
// waits for the link recognizer to fail), the text editor never takes a gesture from it, and only text reps are
// hit unless all reps are asked for.

#include "platform/frameworks/rvreading/app/RWACanvasViewController.h"

class OBRegistry;
class RVDRep;

class HXGlossaryVynCanvasViewController : public RWACanvasViewController {
public:
    static Ref<HXGlossaryVynCanvasViewController> make() { return makeController<HXGlossaryVynCanvasViewController>(); }

    RVDRep* hitRep_allowsAllReps(GFPoint point, bool allowsAllReps) const;
    RVDRep* hitRep(GFPoint point) const { return hitRep_allowsAllReps(point, false); }

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXGlossaryVynCanvasViewController() = default;
    void impl_setUpGestureRecognizers();
    bool impl_yesForGesture(OBObject*) { return true; }
};
