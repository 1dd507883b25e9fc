#pragma once
// The one-shot processor of a key-value store call: it holds the call's keys,
// the data to write or the data read, and the versions the service returned,
// answers the completion once, and repeats the call by itself after a clamp.

#include "app/library/cloudsync/VXCloudSyncError.h"
#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "app/library/cloudsync/VXCloudSyncTransactionProcessing.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class OBRegistry;

class VXCloudSyncKeyValueStoreProcessor : public OBObject, public VXCloudSyncTransactionProcessing {
public:
    using RetryBlock = std::function<void()>;
    // (success, key → data)
    using CompletionBlock = std::function<void(bool success, const OBDictionary& values)>;

    static Ref<VXCloudSyncKeyValueStoreProcessor> make(RetryBlock retry, CompletionBlock completion, std::vector<std::string> keys,
                                                       OBDictionary values);

    const std::vector<std::string>& keys() const noexcept { return _keys; }
    OBDictionary values() const;
    std::map<std::string, std::string> versions() const;

    VXCloudSyncVersion versionForGetTransaction_key(VXCloudSyncTransaction* transaction, const std::string& key) override;
    std::optional<OBData> dataForSetTransaction_key_version(VXCloudSyncTransaction* transaction, const std::string& key,
                                                            VXCloudSyncVersion* version) override;
    void transaction_mergeData_forKey_version_mismatch_finishedBlock(VXCloudSyncTransaction* transaction, const std::optional<OBData>& data,
                                                                     const std::string& key, const VXCloudSyncVersion& version, bool mismatch,
                                                                     FinishedBlock finished) override;
    void transactionDidFinish_success_error(VXCloudSyncTransaction* transaction, bool success, VXCloudSyncError* error) override;

    // The wait before a clamped call goes again: a little past the clamp, and never under half a second.
    static double retryDelayForClampSeconds(double retrySeconds);

    static void obRegister(OBRegistry&);

private:
    VXCloudSyncKeyValueStoreProcessor() = default;
    void complete(bool success);

    mutable std::mutex _lock;
    RetryBlock _retryBlock;
    CompletionBlock _completionBlock;
    std::vector<std::string> _keys;
    OBDictionary _values;
    std::map<std::string, std::string> _versions;
};
