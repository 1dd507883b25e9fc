// The container of an open book: the screen is read again when it appears,
// speak-screen reads one web content wrapper, and escape closes the book.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderGuards.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

OBClass* category = nullptr;

void viewDidAppear(OBObject* self, OBSel sel, bool animated) {
    VXAccessibilitySuper(category, self, sel, animated);
    UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
}

// Every page's web content wrapper would read the same book again: only the first stays.
OBArray speakThisElementsAndStrings(OBObject* self, OBSel sel) {
    OBArray all = VXAccessibilitySuperOr<OBArray>({}, category, self, sel);
    const OBClass* wrapper = OBRegistry::shared().classNamed("WebAccessibilityObjectWrapper");
    OBArray kept;
    bool wrapperKept = false;
    for (OBValue& item : all) {
        Ref<OBObject> object = item.object();
        const bool isWrapper = object && wrapper && obIsKindOfClass(object.get(), wrapper);
        if (isWrapper && wrapperKept) continue;
        wrapperKept = wrapperKept || isWrapper;
        kept.push_back(std::move(item));
    }
    return kept;
}

// The reader, as the container answers it to those it presents for.
Ref<OBObject> assetViewController(OBObject* self, OBSel) {
    return flaxCastAsClass(obClassOf<UXViewController>(),
                           vxaxValueForKey(self, "assetPresenterAssetViewController").object().get());
}

bool performEscape(OBObject* self, OBSel) {
    flaxPerformSafely([self] {
        Ref<OBObject> asset = obSend<Ref<OBObject>>(self, obSel("_rvaxAssetViewController"));
        obSend<bool>(self, obSel("assetViewController:requestClose:"), asset.get(), true);
    });
    return true;
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLAssetPresentingViewControllerAccessibility);

void obRegisterFLAssetPresentingViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLAssetPresentingViewControllerAccessibility", "FLAssetPresentingViewController");
    d.method("viewDidAppear:", &viewDidAppear)
        .method("_accessibilitySpeakThisElementsAndStrings", &speakThisElementsAndStrings)
        .method("accessibilityPerformEscape", &performEscape)
        .method("_rvaxAssetViewController", &assetViewController);
    category = d.categoryClass();
}
