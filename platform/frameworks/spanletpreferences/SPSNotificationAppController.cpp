/*
 * Builds a notification app's settings pane from parts its subclass supplies. Public hook methods
 * send a selector to the object itself, so a subclass's method answers if there is one and the
 * empty base version otherwise. reloadSpecifiers() gathers the rows from those hooks and caches
 * them, and specifiers() builds them on first use. The mirror flag decides which of two hooks
 * supplies the last rows, so turning the switch sets it before rebuilding.
 */
#include "SPSNotificationAppController.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(SPSNotificationAppController);

SPSNotificationAppController::~SPSNotificationAppController() = default;

// Like the hooks below, this goes through the runtime instead of calling impl_localizedPaneTitle()
// directly, which would bypass a subclass's answer. The selector text must match the one in
// obRegister.
std::string SPSNotificationAppController::localizedPaneTitle() {
    static const OBSel sel = obSel("localizedPaneTitle");
    return obSend<std::string>(this, sel);
}

std::string SPSNotificationAppController::applicationBundleIdentifier() {
    static const OBSel sel = obSel("applicationBundleIdentifier");
    return obSend<std::string>(this, sel);
}

// Supplies the rows at the top of the pane, above the mirror switch.
SPSSpecifierList SPSNotificationAppController::applicationGroupSpecifiers() {
    static const OBSel sel = obSel("applicationGroupSpecifiers");
    return obSend<SPSSpecifierList>(this, sel);
}

// Asked only while mirroring is off; mirroredApplicationGroupSpecifiers() takes its place while it
// is on.
SPSSpecifierList SPSNotificationAppController::notificationApplicationSpecifiers() {
    static const OBSel sel = obSel("notificationApplicationSpecifiers");
    return obSend<SPSSpecifierList>(this, sel);
}

SPSSpecifierList SPSNotificationAppController::mirroredApplicationGroupSpecifiers() {
    static const OBSel sel = obSel("mirroredApplicationGroupSpecifiers");
    return obSend<SPSSpecifierList>(this, sel);
}

std::string SPSNotificationAppController::localizedMirroringDetailFooter() {
    static const OBSel sel = obSel("localizedMirroringDetailFooter");
    return obSend<std::string>(this, sel);
}

int64_t SPSNotificationAppController::alertType() {
    static const OBSel sel = obSel("alertType");
    return obSend<int64_t>(this, sel);
}

// The trailing colon in the selector stands for the one argument sent.
void SPSNotificationAppController::mirrorSettingsChanged(bool mirroring) {
    static const OBSel sel = obSel("mirrorSettingsChanged:");
    obSend<void>(this, sel, mirroring);
}

// The flag is set first so that the subclass already reads the new state in its hook, and the
// rebuild comes last so that it picks up whatever the hook changed. A subclass that reloads in the
// hook causes two rebuilds.
void SPSNotificationAppController::mirrorSwitchTurned(bool on) {
    _mirrorSettings = on;
    mirrorSettingsChanged(on);
    reloadSpecifiers();
}

SPSSpecifierList SPSNotificationAppController::loadSpecifiersFromPlistName_target_bundle(const std::string& name,
                                                                                       OBObject* target, OBBundle* bundle) {
    // A slash is refused so that the name stays a plain resource name and not a path.
    if (!bundle || name.empty() || name.find('/') != std::string::npos) return {};
    std::string path = bundle->pathForResource(name, "plist");
    if (path.empty()) return {};
    OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    // The name serves twice, as the plist's file name and as the string table for its labels.
    return SPSSpecifier::specifiersFromPlist(plist, target, bundle, name);
}

// The pane: group specifiers, the mirror switch (its footer the subclass's), then the mirrored
// group or the notification specifiers.
void SPSNotificationAppController::reloadSpecifiers() {
    // The pane is assembled in a local, so the cached list stays whole while the hooks run. Hooks
    // must not call specifiers() during the first load: nothing is marked loaded yet, so it would
    // start another build.
    SPSSpecifierList pane = applicationGroupSpecifiers();
    Ref<SPSSpecifier> mirror = SPSSpecifier::make(std::string(SPSMirrorSettingsSpecifierIdentifier), "Mirror my phone", "Switch");
    // Values and titles pair by position: false with "Off", true with "On". This row has no
    // target, so its performSetter() answers false; the host reports a turn through
    // mirrorSwitchTurned().
    mirror->setValues_titles(OBArray{OBValue(false), OBValue(true)}, {"Off", "On"});
    pane.push_back(mirror);
    for (const auto& specifier : _mirrorSettings ? mirroredApplicationGroupSpecifiers() : notificationApplicationSpecifiers())
        pane.push_back(specifier);
    // Replaces the contents behind the reference specifiers() hands out, so iterators into the old
    // list end here.
    _specifiers = std::move(pane);
    _loaded = true;
    ++_reloads;
}

const SPSSpecifierList& SPSNotificationAppController::specifiers() {
    // Later calls return the cached rows; changing the flag through setMirrorSettings() alone does
    // not rebuild them.
    if (!_loaded) reloadSpecifiers();
    return _specifiers;
}

// The dispatched entries are the base answers to the hooks, with one empty-list method serving all
// three list hooks. The exposed ones are what a subclass may call on the host.
void SPSNotificationAppController::obRegister(OBRegistry& r) {
    r.def<SPSNotificationAppController, UXViewController>("SPSNotificationAppController")
        .dispatched("localizedPaneTitle", &SPSNotificationAppController::impl_localizedPaneTitle)
        .dispatched("applicationBundleIdentifier", &SPSNotificationAppController::impl_applicationBundleIdentifier)
        .dispatched("applicationGroupSpecifiers", &SPSNotificationAppController::impl_noSpecifiers)
        .dispatched("notificationApplicationSpecifiers", &SPSNotificationAppController::impl_noSpecifiers)
        .dispatched("mirroredApplicationGroupSpecifiers", &SPSNotificationAppController::impl_noSpecifiers)
        .dispatched("localizedMirroringDetailFooter", &SPSNotificationAppController::impl_localizedMirroringDetailFooter)
        .dispatched("alertType", &SPSNotificationAppController::impl_alertType)
        .dispatched("mirrorSettingsChanged:", &SPSNotificationAppController::impl_mirrorSettingsChanged)
        .exposed("settingsMode", &SPSNotificationAppController::settingsMode)
        .exposed("mirrorSettings", &SPSNotificationAppController::mirrorSettings)
        .exposed("reloadSpecifiers", &SPSNotificationAppController::reloadSpecifiers)
        .exposed("loadSpecifiersFromPlistName:target:bundle:",
                 &SPSNotificationAppController::loadSpecifiersFromPlistName_target_bundle);
}
