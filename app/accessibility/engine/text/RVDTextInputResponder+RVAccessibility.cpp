// What speaking a selection asks of the responder that takes the keyboard while
// text is edited: whether its ancestors decide the speak actions, the text rep
// being edited, the engine's decorations to hide while the spoken text is
// highlighted, and the box of a range on the canvas. Active from program start.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVDTextInputResponder.h"

namespace {

bool isKindOfClassNamed(OBObject* object, const char* name) {
    OBClass* cls = obClassNamed(name);
    return object && cls && obIsKindOfClass(object, cls);
}

Ref<OBObject> editingTextRep(OBObject* self, OBSel) {
    Ref<OBObject> editor = rvaxValueForKey(self, "editor").object();
    if (!isKindOfClassNamed(editor.get(), "RVWPEditingController")) return nullptr;
    const OBValue reps = rvaxValueForKey(editor.get(), "editingReps");
    if (!reps.isArray()) {
        if (!reps.isNull() && RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("The editor's editing reps are not a set");
        return nullptr;
    }
    for (const OBValue& rep : reps.array())
        if (Ref<OBObject> r = rep.object(); isKindOfClassNamed(r.get(), "RVWPRep")) return r;
    return nullptr;
}

// The engine's selection highlight, overlays and knob layers: hidden while the platform draws its own.
OBValue speakTextSelectionViews(OBObject* self, OBSel) {
    Ref<OBObject> rep = editingTextRep(self, {});
    if (!rep) return {};
    OBArray views;
    if (Ref<OBObject> highlight = rvaxValueForKey(rep.get(), "_selectionHighlightLayer").object()) views.emplace_back(highlight);
    const OBValue overlays = rvaxValueForKey(rep.get(), "overlayLayers"), knobs = rvaxValueForKey(rep.get(), "knobs");
    for (const OBValue& layer : overlays.array())
        if (layer.object()) views.push_back(layer);
    for (const OBValue& knob : knobs.array())
        if (Ref<OBObject> k = knob.object())
            if (Ref<OBObject> layer = rvaxValueForKey(k.get(), "layer").object()) views.emplace_back(layer);
    return OBValue(std::move(views));
}

// In the canvas view's bounds; the zero rectangle for another kind of range or while nothing is edited.
GFRect speakRectForRange(OBObject* self, OBSel, Ref<OBObject> range) {
    GFRect r = GFRectZero;
    Ref<OBObject> rep = editingTextRep(self, {});
    OBClass* selectionClass = obClassNamed("RVWPSelection");
    if (!rep || !selectionClass || !isKindOfClassNamed(range.get(), "RVDTextRange")) return r;
    Ref<OBObject> icc = rvaxTextEngineCanvasController(rep.get());
    const OBRange spoken = rvaxRangeValueForKey(range.get(), "range");
    rvaxTextGuarded([&] {
        Ref<OBObject> selection = obSendBoxed(selectionClass, obSel("initWithRange:"), {obBox(spoken)}).object();
        // Boxed sends: the engine's members take its own classes and structures.
        const OBValue natural = obSendBoxed(rep.get(), obSel("rectForSelection:"), {OBValue(selection)});
        const OBValue unscaled = obSendBoxed(rep.get(), obSel("convertNaturalRectToUnscaledCanvas:"), {natural});
        r = (icc ? obSendBoxed(icc.get(), obSel("convertUnscaledToBoundsRect:"), {unscaled}) : unscaled).structAs<GFRect>();
    });
    return r;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDTextInputResponderRVAccessibility);

void obRegisterRVDTextInputResponderRVAccessibility(OBRegistry& r) {
    r.extend<RVDTextInputResponder>()
        .function("p_accessibilityShouldCheckAncestorCanPerformAction:withSender:",
                  +[](OBObject*, OBSel, OBSel action, OBObject*) {
                      static const OBSel speak = obSel("_accessibilitySpeak:"), pause = obSel("_accessibilityPauseSpeaking:");
                      return action == speak || action == pause;
                  })
        .function("_rvaxEditingTextRep", &editingTextRep)
        .function("_accessibilitySpeakSelectionTextInputResponder", +[](OBObject* self, OBSel) { return Ref<OBObject>(self); })
        .function("_accessibilitySpeakTextSelectionViews", &speakTextSelectionViews)
        .function("_accessibilitySpeakRectForRange:", &speakRectForRange);
}
