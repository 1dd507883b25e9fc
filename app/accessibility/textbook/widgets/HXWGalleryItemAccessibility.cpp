// A gallery item is described by its author's alternate text and its caption, once when they are the same.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSpeech.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

std::string alternateText(OBObject* self) {
    const OBValue descriptions = rvaxValueForKey(self, "accessibilityDescriptions");
    if (descriptions.isNull()) return {};
    if (!descriptions.isDictionary()) {
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("Failed to cast object <%@: %p> as class %@", std::string("OBValue"),
                                             static_cast<const void*>(nullptr), std::string("OBDictionary"));
        return {};
    }
    return hxaxCastAsSpokenText(descriptions["alternateText"]);
}

std::string description(OBObject* self, OBSel) {
    const std::string caption = hxaxWidgetStorageText(rvaxValueForKey(self, "captionStorage").object().get());
    return hxaxBoundedSpokenText(HXAXWidgetSpeech::joinedUnlessEqual(alternateText(self), caption));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWGalleryItemAccessibility);

void obRegisterHXWGalleryItemAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWGalleryItemAccessibility", "HXWGalleryItem");
    d.method("hxaxDescription", &description);
}
