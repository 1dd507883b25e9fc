/*
 * Gives the text categories their common plumbing: engine calls run inside a guarded block,
 * objects are cast by category name, and messages go to the first selector an object answers.
 * Reads of a rep mostly pass through rvaxTextSendEither, which tries the rvax selector before the
 * engine's own. A null object or an unanswered selector ends in an empty value there, so the small
 * readers need no tests of their own.
 */
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"

#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/platform/UXView+RVAccessibility.h"
#include "platform/ui/UXView.h"

// The canvas categories' library, when the program links it (a weak reference: no link of ours). Its
// registration runs once whoever calls it first, so calling it here puts the canvas bases before ours
// whatever the program's link order.
void obRegisterLibrary_app_accessibility_engine_canvas(OBRegistry&) __attribute__((weak));

// The class is looked up again after the registration call, since that call may be what creates
// it. The weak symbol's address is null when the canvas library is not linked, so it is tested
// before it is called.
std::string rvaxTextBaseCategoryName(std::string_view wanted) {
    if (!RVAccessibilitySafeCategoryClassNamed(wanted) && obRegisterLibrary_app_accessibility_engine_canvas)
        obRegisterLibrary_app_accessibility_engine_canvas(OBRegistry::shared());
    return RVAccessibilitySafeCategoryClassNamed(wanted) ? std::string(wanted) : "RVAccessibilitySafeCategory";
}

// The flag is set after the block returns, so an exception partway leaves it false. The guard's
// own return value answers a different question: whether to abort.
bool rvaxTextGuarded(const std::function<void()>& block) {
    bool finished = false;
    if (__RVAccessibilityPerformSafeBlock([&] {
            block();
            finished = true;
        }))
        RVAccessibilityAbort();
    return finished;
}

OBObject* rvaxTextCast(std::string_view categoryName, OBObject* object, bool validate) {
    if (!object) return nullptr;
    bool abort = false;
    OBObject* cast = __RVAccessibilityCastAsSafeCategory(RVAccessibilitySafeCategoryClassNamed(categoryName), object,
                                                         validate, &abort);
    if (abort) RVAccessibilityAbort();
    return cast;
}

OBValue rvaxTextSendEither(OBObject* object, std::string_view first, std::string_view second, const OBArray& args) {
    if (!object) return {};
    for (std::string_view name : {first, second}) {
        // An empty name is skipped, so a caller can offer a single selector. When both are
        // answered, the first wins.
        if (name.empty()) continue;
        const OBSel selector = obSel(name);
        if (obRespondsToSelector(object, selector)) return obSendBoxed(object, selector, args);
    }
    return {};
}

// The rectangle passes through three receivers in order: the rep turns natural into unscaled
// canvas coordinates, the controller turns those into view bounds, and the view places them on
// screen.
GFRect rvaxTextNaturalRectOnScreen(OBObject* rep, GFRect natural) {
    Ref<OBObject> icc = rep ? obSend<Ref<OBObject>>(rep, obSel("rvaxInteractiveCanvasController")) : nullptr;
    Ref<OBObject> view = icc ? rvaxTextSendEither(icc.get(), "rvaxCanvasView", "canvasView").object() : nullptr;
    auto* canvasView = dynamic_cast<UXView*>(view.get());
    if (!canvasView) return GFRectZero;
    const GFRect unscaled =
        rvaxTextSendEither(rep, "rvaxConvertNaturalRectToUnscaledCanvas:", "convertNaturalRectToUnscaledCanvas:", {obBox(natural)}).structAs<GFRect>();
    const GFRect bounds =
        rvaxTextSendEither(icc.get(), "rvaxConvertUnscaledToBoundsRect:", "convertUnscaledToBoundsRect:", {obBox(unscaled)}).structAs<GFRect>();
    return rvaxViewFrameFromBounds(canvasView, bounds);
}

Ref<OBObject> rvaxTextParentRep(OBObject* rep) {
    return rvaxTextSendEither(rep, "rvaxParentRep", "parentRep").object();
}

bool rvaxTextIsSelected(OBObject* rep) { return rvaxTextSendEither(rep, "rvaxIsSelected", "isSelected").boolValue(); }

Ref<OBObject> rvaxTextRepForSelecting(OBObject* rep) {
    return rvaxTextSendEither(rep, "rvaxRepForSelecting", "repForSelecting").object();
}

Ref<OBObject> rvaxTextEngineCanvasController(OBObject* rep) {
    Ref<OBObject> canvas = rep ? rvaxValueForKey(rep, "canvas").object() : nullptr;
    return canvas ? rvaxValueForKey(canvas.get(), "canvasController").object() : nullptr;
}

std::string rvaxTextJoinedWithComma(const std::string& first, const std::string& second) {
    return __RVAccessibilityStringForVariables(
        true, {OBValue(first), OBValue(second), OBValue(__RVAccessibilityStringForVariablesSentinel)});
}

// Characters are counted by their lead bytes, and the cut falls on the lead byte of the first
// character over the limit. With 1025 two-byte characters, the last one starts at index 2048 when
// the count is 1024, so 2048 bytes remain. Exactly 1024 characters come back whole.
std::string rvaxTextBounded(std::string text) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // a continuation byte
        if (characters++ == RVWPSpokenTextLimit) {
            text.resize(i);
            break;
        }
    }
    return text;
}
