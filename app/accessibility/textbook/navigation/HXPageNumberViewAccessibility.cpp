// A thumbnail's page number speaks as "page 12".
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXLabel.h"

#include <string>

namespace {

OBClass* category = nullptr;
// The view's form that shows the page out of the page count.
constexpr int32_t kPageOfCountMode = 1;

// Sets the label's spoken text and leaves its visible text alone: "12" is spoken as "page 12". The
// text is shortened to a bounded length and passed as an argument of the format, so a percent sign
// in it is read out and not interpreted.
void labelWith(OBObject* self, const std::string& text) {
    Ref<OBObject> label = rvaxValueForKey(self, "label").object();
    if (label)
        obSend<void>(label.get(), obSel("setAccessibilityLabel:"),
                     obStringWithFormat(RVAccessibilityLocalizedString("page.number"), hxaxBoundedSpokenText(text)));
}

void setPageNumberText(OBObject* self, OBSel sel, const std::string& text) {
    // The reference type is spelled out because deduction would make the argument a std::string by
    // value, unlike the method's own signature.
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void, const std::string&>(category, self, sel, text);
    labelWith(self, text);
}

// The original call composes the visible text, so the label is read only after it. In other modes
// this returns early, and the spoken text stays as setPageNumberText left it.
void updatePageString(OBObject* self, OBSel sel) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel);
    if (rvaxIntValueForKey(self, "mode") != kPageOfCountMode) return;
    auto* label = dynamic_cast<UXLabel*>(rvaxValueForKey(self, "label").object().get());
    if (label) labelWith(self, label->text());
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXPageNumberViewAccessibility);

void obRegisterHXPageNumberViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXPageNumberViewAccessibility", "HXPageNumberView");
    d.method("setPageNumberText:", &setPageNumberText).method("p_updatePageString", &updatePageString);
    // Both overrides reach the original methods through this class, so it is set as part of
    // registration.
    category = d.categoryClass();
}
