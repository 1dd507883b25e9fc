#pragma once
// Stores download policies (one "download_policy" row per distinct policy)
// and keeps, in memory, size limits that override a download's policy.

#include "platform/core/OBObject.h"

#include <map>
#include <optional>

class DownloadsDatabase;
class OBRegistry;
class VSDownloadPolicy;
class VSSQLiteDatabase;

class DownloadPolicyManager : public OBObject {
public:
    static Ref<DownloadPolicyManager> initWithDownloadsDatabase(DownloadsDatabase* database);

    // The id of a stored policy equal to this one, storing it when there is none; -1 when it
    // cannot be stored. Runs inside a write of the database.
    int64_t addDownloadPolicy(const VSDownloadPolicy* policy, VSSQLiteDatabase* database);
    // The stored policy of that id, or none.
    static Ref<VSDownloadPolicy> policyWithIdentifier(int64_t policyID, VSSQLiteDatabase* database);

    void setOverrideDownloadSizeLimit_forDownloadIdentifier(int64_t limit, int64_t downloadID);
    void removeOverrideDownloadSizeLimitForDownloadIdentifier(int64_t downloadID);
    std::optional<int64_t> overrideDownloadSizeLimitForDownloadIdentifier(int64_t downloadID) const;

    static void obRegister(OBRegistry&);

private:
    DownloadPolicyManager() = default;
    std::map<int64_t, int64_t> _overrideSizeLimits;  // on the database queue only
};
