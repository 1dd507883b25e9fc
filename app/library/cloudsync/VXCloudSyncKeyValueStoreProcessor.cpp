/*
 * Carries one key-value call through its transaction. While the transaction runs, it gives out the
 * version and data for a key and takes in what the service returned; at the end it either arranges
 * a repeat or answers the caller. One lock guards the values, versions and blocks, and the blocks
 * are taken out under it but called after it is released.
 */
#include "app/library/cloudsync/VXCloudSyncKeyValueStoreProcessor.h"

#include "app/library/cloudsync/VXCloudSyncError.h"
#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <algorithm>

OB_REGISTERS(VXCloudSyncKeyValueStoreProcessor);

Ref<VXCloudSyncKeyValueStoreProcessor> VXCloudSyncKeyValueStoreProcessor::make(RetryBlock retry, CompletionBlock completion,
                                                                               std::vector<std::string> keys, OBDictionary values) {
    Ref<VXCloudSyncKeyValueStoreProcessor> p = adopt(new VXCloudSyncKeyValueStoreProcessor());
    p->_retryBlock = std::move(retry);
    p->_completionBlock = std::move(completion);
    p->_keys = std::move(keys);
    p->_values = std::move(values);
    return p;
}

OBDictionary VXCloudSyncKeyValueStoreProcessor::values() const {
    std::lock_guard g(_lock);
    return _values;
}

std::map<std::string, std::string> VXCloudSyncKeyValueStoreProcessor::versions() const {
    std::lock_guard g(_lock);
    return _versions;
}

VXCloudSyncVersion VXCloudSyncKeyValueStoreProcessor::versionForGetTransaction_key(VXCloudSyncTransaction*, const std::string& key) {
    std::lock_guard g(_lock);
    auto it = _versions.find(key);
    // Until the service has returned a version for the key, the answer is an empty one.
    return it == _versions.end() ? VXCloudSyncVersion() : VXCloudSyncVersion(it->second);
}

std::optional<OBData> VXCloudSyncKeyValueStoreProcessor::dataForSetTransaction_key_version(VXCloudSyncTransaction*, const std::string& key,
                                                                                         VXCloudSyncVersion* version) {
    std::lock_guard g(_lock);
    auto it = _versions.find(key);
    // Filled in before the data is looked up, so the caller gets the version even when there turns
    // out to be no data.
    if (version) *version = it == _versions.end() ? VXCloudSyncVersion() : VXCloudSyncVersion(it->second);
    const OBValue* data = _values.find(key);
    if (!data || !data->isData()) return std::nullopt;
    return data->data();
}

void VXCloudSyncKeyValueStoreProcessor::transaction_mergeData_forKey_version_mismatch_finishedBlock(
    VXCloudSyncTransaction* transaction, const std::optional<OBData>& data, const std::string& key, const VXCloudSyncVersion& version,
    bool mismatch, FinishedBlock finished) {
    // A missing transaction counts as a read, so its data is stored.
    const bool isSet = transaction && transaction->type() == VXCloudSyncTransactionTypeSet;
    {
        // The lock is released before the finished block runs. That block may ask for the version
        // or data again at once, and this mutex cannot be locked twice by one thread.
        std::lock_guard g(_lock);
        // The versions mirror the last answer: a key that comes back without one is forgotten.
        if (version) _versions[key] = *version;
        else _versions.erase(key);
        // On a write the service's data is dropped, since storing it would replace the very data
        // the next try must send.
        if (!isSet && data) _values.set(key, OBValue(*data));
    }
    // A stale write goes again on the service's version: the caller's data is the one wanted.
    finished(isSet && mismatch);
}

// 30 seconds give 30.3; 0.2 give 0.202, which is raised to 0.5, as is 0.
double VXCloudSyncKeyValueStoreProcessor::retryDelayForClampSeconds(double retrySeconds) { return std::max(retrySeconds * 1.01, 0.5); }

void VXCloudSyncKeyValueStoreProcessor::transactionDidFinish_success_error(VXCloudSyncTransaction*, bool success, VXCloudSyncError* error) {
    if (success) return complete(true);
    if (error && error->isClampError()) {
        RetryBlock retry;
        {
            std::lock_guard g(_lock);
            // Taken out so that this processor starts at most one repeat. The repeat has its own
            // processor with its own retry block, so a second clamp is waited out in the same way.
            retry = std::exchange(_retryBlock, nullptr);
        }
        if (retry) {
            // The completion is not called on this path: the repeat carries a copy and answers for
            // both.
            obDispatchAfterSeconds(retryDelayForClampSeconds(error->retrySeconds()), obDispatchGetGlobalQueue(OBDispatchQueuePriorityDefault),
                                   std::move(retry));
            return;
        }
    }
    // Any other failure ends the call; the caller hears of it rather than waiting for ever.
    complete(false);
}

void VXCloudSyncKeyValueStoreProcessor::complete(bool success) {
    CompletionBlock completion;
    OBDictionary values;
    {
        std::lock_guard g(_lock);
        // Emptying the member under the lock is what makes the answer single: a later call finds
        // no block and does nothing.
        completion = std::exchange(_completionBlock, nullptr);
        // Also lets go of the completion, keys and values that the retry block holds.
        _retryBlock = nullptr;
        // A failure is answered with an empty dictionary, even if some keys had already been read.
        if (success) values = _values;
    }
    if (completion) completion(success, values);
}

void VXCloudSyncKeyValueStoreProcessor::obRegister(OBRegistry& r) {
    using C = VXCloudSyncKeyValueStoreProcessor;
    r.def<C, OBObject>("VXCloudSyncKeyValueStoreProcessor")
        .factory(nullptr)
        .exposed("transactionDidFinish:success:error:", &C::transactionDidFinish_success_error);
}
