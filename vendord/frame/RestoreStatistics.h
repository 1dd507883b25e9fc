#pragma once
// Counts what happens while purchases are restored after a device restore
// (accounts, storefronts, item kinds, successes and failures by kind) in the
// device's usage counters. Accounts, storefronts and item kinds are counted
// once per device: the ones counted are kept in the store's preferences.
// Updates of those lists are serialised, so two at once neither lose an entry
// nor count one twice.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <string_view>

class OBError;
class OBRegistry;

inline constexpr std::string_view RestoreStatisticsPrefix = "com.orivane.vendord.restore";

class RestoreStatistics : public OBObject {
public:
    static void addAccountWithAccountID(const OBValue& accountID);
    static void addDataRestoreFailureWithKind_error(const std::string& kind, OBError* error);
    static void addHardFailureWithKind_error(const std::string& kind, OBError* error);
    static void addInstallFailureWithKind_error(const std::string& kind, OBError* error);
    static void addItemsWithKind_count(const std::string& kind, int64_t count);
    static void addSoftFailureWithKind_error(const std::string& kind, OBError* error);
    static void addStoreFrontWithStoreFrontID(const OBValue& storeFrontID);
    static void addSuccessfulRestoreWithKind(const std::string& kind);
    static void addTransferFailureWithKind_error(const std::string& kind, OBError* error);

    static void _addFailureWithKind_downloadKind_error(std::string_view failureKind, const std::string& downloadKind,
                                                       OBError* error);
    static void _addScalarValue_forKey(int64_t value, const std::string& key);
    // True when the value was new (and so was counted).
    static bool _addUniqueValue_withDefaultsKey_aggregateKey(const OBValue& value, std::string_view defaultsKey,
                                                             std::string_view aggregateKey);

    static void obRegister(OBRegistry&);

private:
    RestoreStatistics() = default;
    static bool addUniqueValue(const OBValue& value, std::string_view defaultsKey);
};
