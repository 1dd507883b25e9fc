// An interactive image's previous and next buttons, which step from callout to callout.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

// Finds out which of the panel's two buttons is asking and answers with that button's label or
// hint. Both delegate methods go through answer(), which has which() compare the asking button
// with the reps under the panel's own keys and then picks one of two text keys. Nothing is cached,
// so the keys are read again on every request.
enum class Which { Next, Previous, Other };

// The match is by object identity, not by tag or title. Null is turned away first and counts as
// Other. The previous button's key is read only when the next button did not match.
Which which(OBObject* self, OBObject* button) {
    if (!button) return Which::Other;
    auto is = [&](std::string_view key) {
        Ref<OBObject> rep = hxaxCategoryForKey(self, key, "HXWButtonControlRepAccessibility", "HXWButtonControlRep");
        return rep && rep.get() == button;
    };
    return is("_nextButtonRep") ? Which::Next : is("_previousButtonRep") ? Which::Previous : Which::Other;
}

// Other leaves the switch and gets an empty string, with a report naming the button only when
// validation checks are on. A button found under _previousButtonRep gets the text for the previous
// key and no report.
std::string answer(OBObject* self, OBObject* button, const char* next, const char* previous, const char* report) {
    switch (which(self, button)) {
    case Which::Next: return hxaxWidgetText(next);
    case Which::Previous: return hxaxWidgetText(previous);
    case Which::Other: break;
    }
    if (RVAccessibilityShouldPerformValidationChecks()) RVAccessibilityReportAfterLaunch(report, static_cast<const OBObject*>(button));
    return {};
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWInteractiveImageRadioPanelRepAccessibility);
void obRegisterHXWControlContainerRepAccessibility(OBRegistry&);
void obRegisterHXWButtonControlRepAccessibility(OBRegistry&);

void obRegisterHXWInteractiveImageRadioPanelRepAccessibility(OBRegistry& r) {
    // Both run before the definition below, which names the container category as its base and
    // adopts the button category's delegate protocol.
    obRegisterHXWControlContainerRepAccessibility(r);
    obRegisterHXWButtonControlRepAccessibility(r);
    RVAccessibilitySafeCategoryDefinition d("HXWInteractiveImageRadioPanelRepAccessibility", "HXWInteractiveImageRadioPanelRep",
                                            "HXWControlContainerRepAccessibility");
    d.method("hxaxLabelForButtonControlRep:", +[](OBObject* self, OBSel, OBObject* button) {
         return answer(self, button, "interactive.image.navigation.next", "interactive.image.navigation.previous",
                       "A label for this button control rep was not provided: %@");
     })
        .method("hxaxHintForButtonControlRep:", +[](OBObject* self, OBSel, OBObject* button) {
            return answer(self, button, "interactive.image.navigation.next.hint.vyn", "interactive.image.navigation.previous.hint.vyn",
                          "A hint for this button control rep was not provided: %@");
        })
        .adopts("HXWButtonControlRepAccessibilityDelegate");
}
