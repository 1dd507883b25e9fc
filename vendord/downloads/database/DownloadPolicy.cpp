/*
 * Turns the archived bytes of a stored policy into a policy object on demand, and that policy's
 * rules into background-task job dictionaries. The bytes live in the entity's property values and
 * the unarchived object in a cache beside them, so the setter has to keep the two in step.
 * Building jobs goes through the same cached lookup, then converts rule by rule.
 */
#include "vendord/downloads/database/DownloadPolicy.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSDownloadPolicyRule.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "vendord/downloads/database/DownloadPolicyEntity.h"

#include <algorithm>

OB_REGISTERS(DownloadPolicy);

namespace {

// Jobs a policy asks for stay open five weeks.
constexpr double kJobWindow = 3024000;

}  // namespace

Ref<DownloadPolicy> DownloadPolicy::make() { return adopt(new DownloadPolicy()); }
DownloadPolicy::DownloadPolicy() = default;
// Defined here, where VSDownloadPolicy is a complete type; the header only forward-declares it.
DownloadPolicy::~DownloadPolicy() = default;

const VSSQLiteEntityDescription* DownloadPolicy::databaseEntityClass() const { return DownloadPolicyEntity::entityClass(); }

void DownloadPolicy::setPolicyData(const OBValue& data) {
    setValue_forProperty(data, "policy_data");
    // Without this reset downloadPolicy() would go on returning the policy of the earlier data.
    _cachedPolicy = nullptr;
}

Ref<VSDownloadPolicy> DownloadPolicy::downloadPolicy() {
    if (_cachedPolicy) return _cachedPolicy;
    OBValue data = policyData();
    if (data.isData()) _cachedPolicy = VSDownloadPolicy::policyWithArchivedData(data.data());
    return _cachedPolicy;
}

OBDictionary DownloadPolicy::newBackgroundTaskAgentJobWithRule(const VSDownloadPolicyRule* rule, double now) {
    if (!rule || rule->downloadSizeLimit() == VSDownloadSizeLimitDisabled) return {};
    OBDictionary job;
    job.set(std::string(PSBackgroundTaskAgentJobWindowEnd), now + kJobWindow);
    // Wi-Fi alone asks for a network and leaves the cellular key unset; a rule that allows neither
    // gives a job with no network keys.
    if (rule->isWiFiAllowed()) job.set(std::string(PSBackgroundTaskAgentJobNetworkRequired), true);
    if (rule->isCellularAllowed()) {
        job.set(std::string(PSBackgroundTaskAgentJobCellularAllowed), true);
        job.set(std::string(PSBackgroundTaskAgentJobNetworkRequired), true);
    }
    // Rules carry no registration states, so no job allows roaming.
    if (rule->powerStates() & 2) job.set(std::string(PSBackgroundTaskAgentJobPowerPluggedInTime), 60.0);
    return job;
}

OBArray DownloadPolicy::copyBackgroundTaskAgentJobs() {
    OBArray jobs;
    Ref<VSDownloadPolicy> policy = downloadPolicy();
    if (!policy) return jobs;
    // Read once for all rules: the window end is part of each job, so separate readings could make
    // otherwise equal jobs differ and defeat the duplicate check below. Two rules that differ only
    // in a non-disabled size limit give one job, as the limit is not written into it.
    double now = OBClock::shared().now();
    for (const auto& rule : policy->policyRules()) {
        OBDictionary job = newBackgroundTaskAgentJobWithRule(rule.get(), now);
        // A set: equal jobs once.
        if (!job.empty() && std::find(jobs.begin(), jobs.end(), OBValue(job)) == jobs.end()) jobs.push_back(std::move(job));
    }
    return jobs;
}

Ref<VSMemoryEntity> DownloadPolicy::copy() const {
    Ref<DownloadPolicy> other = make();
    copyValuesInto(other.get());
    // Both rows now share one policy object; setPolicyData on either drops only its own reference.
    other->_cachedPolicy = _cachedPolicy;
    return other;
}

void DownloadPolicy::obRegister(OBRegistry& r) {
    r.def<DownloadPolicy, VSMemoryEntity>("DownloadPolicy")
        .exposed("copyBackgroundTaskAgentJobs", &DownloadPolicy::copyBackgroundTaskAgentJobs);
}
