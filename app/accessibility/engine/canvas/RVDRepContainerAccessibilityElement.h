#pragma once
// The element that groups one rep with its knobs in reading order around it
// (and, for a rep that is an element, the rep's own children). The rep owns it
// and is held weakly, so an element kept by the screen reader after its rep
// went answers no rep and the zero frame. Its children keep it weakly as their
// container, so they let go of it when it goes.
#include "app/accessibility/engine/RVAccessibilityElement.h"

class RVDRepContainerAccessibilityElement : public RVAccessibilityElement {
public:
    // "initWithRep:": the parent is the canvas's container view; a nil rep is reported and stays nil.
    static Ref<RVDRepContainerAccessibilityElement> makeWithRep(OBObject* rep);

    Ref<OBObject> rep() const { return _rep.lock(); }  // "rep"
    void setRep(OBObject* rep) { _rep = Weak<OBObject>(rep); }  // "setRep:"
    // The rep's selectable rep, else the rep.
    Ref<OBObject> selectableRep() const;

    static void obRegister(OBRegistry&);

protected:
    RVDRepContainerAccessibilityElement() = default;

private:
    Weak<OBObject> _rep;
};
