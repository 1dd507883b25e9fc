#include "DVQSSettingsAppController.h"

#include "pairchatprefs/DVQSFrameworkBundle.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/parlorina/DVFrameworkBundle.h"
#include "platform/ui/UXApplication.h"

#include <cstdlib>

OB_REGISTERS(DVQSSettingsAppController);

namespace {

struct AlertTitle {
    const char* key;
    int64_t number;
};

// A valid count's title key and the number of repeats it shows.
AlertTitle alertTitleForValidCount(int64_t valid) {
    switch (valid) {
        case 1: return {"ALERT_0_TIMES", 0};
        case 3: return {"ALERT_2_TIMES", 2};
        case 4: return {"ALERT_3_TIMES", 3};
        case 6: return {"ALERT_5_TIMES", 5};
        case 11: return {"ALERT_10_TIMES", 10};
        default: return {"ALERT_1_TIME", 1};
    }
}

}  // namespace

DVQSSettingsAppController::~DVQSSettingsAppController() { OBNotificationCenter::defaultCenter()->removeObserver(this); }

void DVQSSettingsAppController::impl_initWithNibName(const std::string& nibName, OBBundle* nibBundle) {
    obSendSuper<void>(this, obClassOf<SPSNotificationAppController>(), obSel("initWithNibName:bundle:"), nibName, nibBundle);
    // Fresh values whenever the settings app comes back to the foreground.
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
        this, obSel("reloadSpecifiers"), UXApplicationWillEnterForegroundNotification, nullptr);
}

std::string DVQSSettingsAppController::localized(std::string_view key) {
    OBBundle* bundle = DVQSFrameworkBundle();
    return bundle ? bundle->localizedStringForKey(key, "", DVQSStringsTable) : std::string();
}

PPSDomainAccessor* DVQSSettingsAppController::domainAccessor() {
    if (!_domainAccessor) _domainAccessor = PPSDomainAccessor::makeWithDomain(std::string(DVQSMessagesDomain));
    return _domainAccessor.get();
}

PPSManager* DVQSSettingsAppController::syncManager() {
    if (!_syncManager) _syncManager = PPSManager::make();
    return _syncManager.get();
}

// --- Specifiers ---------------------------------------------------------------------

SPSSpecifierList DVQSSettingsAppController::groupSpecifiers(std::optional<SPSSpecifierList>& cache, const char* plistName) {
    if (settingsMode() == 1) return {};
    if (!cache) cache = loadSpecifiersFromPlistName_target_bundle(plistName, this, DVQSFrameworkBundle());
    return *cache;
}

SPSSpecifierList DVQSSettingsAppController::impl_applicationGroupSpecifiers() {
    return groupSpecifiers(_pemtoSpecifiers, "MessagesPemtoSpecifiers");
}

SPSSpecifierList DVQSSettingsAppController::impl_mirroredApplicationGroupSpecifiers() {
    return groupSpecifiers(_mirroredSpecifiers, "MessagesMirroredSpecifiers");
}

// Not loaded while mirroring; once loaded, kept (with or without a repeat-alert row).
SPSSpecifierList DVQSSettingsAppController::impl_notificationApplicationSpecifiers() {
    if (_alertSpecifiers) return *_alertSpecifiers;
    if (mirrorSettings()) return {};
    SPSSpecifierList list = loadSpecifiersFromPlistName_target_bundle(std::string(DVQSStringsTable), this, DVQSFrameworkBundle());
    for (const auto& row : list) {
        if (row->identifier() != "PLAY_ALERT_TONE") continue;
        std::vector<std::string> titles;
        for (const OBValue& value : row->values()) titles.push_back(_alertStringFromAlertCount(value.longLongValue()));
        row->setValues_titles(row->values(), std::move(titles));
        break;
    }
    _alertSpecifiers = std::move(list);
    return *_alertSpecifiers;
}

// --- Texts ----------------------------------------------------------------------------

int64_t DVQSSettingsAppController::_validateMirroredAlertCount(int64_t count) {
    switch (count) {
        case 0: case 1: return 1;
        case 2: case 3: case 4: return count;
        case 5: case 6: return 6;
        case 10: case 11: return 11;
        default: return 2;  // 7 to 9, negative, or above 11
    }
}

std::string DVQSSettingsAppController::_alertStringFromAlertCount(int64_t count) {
    AlertTitle title = alertTitleForValidCount(_validateMirroredAlertCount(count));
    // The format is the bundle's own text.
    return obStringWithFormat(localized(title.key), title.number);
}

std::string DVQSSettingsAppController::_mirroredAlertStringFromAlertCount(int64_t count) {
    return localized("REPEAT_ALERT") + localized("REPEAT_ALERT_SUMMARY_COLON") + _alertStringFromAlertCount(count);
}

std::string DVQSSettingsAppController::_mirroringRepeatAlertsString() {
    Ref<OBUserDefaults> messages = OBUserDefaults::makeWithSuiteName(std::string(DVQSMessagesDomain));
    messages->synchronize();
    OBValue stored = messages->objectForKey(kIncomingMessageAlertCount);
    return _mirroredAlertStringFromAlertCount(stored.isNumber() ? stored.longLongValue() : kDefaultNumberOfSMSAlerts);
}

std::string DVQSSettingsAppController::_mirroringReadReceiptsString() {
    Ref<OBUserDefaults> service = OBUserDefaults::makeWithSuiteName(std::string(DVQSMessagingServiceDomain));
    service->synchronize();
    OBValue enabled = service->objectForKey(DVQSReadReceiptsEnabledKey);
    return localized(enabled.isBool() && enabled.boolValue() ? "SEND_READ_RECEIPTS" : "DONT_SEND_READ_RECEIPTS");
}

std::string DVQSSettingsAppController::impl_localizedMirroringDetailFooter() {
    std::string bullet = localized("REPEAT_ALERT_SUMMARY_BULLET");
    std::string footer = bullet + _mirroringRepeatAlertsString();
    if (settingsMode() == 0) footer += "\n" + bullet + _mirroringReadReceiptsString();
    return footer;
}

// --- Changes ------------------------------------------------------------------------------

void DVQSSettingsAppController::impl_mirrorSettingsChanged(bool mirroring) {
    const std::pair<std::string_view, std::string_view> keysByDomain[] = {
        {DVQSMessagesDomain, kIncomingMessageAlertCount}, {DVQSMessagingServiceDomain, DVQSReadReceiptsEnabledKey}};
    for (const auto& [domain, key] : keysByDomain) {
        if (mirroring) syncManager()->synchronizeUserDefaultsDomain_keys(std::string(domain), {std::string(key)});
        else syncManager()->synchronizePemtoDomain_keys(std::string(domain), {std::string(key)});
    }
}

OBValue DVQSSettingsAppController::dictationMode() {
    OBValue stored = domainAccessor()->objectForKey(DVQSDictationModeKey);
    if (!stored.isNull()) return stored;
    OBBundle* parlorina = DVFrameworkBundle();
    std::string text = parlorina ? parlorina->localizedStringForKey("DEFAULT_DICTATION_MODE", "", DVParlorinaStringsTable) : "";
    return OBValue(int64_t(std::atoll(text.c_str())));
}

void DVQSSettingsAppController::setDictationMode_specifier(OBValue mode, SPSSpecifier*) {
    domainAccessor()->setObject_forKey(mode, DVQSDictationModeKey);
    domainAccessor()->synchronize();
    syncManager()->synchronizePemtoDomain_keys(std::string(DVQSMessagesDomain), {std::string(DVQSDictationModeKey)});
    reloadSpecifiers();
}

void DVQSSettingsAppController::obRegister(OBRegistry& r) {
    r.def<DVQSSettingsAppController, SPSNotificationAppController>("DVQSSettingsAppController")
        .dispatched("initWithNibName:bundle:", &DVQSSettingsAppController::impl_initWithNibName)
        .dispatched("localizedPaneTitle", &DVQSSettingsAppController::impl_localizedPaneTitle)
        .dispatched("applicationBundleIdentifier", &DVQSSettingsAppController::impl_applicationBundleIdentifier)
        .dispatched("applicationGroupSpecifiers", &DVQSSettingsAppController::impl_applicationGroupSpecifiers)
        .dispatched("notificationApplicationSpecifiers", &DVQSSettingsAppController::impl_notificationApplicationSpecifiers)
        .dispatched("mirroredApplicationGroupSpecifiers", &DVQSSettingsAppController::impl_mirroredApplicationGroupSpecifiers)
        .dispatched("localizedMirroringDetailFooter", &DVQSSettingsAppController::impl_localizedMirroringDetailFooter)
        .dispatched("alertType", &DVQSSettingsAppController::impl_alertType)
        .dispatched("mirrorSettingsChanged:", &DVQSSettingsAppController::impl_mirrorSettingsChanged)
        .exposed("dictationMode", &DVQSSettingsAppController::dictationMode)
        .exposed("setDictationMode:specifier:", &DVQSSettingsAppController::setDictationMode_specifier);
}
