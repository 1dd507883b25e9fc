#include "arkivo/plugins/list/RKMelodexStoreKVS.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKLog.h"

namespace {

constexpr const char* kFile = "RKMelodexStoreKVS";
constexpr const char* kStoreDomain = "com.orivane.mobile.Melodex.store";
constexpr const char* kKnownAccountsKey = "KnownAccounts";
constexpr const char* kDSIDKey = "DSPersonID";

// Starts the call with a completion that signals, and waits for it without a limit.
template <class Call>
bool waitFor(Call call) {
    Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
    auto success = std::make_shared<bool>(false);
    call([done, success](bool ok) {
        *success = ok;
        done->signal();
    });
    done->wait(OBDispatchTimeForever);
    return *success;
}

}  // namespace

OB_REGISTERS(RKMelodexStoreKVS);

Ref<RKMelodexStoreKVS> RKMelodexStoreKVS::melodexStoreKVS() {
    Ref<RKStoreKeyValueClient> client = RKStoreKeyValueClient::fileClient();
    return client ? melodexStoreKVSWithClient(std::move(client)) : nullptr;
}

Ref<RKMelodexStoreKVS> RKMelodexStoreKVS::melodexStoreKVSWithClient(Ref<RKStoreKeyValueClient> client) {
    return adopt(new RKMelodexStoreKVS(std::move(client)));
}

OBValue RKMelodexStoreKVS::valueForDomain_key(const std::string& domain, const std::string& key) {
    static constexpr const char* kMethod = "-[RKMelodexStoreKVS valueForDomain:key:]";
    std::string client = _client->clientClassName();
    RK_LOG_DEBUG(kFile, kMethod, "Getting value %@/%@ from %@", domain, key, client);
    auto value = std::make_shared<OBValue>();
    waitFor([&](auto signal) {
        _client->getValueForDomain_key_usingBlock(domain, key, [value, signal](const OBValue& found) {
            *value = found;
            signal(true);
        });
    });
    if (value->isNull()) RK_LOG_DEBUG(kFile, kMethod, "Didn't find value %@/%@ in %@", domain, key, client);
    else RK_LOG_DEBUG(kFile, kMethod, "Found value %@/%@ from %@: %@", domain, key, client, *value);
    return *value;
}

void RKMelodexStoreKVS::setValue_forDomain_key(const OBValue& value, const std::string& domain, const std::string& key) {
    std::string client = _client->clientClassName();
    RK_LOG_DEBUG(kFile, "-[RKMelodexStoreKVS setValue:forDomain:key:]", "Setting value %@/%@ in %@: %@", domain, key, client,
                 value);
    if (!waitFor([&](auto signal) { _client->setValue_forDomain_key_completionBlock(value, domain, key, signal); }))
        RKException::raiseWithCode_format(1, "Failed to set value %@/%@ in %@", domain, key, client);
}

void RKMelodexStoreKVS::setValuesWithDictionary_forDomain(const OBDictionary& values, const std::string& domain) {
    std::string client = _client->clientClassName();
    RK_LOG_DEBUG(kFile, "-[RKMelodexStoreKVS setValuesWithDictionary:forDomain:]", "Setting values with dictionary %@ in %@: %@",
                 domain, client, OBValue(values));
    if (!waitFor([&](auto signal) { _client->setValuesWithDictionary_forDomain_completionBlock(values, domain, signal); }))
        RKException::raiseWithCode_format(1, "Failed to set values with dictionary %@/%@ in %@", domain, client,
                                          OBValue(values));
}

void RKMelodexStoreKVS::removeAllValues() {
    std::string client = _client->clientClassName();
    RK_LOG_DEFAULT(kFile, "-[RKMelodexStoreKVS removeAllValues]", "Removing all values from %@", client);
    if (!waitFor([&](auto signal) { _client->removeAllValuesWithCompletionBlock(signal); }))
        RKException::raiseWithCode_format(1, "Failed to remove all values from %@", client);
}

std::optional<OBArray> RKMelodexStoreKVS::knownAccounts() {
    static constexpr const char* kMethod = "-[RKMelodexStoreKVS knownAccounts]";
    OBValue value = valueForDomain_key(kStoreDomain, kKnownAccountsKey);
    if (value.isNull()) return std::nullopt;
    if (!value.isArray()) {
        RK_LOG_ERROR(kFile, kMethod, "%@/%@ not an array in %@", std::string(kStoreDomain), std::string(kKnownAccountsKey),
                     _client->clientClassName());
        return std::nullopt;
    }
    for (const OBValue& account : value.array())
        if (!account.isDictionary()) {
            RK_LOG_ERROR(kFile, kMethod, "%@/%@ item not a dictionary in %@", std::string(kStoreDomain),
                         std::string(kKnownAccountsKey), _client->clientClassName());
            return std::nullopt;
        }
    return value.array();
}

std::optional<OBDictionary> RKMelodexStoreKVS::knownAccountsByDSID() {
    std::optional<OBArray> accounts = knownAccounts();
    if (!accounts) return std::nullopt;
    OBDictionary byDSID;
    for (const OBValue& account : *accounts) {
        OBValue dsid = account[kDSIDKey];
        if (dsid.isNull()) {
            RK_LOG_ERROR(kFile, "-[RKMelodexStoreKVS knownAccountsByDSID]", "%@ not in %@/%@ value in %@: %@",
                         std::string(kDSIDKey), std::string(kStoreDomain), std::string(kKnownAccountsKey),
                         _client->clientClassName(), account);
            continue;
        }
        byDSID.set(dsid.description(), account);
    }
    return byDSID;
}

void RKMelodexStoreKVS::setKnownAccounts(const OBArray& accounts) {
    setValue_forDomain_key(OBValue(accounts), kStoreDomain, kKnownAccountsKey);
}

OBDictionary RKMelodexStoreKVS::mergeKnownAccountsByDSID_into(const OBDictionary& accounts, const OBDictionary& into) {
    OBDictionary merged = into;
    for (const auto& [dsid, account] : accounts)
        if (merged[dsid].isNull()) merged.set(dsid, account);
    return merged;
}

void RKMelodexStoreKVS::obRegister(OBRegistry& r) {
    r.def<RKMelodexStoreKVS, OBObject>("RKMelodexStoreKVS")
        .factory(nullptr)
        .exposed("removeAllValues", &RKMelodexStoreKVS::removeAllValues)
        .exposed("setKnownAccounts:", &RKMelodexStoreKVS::setKnownAccounts);
}
