/*
 * Represents several child objects as one accessibility element whose frame encloses them all. The
 * frame is worked out from the children on each request, so it follows their current positions.
 * For screen coordinates the parent is asked to convert the result, if it can.
 */
#include "app/accessibility/engine/RVAccessibilityGroupButtonElement.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVAccessibilityGroupButtonElement);

void RVAccessibilityGroupButtonElement::obRegister(OBRegistry& r) {
    r.def<RVAccessibilityGroupButtonElement, RVAccessibilityElement>("RVAccessibilityGroupButtonElement")
        .ivar("children", &RVAccessibilityGroupButtonElement::_children)
        .ivar("accessibilityDescription", &RVAccessibilityGroupButtonElement::_accessibilityDescription)
        .ivar("accessibilityHelp", &RVAccessibilityGroupButtonElement::_accessibilityHelp)
        .exposed("childRespondingToPress", &RVAccessibilityGroupButtonElement::childRespondingToPress)
        .exposed("setChildRespondingToPress:", &RVAccessibilityGroupButtonElement::setChildRespondingToPress)
        .exposed("_boundingFrame", &RVAccessibilityGroupButtonElement::boundingFrame)
        .exposed("boundingFrameInScreenCoordinates", &RVAccessibilityGroupButtonElement::boundingFrameInScreenCoordinates);
}

Ref<RVAccessibilityGroupButtonElement> RVAccessibilityGroupButtonElement::makeWithChildren(
    std::vector<Ref<OBObject>> children, OBObject* parent) {
    Ref<RVAccessibilityGroupButtonElement> group = adopt(new RVAccessibilityGroupButtonElement());
    // The group holds strong references to its children, whereas the parent goes through the
    // inherited setter.
    group->_children = std::move(children);
    group->setParent(parent);
    return group;
}

RVAccessibilityGroupButtonElement::~RVAccessibilityGroupButtonElement() = default;

GFRect RVAccessibilityGroupButtonElement::boundingFrame() const {
    // The null rectangle adds nothing to a union. Starting from a zero rectangle would stretch the
    // result to the origin.
    GFRect bounds = GFRectNull;
    // The frame is read by key, so children can be of different classes.
    for (const Ref<OBObject>& child : _children) bounds = GFRectUnion(bounds, rvaxGFRectValueForKey(child.get(), "frame"));
    return bounds;
}

GFRect RVAccessibilityGroupButtonElement::boundingFrameInScreenCoordinates() {
    Ref<OBObject> owner = parent();
    static const OBSel convert = obSel("rvaxFrameFromBounds:");
    const GFRect bounds = boundingFrame();
    // A missing parent, or one that does not answer the selector, yields the bounds unconverted.
    return owner && obRespondsToSelector(owner.get(), convert) ? obSend<GFRect>(owner.get(), convert, bounds) : bounds;
}
