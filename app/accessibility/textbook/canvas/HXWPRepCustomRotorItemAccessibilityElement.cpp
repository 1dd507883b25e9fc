/*
 * Implements a rotor item that stands for a range of a text rep and can follow the link in it. The
 * item stores only the range and its spoken texts and reaches everything else through its
 * container, the rep. Activation and the frame each start from parentRep, so they reflect the rep
 * as it is at that moment and fail quietly once it is gone. The factory calls setUp right after
 * construction, and a subclass can reuse setUp for its own factory.
 */
#include "app/accessibility/textbook/canvas/HXWPRepCustomRotorItemAccessibilityElement.h"

#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"

#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributes.h"

#include <functional>

OB_REGISTERS(HXWPRepCustomRotorItemAccessibilityElement);

namespace {
constexpr int32_t kHyperlinkFieldKind = 6;
}

Ref<HXWPRepCustomRotorItemAccessibilityElement> HXWPRepCustomRotorItemAccessibilityElement::makeWithParentRep_rangeInRep_label_hint(
    OBObject* rep, OBRange range, const std::string& label, const std::string& hint) {
    Ref<HXWPRepCustomRotorItemAccessibilityElement> item = adopt(new HXWPRepCustomRotorItemAccessibilityElement());
    item->setUp(rep, range, label, hint);
    return item;
}

void HXWPRepCustomRotorItemAccessibilityElement::setUp(OBObject* rep, OBRange range, const std::string& label, const std::string& hint) {
    UXAccessibilityAttributes::of(this)->container = rep;
    _rangeInRep = range;
    // Label and hint go through the registered setters, so they are kept where the accessibility
    // calls for this element read them.
    obSend<void>(this, obSel("setAccessibilityLabel:"), label);
    obSend<void>(this, obSel("setAccessibilityHint:"), hint);
}

OBObject* HXWPRepCustomRotorItemAccessibilityElement::parentRep() const {
    Ref<OBObject> container = UXAccessibility::container(const_cast<HXWPRepCustomRotorItemAccessibilityElement*>(this));
    // The container holds the rep weakly: the rep alive is what the item reads, never kept alive by it.
    return container ? rvaxTextCast("HXWPRepAccessibility", container.get()) : nullptr;
}

// Works from the rep to its storage, turns the item's range into a storage range and returns the
// first hyperlink field there. A missing rep, storage or range gives null.
Ref<OBObject> HXWPRepCustomRotorItemAccessibilityElement::linkField() const {
    // This reference keeps the rep alive through the calls below, which the weak container alone
    // would not do.
    Ref<OBObject> rep(parentRep());
    if (!rep) return nullptr;
    Ref<OBObject> storage = obSend<Ref<OBObject>>(rep.get(), obSel("rvaxStorage"));
    if (!storage) return nullptr;
    // The rep counts from its own text and the storage from the whole, so the range is translated
    // first. It is then checked against the storage, and no value means there is nothing to
    // enumerate.
    const std::optional<OBRange> range =
        hxaxRangeInStorage(storage.get(), obSend<OBRange>(rep.get(), obSel("rvaxStorageRangeWithRepRange:"), _rangeInRep));
    if (!range) return nullptr;
    Ref<OBObject> found;
    std::function<void(OBObject*, OBRange, bool*)> each = [&](OBObject* field, OBRange, bool* stop) {
        // A field of another class is passed over without setting stop, so the search goes on to
        // the next one.
        if (!rvaxTextCast("RVWPHyperlinkFieldAccessibility", field, false)) return;
        found = Ref<OBObject>(field);
        *stop = true;
    };
    obSend<void>(storage.get(), obSel("rvaxEnumerateSmartFieldsWithAttributeKind:inRange:usingBlock:"), kHyperlinkFieldKind, *range, each);
    return found;
}

// Returning false tells the caller that nothing was done and that a tap should follow. A link is
// followed only if both the field and the textbook's canvas controller are found.
bool HXWPRepCustomRotorItemAccessibilityElement::accessibilityActivate() {
    Ref<OBObject> rep(parentRep());
    Ref<OBObject> field = linkField();
    Ref<OBObject> icc = rep ? obSend<Ref<OBObject>>(rep.get(), obSel("rvaxInteractiveCanvasController")) : nullptr;
    OBObject* textbook = icc ? rvaxTextCast("HXInteractiveCanvasControllerAccessibility", icc.get()) : nullptr;
    if (!field || !textbook) {
        // The report is written only while validation checks are on, but the result is false
        // either way.
        if (RVAccessibilityShouldPerformValidationChecks()) RVAccessibilityReportAfterLaunch("Could not perform AX activate on link item, falling back to tap");
        return false;
    }
    obSend<void>(textbook, obSel("hxaxHandleHyperlink:hitRep:"), field.get(), rep.get());
    return true;
}

// Asked of the rep each time, so the frame follows layout changes, and it is the zero rectangle
// when the rep is gone.
GFRect HXWPRepCustomRotorItemAccessibilityElement::accessibilityFrame() const {
    OBObject* rep = parentRep();
    return rep ? obSend<GFRect>(rep, obSel("_accessibilityBoundsForRange:"), _rangeInRep) : GFRectZero;
}

void HXWPRepCustomRotorItemAccessibilityElement::obRegister(OBRegistry& r) {
    using C = HXWPRepCustomRotorItemAccessibilityElement;
    // Callers use these selector strings, so changing one here breaks them at run time and not at
    // compile time.
    r.def<C, UXAccessibilityElement>("HXWPRepCustomRotorItemAccessibilityElement")
        .exposed("parentRep", &C::parentRep)
        .exposed("linkField", &C::linkField)
        .function("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .exposed("accessibilityActivate", &C::accessibilityActivate)
        .exposed("accessibilityFrame", &C::accessibilityFrame)
        .function("_accessibilityRoleDescription", +[](OBObject* self, OBSel) {
            const std::string& role = static_cast<C*>(self)->roleDescription();
            return role.empty() ? std::string() : role;
        })
        .exposed("roleDescription", &C::roleDescription)
        .exposed("setRoleDescription:", &C::setRoleDescription)
        .exposed("rangeInRep", &C::rangeInRep)
        .exposed("setRangeInRep:", &C::setRangeInRep);
}
