#pragma once
// Stores download policies (one "download_policy" row per distinct policy),
// answers the size limit a policy sets on a network type, and keeps, in
// memory, size limits that override a download's policy. Every caller reaches
// it from inside a block of the downloads database, whose queue serialises it.

#include "platform/core/OBObject.h"

#include <map>
#include <optional>
#include <string_view>

class DownloadPolicy;
class DownloadsDatabase;
class OBRegistry;
class VSDownloadPolicy;
class VSDownloadPolicyRule;
class VSSQLiteDatabase;

// The user's choice to let automatic downloads use cellular data, in the store's defaults.
inline constexpr std::string_view DownloadPolicyAllowAutoDownloadOnCellularKey = "AllowAutoDownloadOnCellular";
// What the store allows on a cellular network when neither the policy nor the bag says.
inline constexpr int64_t DownloadPolicyDefaultCellularSizeLimit = 104857600;

class DownloadPolicyManager : public OBObject {
public:
    static Ref<DownloadPolicyManager> initWithDownloadsDatabase(DownloadsDatabase* database);
    ~DownloadPolicyManager() override;

    // The id of a stored policy equal to this one, storing it when there is none; 0 when it
    // cannot be stored. Runs inside a write of the database.
    int64_t addDownloadPolicy(const VSDownloadPolicy* policy, VSSQLiteDatabase* database);
    // The stored policy of that id, or none.
    static Ref<VSDownloadPolicy> policyWithIdentifier(int64_t policyID, VSSQLiteDatabase* database);
    // The same, read once from the manager's database and then kept.
    Ref<VSDownloadPolicy> downloadPolicyForID(int64_t policyID);

    // The limit of a policy on the network the device is on now.
    int64_t downloadSizeLimitForPolicyWithID(int64_t policyID);
    // VSDownloadSizeLimitDisabled for an unknown policy.
    int64_t downloadSizeLimitForPolicyWithID_networkType(int64_t policyID, int64_t networkType);
    static int64_t sizeLimitForPolicy_networkType(const VSDownloadPolicy* policy, int64_t networkType);

    void setOverrideDownloadSizeLimit_forDownloadIdentifier(int64_t limit, int64_t downloadID);
    void removeOverrideDownloadSizeLimitForDownloadIdentifier(int64_t downloadID);
    std::optional<int64_t> overrideDownloadSizeLimitForDownloadIdentifier(int64_t downloadID) const;
    bool hasOverrideSizeLimits() const noexcept;
    DownloadsDatabase* downloadsDatabase() const noexcept { return _database; }

    static void obRegister(OBRegistry&);

private:
    explicit DownloadPolicyManager(DownloadsDatabase* database);
    // Reads every stored policy, at the first use (always on the database's queue). Not at the
    // manager's making: a block queued then would outlive a database let go at once.
    void _loadPoliciesOnce();
    void _addPolicy(const Ref<DownloadPolicy>& policy);
    static bool isPolicyRuleSatisfied(const VSDownloadPolicyRule* rule, int64_t networkType);
    static bool isPolicyRuleCellularDataAllowed(const VSDownloadPolicyRule* rule, int64_t networkType);

    // Raw: the database owns the manager and outlives it.
    DownloadsDatabase* _database;
    std::map<int64_t, Ref<DownloadPolicy>> _policies;    // on the database queue only
    std::map<int64_t, int64_t> _overrideSizeLimits;      // on the database queue only
    bool _loaded = false;
};
