#include "vendord/frame/RestoreStatistics.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/system/PSAggregateStatistics.h"

#include <algorithm>
#include <mutex>

OB_REGISTERS(RestoreStatistics);

namespace {

std::mutex& listsLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::string key(std::initializer_list<std::string_view> parts) {
    std::string out(RestoreStatisticsPrefix);
    for (std::string_view part : parts) out.append(".").append(part);
    return out;
}

}  // namespace

void RestoreStatistics::_addScalarValue_forKey(int64_t value, const std::string& key) {
    PSAggregateStatistics::addValue_forScalarKey(value, key);
}

bool RestoreStatistics::addUniqueValue(const OBValue& value, std::string_view defaultsKey) {
    if (value.isNull()) return false;
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    OBValue stored = defaults->objectForKey(defaultsKey);
    OBArray values = stored.isArray() ? stored.array() : OBArray{};
    if (std::find(values.begin(), values.end(), value) != values.end()) return false;
    values.push_back(value);
    defaults->setObject(OBValue(values), defaultsKey);
    defaults->synchronize();
    return true;
}

bool RestoreStatistics::_addUniqueValue_withDefaultsKey_aggregateKey(const OBValue& value, std::string_view defaultsKey,
                                                                    std::string_view aggregateKey) {
    std::lock_guard lock(listsLock());
    if (!addUniqueValue(value, defaultsKey)) return false;
    _addScalarValue_forKey(1, key({aggregateKey}));
    return true;
}

void RestoreStatistics::addAccountWithAccountID(const OBValue& accountID) {
    _addUniqueValue_withDefaultsKey_aggregateKey(accountID, "RestoreAccountIDs", "accountCount");
}

void RestoreStatistics::addStoreFrontWithStoreFrontID(const OBValue& storeFrontID) {
    _addUniqueValue_withDefaultsKey_aggregateKey(storeFrontID, "RestoreStoreFrontIDs", "storeFrontCount");
}

void RestoreStatistics::addItemsWithKind_count(const std::string& kind, int64_t count) {
    std::lock_guard lock(listsLock());
    if (!addUniqueValue(OBValue(kind), "RestoreItemKinds")) return;
    _addScalarValue_forKey(count, key({"itemCount", "total"}));
    _addScalarValue_forKey(count, key({"itemCount", kind}));
}

void RestoreStatistics::addSuccessfulRestoreWithKind(const std::string& kind) {
    _addScalarValue_forKey(1, key({"successCount", kind}));
}

void RestoreStatistics::_addFailureWithKind_downloadKind_error(std::string_view failureKind, const std::string& downloadKind,
                                                               OBError* error) {
    if (error) _addScalarValue_forKey(1, key({failureKind, downloadKind, error->domain(), std::to_string(error->code())}));
    _addScalarValue_forKey(1, key({failureKind, downloadKind, "total"}));
}

void RestoreStatistics::addDataRestoreFailureWithKind_error(const std::string& kind, OBError* error) {
    _addFailureWithKind_downloadKind_error("dataError", kind, error);
}
void RestoreStatistics::addHardFailureWithKind_error(const std::string& kind, OBError* error) {
    _addFailureWithKind_downloadKind_error("hardError", kind, error);
}
void RestoreStatistics::addInstallFailureWithKind_error(const std::string& kind, OBError* error) {
    _addFailureWithKind_downloadKind_error("installError", kind, error);
}
void RestoreStatistics::addSoftFailureWithKind_error(const std::string& kind, OBError* error) {
    _addFailureWithKind_downloadKind_error("softError", kind, error);
}
void RestoreStatistics::addTransferFailureWithKind_error(const std::string& kind, OBError* error) {
    _addFailureWithKind_downloadKind_error("transferError", kind, error);
}

void RestoreStatistics::obRegister(OBRegistry& r) {
    r.def<RestoreStatistics, OBObject>("RestoreStatistics")
        .classMethod("addAccountWithAccountID:", &RestoreStatistics::addAccountWithAccountID)
        .classMethod("addStoreFrontWithStoreFrontID:", &RestoreStatistics::addStoreFrontWithStoreFrontID)
        .classMethod("addItemsWithKind:count:", &RestoreStatistics::addItemsWithKind_count)
        .classMethod("addSuccessfulRestoreWithKind:", &RestoreStatistics::addSuccessfulRestoreWithKind)
        .classMethod("addDataRestoreFailureWithKind:error:", &RestoreStatistics::addDataRestoreFailureWithKind_error)
        .classMethod("addHardFailureWithKind:error:", &RestoreStatistics::addHardFailureWithKind_error)
        .classMethod("addInstallFailureWithKind:error:", &RestoreStatistics::addInstallFailureWithKind_error)
        .classMethod("addSoftFailureWithKind:error:", &RestoreStatistics::addSoftFailureWithKind_error)
        .classMethod("addTransferFailureWithKind:error:", &RestoreStatistics::addTransferFailureWithKind_error);
}
