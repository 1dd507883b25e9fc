// The application's accessibility entry: the platform sends accessibilityInitialize
// when it loads its accessibility support into the process (the app never sends it),
// and the app's start-up runs in its fixed order. The quick-speak start-up is found
// on the application class by name, so the launch reaches it without linking this layer.
#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXCommonCoreAccessibility.h"
#include "app/shell/root/FLApplication.h"
#include "platform/core/OBRegistry.h"

namespace {

void accessibilityInitialize(OBObject* self, OBSel) {
    if (VXCommonCoreAccessibility* core = VXCommonCoreAccessibility::sharedInstance()) core->loadAccessibilitySupport();
    VXAccessibilityInitialize();
    DXAccessibilityInitialize();
    FLAccessibilitySetStartupConstants();
    if (FLAccessibilityReportsValidationErrors()) FLAccessibilityValidateAppCategories();
    FLAccessibilityInstallAppCategories();
    // The receiver is the shared application: the platform sends this to no other.
    if (VXAccessibilityIsReleaseROrEarlier()) (void)vxaxValueForKey(self, "_loadAllAccessibilityInformation");
    if (VXAccessibilityIsReleaseUOrLater()) FLAccessibilityLoadTextbookController();
    static const OBSel overrides = obSel("_loadWebEngineOverrides");
    obSend<void>(self, overrides);
}

// Until the wrapper is installed, web content keeps the platform's own accessibility.
void loadWebEngineOverrides(OBObject*, OBSel) {
    VXAccessibilityPerformBlockOnMainThreadAfterDelay(
        [] { VXAccessibilityInstallSafeCategory(FLAccessibilityWebContentWrapperCategory); },
        FLAccessibilityWebEngineOverridesDelay);
}

void performExtraInitialization(OBObject*, OBSel) { FLAccessibilityPerformExtraInitialization(); }

}  // namespace

OB_REGISTERS_FN(obRegisterFLApplicationAccessibility);

void obRegisterFLApplicationAccessibility(OBRegistry& r) {
    r.extend<FLApplication>()
        .function("accessibilityInitialize", &accessibilityInitialize)
        .function("_loadWebEngineOverrides", &loadWebEngineOverrides)
        .classFunction("FLAccessibilityPerformExtraInitialization", &performExtraInitialization);
}
