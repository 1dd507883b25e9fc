#include "app/library/cloudsync/VXCloudSyncDeserializer.h"

#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "platform/core/OBData.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"

#include <algorithm>

OB_REGISTERS(VXCloudSyncDeserializer);

VXCloudSyncDeserializer::VXCloudSyncDeserializer(VXCloudSyncTransaction* transaction, OBValue response)
    : _transaction(transaction), _serverResponse(std::move(response)) {
    const OBValue& status = _serverResponse["status"];
    if (_serverResponse.isDictionary() && status.isNumber()) _status = status.longLongValue();
    if (_status == kStatusBackOff) {
        const OBValue& retry = _serverResponse["retry-seconds"];
        if (retry.isNumber() && retry.doubleValue() > 0) _retrySeconds = retry.unsignedLongLongValue();
    }
}

Ref<VXCloudSyncDeserializer> VXCloudSyncDeserializer::initWithTransaction_response(VXCloudSyncTransaction* transaction, const OBValue& response) {
    return adopt(new VXCloudSyncDeserializer(transaction, response));
}

std::optional<OBData> VXCloudSyncDeserializer::boundedInflate(const OBData& compressed) {
    size_t limit = std::min(kMaximumInflatedBytes, compressed.length() > kMaximumInflatedBytes / kMaximumRatio
                                                       ? kMaximumInflatedBytes
                                                       : compressed.length() * kMaximumRatio);
    return compressed.inflated(limit);
}

bool VXCloudSyncDeserializer::isDirty() const {
    std::lock_guard g(_lock);
    return _isDirty;
}

std::vector<std::string> VXCloudSyncDeserializer::pendingDeserializations() const {
    std::lock_guard g(_lock);
    return _pendingDeserializations;
}

size_t VXCloudSyncDeserializer::skippedCount() const {
    std::lock_guard g(_lock);
    return _skipped;
}

void VXCloudSyncDeserializer::deserialize() {
    Ref<VXCloudSyncDeserializer> keep(this);
    struct Entry {
        std::string key;
        std::optional<std::string> version;
        std::optional<OBData> data;
    };
    std::vector<Entry> entries;
    const OBValue& values = _serverResponse["values"];
    size_t skipped = 0;
    for (const OBValue& v : values.array()) {
        const OBValue& key = v["key"];
        const OBValue& version = v["version"];
        const OBValue& value = v["value"];
        std::optional<OBData> data;
        if (value.isData()) data = boundedInflate(value.data());
        bool shaped = v.isDictionary() && key.isString() && !key.string().empty() && (version.isNull() || version.isString()) &&
                      (value.isNull() || value.isData());
        if (!shaped || (value.isData() && !data)) {
            VX_LOG("CloudSync skipped a value it cannot read {%@}", key.isString() ? key.string() : std::string("(no key)"));
            ++skipped;
            continue;
        }
        entries.push_back(Entry{key.string(), version.isString() ? std::optional(version.string()) : std::nullopt, std::move(data)});
    }
    {
        std::lock_guard g(_lock);
        _isDirty = false;
        _skipped = skipped;
        _pendingDeserializations.clear();
        for (const Entry& e : entries) _pendingDeserializations.push_back(e.key);
    }
    if (entries.empty()) return tellDelegate();
    VXCloudSyncTransactionProcessing* processor = _transaction->processing();
    Ref<OBObject> holdProcessor = _transaction->processor();
    bool mismatch = versionMismatch();
    for (Entry& e : entries) {
        std::string key = e.key;
        auto finished = [keep, key](bool changed) {
            {
                std::lock_guard g(keep->_lock);
                keep->_isDirty = keep->_isDirty || changed;
            }
            keep->finishedDeserializationForKey(key);
        };
        if (!processor) {
            finished(false);
            continue;
        }
        processor->transaction_mergeData_forKey_version_mismatch_finishedBlock(_transaction.get(), e.data, e.key, e.version, mismatch,
                                                                               std::move(finished));
    }
}

void VXCloudSyncDeserializer::finishedDeserializationForKey(const std::string& key) {
    bool done = false;
    {
        std::lock_guard g(_lock);
        auto it = std::find(_pendingDeserializations.begin(), _pendingDeserializations.end(), key);
        if (it == _pendingDeserializations.end()) return;
        _pendingDeserializations.erase(it);
        done = _pendingDeserializations.empty();
    }
    if (done) tellDelegate();
}

void VXCloudSyncDeserializer::tellDelegate() {
    bool reschedule = versionMismatch() && isDirty() && _transaction->type() == VXCloudSyncTransactionTypeSet;
    Ref<OBObject> hold = _delegate.lock();
    if (auto* d = dynamic_cast<VXCloudsyncDeserializeOperationDelegate*>(hold.get())) d->deserializeOperationDidFinish_shouldReschedule(this, reschedule);
}

void VXCloudSyncDeserializer::obRegister(OBRegistry& r) {
    using C = VXCloudSyncDeserializer;
    r.def<C, OBObject>("VXCloudSyncDeserializer").factory(nullptr).exposed("status", &C::status).exposed("isDirty", &C::isDirty);
}
