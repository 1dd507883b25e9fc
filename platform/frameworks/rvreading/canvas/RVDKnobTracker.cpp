/*
 * Turns a finger's drag into calls on the rep: moves are passed on only between beginMovingKnob
 * and endMovingKnob. The tracker never writes the knob's position itself; it hands the knob and
 * the new point to the rep. Both ways of setting up a tracker refuse a knob whose rep() is not the
 * given rep.
 */
#include "RVDKnobTracker.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDKnob.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"

OB_REGISTERS(RVDKnobTracker);

Ref<RVDKnobTracker> RVDKnobTracker::makeWithRep_knob(RVDRep* rep, RVDKnob* knob) {
    if (!rep || !knob || knob->rep() != rep) return nullptr;
    Ref<RVDKnobTracker> t = adopt(new RVDKnobTracker());
    t->setUp(rep, knob);
    return t;
}

void RVDKnobTracker::setUp(RVDRep* rep, RVDKnob* knob) {
    _rep = Ref<RVDRep>(rep);
    _knob = Ref<RVDKnob>(knob);
}

void RVDKnobTracker::beginMovingKnob() { _moving = true; }

void RVDKnobTracker::moveKnobToRepPosition(GFPoint position) {
    if (!_moving || !_rep || !RVDIsFinitePoint(position)) return;
    // Set by the first accepted move and not reset by begin or end, so after the end it still
    // tells a drag from a touch that never moved.
    _didDrag = true;
    _rep->knobDidMove_toPosition(_knob.get(), position);
}

void RVDKnobTracker::endMovingKnob() {
    if (!_moving) return;
    // Cleared before the rep is called, so a move or a second end arriving during that call is
    // ignored.
    _moving = false;
    if (_rep) _rep->invalidateKnobs();
}

// A tracker without a rep gives an empty rect.
GFRect RVDKnobTracker::currentBoundsForStandardKnobs() const { return _rep ? _rep->naturalBounds() : GFRect{}; }

void RVDKnobTracker::obRegister(OBRegistry& r) {
    // The factory's tracker has neither rep nor knob until the init function below runs, which is
    // why the methods check _rep.
    r.def<RVDKnobTracker, OBObject>("RVDKnobTracker")
        .factory([] { return Ref<OBObject>(adopt(new RVDKnobTracker())); })
        .classMethod("initWithRep:knob:", &RVDKnobTracker::makeWithRep_knob)
        // The same set-up on a tracker made by name: none unless the knob is the rep's.
        .function("initWithRep:knob:", +[](OBObject* self, OBSel, OBObject* rep, OBObject* knob) -> Ref<OBObject> {
            // A null argument and one of the wrong class both come out of the cast as null, so one
            // test refuses either.
            auto* r = dynamic_cast<RVDRep*>(rep);
            auto* k = dynamic_cast<RVDKnob*>(knob);
            if (!r || !k || k->rep() != r) return nullptr;
            static_cast<RVDKnobTracker*>(self)->setUp(r, k);
            return Ref<OBObject>(self);
        })
        .exposed("rep", &RVDKnobTracker::rep)
        .exposed("knob", &RVDKnobTracker::knob)
        .exposed("setDidDrag:", &RVDKnobTracker::setDidDrag)
        .exposed("beginMovingKnob", &RVDKnobTracker::beginMovingKnob)
        .exposed("moveKnobToRepPosition:", &RVDKnobTracker::moveKnobToRepPosition)
        .exposed("endMovingKnob", &RVDKnobTracker::endMovingKnob)
        .exposed("currentBoundsForStandardKnobs", &RVDKnobTracker::currentBoundsForStandardKnobs);
}
