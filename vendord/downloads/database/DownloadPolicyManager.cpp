/*
 * Keeps one row per distinct policy and works out how large a download may be on a given network.
 * Stored rows are loaded into a map at first use; later lookups go to the map first and fall back
 * to the table. A limit is found by taking the first rule that fits the network, then combining it
 * with the store's constraints from a cached URL bag, or with a default. Overrides sit in a
 * separate map that these calculations do not consult, so a caller has to ask for them itself.
 */
#include "vendord/downloads/database/DownloadPolicyManager.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSNetworkConstraints.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "vendord/downloads/database/DownloadPolicy.h"
#include "vendord/downloads/database/DownloadPolicyEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"

#include <algorithm>

OB_REGISTERS(DownloadPolicyManager);

namespace {

constexpr const char* kClassName = "DownloadPolicyManager";

// The stored policy equal to this one, among rows read with their data.
int64_t storedPolicyEqualTo(const VSDownloadPolicy* policy, VSSQLiteDatabase* database) {
    // Stays 0 when nothing matches, which addDownloadPolicy reads as "not stored".
    int64_t found = 0;
    auto all = DownloadPolicyEntity::queryWithDatabase_predicate(database, nullptr);
    all->enumeratePersistentIDsAndProperties_usingBlock({"policy_data"}, [&](int64_t pid, const OBArray& values, bool* stop) {
        // Compares unarchived policies rather than bytes, so equality is what isEqual says. A row
        // whose data does not unarchive is passed over.
        auto stored = values[0].isData() ? VSDownloadPolicy::policyWithArchivedData(values[0].data()) : nullptr;
        if (stored && stored->isEqual(policy)) {
            found = pid;
            *stop = true;
        }
    });
    return found;
}

Ref<DownloadPolicy> policyRow(int64_t policyID, const OBValue& data) {
    Ref<DownloadPolicy> row = DownloadPolicy::make();
    row->setDatabaseID(policyID);
    row->setPolicyData(data);
    return row;
}

}  // namespace

Ref<DownloadPolicyManager> DownloadPolicyManager::initWithDownloadsDatabase(DownloadsDatabase* database) {
    return adopt(new DownloadPolicyManager(database));
}

DownloadPolicyManager::DownloadPolicyManager(DownloadsDatabase* database) : _database(database) {}
DownloadPolicyManager::~DownloadPolicyManager() = default;

void DownloadPolicyManager::_loadPoliciesOnce() {
    VSSQLiteDatabase* database = _database ? _database->database() : nullptr;
    // With no database yet the flag stays false, so a later call can still load.
    if (_loaded || !database) return;
    _loaded = true;
    std::vector<Ref<DownloadPolicy>> loaded;
    auto all = DownloadPolicyEntity::queryWithDatabase_predicate(database, nullptr);
    all->enumeratePersistentIDsAndProperties_usingBlock(DownloadPolicy::defaultProperties(), [&](int64_t pid, const OBArray& values, bool*) {
        loaded.push_back(policyRow(pid, values[0]));
    });
    VSDebugLog(2, "%@: Initialized with %lu download policies", kClassName, (unsigned long)loaded.size());
    // Added after the enumeration has ended, so the total is logged before the line of each
    // policy.
    for (const auto& policy : loaded) _addPolicy(policy);
}

void DownloadPolicyManager::_addPolicy(const Ref<DownloadPolicy>& policy) {
    int64_t policyID = policy->databaseID();
    // The first entry for an id stays, together with the policy it has already unarchived.
    if (_policies.contains(policyID)) return;
    // The limit is worked out for the log line only, but this call also fills the row's cache, so
    // later lookups need not unarchive again. A row that does not unarchive is still kept, and
    // logged as disabled.
    Ref<VSDownloadPolicy> rules = policy->downloadPolicy();
    int64_t limit = rules ? sizeLimitForPolicy_networkType(rules.get(), VINetworkObserver::sharedObserver()->networkType())
                          : VSDownloadSizeLimitDisabled;
    VSDebugLog(2, "%@: Adding download policy %lld with size limit %lld", kClassName, (long long)policyID, (long long)limit);
    _policies[policyID] = policy;
}

int64_t DownloadPolicyManager::addDownloadPolicy(const VSDownloadPolicy* policy, VSSQLiteDatabase* database) {
    if (!policy || !database) return 0;
    _loadPoliciesOnce();
    // Looks in memory before the table, and in the table before inserting: this order is what
    // keeps an equal policy from getting a second row. Unreadable entries never match.
    for (const auto& [policyID, known] : _policies)
        if (Ref<VSDownloadPolicy> rules = known->downloadPolicy(); rules && rules->isEqual(policy)) return policyID;
    // A row the load has not seen yet (a policy written before the manager's first read).
    if (int64_t found = storedPolicyEqualTo(policy, database)) return found;
    auto data = policy->copyArchivedData();
    if (!data) return 0;
    auto row = DownloadPolicyEntity::initWithPropertyValues_inDatabase(OBDictionary{{"policy_data", *data}}, database);
    if (!row) return 0;
    // Recorded at once, so the next equal policy is found in the map without a table scan.
    _addPolicy(policyRow(row->persistentID(), *data));
    return row->persistentID();
}

Ref<VSDownloadPolicy> DownloadPolicyManager::policyWithIdentifier(int64_t policyID, VSSQLiteDatabase* database) {
    if (policyID <= 0 || !database) return nullptr;
    // Reads the row of the given database on each call and leaves the manager's map alone, which
    // is why it can be static.
    OBValue data = DownloadPolicyEntity::initWithPersistentID_inDatabase(policyID, database)->valueForProperty("policy_data");
    return data.isData() ? VSDownloadPolicy::policyWithArchivedData(data.data()) : nullptr;
}

Ref<VSDownloadPolicy> DownloadPolicyManager::downloadPolicyForID(int64_t policyID) {
    _loadPoliciesOnce();
    // A known id ends the search here even when its data does not unarchive; the answer is then
    // null.
    if (auto it = _policies.find(policyID); it != _policies.end()) return it->second->downloadPolicy();
    // Ids start above 0 here, since 0 is the "could not be stored" answer of addDownloadPolicy.
    if (policyID <= 0 || !_database || !_database->database()) return nullptr;
    OBValue data = DownloadPolicyEntity::initWithPersistentID_inDatabase(policyID, _database->database())->valueForProperty("policy_data");
    // Rows are never changed once written, so what was read stays true; a missing one is asked again.
    if (!data.isData()) return nullptr;
    Ref<DownloadPolicy> row = policyRow(policyID, data);
    _addPolicy(row);
    return row->downloadPolicy();
}

int64_t DownloadPolicyManager::downloadSizeLimitForPolicyWithID(int64_t policyID) {
    return downloadSizeLimitForPolicyWithID_networkType(policyID, VINetworkObserver::sharedObserver()->networkType());
}

int64_t DownloadPolicyManager::downloadSizeLimitForPolicyWithID_networkType(int64_t policyID, int64_t networkType) {
    Ref<VSDownloadPolicy> policy = downloadPolicyForID(policyID);
    return policy ? sizeLimitForPolicy_networkType(policy.get(), networkType) : VSDownloadSizeLimitDisabled;
}

int64_t DownloadPolicyManager::sizeLimitForPolicy_networkType(const VSDownloadPolicy* policy, int64_t networkType) {
    const auto& rules = policy->policyRules();
    // Rule order matters: the first satisfied rule decides, even if a later one would allow more.
    // With rules for 5000000 and then 9000000 that both fit, the limit is 5000000.
    auto satisfied = std::find_if(rules.begin(), rules.end(), [&](const Ref<VSDownloadPolicyRule>& rule) {
        return isPolicyRuleSatisfied(rule.get(), networkType);
    });
    int64_t limit = satisfied == rules.end() ? VSDownloadSizeLimitDisabled : (*satisfied)->downloadSizeLimit();
    // Without a download kind there are no store constraints to look up, so the rule's limit is
    // the answer.
    if (policy->downloadKind().empty()) return limit;
    // Rules that forbid the download settle it, and the bag cannot reopen it. A policy with no
    // rules also has the disabled limit at this point, but goes on so that the store can decide;
    // hence the check for empty rules.
    if (!rules.empty() && limit == VSDownloadSizeLimitDisabled) return limit;
    // The bag in hand, if any: judging a limit never loads one.
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(policy->URLBagType());
    Ref<VIURLBag> bag = VIURLBagCache::sharedCache()->URLBagForContext(context.get());
    if (Ref<VSNetworkConstraints> constraints = bag ? bag->networkConstraintsForDownloadKind(policy->downloadKind()) : nullptr) {
        int64_t store = constraints->sizeLimitForNetworkType(networkType);
        // These two are special values, not sizes to compare, so the store's limit stands alone.
        // Two real sizes give the smaller: 7000000 against a store limit of 5000000 gives 5000000.
        if (limit == VSDownloadSizeLimitNone || limit == VSDownloadSizeLimitDisabled) return store;
        return std::min(limit, store);
    }
    // Tested before the cellular question, because type 0 would otherwise fall through to one of
    // the permissive defaults.
    if (networkType == 0) return VSDownloadSizeLimitDisabled;
    // Reached when the bag has no constraints for the kind. The answer then depends on the network
    // type alone: 104857600 bytes (100 * 1024 * 1024) on cellular, no limit elsewhere.
    return VSNetworkTypeIsCellularType(networkType) ? DownloadPolicyDefaultCellularSizeLimit : VSDownloadSizeLimitNone;
}

bool DownloadPolicyManager::isPolicyRuleSatisfied(const VSDownloadPolicyRule* rule, int64_t networkType) {
    const auto& types = rule->networkTypes();
    // An empty set of types means the rule fits whatever the network is; the cellular check still
    // applies to it.
    return (types.empty() || types.contains(networkType)) && isPolicyRuleCellularDataAllowed(rule, networkType);
}

bool DownloadPolicyManager::isPolicyRuleCellularDataAllowed(const VSDownloadPolicyRule* rule, int64_t networkType) {
    int64_t states = rule->cellularDataStates();
    // State 3 has both bits set, so the user's choice cannot change the result and the defaults
    // are not read. Networks other than cellular skip the check too.
    if (states == 3 || !VSNetworkTypeIsCellularType(networkType)) return true;
    bool userAllows = OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier))
                          ->boolForKey(DownloadPolicyAllowAutoDownloadOnCellularKey);
    // Bit 2 counts when the user allows cellular downloads and bit 1 when not. With states 2 and
    // the setting off, 2 & 1 is 0 and the rule fails; with states 0 it fails on cellular either
    // way.
    return (states & (userAllows ? 2 : 1)) != 0;
}

void DownloadPolicyManager::setOverrideDownloadSizeLimit_forDownloadIdentifier(int64_t limit, int64_t downloadID) {
    // Setting a limit again for the same download replaces the earlier one.
    _overrideSizeLimits[downloadID] = limit;
}

void DownloadPolicyManager::removeOverrideDownloadSizeLimitForDownloadIdentifier(int64_t downloadID) {
    _overrideSizeLimits.erase(downloadID);
}

bool DownloadPolicyManager::hasOverrideSizeLimits() const noexcept { return !_overrideSizeLimits.empty(); }

std::optional<int64_t> DownloadPolicyManager::overrideDownloadSizeLimitForDownloadIdentifier(int64_t downloadID) const {
    auto it = _overrideSizeLimits.find(downloadID);
    // An absent override is nullopt rather than a number, since any stored limit, the disabled one
    // included, is a valid override.
    return it == _overrideSizeLimits.end() ? std::nullopt : std::optional(it->second);
}

void DownloadPolicyManager::obRegister(OBRegistry& r) {
    r.def<DownloadPolicyManager, OBObject>("DownloadPolicyManager")
        .exposed("downloadSizeLimitForPolicyWithID:", &DownloadPolicyManager::downloadSizeLimitForPolicyWithID)
        .exposed("downloadSizeLimitForPolicyWithID:networkType:", &DownloadPolicyManager::downloadSizeLimitForPolicyWithID_networkType)
        .exposed("downloadPolicyForID:", &DownloadPolicyManager::downloadPolicyForID)
        .exposed("setOverrideDownloadSizeLimit:forDownloadIdentifier:", &DownloadPolicyManager::setOverrideDownloadSizeLimit_forDownloadIdentifier)
        .exposed("removeOverrideDownloadSizeLimitForDownloadIdentifier:", &DownloadPolicyManager::removeOverrideDownloadSizeLimitForDownloadIdentifier);
}
