#include "vendord/accounts/UpdateAccountPasswordSettingsOperation.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"

#include <array>
#include <string_view>

OB_REGISTERS(UpdateAccountPasswordSettingsOperation);

namespace {
constexpr std::array<std::string_view, 3> kServerTexts = {"always", "sometimes", "never"};
}  // namespace

Ref<UpdateAccountPasswordSettingsOperation> UpdateAccountPasswordSettingsOperation::
    initWithFreeDownloadsPasswordSetting_paidPurchasesPasswordSetting(int64_t freeDownloadsSetting, int64_t paidPurchasesSetting,
                                                                      const VSURLRequestProperties* requestProperties) {
    Ref<UpdateAccountPasswordSettingsOperation> operation = adopt(new UpdateAccountPasswordSettingsOperation());
    operation->_freeDownloadsPasswordSetting = freeDownloadsSetting;
    operation->_paidPurchasesPasswordSetting = paidPurchasesSetting;
    if (requestProperties) operation->_requestProperties = requestProperties->copy();
    return operation;
}

int64_t UpdateAccountPasswordSettingsOperation::freeDownloadsPasswordSetting() const {
    std::lock_guard guard(_lock);
    return _freeDownloadsPasswordSetting;
}

int64_t UpdateAccountPasswordSettingsOperation::paidPurchasesPasswordSetting() const {
    std::lock_guard guard(_lock);
    return _paidPurchasesPasswordSetting;
}

int64_t UpdateAccountPasswordSettingsOperation::_accountPasswordSettingValueForServerValue(const OBValue& serverValue) {
    if (!serverValue.isString()) return 0;
    for (size_t i = 0; i < kServerTexts.size(); ++i)
        if (serverValue.string() == kServerTexts[i]) return int64_t(i) + 1;
    return 0;
}

std::string UpdateAccountPasswordSettingsOperation::_serverValueForAccountPasswordSettingValue_defaultValue(int64_t setting,
                                                                                                           const std::string& defaultValue) {
    return setting >= 1 && setting <= 3 ? std::string(kServerTexts[size_t(setting - 1)]) : defaultValue;
}

OBDictionary UpdateAccountPasswordSettingsOperation::newAccountPasswordSettingsDictionary(int64_t freeDownloadsSetting,
                                                                                       int64_t paidPurchasesSetting) {
    return {{"free", _serverValueForAccountPasswordSettingValue_defaultValue(freeDownloadsSetting, "always")},
            {"paid", _serverValueForAccountPasswordSettingValue_defaultValue(paidPurchasesSetting, "always")}};
}

OBDictionary UpdateAccountPasswordSettingsOperation::_newAccountPasswordSettingsDictionary() const {
    return newAccountPasswordSettingsDictionary(freeDownloadsPasswordSetting(), paidPurchasesPasswordSetting());
}

// The caller's properties (or new ones) with the store's key, the settings under the caller's own
// parameters, and the active account's token unless the caller gave one.
Ref<VSURLRequestProperties> UpdateAccountPasswordSettingsOperation::newRequestProperties() const {
    Ref<VSURLRequestProperties> properties;
    {
        std::lock_guard guard(_lock);
        properties = _requestProperties ? _requestProperties->copy() : VSURLRequestProperties::make();
    }
    properties->setURLBagKey("update-password-settings");
    if (properties->valueForHTTPHeaderField(VSHTTPHeaderXToken).empty()) {
        Ref<VSAccountStore> store = VSAccountStore::defaultStore();
        Ref<VSAccount> active = store ? store->activeAccount() : nullptr;
        if (active && !active->secureToken().empty())
            properties->setValue_forHTTPHeaderField(active->secureToken(), std::string(VSHTTPHeaderXToken));
    }
    OBDictionary parameters{{"settings", OBValue(_newAccountPasswordSettingsDictionary())}};
    if (std::string guid = VIDevice::currentDevice()->guid(); !guid.empty()) parameters.set("guid", OBValue(guid));
    if (properties->requestParameters().isDictionary())
        for (const auto& [key, value] : properties->requestParameters().dictionary()) parameters.set(key, value);
    properties->setHTTPMethod("POST");
    properties->setValue_forHTTPHeaderField("application/x-orivane-plist", "Content-Type");
    properties->setHTTPBody(OBValue(
        OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(parameters), OBPropertyListXMLFormat_v1_0, 0, nullptr)
            .value_or(OBData())));
    properties->setAllowedRetryCount(0);
    return properties;
}

void UpdateAccountPasswordSettingsOperation::run() {
    Ref<VIStoreURLOperation> request = VIStoreURLOperation::initWithRequestProperties(newRequestProperties().get());
    request->setDataProvider(DaemonProtocolDataProvider::provider().get());
    Ref<OBError> error;
    bool sent = runSubOperation(request.get(), &error);
    setError(error);
    setSuccess(sent && request->output()["chimroDocType"] == OBValue("success"));
}

void UpdateAccountPasswordSettingsOperation::obRegister(OBRegistry& r) {
    r.def<UpdateAccountPasswordSettingsOperation, VIOperation>("UpdateAccountPasswordSettingsOperation")
        .factory(nullptr)
        .exposed("freeDownloadsPasswordSetting", &UpdateAccountPasswordSettingsOperation::freeDownloadsPasswordSetting)
        .exposed("paidPurchasesPasswordSetting", &UpdateAccountPasswordSettingsOperation::paidPurchasesPasswordSetting);
}
