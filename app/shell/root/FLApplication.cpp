/*
 * Answers the questions the reader and store code put to the shared application, mostly by passing
 * them on to the delegate by selector, so that a delegate lacking a method yields a default
 * instead of a failure. Overridden platform methods do their own part around a call to the base
 * implementation. Classes that may not be in the program, such as test drivers and accessibility
 * helpers, are looked up by name and skipped when absent. The demo and store flags are read once
 * and cached for the process, while the managed store setting is read on each call. The
 * registration at the end makes all this reachable by selector.
 */
#include "app/shell/root/FLApplication.h"

#include "app/store/FLNetworkLockoutViewController.h"
#include "app/store/FLStorePageViewController.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/ui/UXColor.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

OB_REGISTERS(FLApplication);

namespace {

// Empty means not asked yet, which a plain bool could not tell from a cached false. Returned by
// reference so that callers can fill or reset it.
std::optional<bool>& demoFlag() {
    static std::optional<bool> flag;
    return flag;
}

std::optional<bool>& disableStoreFlag() {
    static std::optional<bool> flag;
    return flag;
}

// The delegate's answer to a message without arguments, when it answers the message.
template <class R>
std::optional<R> askDelegate(const UXApplication* app, std::string_view selector) {
    // No delegate and a delegate that does not know the selector give the same empty result;
    // callers choose the default with value_or.
    OBObject* delegate = app->delegateObject();
    const OBSel sel = obSel(selector);
    if (!delegate || !obRespondsToSelector(delegate, sel)) return std::nullopt;
    // Holds the delegate for the length of the call, in case handling the message releases the
    // last other reference to it.
    Ref<OBObject> keep(delegate);
    return obSend<R>(delegate, sel);
}

// The test drivers get ready before a test runs; each only when it is in the program.
void prewarm(std::string_view className) {
    // The class itself is asked, not an instance, so the drivers need no object at this point.
    OBClass* cls = obClassNamed(className);
    static const OBSel sel = obSel("prewarm");
    if (cls && obRespondsToSelector(cls, sel)) obSend<void>(cls, sel);
}

}  // namespace

Ref<FLApplication> FLApplication::make() { return adopt(new FLApplication()); }

std::string FLApplication::osBuildVersion() {
    // An empty string marks the version as not read yet, so if the device reports an empty one it
    // is asked again on the next call.
    if (_osBuildVersion.empty()) _osBuildVersion = PSDevice::currentDevice()->buildVersion();
    return _osBuildVersion;
}

Ref<OBObject> FLApplication::mainViewController() {
    return askDelegate<Ref<OBObject>>(this, "mainViewController").value_or(nullptr);
}

bool FLApplication::isLaunching() { return askDelegate<bool>(this, "isLaunching").value_or(false); }

// The state lives in the delegate and no copy is kept here. Without a delegate that takes the
// message the value is dropped, and isLaunching() goes on answering by its own default of false.
void FLApplication::setIsLaunching(bool launching) {
    OBObject* delegate = delegateObject();
    static const OBSel sel = obSel("setIsLaunching:");
    if (delegate && obRespondsToSelector(delegate, sel)) obSend<void>(delegate, sel, launching);
}

bool FLApplication::isConnectedToInternet() { return askDelegate<bool>(this, "isConnectedToInternet").value_or(false); }

// The delegate knows this object under another name, storeController.
Ref<OBObject> FLApplication::clientApplicationController() {
    return askDelegate<Ref<OBObject>>(this, "storeController").value_or(nullptr);
}

Ref<OBObject> FLApplication::newStorePageViewController() {
    return UXViewController::makeController<FLStorePageViewController>();
}

Ref<OBObject> FLApplication::newNetworkLockoutViewController() {
    return UXViewController::makeController<FLNetworkLockoutViewController>({}, OBBundle::mainBundle());
}

void FLApplication::impl_setStatusBarHidden_withAnimation(bool hidden, UXStatusBarAnimation animation) {
    // A status bar faded out by the delegate comes back unfaded when it is shown again.
    static const OBSel setFaded = obSel("setStatusBarFaded:");
    // The fade is cleared on the way to hiding, before the base call, and only if the delegate
    // reports it as set. A call with hidden false leaves the delegate's flag alone.
    if (hidden && askDelegate<bool>(this, "statusBarFaded").value_or(false) &&
        obRespondsToSelector(delegateObject(), setFaded))
        obSend<void>(delegateObject(), setFaded, false);
    // Sent to the base class's implementation; an ordinary send of the same selector would come
    // back to this method.
    obSendSuper<void>(this, obClassOf<UXApplication>(), obSel("setStatusBarHidden:withAnimation:"), hidden, animation);
}

void FLApplication::impl_prepareForDefaultImageSnapshotForScreen(UXScreen* screen) {
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Posted synchronously, so observers can change what is on screen before the base class
    // prepares the snapshot.
    center->postNotificationName_object(std::string(FLApplicationWillTakeSnapshot), this);
    obSendSuper<void>(this, obClassOf<UXApplication>(), obSel("prepareForDefaultImageSnapshotForScreen:"), screen);
    Ref<FLApplication> keep(this);
    // The closing notice waits for a later turn of the main queue, after the base call has
    // returned. The captured reference keeps the application alive until then, as it is the
    // notice's sender.
    obDispatchAsync(obDispatchGetMainQueue(), [keep] {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(std::string(FLApplicationDidTakeSnapshot), keep.get());
    });
}

bool FLApplication::impl_runTest_options(const std::string& name, const OBDictionary& options) {
    for (std::string_view driver : {"DXTestDriver", "FLTestDriver", "FLTestDriverDispatcher"}) prewarm(driver);
    // The performance-test runner takes the tests it knows; the platform's entry the rest.
    if (OBClass* runner = obClassNamed("PPTRunner")) {
        static const OBSel shared = obSel("shared"), run = obSel("runTestWithName:options:");
        // Every link may be missing: the class, its shared instance or the run method. Any gap,
        // like an answer of false from the runner, leads to the base call at the end, so a test is
        // run by the platform only when the runner did not take it.
        Ref<OBObject> instance = obRespondsToSelector(runner, shared) ? obSend<Ref<OBObject>>(runner, shared) : nullptr;
        if (instance && obRespondsToSelector(instance.get(), run) && obSend<bool>(instance.get(), run, name, OBValue(options)))
            return true;
    }
    return obSendSuper<bool>(this, obClassOf<UXApplication>(), obSel("runTest:options:"), name, options);
}

// The runner's names come first, then the platform's. Nothing is merged, so a name known to both
// is listed twice.
std::vector<std::string> FLApplication::impl_namesOfTests() {
    std::vector<std::string> names;
    if (OBClass* runner = obClassNamed("PPTRunner")) {
        static const OBSel definitions = obSel("createGlobalTestDefinitions");
        if (obRespondsToSelector(runner, definitions)) names = obSendBoxed(runner, definitions).dictionary().keys();
    }
    for (std::string& name : obSendSuper<std::vector<std::string>>(this, obClassOf<UXApplication>(), obSel("namesOfTests")))
        names.push_back(std::move(name));
    return names;
}

// Settled means that the base class agrees, the launch has finished and the library is not
// processing. The cheap refusals return early. A delegate without a coordinator or a library does
// not hold the tests up: the missing part is skipped.
bool FLApplication::impl_isSettledForTests() {
    if (!obSendSuper<bool>(this, obClassOf<UXApplication>(), obSel("isSettledForTests"))) return false;
    // Asked boxed: whichever delegate the launch made, whatever type it answers with.
    auto answer = [](OBObject* to, std::string_view selector) {
        const OBSel sel = obSel(selector);
        // A null receiver or an unknown selector gives an empty value, which lets the calls below
        // be chained without checks between them.
        return to && obRespondsToSelector(to, sel) ? obSendBoxed(to, sel, {}) : OBValue();
    };
    Ref<OBObject> delegate(delegateObject());
    Ref<OBObject> coordinator = answer(delegate.get(), "appLaunchCoordinator").object();
    if (coordinator && !answer(coordinator.get(), "appLaunchCoordinatorHasAppLaunched").boolValue()) return false;
    Ref<OBObject> library = answer(delegate.get(), "mainLibrary").object();
    // A missing library, or one of another class, gives null here and counts as not processing.
    auto* fetching = dynamic_cast<FLLibrary*>(library.get());
    return !fetching || !fetching->isProcessing();
}

namespace {

// The shared instance of a class found by name, none when it is not in this program.
Ref<OBObject> sharedInstanceOf(const char* className) {
    static const OBSel shared = obSel("sharedInstance");
    // Both the class and its sharedInstance method are checked, so callers have only a null result
    // to handle.
    OBClass* cls = obClassNamed(className);
    return cls && obRespondsToSelector(cls, shared) ? obSend<Ref<OBObject>>(cls, shared) : nullptr;
}

Ref<UXColor> speakScreenColor(const char* selector) {
    Ref<OBObject> core = sharedInstanceOf("VXCommonCoreAccessibility");
    const OBSel sel = obSel(selector);
    // Gives null when the helper class is absent or does not know the selector; both colour
    // methods below pass that null on to their caller.
    return core && obRespondsToSelector(core.get(), sel) ? obCast<UXColor>(obSendBoxed(core.get(), sel).object()) : nullptr;
}

}  // namespace

void FLApplication::impl_accessibilitySetUpQuickSpeak() {
    // The base set-up runs first and in every case; the extra support is loaded afterwards, only
    // if its controller is there.
    obSendSuper<void>(this, obClassOf<UXApplication>(), obSel("_accessibilitySetUpQuickSpeak"));
    static const OBSel load = obSel("loadQuickSpeakSupport");
    Ref<OBObject> controller = sharedInstanceOf("RVAccessibility");
    if (controller && obRespondsToSelector(controller.get(), load)) obSend<void>(controller.get(), load);
}

Ref<UXColor> FLApplication::impl_accessibilitySpeakThisPreferredHighlightColor() {
    return speakScreenColor("preferredSpeakScreenHighlightColor");
}

Ref<UXColor> FLApplication::impl_accessibilitySpeakThisPreferredUnderlineColor() {
    return speakScreenColor("preferredSpeakScreenUnderlineColor");
}

bool FLApplication::storeDemoMode() {
    // Asked once per process. A later change of the mode goes unseen until
    // resetCachedFlagsForTesting() empties the cache.
    if (!demoFlag()) demoFlag() = UXApplication::isRunningInStoreDemoMode();
    return *demoFlag();
}

bool FLApplication::disableStore() {
    if (!disableStoreFlag()) {
        Ref<OBUserDefaults> demo = OBUserDefaults::sharedResourcesDomain(FLDemoSettingsDomain);
        // A missing domain is cached as false too, so the store stays enabled for the rest of the
        // process even if the domain appears later.
        disableStoreFlag() = demo && demo->objectForKey(FLDemoSettingsDisableStoreKey).boolValue();
    }
    return *disableStoreFlag();
}

bool FLApplication::isStoreAllowed() {
    // Only an explicit no forbids the store; a setting that nobody has made counts as allowed. Not
    // cached, so a changed restriction takes effect on the next call.
    return PSManagedSettings::effectiveBoolValueForSetting(PSFeatureBookStoreAllowed) != PSManagedBoolExplicitNo;
}

bool FLApplication::boolValueForSharedResourcesPreferences_withKey(std::string_view domain, std::string_view key) {
    Ref<OBUserDefaults> preferences = OBUserDefaults::sharedResourcesDomain(domain);
    if (!preferences) return false;
    // The stored type decides how the value is read, and a missing key or any other type ends in
    // false.
    OBValue value = preferences->objectForKey(key);
    if (value.isBool()) return value.boolValue();
    if (value.isNumber()) return value.longLongValue() != 0;
    // A string reads as an integer ("1", "0"), as the preference readers do.
    if (value.isString()) return std::strtoll(value.string().c_str(), nullptr, 10) != 0;
    return false;
}

int64_t FLApplication::intValueForProcessArgument(std::string_view argument) {
    const auto& arguments = OBProcessInfo::processInfo()->arguments();
    for (size_t i = 0; i < arguments.size(); ++i) {
        // The first match decides. With the arguments "app", "-count", "12", asking for "-count"
        // gives 12; if "-count" came last, with no value after it, the result would be notFound.
        if (arguments[i] != argument) continue;
        if (i + 1 >= arguments.size()) return notFound;
        // strtoll saturates at the bounds on overflow instead of wrapping.
        errno = 0;
        // A following argument that is not a number gives 0 and not notFound, so a caller cannot
        // tell "-count abc" from "-count 0".
        return int64_t(std::strtoll(arguments[i + 1].c_str(), nullptr, 10));
    }
    return notFound;
}

// Both caches live for the whole process, so a test that changes the demo settings has to call
// this or it sees the values of an earlier test.
void FLApplication::resetCachedFlagsForTesting() {
    demoFlag().reset();
    disableStoreFlag().reset();
}

void FLApplication::obRegister(OBRegistry& r) {
    using C = FLApplication;
    // The selector strings are the contract: senders find the methods by them, and the dispatched
    // ones must match the strings given to obSendSuper above, or an override and its base method
    // would no longer belong together. "isRunningInStoreDemoMode" is registered twice, for
    // instances and for the class, and the class one goes to the cached storeDemoMode.
    r.def<C, VXApplication>("FLApplication")
        .factory([] { return Ref<OBObject>(FLApplication::make()); })
        .adopts("DXAppInfoMgr")
        .adopts("DXStoreMgr")
        .ivar("osBuildVersion", &C::_osBuildVersion)
        .exposed("osBuildVersion", &C::osBuildVersion)
        .exposed("isLaunching", &C::isLaunching)
        .exposed("setIsLaunching:", &C::setIsLaunching)
        .exposed("isRunningInStoreDemoMode", &C::isRunningInStoreDemoMode)
        .exposed("mainViewController", &C::mainViewController)
        .exposed("clientApplicationController", &C::clientApplicationController)
        .exposed("newStorePageViewController", &C::newStorePageViewController)
        .exposed("newNetworkLockoutViewController", &C::newNetworkLockoutViewController)
        .exposed("isConnectedToInternet", &C::isConnectedToInternet)
        .dispatched("setStatusBarHidden:withAnimation:", &C::impl_setStatusBarHidden_withAnimation)
        .dispatched("prepareForDefaultImageSnapshotForScreen:", &C::impl_prepareForDefaultImageSnapshotForScreen)
        .dispatched("runTest:options:", &C::impl_runTest_options)
        .dispatched("namesOfTests", &C::impl_namesOfTests)
        .dispatched("isSettledForTests", &C::impl_isSettledForTests)
        .dispatched("_accessibilitySetUpQuickSpeak", &C::impl_accessibilitySetUpQuickSpeak)
        .dispatched("_accessibilitySpeakThisPreferredHighlightColor", &C::impl_accessibilitySpeakThisPreferredHighlightColor)
        .dispatched("_accessibilitySpeakThisPreferredUnderlineColor", &C::impl_accessibilitySpeakThisPreferredUnderlineColor)
        .classMethod("boolValueForSharedResourcesPreferences:withKey:", &C::boolValueForSharedResourcesPreferences_withKey)
        .classMethod("isRunningInStoreDemoMode", &C::storeDemoMode)
        .classMethod("disableStore", &C::disableStore)
        .classMethod("isStoreAllowed", &C::isStoreAllowed)
        .classMethod("intValueForProcessArgument:", &C::intValueForProcessArgument);
}
