/*
 * Groups a rep with its knobs, and in some cases the rep's own children, into one ordered child
 * list that is built on request. The rep is held weakly, so the functions here lock it first and
 * have an answer ready for when it is gone. readyToLoadChildren tells whether a list can be built
 * at all, loadChildren builds it, and frame takes its rectangle from the selectable rep. Because
 * children are not cached, the list follows the selection state at the time of the call.
 */
#include "app/accessibility/engine/canvas/RVDRepContainerAccessibilityElement.h"

#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "app/accessibility/engine/canvas/RVDKnobAccessibilityElement.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBThread.h"

OB_REGISTERS(RVDRepContainerAccessibilityElement);

namespace {

OBArray loadChildren(OBObject* self, OBSel, OBArray collection) {
    auto* element = static_cast<RVDRepContainerAccessibilityElement*>(self);
    Ref<OBObject> rep = element->rep();
    // With the rep gone, the collection goes back as it came.
    if (!rep) return collection;
    std::vector<Ref<OBObject>> children{rep};
    if (obSend<bool>(rep.get(), obSel("rvaxShouldCreateKnobs"))) {
        // Whether knobs are wanted is asked of the rep itself, but the knobs come from its
        // selectable rep, which may be another object.
        Ref<OBObject> selectable = element->selectableRep();
        // places runs parallel to children: entry i is the grid place of child i, and the rep
        // opens both. The two must grow together; with nine knobs each holds ten entries.
        std::vector<RVDKnobGridPosition> places{RVDKnobGridRepPosition};
        for (const Ref<OBObject>& knob : obSend<std::vector<Ref<OBObject>>>(selectable.get(), obSel("rvaxKnobAccessibilityElements"))) {
            auto* k = dynamic_cast<RVDKnobAccessibilityElement*>(knob.get());
            // An object that is not a knob element still gets a place, the one for tag 0, so the
            // two vectors keep the same length.
            places.push_back(rvaxKnobGridPositionForTag(k ? k->knobTag() : 0));
            children.push_back(knob);
        }
        // Sorting has to come before the rep's own children are appended, since those have no
        // entry in places. They follow the grid in the order the rep lists them.
        rvaxSortByKnobGrid(children, std::move(places));
    }
    if (obSend<bool>(rep.get(), obSel("isAccessibilityElement")))
        for (const Ref<OBObject>& child : rvaxChildren(rep.get())) children.push_back(child);
    return rvaxAdoptChildren(self, children, std::move(collection), true);
}

// Needs a living rep, the main thread and a canvas. A missing canvas controller does not count
// against it; only one that says it is tearing down does.
bool readyToLoadChildren(OBObject* self, OBSel) {
    Ref<OBObject> rep = static_cast<RVDRepContainerAccessibilityElement*>(self)->rep();
    if (!rep || !OBThread::isMainThread()) return false;
    Ref<OBObject> icc = rvaxAsk(rep.get(), "rvaxInteractiveCanvasController");
    if (icc && obSend<bool>(icc.get(), obSel("rvaxIsTearingDown"))) return false;
    return rvaxAsk(rep.get(), "rvaxCanvas") != nullptr;
}

GFRect frame(OBObject* self, OBSel) {
    Ref<OBObject> rep = static_cast<RVDRepContainerAccessibilityElement*>(self)->selectableRep();
    return rep ? obSend<GFRect>(rep.get(), obSel("accessibilityFrame")) : GFRect{};
}

}  // namespace

Ref<RVDRepContainerAccessibilityElement> RVDRepContainerAccessibilityElement::makeWithRep(OBObject* rep) {
    Ref<RVDRepContainerAccessibilityElement> element = adopt(new RVDRepContainerAccessibilityElement());
    if (!rep) {
        rvaxCanvasReport("Cannot create a rep container with a nil rep!");
        return element;
    }
    Ref<OBObject> canvas = rvaxAsk(rep, "rvaxCanvas");
    // The parent is worked out only here. setRep: replaces the weak reference and leaves the
    // parent as it was.
    element->setParent(rvaxAsk(canvas.get(), "rvaxCanvasContainerView").get());
    element->_rep = Weak<OBObject>(rep);
    return element;
}

Ref<OBObject> RVDRepContainerAccessibilityElement::selectableRep() const {
    Ref<OBObject> rep = _rep.lock();
    if (!rep) return nullptr;
    Ref<OBObject> selecting = rvaxAsk(rep.get(), "rvaxRepForSelecting");
    return selecting ? selecting : rep;
}

// The standard sort is switched off because loadChildren has already put the children in grid
// order, which another sort could undo.
void RVDRepContainerAccessibilityElement::obRegister(OBRegistry& r) {
    r.def<RVDRepContainerAccessibilityElement, RVAccessibilityElement>("RVDRepContainerAccessibilityElement")
        .factory({})
        .adopts("RVAccessibilityContainer")
        .exposed("rep", &RVDRepContainerAccessibilityElement::rep)
        .exposed("setRep:", &RVDRepContainerAccessibilityElement::setRep)
        .exposed("_selectableRep", &RVDRepContainerAccessibilityElement::selectableRep)
        .classMethod("initWithRep:", &RVDRepContainerAccessibilityElement::makeWithRep)
        .function("isAccessibilityElement", +[](OBObject*, OBSel) { return false; })
        .function("accessibilityElements", +[](OBObject* self, OBSel) { return rvaxChildren(self); })
        .function("accessibilityElementCount", &rvaxElementCountOfElements)
        .function("accessibilityElementAtIndex:", &rvaxElementOfElementsAtIndex)
        .function("indexOfAccessibilityElement:", &rvaxIndexInElementsOfElement)
        .function("accessibilityFrame", &frame)
        .function("rvaxShouldCacheChildren", +[](OBObject*, OBSel) { return false; })
        .function("rvaxIsReadyToLoadChildren", &readyToLoadChildren)
        .function("rvaxLoadChildrenIntoCollection:", &loadChildren)
        .function("rvaxChildWillBeRemoved:", &rvaxChildWillBeRemoved)
        .function("rvaxDidInvalidateChildren", +[](OBObject*, OBSel) { RVAccessibilityPostLayoutChangedNotification(); })
        .function("rvaxShouldSortChildrenUsingStandardAlgorithm", +[](OBObject*, OBSel) { return false; });
}
