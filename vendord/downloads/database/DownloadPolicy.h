#pragma once
// One stored download policy as a snapshot of its "download_policy" row: the
// archived policy and, once asked for, the policy itself (unarchived at most
// once while the data stays the same). Its database id is the policy id.

#include "platform/frameworks/tradewell/VSMemoryEntity.h"

#include <string>
#include <vector>

class OBRegistry;
class VSDownloadPolicy;
class VSDownloadPolicyRule;

class DownloadPolicy : public VSMemoryEntity {
public:
    static Ref<DownloadPolicy> make();
    ~DownloadPolicy() override;
    const VSSQLiteEntityDescription* databaseEntityClass() const override;
    static std::vector<std::string> defaultProperties() { return {"policy_data"}; }

    OBValue policyData() const { return valueForProperty("policy_data"); }
    void setPolicyData(const OBValue& data);
    // None when there is no data or it does not unarchive; then nothing is kept and the next call tries again.
    Ref<VSDownloadPolicy> downloadPolicy();
    // One background-task job per rule that gives one (a rule with the disabled limit gives none).
    OBArray copyBackgroundTaskAgentJobs();
    static OBDictionary newBackgroundTaskAgentJobWithRule(const VSDownloadPolicyRule* rule, double now);

    Ref<VSMemoryEntity> copy() const override;
    static void obRegister(OBRegistry&);

private:
    DownloadPolicy();
    Ref<VSDownloadPolicy> _cachedPolicy;
};
