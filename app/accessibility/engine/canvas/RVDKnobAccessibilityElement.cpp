/*
 * Answers the screen reader about one knob by looking that knob up afresh for each question: the
 * stored tag is sent to the weakly held rep, and the knob that comes back supplies the label,
 * value, frame and adjustability. Once the rep is gone or has no knob for the tag, the answers
 * fall back to empty strings, an empty rectangle and "not an element". The rep also has its own
 * say, since print preview hides its knobs and a lock disables them. Increment and decrement share
 * one path, adjust, which moves the knob and then reports a layout change.
 */
#include "app/accessibility/engine/canvas/RVDKnobAccessibilityElement.h"

#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <limits>

OB_REGISTERS(RVDKnobAccessibilityElement);

namespace {

RVDKnobAccessibilityElement* asElement(OBObject* self) { return static_cast<RVDKnobAccessibilityElement*>(self); }

// A rep without an interactive canvas controller counts as not being in print preview, so its
// knobs stay eligible.
bool inPrintPreview(OBObject* rep) {
    Ref<OBObject> icc = rvaxAsk(rep, "rvaxInteractiveCanvasController");
    return icc && obSend<bool>(icc.get(), obSel("rvaxInPrintPreviewMode"));
}

// The tests run from the rep to the knob's place to its layer, and the first failure decides. The
// place is judged by the tag alone, so a tag whose place cannot be an element is turned down
// before the knob is looked up.
bool isElement(OBObject* self, OBSel) {
    Ref<OBObject> rep = asElement(self)->parentRep();
    if (!rep || inPrintPreview(rep.get())) return false;
    if (!rvaxKnobPlaceForTag(asElement(self)->knobTag()).canBeElement) return false;
    Ref<OBObject> knob = asElement(self)->knob();
    // The cast gives null both for a missing layer and for an object that is not a UXLayer, so
    // either one hides the element.
    auto* layer = dynamic_cast<UXLayer*>(rvaxAsk(knob.get(), "rvaxLayer").get());
    // Opacity has to exceed float epsilon, about 0.00000012: a fully transparent knob at 0 is
    // hidden, one at 0.01 is still read.
    return layer && layer->opacity() > std::numeric_limits<float>::epsilon();
}

bool knobIsAdjustable(OBObject* self) {
    Ref<OBObject> knob = asElement(self)->knob();
    return knob && obSend<bool>(knob.get(), obSel("rvaxIsAdjustable"));
}

// The lock is asked first and its trait is returned alone, so a resize knob on a locked rep is
// reported as not enabled and no longer as adjustable.
uint64_t traits(OBObject* self, OBSel) {
    Ref<OBObject> rep = asElement(self)->parentRep();
    if (rep && obSend<bool>(rep.get(), obSel("rvaxIsLocked"))) return UXAccessibilityTraitNotEnabled;
    return knobIsAdjustable(self) ? UXAccessibilityTraitAdjustable : UXAccessibilityTraitNone;
}

std::string knobString(OBObject* self, const char* selector) {
    Ref<OBObject> knob = asElement(self)->knob();
    return knob ? obSend<std::string>(knob.get(), obSel(selector)) : std::string();
}

GFRect frame(OBObject* self, OBSel) {
    Ref<OBObject> knob = asElement(self)->knob();
    return knob ? obSend<GFRect>(knob.get(), obSel("rvaxFrame")) : GFRect{};
}

}  // namespace

Ref<RVDKnobAccessibilityElement> RVDKnobAccessibilityElement::makeWithKnobTag_parentRep(uint64_t tag, OBObject* rep) {
    Ref<RVDKnobAccessibilityElement> element = adopt(new RVDKnobAccessibilityElement());
    element->setParent(rep);
    // Held weakly because the rep's knob cache owns the element; a strong reference back would
    // form a cycle. A null rep is accepted and makes knob() answer null later.
    element->_rep = Weak<OBObject>(rep);
    element->_tag = tag;
    return element;
}

// Compares tags and nothing else: a knob that replaced an earlier one under the same tag still
// matches, and so does a knob with that tag on another rep. Null never matches.
bool RVDKnobAccessibilityElement::isEqualToKnob(OBObject* knob) const {
    return knob && obSend<uint64_t>(knob, obSel("rvaxKnobTag")) == _tag;
}

Ref<OBObject> RVDKnobAccessibilityElement::knob() const {
    Ref<OBObject> rep = _rep.lock();
    return rep ? obSend<Ref<OBObject>>(rep.get(), obSel("rvaxKnobForTag:"), _tag) : nullptr;
}

// The knob itself works out the target from its current position, so repeated swipes build on one
// another. The target is a point in the rep, not a distance, and goes unchanged to the move call.
// The layout notification is posted even when no knob was found.
void RVDKnobAccessibilityElement::adjust(bool increment) {
    if (Ref<OBObject> k = knob()) {
        const GFPoint next = obSend<GFPoint>(k.get(), obSel("rvaxCalculatedNextPositionInRepForAdjustable:"), increment);
        obSend<void>(k.get(), obSel("rvaxMoveKnobToRepPositionInNaturalSpace:"), next);
    }
    RVAccessibilityPostLayoutChangedNotification(this);
}

void RVDKnobAccessibilityElement::obRegister(OBRegistry& r) {
    r.def<RVDKnobAccessibilityElement, RVAccessibilityElement>("RVDKnobAccessibilityElement")
        .factory({})
        .exposed("parentRep", &RVDKnobAccessibilityElement::parentRep)
        .exposed("setParentRep:", &RVDKnobAccessibilityElement::setParentRep)
        .exposed("knobTag", &RVDKnobAccessibilityElement::knobTag)
        .exposed("setKnobTag:", &RVDKnobAccessibilityElement::setKnobTag)
        .exposed("isEqualToKnob:", &RVDKnobAccessibilityElement::isEqualToKnob)
        .exposed("knob", &RVDKnobAccessibilityElement::knob)
        .classMethod("initWithKnobTag:parentRep:", &RVDKnobAccessibilityElement::makeWithKnobTag_parentRep)
        .classMethod("initWithAccessibilityParent:", +[](OBObject*) {
            // This initializer has no tag or rep to work with, so it reports the misuse and still
            // returns an object: tag 0 and no rep, which isElement turns down at its first test.
            rvaxCanvasReport("Use designated initializer!");
            return makeWithKnobTag_parentRep(0, nullptr);
        })
        .function("isAccessibilityElement", &isElement)
        .function("accessibilityLabel", +[](OBObject* self, OBSel) { return knobString(self, "rvaxLabel"); })
        .function("accessibilityValue", +[](OBObject* self, OBSel) { return knobString(self, "rvaxValue"); })
        .function("accessibilityHint", +[](OBObject* self, OBSel) {
            // The hint follows adjustability and does not look at the lock, so a locked knob keeps
            // its resize hint although its traits say it is not enabled.
            return knobIsAdjustable(self) ? RVAccessibilityLocalizedString("knob.sizing.hint.vyn") : std::string();
        })
        .function("accessibilityTraits", &traits)
        .function("accessibilityFrame", &frame)
        .function("_accessibilityUserTestingParent", +[](OBObject* self, OBSel) { return asElement(self)->parentRep(); })
        .function("_accessibilitySupportsActivateAction", +[](OBObject*, OBSel) { return false; })
        .function("accessibilityActivate", +[](OBObject*, OBSel) { return true; })
        .function("accessibilityIncrement", +[](OBObject* self, OBSel) { asElement(self)->adjust(true); })
        .function("accessibilityDecrement", +[](OBObject* self, OBSel) { asElement(self)->adjust(false); });
}
