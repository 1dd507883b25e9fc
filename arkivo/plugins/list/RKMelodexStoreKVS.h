#pragma once
// The store plug-in's synchronous way to the store's key-value store: each
// call waits for the client's block. A write the client reports as failed
// raises an RKException of code 1. Known accounts are "KnownAccounts" of the
// store's pairing domain, each account named by its "DSPersonID".

#include "arkivo/plugins/list/RKStoreKeyValueClient.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBRegistry;

class RKMelodexStoreKVS : public OBObject {
public:
    // Over the device's store; none when it cannot be opened.
    static Ref<RKMelodexStoreKVS> melodexStoreKVS();
    static Ref<RKMelodexStoreKVS> melodexStoreKVSWithClient(Ref<RKStoreKeyValueClient> client);

    OBValue valueForDomain_key(const std::string& domain, const std::string& key);
    void setValue_forDomain_key(const OBValue& value, const std::string& domain, const std::string& key);
    void setValuesWithDictionary_forDomain(const OBDictionary& values, const std::string& domain);
    void removeAllValues();

    std::optional<OBArray> knownAccounts();
    std::optional<OBDictionary> knownAccountsByDSID();
    void setKnownAccounts(const OBArray& accounts);
    // A copy of `into` with every entry of `accounts` whose identifier it lacks.
    static OBDictionary mergeKnownAccountsByDSID_into(const OBDictionary& accounts, const OBDictionary& into);

    RKStoreKeyValueClient* KVS() const noexcept { return _client.get(); }

    static void obRegister(OBRegistry&);

private:
    explicit RKMelodexStoreKVS(Ref<RKStoreKeyValueClient> client) : _client(std::move(client)) {}
    Ref<RKStoreKeyValueClient> _client;
};
