// The table-editing controls: the table's knobs, the number cell editor and the
// cell editor's input-type bar. They are installed only where tables are edited.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Gives the table's knobs spoken labels, hints and an element status, announces deletes made in
// the number cell editor, and labels the buttons of the cell editor's input bar. The registration
// function at the end builds three categories and keeps each resulting class in one of these
// pointers. The replaced methods pass their pointer to the super call, which is how the call
// continues below the category, so the pointers have to be set before such a method runs. What a
// knob says depends on the number read from it under "knobVariant".
OBClass* knobCategory = nullptr;
OBClass* numberCategory = nullptr;
OBClass* editorCategory = nullptr;

uint32_t variantOf(OBObject* self) { return rvaxUnsignedIntValueForKey(self, "knobVariant"); }

// Variant 1 puts its parent rep's knob label into the phrase: "table" gives "table selection
// handle". Without a parent rep an empty string goes into the format, and an unlisted variant gets
// an empty label.
std::string knobLabel(OBObject* self, OBSel) {
    switch (variantOf(self)) {
    case 1: {
        Ref<OBObject> rep = obSend<Ref<OBObject>>(self, obSel("rvaxParentRepForKnob"));
        const std::string repLabel = rep ? obSend<std::string>(rep.get(), obSel("rvaxKnobLabel")) : std::string();
        return obStringWithFormat(RVAccessibilityLocalizedString("knob.selection.changer"), repLabel);
    }
    case 5: return RVAccessibilityLocalizedString("knob.column.resize");
    case 9: return RVAccessibilityLocalizedString("knob.row.resize");
    default: return {};
    }
}

std::string knobHint(OBObject* self, OBSel) {
    switch (variantOf(self)) {
    case 1: return RVAccessibilityLocalizedString("knob.selection.changer.hint");
    case 5: return RVAccessibilityLocalizedString("knob.column.resize.hint");
    case 9: return RVAccessibilityLocalizedString("knob.row.resize.hint");
    default: return {};
    }
}

// Variants 2, 4 and 8 are refused before the super call, so nothing below can make them elements.
// The others take the answer from below, with true as the fallback.
bool knobIsElement(OBObject* self, OBSel sel) {
    const uint32_t v = variantOf(self);
    if (v == 2 || v == 4 || v == 8) return false;
    return RVAccessibilitySuperOr<bool>(true, knobCategory, self, sel);
}

void labelSegment(OBObject* self, const char* key, const char* label) {
    // A segment that cannot be read under its key is skipped, and the remaining ones still get
    // their labels.
    Ref<OBObject> segment = rvaxValueForKey(self, key).object();
    if (segment) obSend<void>(segment.get(), obSel("setAccessibilityLabel:"), RVAccessibilityLocalizedString(label));
}

void editorViewDidLoad(OBObject* self, OBSel sel) {
    // The editor's own loading runs first, so the segments and buttons it sets up are there to be
    // read.
    RVAccessibilitySuper<void>(editorCategory, self, sel);
    labelSegment(self, "mBackSegment", "expand.input.types");
    labelSegment(self, "mNumberSegment", "numbers.input");
    labelSegment(self, "mDateDurationSegment", "date.and.duration.input");
    labelSegment(self, "mTextSegment", "text.input");
    labelSegment(self, "mFormulaSegment", "equation.input");
    auto* bar = dynamic_cast<UXView*>(rvaxValueForKey(self, "mDoneCancelSubView").object().get());
    if (!bar) return;
    for (const Ref<UXView>& sub : bar->subviews()) {
        auto* button = dynamic_cast<UXButton*>(sub.get());
        if (!button) continue;
        // The buttons are told apart by the action they send to this controller, not by position
        // or title, so one aimed at another target stays unlabelled.
        const std::vector<std::string> actions = button->actionsForTarget_forControlEvent(self, 64);
        auto has = [&](const char* a) { return std::find(actions.begin(), actions.end(), a) != actions.end(); };
        if (has("done:")) obSend<void>(button, obSel("setAccessibilityLabel:"), RVAccessibilityLocalizedString("done.button"));
        else if (has("cancel:")) obSend<void>(button, obSel("setAccessibilityLabel:"), RVAccessibilityLocalizedString("cancel.button"));
    }
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVTTableEditingControlsAccessibility);

void obRegisterRVTTableEditingControlsAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition knob("RVTTableKnobAccessibility", "RVTTableKnob", "RVDKnobAccessibility");
    knob.method("accessibilityLabel", &knobLabel)
        .method("accessibilityHint", &knobHint)
        .method("isAccessibilityElement", &knobIsElement)
        .method("accessibilityTraits", +[](OBObject* self, OBSel sel) {
            // One bit is cleared and the other traits from below are kept.
            return RVAccessibilitySuperOr<uint64_t>(0, knobCategory, self, sel) & ~uint64_t(UXAccessibilityTraitAdjustable);
        });
    knobCategory = knob.categoryClass();

    RVAccessibilitySafeCategoryDefinition number("RVTNumberCellEditorAccessibility", "RVTNumberCellEditor");
    number.method("deleteBackward", +[](OBObject* self, OBSel sel) {
        // The delete comes before the notification, so listeners hear of it once the text has
        // changed.
        RVAccessibilitySuper<void>(numberCategory, self, sel);
        UXAccessibility::postNotification(RVAccessibilityValueChangedNotification, OBValue(RVAccessibilityValueChangedNotificationTypeDelete));
    });
    numberCategory = number.categoryClass();

    RVAccessibilitySafeCategoryDefinition editor("RVTVynCellEditorViewControllerAccessibility", "RVTVynCellEditorViewController");
    editor.method("viewDidLoad", &editorViewDidLoad);
    editorCategory = editor.categoryClass();
}
