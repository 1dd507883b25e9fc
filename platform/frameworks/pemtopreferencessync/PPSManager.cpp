#include "PPSManager.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/peerlink/PeerlinkLink.h"
#include "platform/frameworks/pemtopreferencessync/PPSDomainAccessor.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"

#include <mutex>

OB_REGISTERS(PPSManager);

namespace {

std::mutex gJournalLock;

std::vector<PPSSyncRecord>& journal() {
    static auto* list = new std::vector<PPSSyncRecord>();
    return *list;
}

// Sends the sync to the paired device; answers whether it took it.
bool deliver(const PPSSyncRecord& sync) {
    OBValue message = VSWyreCreateMessageDictionary(PeerlinkLinkMessageSyncPreferences);
    OBArray keys;
    for (const auto& key : sync.keys) keys.push_back(OBValue(key));
    message.set(std::string(PeerlinkLinkServiceKey), std::string(PPSManagerServiceIdentifier));
    message.set(std::string(PeerlinkLinkSubjectKey), sync.domain);
    message.set(std::string(PeerlinkLinkDetailKey), sync.kind);
    message.set(std::string(PeerlinkLinkDestinationsKey), OBValue(keys));
    message.set(std::string(PeerlinkLinkValuesKey), OBValue(sync.values));
    Ref<OBError> error;
    if (PeerlinkLink::shared()->request(message, &error)) return true;
    OBLog::logWithSubsystem_category("com.orivane.pemtopreferencessync", "sync")
        ->error("The paired device did not take the sync of %@: %@", sync.domain,
                error ? error->localizedDescription() : std::string());
    return false;
}

PPSSyncRecord makeSync(std::string_view kind, const std::string& domain, const std::set<std::string>& keys,
                       const std::function<OBValue(const std::string&)>& valueOf) {
    PPSSyncRecord sync{std::string(kind), domain, {keys.begin(), keys.end()}, {}, false};
    for (const auto& key : keys)
        if (OBValue value = valueOf(key); !value.isNull()) sync.values.set(key, value);
    return sync;
}

}  // namespace

Ref<PPSManager> PPSManager::make() { return adopt(new PPSManager()); }

bool PPSManager::record(PPSSyncRecord sync) {
    sync.delivered = deliver(sync);
    std::lock_guard guard(gJournalLock);
    if (journal().size() >= PPSManagerMaximumRecordedSyncs) journal().erase(journal().begin());
    journal().push_back(sync);
    return sync.delivered;
}

bool PPSManager::synchronizeUserDefaultsDomain_keys(const std::string& domain, const std::set<std::string>& keys) {
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(domain);
    return record(makeSync(PPSSyncKindUserDefaults, domain, keys,
                           [&](const std::string& key) { return defaults ? defaults->objectForKey(key) : OBValue(); }));
}

bool PPSManager::synchronizePemtoDomain_keys(const std::string& domain, const std::set<std::string>& keys) {
    Ref<PPSDomainAccessor> accessor = PPSDomainAccessor::makeWithDomain(domain);
    return record(makeSync(PPSSyncKindPemto, domain, keys,
                           [&](const std::string& key) { return accessor ? accessor->objectForKey(key) : OBValue(); }));
}

std::vector<PPSSyncRecord> PPSManager::recordedSyncs() {
    std::lock_guard guard(gJournalLock);
    return journal();
}

void PPSManager::clearRecordedSyncs() {
    std::lock_guard guard(gJournalLock);
    journal().clear();
}

void PPSManager::obRegister(OBRegistry& r) {
    r.def<PPSManager, OBObject>("PPSManager");
}
