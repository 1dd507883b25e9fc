#include "vendord/downloads/database/DownloadPolicyManager.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "vendord/downloads/database/DownloadPolicyEntity.h"

OB_REGISTERS(DownloadPolicyManager);

Ref<DownloadPolicyManager> DownloadPolicyManager::initWithDownloadsDatabase(DownloadsDatabase*) {
    return adopt(new DownloadPolicyManager());
}

int64_t DownloadPolicyManager::addDownloadPolicy(const VSDownloadPolicy* policy, VSSQLiteDatabase* database) {
    if (!policy) return -1;
    int64_t found = 0;
    auto all = DownloadPolicyEntity::queryWithDatabase_predicate(database, nullptr);
    all->enumeratePersistentIDsAndProperties_usingBlock({"policy_data"}, [&](int64_t pid, const OBArray& values, bool* stop) {
        auto stored = values[0].isData() ? VSDownloadPolicy::policyWithArchivedData(values[0].data()) : nullptr;
        if (stored && stored->isEqual(policy)) {
            found = pid;
            *stop = true;
        }
    });
    if (found) return found;
    auto data = policy->copyArchivedData();
    if (!data) return -1;
    auto row = DownloadPolicyEntity::initWithPropertyValues_inDatabase(OBDictionary{{"policy_data", *data}}, database);
    return row ? row->persistentID() : -1;
}

Ref<VSDownloadPolicy> DownloadPolicyManager::policyWithIdentifier(int64_t policyID, VSSQLiteDatabase* database) {
    if (policyID <= 0) return nullptr;
    OBValue data = DownloadPolicyEntity::initWithPersistentID_inDatabase(policyID, database)->valueForProperty("policy_data");
    return data.isData() ? VSDownloadPolicy::policyWithArchivedData(data.data()) : nullptr;
}

void DownloadPolicyManager::setOverrideDownloadSizeLimit_forDownloadIdentifier(int64_t limit, int64_t downloadID) {
    _overrideSizeLimits[downloadID] = limit;
}

void DownloadPolicyManager::removeOverrideDownloadSizeLimitForDownloadIdentifier(int64_t downloadID) {
    _overrideSizeLimits.erase(downloadID);
}

std::optional<int64_t> DownloadPolicyManager::overrideDownloadSizeLimitForDownloadIdentifier(int64_t downloadID) const {
    auto it = _overrideSizeLimits.find(downloadID);
    return it == _overrideSizeLimits.end() ? std::nullopt : std::optional(it->second);
}

void DownloadPolicyManager::obRegister(OBRegistry& r) { r.def<DownloadPolicyManager, OBObject>("DownloadPolicyManager"); }
