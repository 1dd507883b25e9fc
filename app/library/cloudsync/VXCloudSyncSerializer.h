#pragma once
// Builds a request body from a transaction's processor: an XML property list
// {"domain", "keys": [{"key", "since-version", "value" (gzip)}]}. A GET sends
// every key with the version the device holds ("0" for none); a SET sends only
// the keys the processor has data for ("1" for no version). No entry, no body.

#include "app/library/cloudsync/VXCloudSyncDataVersionPair.h"
#include "app/library/cloudsync/VXCloudSyncTransactionProcessing.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <vector>

class OBRegistry;
class VXCloudSyncTransaction;

class VXCloudSyncSerializer : public OBObject {
public:
    static Ref<VXCloudSyncSerializer> initWithTransaction(VXCloudSyncTransaction* transaction);

    VXCloudSyncTransaction* transaction() const noexcept { return _transaction.get(); }
    std::optional<OBData> payload();
    // The entries the last payload carried: an answer is read against them.
    const VXCloudSyncSentVersions& sentVersions() const noexcept { return _sent; }
    // The processor's keys when it answers "keysForTransaction:", else the transaction's.
    std::vector<std::string> keys();
    Ref<VXCloudSyncDataVersionPair> objectVersionPairForKey(const std::string& key);
    OBDictionary baseDictionary() const;
    std::optional<OBData> dataWithNodes(const OBArray& nodes) const;

    static void obRegister(OBRegistry&);

private:
    explicit VXCloudSyncSerializer(VXCloudSyncTransaction* transaction);
    Ref<VXCloudSyncTransaction> _transaction;
    VXCloudSyncSentVersions _sent;
};
