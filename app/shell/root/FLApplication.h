#pragma once
// The book app's application object. Beside the media core's event stamps it
// answers the reader engine's questions about the app and the store (it is the
// engine's app-info manager and store manager), tells whether the store may
// show, announces the launch snapshot, and is the entry of the in-app
// performance tests. Most answers come from the application delegate, asked by
// name, so the object works with whichever delegate the launch made.

#include "app/mediacore/base/VXApplication.h"
#include "app/reader/registry/DXAppInfoMgr.h"
#include "app/reader/registry/DXStoreMgr.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

inline constexpr std::string_view FLApplicationWillTakeSnapshot = "FLApplicationWillTakeSnapshot";
inline constexpr std::string_view FLApplicationDidTakeSnapshot = "FLApplicationDidTakeSnapshot";
// The retail demo's settings and the switch that hides the store.
inline constexpr std::string_view FLDemoSettingsDomain = "com.orivane.demo-settings";
inline constexpr std::string_view FLDemoSettingsDisableStoreKey = "FoliansDisableStore";

class FLApplication : public VXApplication, public DXAppInfoMgr, public DXStoreMgr {
public:
    // What intValueForProcessArgument answers when the argument is not there.
    static constexpr int64_t notFound = std::numeric_limits<int64_t>::max();

    FLApplication() = default;
    static Ref<FLApplication> make();

    // --- DXAppInfoMgr --------------------------------------------------------------------------
    // The device's build version, asked again while it is empty.
    std::string osBuildVersion() override;
    bool isRunningInStoreDemoMode() override { return FLApplication::storeDemoMode(); }
    // The delegate's (the root tab controller); none when it has none.
    Ref<OBObject> mainViewController() override;
    bool isLaunching() override;
    void setIsLaunching(bool launching) override;
    bool isConnectedToInternet() override;

    // --- DXStoreMgr ------------------------------------------------------------------------------
    // The delegate's store controller.
    Ref<OBObject> clientApplicationController() override;
    // New each time; the caller owns them.
    Ref<OBObject> newStorePageViewController() override;
    Ref<OBObject> newNetworkLockoutViewController() override;

    // --- Class operations ------------------------------------------------------------------------
    // Whether the device runs the retail store demo: asked once, then kept.
    static bool storeDemoMode();
    // Whether the retail demo's settings hide the store: read once, then kept.
    static bool disableStore();
    // Whether device management allows the book store: asked every time.
    static bool isStoreAllowed();
    // The key of another program's domain as a boolean, else as a non-zero integer; NO without the domain.
    static bool boolValueForSharedResourcesPreferences_withKey(std::string_view domain, std::string_view key);
    // The leading integer of the argument after the first one equal to the given (0 without
    // digits, saturated at the 64-bit bounds); notFound when it is absent or last.
    static int64_t intValueForProcessArgument(std::string_view argument);

    static void obRegister(OBRegistry&);

    // For tests: forgets the kept demo and store answers.
    static void resetCachedFlagsForTesting();

private:
    void impl_setStatusBarHidden_withAnimation(bool hidden, UXStatusBarAnimation animation);
    void impl_prepareForDefaultImageSnapshotForScreen(UXScreen* screen);
    bool impl_runTest_options(const std::string& name, const OBDictionary& options);
    // The performance-test runner's names, in its table's order, then the platform's.
    std::vector<std::string> impl_namesOfTests();
    // A test starts over the first library screen: the platform's answer, the launch complete (condition 4)
    // and the library's fetch done, when the delegate has them.
    bool impl_isSettledForTests();
    // Quick speak: the base's set-up, then the shared accessibility controller's quick-speak support; the
    // colours for spoken words are the common core accessibility's (both found by name, none when absent).
    void impl_accessibilitySetUpQuickSpeak();
    Ref<UXColor> impl_accessibilitySpeakThisPreferredHighlightColor();
    Ref<UXColor> impl_accessibilitySpeakThisPreferredUnderlineColor();

    std::string _osBuildVersion;
};
