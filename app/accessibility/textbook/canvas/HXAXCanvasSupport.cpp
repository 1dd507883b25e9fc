/*
 * Helpers shared by the canvas accessibility categories: checked casts, clamped text ranges,
 * optional questions to a canvas controller, page filtering of child elements and the choice of a
 * base category. They tolerate absent objects and classes, answering null, false, no value or a
 * fallback name, so callers must handle those answers.
 */
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"

#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBRuntime.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <algorithm>

// When the category is registered, its cast alone decides, even if the result is null. The plain
// class check is used only while the category does not exist.
OBObject* hxaxCastToCategoryOrTarget(std::string_view categoryName, std::string_view targetClassName, OBObject* object) {
    if (!object) return nullptr;
    if (obClassNamed(categoryName)) return rvaxTextCast(categoryName, object, false);
    OBClass* target = obClassNamed(targetClassName);
    return target && obIsKindOfClass(object, target) ? object : nullptr;
}

// Cuts a range to the storage's end. With an end of 10, {8, 5} becomes {8, 2}, {10, 3} becomes the
// empty {10, 0}, and {11, 0} gives no value. Testing the location first keeps the unsigned
// subtraction from wrapping, and location + length is never computed, so a huge length cannot
// overflow.
std::optional<OBRange> hxaxRangeInStorage(OBObject* storage, OBRange range) {
    if (!storage || range.location == OBNotFound) return std::nullopt;
    const uint64_t length = obSend<OBRange>(storage, obSel("rvaxRange")).end();
    if (range.location > length) return std::nullopt;
    return OBRange{range.location, std::min(range.length, length - range.location)};
}

// A null controller or one without the selector answers false, so optional methods need no check
// by the caller.
bool hxaxCanvasControllerSays(OBObject* icc, const char* selector) {
    const OBSel sel = obSel(selector);
    return icc && obRespondsToSelector(icc, sel) && obSend<bool>(icc, sel);
}

bool hxaxCanvasControllerSaysForRep(OBObject* icc, const char* selector, OBObject* rep) {
    const OBSel sel = obSel(selector);
    return icc && obRespondsToSelector(icc, sel) && obSend<bool>(icc, sel, rep);
}

// Without filtering the children come back unchanged. Otherwise only rep containers are judged:
// one is dropped if its rep is missing, fails the cast or is not visible on the page. Other
// elements are kept, and the order is preserved.
OBArray hxaxChildrenFilteredForPage(OBObject* icc, OBArray children) {
    if (!hxaxCanvasControllerSays(icc, "hxaxShouldFilterOutNonVisibleReps")) return children;
    OBClass* container = obClassNamed("RVDRepContainerAccessibilityElement");
    static const OBSel visible = obSel("hxaxIsVisibleOnPage");
    OBArray kept;
    kept.reserve(children.size());
    for (OBValue& child : children) {
        Ref<OBObject> element = child.object();
        if (element && container && obIsKindOfClass(element.get(), container)) {
            Ref<OBObject> rep = rvaxValueForKey(element.get(), "rep").object();
            OBObject* textbook = rep ? rvaxTextCast("HXRVDRepAccessibility", rep.get(), false) : nullptr;
            if (!textbook || !obRespondsToSelector(textbook, visible) || !obSend<bool>(textbook, visible)) continue;
        }
        kept.push_back(std::move(child));
    }
    return kept;
}

// The result is the frame of the scroll view around the rep's canvas, not of the rep itself; with
// no such scroll view there is no value.
std::optional<GFRect> hxaxVisibleBoundsOfRep(OBObject* rep) {
    Ref<OBObject> canvasView = rep ? obSend<Ref<OBObject>>(rep, obSel("rvaxCanvasView")) : nullptr;
    static const OBSel enclosing = obSel("rvaxEnclosingScrollView");
    Ref<OBObject> scroll = canvasView && obRespondsToSelector(canvasView.get(), enclosing) ? obSend<Ref<OBObject>>(canvasView.get(), enclosing) : nullptr;
    if (!scroll) return std::nullopt;
    return UXAccessibility::frame(scroll.get());
}

// Weak, so a program linked without the engine's canvas library still links; the address is then
// null and must be tested before the call.
void obRegisterLibrary_app_accessibility_engine_canvas(OBRegistry&) __attribute__((weak));

// Registers the engine library on demand if the wanted category is not there yet, then looks
// again. If it is still absent, the general base is named, so the caller always gets a name to
// build on.
std::string hxaxEngineBase(std::string_view wanted) {
    if (!RVAccessibilitySafeCategoryClassNamed(wanted) && obRegisterLibrary_app_accessibility_engine_canvas)
        obRegisterLibrary_app_accessibility_engine_canvas(OBRegistry::shared());
    return RVAccessibilitySafeCategoryClassNamed(wanted) ? std::string(wanted) : "RVAccessibilitySafeCategory";
}
