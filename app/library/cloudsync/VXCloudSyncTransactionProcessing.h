#pragma once
// What the sync engine asks of every processor: the version the device holds
// for a key, the value to upload, and the merge of what the service returned.
// The last two messages are optional: the engine sends them only to a
// processor that registers "keysForTransaction:" or
// "transactionDidFinish:success:error:" with the runtime.

#include "platform/core/OBData.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class VXCloudSyncError;
class VXCloudSyncTransaction;

using VXCloudSyncKeys = std::optional<std::vector<std::string>>;
using VXCloudSyncVersion = std::optional<std::string>;
// What one request sent: each entry's key with the "since-version" it went with, in order.
using VXCloudSyncSentVersions = std::vector<std::pair<std::string, std::string>>;

class VXCloudSyncTransactionProcessing {
public:
    // Told once per merge: true when local data changed and must be sent again.
    using FinishedBlock = std::function<void(bool changed)>;

    virtual ~VXCloudSyncTransactionProcessing() = default;
    // "versionForGetTransaction:key:"; none is sent as "0".
    virtual VXCloudSyncVersion versionForGetTransaction_key(VXCloudSyncTransaction* transaction, const std::string& key) = 0;
    // "dataForSetTransaction:key:version:" (uncompressed); none leaves the key out. A version of none is sent as "1".
    virtual std::optional<OBData> dataForSetTransaction_key_version(VXCloudSyncTransaction* transaction, const std::string& key,
                                                                    VXCloudSyncVersion* version) = 0;
    // "transaction:mergeData:forKey:version:mismatch:finishedBlock:": the finished block is called exactly once.
    virtual void transaction_mergeData_forKey_version_mismatch_finishedBlock(VXCloudSyncTransaction* transaction,
                                                                             const std::optional<OBData>& data, const std::string& key,
                                                                             const VXCloudSyncVersion& version, bool mismatch,
                                                                             FinishedBlock finished) = 0;
    // Optional "keysForTransaction:": replaces the transaction's own key list.
    virtual VXCloudSyncKeys keysForTransaction(VXCloudSyncTransaction*) { return std::nullopt; }
    // Optional "transactionDidFinish:success:error:".
    virtual void transactionDidFinish_success_error(VXCloudSyncTransaction*, bool /*success*/, VXCloudSyncError*) {}
};
