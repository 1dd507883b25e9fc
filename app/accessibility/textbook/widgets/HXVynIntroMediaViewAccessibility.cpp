// The intro's view passes the escape gesture to its controller, which moves on from the intro.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBRuntime.h"

namespace {

// Only the address matters: it is the key of the association, so the getter, the setter and the
// escape must all use this one variable.
const char kDelegate = 0;

bool performEscape(OBObject* self, OBSel) {
    // The association does not retain the delegate, so this is null once the delegate has gone;
    // the Ref keeps a living one alive through the send below.
    Ref<OBObject> delegate = __RVAccessibilityGetAssociatedObject(self, &kDelegate);
    static const OBSel escaped = obSel("hxaxIntroMediaViewDidPerformEscapeGesture");
    if (!delegate || !obRespondsToSelector(delegate.get(), escaped)) {
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("No delegate set for the intro media view controller. User won't be able to escape properly.");
        // False reports the gesture as not handled. The message above is for validation runs only,
        // but the refusal happens either way.
        return false;
    }
    obSend<void>(delegate.get(), escaped);
    return true;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXVynIntroMediaViewAccessibility);

void obRegisterHXVynIntroMediaViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXVynIntroMediaViewAccessibility", "HXVynIntroMediaView")
        .method("hxaxDelegate", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedObject(self, &kDelegate); })
        // Not held: the controller owns the view.
        .method("hxaxSetDelegate:",
                +[](OBObject* self, OBSel, OBObject* delegate) { __RVAccessibilitySetAssociatedNonRetainedObject(self, &kDelegate, delegate); })
        .method("accessibilityPerformEscape", &performEscape);
}
