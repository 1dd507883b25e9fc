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
    if (!_moving || !RVDIsFinitePoint(position)) return;
    _didDrag = true;
    _rep->knobDidMove_toPosition(_knob.get(), position);
}

void RVDKnobTracker::endMovingKnob() {
    if (!_moving) return;
    _moving = false;
    _rep->invalidateKnobs();
}

GFRect RVDKnobTracker::currentBoundsForStandardKnobs() const { return _rep->naturalBounds(); }

void RVDKnobTracker::obRegister(OBRegistry& r) {
    r.def<RVDKnobTracker, OBObject>("RVDKnobTracker")
        .classMethod("initWithRep:knob:", &RVDKnobTracker::makeWithRep_knob)
        .exposed("rep", &RVDKnobTracker::rep)
        .exposed("knob", &RVDKnobTracker::knob)
        .exposed("setDidDrag:", &RVDKnobTracker::setDidDrag)
        .exposed("beginMovingKnob", &RVDKnobTracker::beginMovingKnob)
        .exposed("moveKnobToRepPosition:", &RVDKnobTracker::moveKnobToRepPosition)
        .exposed("endMovingKnob", &RVDKnobTracker::endMovingKnob)
        .exposed("currentBoundsForStandardKnobs", &RVDKnobTracker::currentBoundsForStandardKnobs);
}
