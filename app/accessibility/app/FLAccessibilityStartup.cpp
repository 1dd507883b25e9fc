#include "app/accessibility/app/FLAccessibilityStartup.h"

#include "app/accessibility/app/FLAccessibilityValidationLists.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"

#include <mutex>

uint64_t FLAccessibilityTraitBookContent = 0;
uint64_t FLAccessibilityTraitZoom = 0;
uint32_t FLAccessibilityWebPageLoadedNotification = 0;

namespace {

// Categories whose names are on a list but whose code another part of the app has not
// registered yet are reported by the install (while reporting) and skipped.
constexpr std::string_view kAppCategories[] = {
    "FLViewAccessibility",
    "FLUXTableViewAccessibility",
    "FLCollectionsListViewControllerAccessibility",
    "FLContinuousWebScrollViewAccessibility",
    "FLLibraryAccessibility",
    "FLLibraryAudiobookControlAccessibility",
    "FLAudioControllerAccessibility",
    "FLBookshelfCellAccessibility",
    "FLBookshelfCellSeriesAccessibility",
    "FLLibraryRadialProgressViewAccessibility",
    "FLLibraryViewControllerAccessibility",
    "FLSeriesLibraryViewControllerAccessibility",
    "PaginatingWebViewAccessibility",
    "FLMainViewControllerAccessibility",
    "FLLibraryTableViewCellAccessibility",
    "FLBookViewControllerAccessibility",
    "FLAppearanceViewControllerAccessibility",
    "FLAppearanceFontViewControllerAccessibility",
    "FLAssetPresentingViewControllerAccessibility",
    "FLLibraryBookCoverViewControllerAccessibility",
    "FLLibraryBookshelfViewControllerAccessibility",
    "FLBrightnessControllerAccessibility",
    "FLThumbnailDirectoryAccessibility",
    "FLFlowingBookViewControllerAccessibility",
    "FLToolbarAccessibility",
    "FLSwitcherContentAccessibility",
    "FLThumbnailDirectoryCellAccessibility",
    "FLLibraryBooksListViewControllerAccessibility",
    "FLUXSliderAccessibility",
    "FLCollectionsListCellAccessibility",
    "FLUXToolbarButtonAccessibility",
    "FLZoomingScrollViewAccessibility",
    "BooksVUWebViewAccessibility",
    "FLWebViewAccessibility",
    "BooksDOMNodeAccessibility",
    "FLPictureBookWebViewAccessibility",
    "FLSearchViewControllerAccessibility",
    "FLSpreadThumbnailDirectoryCellAccessibility",
    "FLUXCalloutBarAccessibility",
    "FLUXWebPlugInViewAccessibility",
    "FLAXUXLabelAccessibility",
    "FLUXButtonAccessibility",
    "FLTappyScrollViewAccessibility",
    "VXSearchBarAccessibility",
    "VXToolbarAccessibility",
};

constexpr std::string_view kMediaCoreCategories[] = {
    "VXUXViewAccessibility",
    "VXCustomSliderAccessibility",
    "VXAccessibilityLabelAccessibility",
    "VXNowPlayingBackButtonAccessibility",
    "VXGridViewCellAccessibility",
    "VXViewControllerAccessibility",
    "VXGridViewAccessibility",
    "VXPopupControllerAccessibility",
    "VXPopoverControllerAccessibility",
    "VXPopoverViewAccessibility",
    "DXAudiobookSleepViewControllerAccessibility",
    "DXAudioNoHitPinningViewAccessibility",
    "DXNotePopoverEditorControllerAccessibility",
    "DXNoteEditorViewControllerAccessibility",
    "DXAnnotationPopoverViewControllerAccessibility",
    "DXHighlightColorEditorControllerAccessibility",
    "DXMarginNotesControllerAccessibility",
    "DXHighlightedTextLabelAccessibility",
    "VXSkipBackButtonAccessibility",
    "VXSearchFieldAccessibility",
    "VXRadialProgressButtonAccessibility",
    "VXTouchInsetsButtonAccessibility",
    "VXPassthroughViewAccessibility",
};

constexpr std::string_view kReaderPluginCategories[] = {
    "AXUXViewAccessibility",
    "DXAudiobookTOCViewControllerAccessibility",
    "DXAudiobookNowPlayingViewControllerAccessibility",
    "DXAudiobookPlaybackRateViewControllerAccessibility",
    "DXNoteFullscreenEditorControllerAccessibility",
    "BEAppearanceViewControllerAccessibility",
    "FLScrubberControlAccessibility",
    "FLPDFPageViewAccessibility",
    "FLThumbnailBookViewControllerAccessibility",
    "FLActionControllerAccessibility",
    "FLPreviewControllerAccessibility",
    "FLWebContentPreviewControllerAccessibility",
    "FLHTMLContentViewControllerAccessibility",
    "FLTOCTableViewCellAccessibility",
    "FLTOCAnnotationTableCellAccessibility",
    "FLTOCRangeAnnotationTableCellAccessibility",
};

constexpr std::string_view kDXValidatedLine = "AX: Validated AX methods in DXBookPlugins";

// One at a time in list order, so a missing one is reported and the next goes on.
void installInOrder(std::span<const std::string_view> names) {
    for (std::string_view name : names) VXAccessibilityInstallSafeCategory(name);
}

void runChecks(std::span<const RVAccessibilityValidationCheck> checks) {
    (void)RVAccessibilityRunValidationChecks(checks, false, false);
}

// --- Quick speak -------------------------------------------------------------------------------------

std::string& menuHelperClassName() {
    static std::string helperClass = "AXQSMenuHelper";
    return helperClass;
}

bool menuHelperExists() { return obClassNamed(menuHelperClassName()) != nullptr; }

// At most once per process, however often the notice comes, and only once the helper exists.
void installMenuCategory() {
    if (!menuHelperExists()) return;
    static std::once_flag once;
    std::call_once(once, [] {
        FLAccessibilityValidateSpeakSelection();
        VXAccessibilityInstallSafeCategory(FLAccessibilityQuickSpeakMenuCategory);
    });
}

void scheduleMenuCategoryInstall(double delay) { VXAccessibilityPerformBlockOnMainThreadAfterDelay(installMenuCategory, delay); }

// Delivered at once on the posting thread; kept for the life of the process.
void observeQuickSpeakOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
        static Ref<OBObject> token = center->addObserverForName_object_queue_usingBlock(
            FLAccessibilityQuickSpeakEnabledNotification, nullptr, nullptr, [center](OBNotification* notification) {
                AXSSpeakSelectionEnabled(center, nullptr, notification->name(), notification->object(),
                                         &notification->userInfo());
            });
    });
}

void performExtraInitialization(double delay) {
    if (VXAccessibilityIsReleasePOrEarlier()) VXAccessibilityInstallSafeCategory(FLAccessibilitySpeakSelectionCalloutCategory);
    if (!VXAccessibilityIsExactlyReleaseQ()) return;
    if (menuHelperExists()) {
        installMenuCategory();
        return;
    }
    observeQuickSpeakOnce();
    scheduleMenuCategoryInstall(delay);
}

}  // namespace

std::span<const std::string_view> FLAccessibilityAppSafeCategoryNames() { return kAppCategories; }
std::span<const std::string_view> VXAccessibilityMediaCoreSafeCategoryNames() { return kMediaCoreCategories; }
std::span<const std::string_view> DXAccessibilityReaderPluginSafeCategoryNames() { return kReaderPluginCategories; }

void VXAccessibilityInitialize() {
    if (VXAccessibilityShouldPerformValidationChecks()) runChecks(VXAccessibilityMediaCoreValidationChecks());
    installInOrder(kMediaCoreCategories);
}

void DXAccessibilityInitialize() {
    if (VXAccessibilityShouldPerformValidationChecks()) {
        runChecks(DXAccessibilityReaderPluginValidationChecks());
        VXAccessibilityLogLine(std::string(kDXValidatedLine));
    }
    installInOrder(kReaderPluginCategories);
}

bool FLAccessibilityReportsValidationErrors() {
    Ref<OBUserDefaults> domain = OBUserDefaults::makeWithSuiteName(std::string(FLAccessibilityPreferencesDomain));
    return domain && domain->boolForKey(FLAccessibilityReportValidationErrorsKey);
}

void FLAccessibilitySetStartupConstants() {
    FLAccessibilityTraitBookContent = uint64_t(1) << 48;
    FLAccessibilityTraitZoom = uint64_t(1) << 46;
    FLAccessibilityWebPageLoadedNotification = 1007;
}

void FLAccessibilityValidateAppCategories() { runChecks(FLAccessibilityAppValidationChecks()); }

void FLAccessibilityInstallAppCategories() { installInOrder(kAppCategories); }

void FLAccessibilityLoadTextbookController() {
    // A program that does not link the textbook layer has no controller and loads no support.
    OBClass* controllerClass = obClassNamed(FLAccessibilityTextbookControllerClassName);
    if (!controllerClass) return;
    OBValue controller = vxaxValueForKey(controllerClass, "sharedInstance");
    (void)vxaxValueForKey(controller.object().get(), "loadAccessibilitySupport");
}

void FLAccessibilityPerformExtraInitialization() {
    const double delay = FLAccessibilityExtraInitializationDelay;
    VXAccessibilityPerformBlockOnMainThreadAfterDelay([delay] { performExtraInitialization(delay); }, delay);
}

void FLAccessibilityValidateSpeakSelection() {
    if (!FLAccessibilityReportsValidationErrors()) return;
    __VXAccessibilityValidateClassMethod("UXCalloutBarButton", "buttonWithTitle:action:type:inView:");
    __VXAccessibilityValidateInstanceMethod("OBObject", "_accessibilitySystemShouldShowPauseBubble");
    __VXAccessibilityValidateInstanceMethod("OBObject", "_accessibilitySystemShouldShowSpeakBubble");
}

void AXSSpeakSelectionEnabled(OBNotificationCenter*, OBObject*, std::string_view, OBObject*, const OBDictionary*) {
    scheduleMenuCategoryInstall(FLAccessibilityExtraInitializationDelay);
}

void FLAccessibilitySetQuickSpeakMenuHelperClassNameForTesting(std::string name) {
    menuHelperClassName() = name.empty() ? std::string("AXQSMenuHelper") : std::move(name);
}
