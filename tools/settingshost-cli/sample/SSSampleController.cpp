/*
 * Supplies the rows, titles and footer of a sample settings pane and asks for a preferences sync
 * when its settings change. The host reaches the methods through the selector names registered at
 * the end. Row lists are loaded from the plug-in's bundle on first need and then kept, while
 * stored values are read afresh on each call. The dictation mode goes through the domain accessor,
 * the alert count through user defaults, both under the same domain name.
 */
#include "SSSampleController.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/parlorina/DVFrameworkBundle.h"
#include "platform/frameworks/pemtopreferencessync/PPSDomainAccessor.h"
#include "platform/frameworks/pemtopreferencessync/PPSManager.h"
#include "platform/ui/UXApplication.h"

OB_REGISTERS(SSSampleController);

// Undoes the registration made in impl_initWithNibName, so that no foreground notification goes to
// a destroyed controller.
SSSampleController::~SSSampleController() { OBNotificationCenter::defaultCenter()->removeObserver(this); }

// The identifier is the plug-in bundle's own and differs from SSSampleDomain, under which the
// values are stored.
OBBundle* SSSampleController::bundle() { return OBBundle::bundleWithIdentifier("com.orivane.SettingsSample"); }

// Made on first use and owned by the controller; the returned pointer must not outlive it.
PPSDomainAccessor* SSSampleController::domainAccessor() {
    if (!_domainAccessor) _domainAccessor = PPSDomainAccessor::makeWithDomain(SSSampleDomain);
    return _domainAccessor.get();
}

PPSManager* SSSampleController::syncManager() {
    if (!_syncManager) _syncManager = PPSManager::make();
    return _syncManager.get();
}

void SSSampleController::impl_initWithNibName(const std::string& nibName, OBBundle* nibBundle) {
    // The base class sets itself up before the observer is added, so a notification cannot reach a
    // half-initialized controller.
    obSendSuper<void>(this, obClassOf<SPSNotificationAppController>(), obSel("initWithNibName:bundle:"), nibName, nibBundle);
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
        this, obSel("reloadSpecifiers"), UXApplicationWillEnterForegroundNotification, nullptr);
}

std::string SSSampleController::impl_localizedPaneTitle() {
    return bundle() ? bundle()->localizedStringForKey("PANE_TITLE", "", "Sample") : std::string();
}

SPSSpecifierList SSSampleController::impl_applicationGroupSpecifiers() {
    // Tested before the kept list, so mode 1 gives no rows even after a load, and leaving that
    // mode brings the same rows back.
    if (settingsMode() == 1) return {};
    if (!_groupLoaded) _group = loadSpecifiersFromPlistName_target_bundle("SampleGroupSpecifiers", this, bundle());
    // A flag of its own, because an empty list can also be the result of a load and should not
    // cause another.
    _groupLoaded = true;
    return _group;
}

// Not loaded while mirroring; the repeat titles are made here from the values.
SPSSpecifierList SSSampleController::impl_notificationApplicationSpecifiers() {
    // The kept list comes before the mirror test: rows once loaded are still returned after
    // mirroring is turned on. A first call during mirroring leaves the flag unset, so a later call
    // can load them.
    if (_alertsLoaded) return _alerts;
    if (mirrorSettings()) return {};
    _alerts = loadSpecifiersFromPlistName_target_bundle("SampleNotificationSpecifiers", this, bundle());
    for (const auto& row : _alerts) {
        if (row->identifier() != "PLAY_ALERT_TONE") continue;
        std::string format = bundle()->localizedStringForKey("ALERT_TITLE", "", "SampleNotificationSpecifiers");
        std::vector<std::string> titles;
        // One title per value in the same order, as the two lists are matched by position.
        for (const auto& value : row->values()) titles.push_back(obStringWithFormat(format, value.longLongValue()));
        row->setValues_titles(row->values(), titles);
    }
    _alertsLoaded = true;
    return _alerts;
}

SPSSpecifierList SSSampleController::impl_mirroredApplicationGroupSpecifiers() {
    if (settingsMode() == 1) return {};
    if (!_mirroredLoaded) _mirrored = loadSpecifiersFromPlistName_target_bundle("SampleMirroredSpecifiers", this, bundle());
    _mirroredLoaded = true;
    return _mirrored;
}

std::string SSSampleController::impl_localizedMirroringDetailFooter() {
    OBValue stored = OBUserDefaults::makeWithSuiteName(SSSampleDomain)->objectForKey(SSSampleAlertCountKey);
    // A missing value, or one that is not a number, counts as 2: a stored 5 gives 5, a stored text
    // "5" gives 2.
    int64_t count = stored.isNumber() ? stored.longLongValue() : 2;
    return obStringWithFormat(bundle()->localizedStringForKey("MIRROR_FOOTER", "", "Sample"), count);
}

// The switch picks which of the two syncs is asked for; the key is the alert count both times. The
// dictation mode has its own sync in its setter.
void SSSampleController::impl_mirrorSettingsChanged(bool mirroring) {
    if (mirroring) syncManager()->synchronizeUserDefaultsDomain_keys(SSSampleDomain, {SSSampleAlertCountKey});
    else syncManager()->synchronizePemtoDomain_keys(SSSampleDomain, {SSSampleAlertCountKey});
}

OBValue SSSampleController::dictationMode() {
    OBValue stored = domainAccessor()->objectForKey(SSSampleDictationModeKey);
    if (!stored.isNull()) return stored;
    OBBundle* parlorina = DVFrameworkBundle();
    std::string text = parlorina ? parlorina->localizedStringForKey("DEFAULT_DICTATION_MODE", "", DVParlorinaStringsTable) : "0";
    // Text that does not start with a number becomes 0. The default is returned but not stored, so
    // it applies until a mode is set.
    return OBValue(int64_t(std::atoll(text.c_str())));
}

void SSSampleController::setDictationMode_specifier(OBValue mode, SPSSpecifier*) {
    domainAccessor()->setObject_forKey(mode, SSSampleDictationModeKey);
    // The value is written out before the sync is asked for, and the rows are reloaded last, so
    // they show the new mode.
    domainAccessor()->synchronize();
    syncManager()->synchronizePemtoDomain_keys(SSSampleDomain, {SSSampleDictationModeKey});
    reloadSpecifiers();
}

// Callers find methods by these strings, so one must change together with its users. Each colon
// stands for an argument: "setDictationMode:specifier:" takes two.
void SSSampleController::obRegister(OBRegistry& r) {
    r.def<SSSampleController, SPSNotificationAppController>("SSSampleController")
        .dispatched("initWithNibName:bundle:", &SSSampleController::impl_initWithNibName)
        .dispatched("localizedPaneTitle", &SSSampleController::impl_localizedPaneTitle)
        .dispatched("applicationBundleIdentifier", &SSSampleController::impl_applicationBundleIdentifier)
        .dispatched("applicationGroupSpecifiers", &SSSampleController::impl_applicationGroupSpecifiers)
        .dispatched("notificationApplicationSpecifiers", &SSSampleController::impl_notificationApplicationSpecifiers)
        .dispatched("mirroredApplicationGroupSpecifiers", &SSSampleController::impl_mirroredApplicationGroupSpecifiers)
        .dispatched("localizedMirroringDetailFooter", &SSSampleController::impl_localizedMirroringDetailFooter)
        .dispatched("alertType", &SSSampleController::impl_alertType)
        .dispatched("mirrorSettingsChanged:", &SSSampleController::impl_mirrorSettingsChanged)
        .exposed("dictationMode", &SSSampleController::dictationMode)
        .exposed("setDictationMode:specifier:", &SSSampleController::setDictationMode_specifier);
}
