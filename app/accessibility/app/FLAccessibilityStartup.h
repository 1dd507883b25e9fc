#pragma once
// The app's accessibility start-up: the media core's and the reader plug-ins'
// start-ups with their lists, the app's own validation list and 45 categories,
// the three constants the start-up sets, and the quick-speak start-up the
// application delegate queues at the end of every launch. The application's
// own entry (accessibilityInitialize) is FLApplication+Accessibility.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class OBDictionary;
class OBNotificationCenter;
class OBObject;

// Zero until the start-up runs, then fixed for the process.
extern uint64_t FLAccessibilityTraitBookContent;           // bit 48
extern uint64_t FLAccessibilityTraitZoom;                  // bit 46
extern uint32_t FLAccessibilityWebPageLoadedNotification;  // 1007

// The start-up's delays, in seconds.
inline constexpr double FLAccessibilityWebEngineOverridesDelay = 6.0;
inline constexpr double FLAccessibilityExtraInitializationDelay = 4.0;

inline constexpr std::string_view FLAccessibilityPreferencesDomain = "com.orivane.Accessibility";
inline constexpr std::string_view FLAccessibilityReportValidationErrorsKey = "ReportValidationErrors";
inline constexpr std::string_view FLAccessibilityQuickSpeakEnabledNotification =
    "com.orivane.accessibility.QuickSpeakEnabled";
inline constexpr std::string_view FLAccessibilityWebContentWrapperCategory = "BooksAccessibilityObjectWrapper";
inline constexpr std::string_view FLAccessibilityQuickSpeakMenuCategory = "FL__AXQSMenuHelper";
inline constexpr std::string_view FLAccessibilitySpeakSelectionCalloutCategory = "FLSpeakSelectionUXCalloutBarAccessibility";
// The platform's name for the class a step looks up to start the textbook engine's controller.
inline constexpr std::string_view FLAccessibilityTextbookControllerClassName = "HXAccessibility";

// Validates and installs the media core's categories, then the reader plug-ins'.
void VXAccessibilityInitialize();
void DXAccessibilityInitialize();

// The install lists in their order: the app's 45, the media core's and the reader plug-ins'.
std::span<const std::string_view> FLAccessibilityAppSafeCategoryNames();
std::span<const std::string_view> VXAccessibilityMediaCoreSafeCategoryNames();
std::span<const std::string_view> DXAccessibilityReaderPluginSafeCategoryNames();

// Read afresh on every call: whether "ReportValidationErrors" is on (missing reads as off).
bool FLAccessibilityReportsValidationErrors();

// The start-up's own steps, in the order the application's entry runs them.
void FLAccessibilitySetStartupConstants();
void FLAccessibilityValidateAppCategories();
void FLAccessibilityInstallAppCategories();
void FLAccessibilityLoadTextbookController();

// Four seconds later, installs the speak-selection categories the running release needs.
void FLAccessibilityPerformExtraInitialization();
// With "ReportValidationErrors" on, checks what the speak-selection categories rely on.
void FLAccessibilityValidateSpeakSelection();
// The quick-speak notification's callback: the menu category install, four seconds later.
void AXSSpeakSelectionEnabled(OBNotificationCenter* center, OBObject* observer, std::string_view name,
                              OBObject* object, const OBDictionary* userInfo);

// Test support: the class the quick-speak steps look for (the platform's menu helper by default).
void FLAccessibilitySetQuickSpeakMenuHelperClassNameForTesting(std::string name);
