// The kit's stepper is one adjustable element: named by itself or by the text
// of the table row around it, valued by its value label, and stepped with the
// touches its up and down buttons would get. The root object answers the four
// button messages with nothing, so any object takes them.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

OBClass* category = nullptr;

std::string label(OBObject* self, OBSel sel) {
    std::string own = RVAccessibilitySuperOr<std::string>({}, category, self, sel);
    if (!own.empty()) return own;
    for (const UXView* v = dynamic_cast<UXView*>(self); v; v = v->superview())
        if (auto* cell = dynamic_cast<const UXTableViewCell*>(v)) return cell->textLabel() ? cell->textLabel()->text() : std::string();
    return {};
}

void press(OBObject* self, const char* down, const char* upInside) {
    obSend<void>(self, obSel(down), static_cast<OBObject*>(nullptr));
    obSend<void>(self, obSel(upInside), static_cast<OBObject*>(nullptr));
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVKAlarmClockStepperAccessibility);

void obRegisterRVKAlarmClockStepperAccessibility(OBRegistry&) {
    OBClass* root = obClassOf<OBObject>();
    // A class that answers one already keeps its own answer.
    const auto nothing = +[](OBObject*, OBSel, OBObject*) {};
    root->addMethod(obSel("handleUpButtonTouchDownEvent:"), obImpFromFunction(nothing));
    root->addMethod(obSel("handleUpButtonTouchUpInsideEvent:"), obImpFromFunction(nothing));
    root->addMethod(obSel("handleDownButtonTouchDownEvent:"), obImpFromFunction(nothing));
    root->addMethod(obSel("handleDownButtonTouchUpInsideEvent:"), obImpFromFunction(nothing));

    RVAccessibilitySafeCategoryDefinition d("RVKAlarmClockStepperAccessibility", "RVKAlarmClockStepper");
    d.method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityTraits", +[](OBObject*, OBSel) { return uint64_t(UXAccessibilityTraitAdjustable); })
        .method("accessibilityLabel", &label)
        .method("accessibilityValue", +[](OBObject* self, OBSel) {
            auto* value = dynamic_cast<UXLabel*>(rvaxValueForKey(self, "mValueLabel").object().get());
            return value ? value->text() : std::string();
        })
        .method("accessibilityIncrement",
                +[](OBObject* self, OBSel) { press(self, "handleUpButtonTouchDownEvent:", "handleUpButtonTouchUpInsideEvent:"); })
        .method("accessibilityDecrement",
                +[](OBObject* self, OBSel) { press(self, "handleDownButtonTouchDownEvent:", "handleDownButtonTouchUpInsideEvent:"); });
    category = d.categoryClass();
}
