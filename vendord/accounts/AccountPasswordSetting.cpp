#include "vendord/accounts/AccountPasswordSetting.h"

#include <array>
#include <string_view>

namespace {
constexpr std::array<std::string_view, 3> serverTexts = {"always", "sometimes", "never"};
}  // namespace

int64_t AccountPasswordSettingValueForServerValue(const OBValue& serverValue) {
    if (!serverValue.isString()) return 0;
    for (size_t i = 0; i < serverTexts.size(); ++i)
        if (serverValue.string() == serverTexts[i]) return int64_t(i) + 1;
    return 0;
}

std::string ServerValueForAccountPasswordSettingValue(int64_t setting, const std::string& defaultValue) {
    return setting >= 1 && setting <= 3 ? std::string(serverTexts[size_t(setting - 1)]) : defaultValue;
}

OBDictionary NewAccountPasswordSettingsDictionary(int64_t freeDownloadsSetting, int64_t paidPurchasesSetting) {
    return {{"free", ServerValueForAccountPasswordSettingValue(freeDownloadsSetting, "always")},
            {"paid", ServerValueForAccountPasswordSettingValue(paidPurchasesSetting, "always")}};
}
