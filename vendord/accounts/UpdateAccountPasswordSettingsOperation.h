#pragma once
// Sends the account's password settings (when the store asks for the password
// for free downloads and for paid purchases) to the store's
// "update-password-settings" with the account's token. It succeeds only when
// the store answers "chimroDocType" "success". The settings are 1 "always",
// 2 "sometimes", 3 "never" and 0 none; purchase answers carry the store's
// texts, which the class functions map.

#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

#include <cstdint>
#include <mutex>
#include <string>

class OBRegistry;

class UpdateAccountPasswordSettingsOperation : public VIOperation {
public:
    // The caller's properties are copied: later changes of theirs do not reach the request.
    static Ref<UpdateAccountPasswordSettingsOperation> initWithFreeDownloadsPasswordSetting_paidPurchasesPasswordSetting(
        int64_t freeDownloadsSetting, int64_t paidPurchasesSetting, const VSURLRequestProperties* requestProperties = nullptr);

    int64_t freeDownloadsPasswordSetting() const;
    int64_t paidPurchasesPasswordSetting() const;

    // "always" 1, "sometimes" 2, "never" 3; anything else, or none, 0.
    static int64_t _accountPasswordSettingValueForServerValue(const OBValue& serverValue);
    // The text of 1 to 3; any other setting gives the default.
    static std::string _serverValueForAccountPasswordSettingValue_defaultValue(int64_t setting, const std::string& defaultValue);
    // {"free", "paid"}; a setting outside 1 to 3 goes as "always".
    static OBDictionary newAccountPasswordSettingsDictionary(int64_t freeDownloadsSetting, int64_t paidPurchasesSetting);
    OBDictionary _newAccountPasswordSettingsDictionary() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    UpdateAccountPasswordSettingsOperation() = default;
    Ref<VSURLRequestProperties> newRequestProperties() const;

    mutable std::mutex _lock;
    int64_t _freeDownloadsPasswordSetting = 0;
    int64_t _paidPurchasesPasswordSetting = 0;
    Ref<VSURLRequestProperties> _requestProperties;
};
