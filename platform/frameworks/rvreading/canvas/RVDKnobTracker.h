#pragma once
// Moves one knob of a rep with a finger: begin, each move to a position in the
// rep's natural points (the rep decides what follows, as a text rep moves its
// selection's end), end. The rep and its knob are held while tracking.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;
class RVDKnob;
class RVDRep;

class RVDKnobTracker : public OBObject {
public:
    static Ref<RVDKnobTracker> makeWithRep_knob(RVDRep* rep, RVDKnob* knob);  // "initWithRep:knob:"

    RVDRep* rep() const noexcept { return _rep.get(); }     // "rep"
    RVDKnob* knob() const noexcept { return _knob.get(); }  // "knob"
    bool didDrag() const noexcept { return _didDrag; }
    void setDidDrag(bool dragged) { _didDrag = dragged; }   // "setDidDrag:"
    bool isMoving() const noexcept { return _moving; }
    void beginMovingKnob();                                 // "beginMovingKnob"
    void moveKnobToRepPosition(GFPoint position);           // "moveKnobToRepPosition:": ignored unless moving
    void endMovingKnob();                                   // "endMovingKnob"
    // Where standard knobs stand: the rep's natural bounds.
    GFRect currentBoundsForStandardKnobs() const;           // "currentBoundsForStandardKnobs"

    static void obRegister(OBRegistry&);

protected:
    RVDKnobTracker() = default;
    void setUp(RVDRep* rep, RVDKnob* knob);

private:
    Ref<RVDRep> _rep;
    Ref<RVDKnob> _knob;
    bool _didDrag = false, _moving = false;
};
