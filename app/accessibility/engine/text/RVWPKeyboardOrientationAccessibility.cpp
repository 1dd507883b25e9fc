// The custom number and text keyboards' keys that show only a picture speak
// their names, and a change of the keyboard's context moves the screen
// reader's attention to the new first responder.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <initializer_list>
#include <utility>

namespace {

// The handlers below are captureless lambdas turned into plain function pointers, so the class
// they hand to RVAccessibilitySuper has to live at namespace scope.
OBClass* orientationCategory = nullptr;
OBClass* numberCategory = nullptr;

using Labels = std::initializer_list<std::pair<const char*, const char*>>;

// Each pair is a field name and a string key: the field is read from the keyboard by name and the
// object found there gets the localized label.
void label(OBObject* self, Labels labels) {
    for (const auto& [key, text] : labels) rvaxKitSetLocalizedLabel(rvaxValueForKey(self, key).object().get(), text);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPKeyboardOrientationAccessibility);

void obRegisterRVWPKeyboardOrientationAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition orientation("RVWPKeyboardOrientationAccessibility", "RVWPKeyboardOrientation");
    orientation
        .method("viewDidLoad", +[](OBObject* self, OBSel sel) {
            // The keyboard's own viewDidLoad runs first, so whatever it sets up is in place before
            // the button fields are read.
            RVAccessibilitySuper(orientationCategory, self, sel);
            // The move-down button takes the "return.button" string, so its field name is no guide
            // to what is spoken.
            label(self, {{"mDeleteButton", "delete.button"}, {"mMoveRightButton", "move.right.button"}, {"mMoveDownButton", "return.button"}});
        })
        .method("contextChanged", +[](OBObject* self, OBSel sel) {
            // Posted after the keyboard's own handling, so a listener that reacts at once finds
            // the new context.
            RVAccessibilitySuper(orientationCategory, self, sel);
            UXAccessibility::postNotification(UXAccessibilityFirstResponderChangedNotification);
        });
    orientationCategory = orientation.categoryClass();
    RVAccessibilitySafeCategoryDefinition number("RVWPNumberKeyboardOrientationAccessibility", "RVWPNumberKeyboardOrientation");
    number.method("viewDidLoad", +[](OBObject* self, OBSel sel) {
        RVAccessibilitySuper(numberCategory, self, sel);
        label(self, {{"mStarsButton", "stars.rating.button"}, {"mNegativeButton", "plus.or.minus.button"}, {"mBooleanButton", "checkbox.creator.button"}});
    });
    // Each category keeps its own class, because a super call made with the other one would start
    // from the wrong place.
    numberCategory = number.categoryClass();
}
