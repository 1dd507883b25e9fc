#pragma once
// When the store asks for the password: the account's setting (1 always,
// 2 sometimes, 3 never, 0 unknown) and the server's texts for it. Purchase
// responses carry the server's form; the settings update sends it back.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>

int64_t AccountPasswordSettingValueForServerValue(const OBValue& serverValue);
// The text of 1 to 3; any other setting gives the default.
std::string ServerValueForAccountPasswordSettingValue(int64_t setting, const std::string& defaultValue);
// {"free", "paid"}; a setting outside 1 to 3 is sent as "always".
OBDictionary NewAccountPasswordSettingsDictionary(int64_t freeDownloadsSetting, int64_t paidPurchasesSetting);
