#pragma once
// One knob of a rep as the screen reader reads it: named by its place on the
// rep, adjustable for the eight resize knobs, and stepped by swipes. It keeps
// the knob's tag, not the knob, so it outlives the engine replacing its knobs;
// the rep is held weakly (the rep's knob cache owns the element).
#include "app/accessibility/engine/RVAccessibilityElement.h"

#include <cstdint>

class RVDKnobAccessibilityElement : public RVAccessibilityElement {
public:
    // "initWithKnobTag:parentRep:"
    static Ref<RVDKnobAccessibilityElement> makeWithKnobTag_parentRep(uint64_t tag, OBObject* rep);

    Ref<OBObject> parentRep() const { return _rep.lock(); }          // "parentRep"
    void setParentRep(OBObject* rep) { _rep = Weak<OBObject>(rep); }  // "setParentRep:"
    uint64_t knobTag() const noexcept { return _tag; }                // "knobTag"
    void setKnobTag(uint64_t tag) { _tag = tag; }                     // "setKnobTag:"
    bool isEqualToKnob(OBObject* knob) const;                         // "isEqualToKnob:"
    Ref<OBObject> knob() const;                                       // "knob": the parent rep's knob of the tag
    // The step of a swipe: the knob is moved and the screen reader stays on the element.
    void adjust(bool increment);

    static void obRegister(OBRegistry&);

protected:
    RVDKnobAccessibilityElement() = default;

private:
    Weak<OBObject> _rep;
    uint64_t _tag = 0;
};
