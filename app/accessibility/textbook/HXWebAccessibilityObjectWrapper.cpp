// Web content shown inside a textbook speaks in the book's language.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBCanonicalLanguageIdentifier.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXApplication.h"

#include <string>

namespace {

OBClass* category = nullptr;

// The open book's view controller: the application delegate's book controller's existing view controller
// where the delegate keeps one, else the reader its book presenter shows.
Ref<OBObject> bookViewController(OBObject*, OBSel) {
    UXApplication* app = UXApplication::sharedApplication();
    Ref<OBObject> delegate = app ? rvaxValueForKey(app, "delegate").object() : nullptr;
    static const OBSel bookController = obSel("bookController");
    // The choice rests on whether the delegate has the method, not on what it returns. A missing
    // application or delegate also takes the presenter's route.
    if (!delegate || !obRespondsToSelector(delegate.get(), bookController)) return FLAccessibilityOpenAssetViewController();
    Ref<OBObject> books = rvaxValueForKey(delegate.get(), "bookController").object();
    // A delegate that keeps a book controller has the last word: when that controller has no view
    // controller, the result is null and the presenter is not asked.
    return books ? rvaxValueForKey(books.get(), "existingViewController").object() : nullptr;
}

std::string accessibilityLanguage(OBObject* self, OBSel sel) {
    Ref<OBObject> controller = obSend<Ref<OBObject>>(self, obSel("_hxaxBookViewController"));
    // The class is looked up by name, so when it is not registered the wrapper keeps its own
    // language.
    OBClass* bookView = obClassNamed("HXBookViewController");
    // The controller found may be some other screen; only a book's view controller is asked for a
    // description.
    if (controller && bookView && obIsKindOfClass(controller.get(), bookView)) {
        Ref<OBObject> description = rvaxValueForKey(controller.get(), "bookDescription").object();
        const OBValue language = description ? rvaxValueForKey(description.get(), "language") : OBValue();
        if (language.isString()) {
            // Book data may spell a language loosely: "en_us" becomes "en-US" and "DE" becomes
            // "de". If nothing is left after this, the original answer below is used.
            std::string canonical = OBCanonicalLanguageIdentifier(language.string());
            if (!canonical.empty()) return canonical;
        }
    }
    return RVAccessibilitySuperOr<std::string>({}, category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWebAccessibilityObjectWrapper);

void obRegisterHXWebAccessibilityObjectWrapper(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWebAccessibilityObjectWrapper", "WebAccessibilityObjectWrapper");
    d.method("_hxaxBookViewController", &bookViewController).method("accessibilityLanguage", &accessibilityLanguage);
    category = d.categoryClass();
}
