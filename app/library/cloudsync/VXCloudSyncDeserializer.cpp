/*
 * Turns a sync response into merges of local data. The constructor takes the status and any
 * back-off time; readValues then checks the entries against what setSentVersions was given, which
 * must therefore come first, and keeps its verdict. deserialize hands the surviving entries to the
 * transaction's processor one by one, and the last key to finish tells the delegate. The pending
 * keys, the dirty flag and the skip count share _lock, which is not held during a merge or the
 * call to the delegate.
 */
#include "app/library/cloudsync/VXCloudSyncDeserializer.h"

#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "platform/core/OBData.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"

#include <algorithm>
#include <charconv>
#include <cmath>

OB_REGISTERS(VXCloudSyncDeserializer);

namespace {

// Retry seconds as a number of whole seconds: a real one must be finite (the engine clamps the rest).
uint64_t readRetrySeconds(const OBValue& retry) {
    if (retry.isInteger()) return retry.doubleValue() > 0 ? retry.unsignedLongLongValue() : 0;
    double seconds = retry.isReal() ? retry.doubleValue() : 0;
    // Tested before the cast below, since converting a NaN or an infinity to an integer is
    // undefined.
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    // Rounds a fraction up: 2.1 gives 3, and 0.2 gives 1 rather than the 0 that hasBackoff takes
    // for no back-off. The cap keeps the cast within 64 bits.
    return uint64_t(std::ceil(std::min(seconds, 1e15)));
}

}  // namespace

VXCloudSyncDeserializer::VXCloudSyncDeserializer(VXCloudSyncTransaction* transaction, OBValue response)
    : _transaction(transaction), _serverResponse(std::move(response)) {
    // Only an integer is a status: a real one (not a number, say) reads as none.
    const OBValue& status = _serverResponse["status"];
    // Otherwise the status stays -1, which matches none of the status tests, so such a response is
    // not a success either.
    if (_serverResponse.isDictionary() && status.isInteger()) _status = status.longLongValue();
    if (_status == kStatusBackOff) _retrySeconds = readRetrySeconds(_serverResponse["retry-seconds"]);
}

Ref<VXCloudSyncDeserializer> VXCloudSyncDeserializer::initWithTransaction_response(VXCloudSyncTransaction* transaction, const OBValue& response) {
    return adopt(new VXCloudSyncDeserializer(transaction, response));
}

std::optional<OBData> VXCloudSyncDeserializer::boundedInflate(const OBData& compressed) {
    // Comparing by division keeps the product from overflowing. The cap is 16777216 bytes, so the
    // turning point is 167772: 1000 compressed bytes may grow to 100000, while 200000 get the flat
    // cap.
    size_t limit = std::min(kMaximumInflatedBytes, compressed.length() > kMaximumInflatedBytes / kMaximumRatio
                                                       ? kMaximumInflatedBytes
                                                       : compressed.length() * kMaximumRatio);
    return compressed.inflated(limit);
}

bool VXCloudSyncDeserializer::isReadableVersion(const std::string& version) {
    uint64_t value = 0;
    const char* end = version.data() + version.size();
    auto [at, error] = std::from_chars(version.data(), end, value);
    // An unsigned from_chars takes no sign or leading space, and at == end refuses trailing text:
    // "42" passes, while "-1", "42a" and "18446744073709551616", one past the 64-bit range, do
    // not.
    return !version.empty() && error == std::errc() && at == end;
}

bool VXCloudSyncDeserializer::isDirty() const {
    std::lock_guard g(_lock);
    return _isDirty;
}

std::vector<std::string> VXCloudSyncDeserializer::pendingDeserializations() const {
    std::lock_guard g(_lock);
    return std::vector<std::string>(_pendingDeserializations.begin(), _pendingDeserializations.end());
}

size_t VXCloudSyncDeserializer::skippedCount() const {
    std::lock_guard g(_lock);
    return _skipped;
}

void VXCloudSyncDeserializer::setSentVersions(VXCloudSyncSentVersions sent) {
    // Counted before the map folds repeated keys: three entries over two keys would allow an
    // answer of three values. emplace keeps the first version given for a key.
    _sentEntries = sent.size();
    _sent.clear();
    for (auto& [key, version] : sent) _sent.emplace(std::move(key), std::move(version));
}

void VXCloudSyncDeserializer::skip(const std::string& key, const char* why) {
    // A key the request did not send is not echoed into the log: it is the service's text.
    if (key.empty()) VX_LOG("CloudSync skipped a value %@", std::string(why));
    else VX_LOG("CloudSync skipped a value %@ {%@}", std::string(why), key);
    std::lock_guard g(_lock);
    ++_skipped;
}

std::optional<VXCloudSyncDeserializer::Entry> VXCloudSyncDeserializer::takeEntry(const OBValue& v, std::unordered_set<std::string>& taken,
                                                                                  bool* broken) {
    const OBValue& key = v["key"];
    auto sent = key.isString() ? _sent.find(key.string()) : _sent.end();
    if (!v.isDictionary() || sent == _sent.end()) {
        skip("", "of a key it did not ask for");
        return std::nullopt;
    }
    // The key is claimed before the shape is checked, so a malformed first entry uses it up and a
    // well-formed second one is skipped as a repeat.
    if (!taken.insert(sent->first).second) {
        skip(sent->first, "it already had");
        return std::nullopt;
    }
    const OBValue& version = v["version"];
    const OBValue& value = v["value"];
    bool shaped = (version.isNull() || (version.isString() && isReadableVersion(version.string()))) && (value.isNull() || value.isData());
    if (!shaped) {
        skip(sent->first, "it cannot read");
        return std::nullopt;
    }
    // Stale, says the service, at the version the device just sent: no version of this exchange can ever match.
    if (versionMismatch() && version.isString() && version.string() == sent->second) *broken = true;
    return Entry{sent->first, version.isString() ? std::optional(version.string()) : std::nullopt, &value};
}

bool VXCloudSyncDeserializer::readValues() {
    // A second call must not append the entries again or count the skips twice.
    if (_readable) return *_readable;
    const OBArray& values = _serverResponse["values"].array();
    // At most one entry an entry sent: a longer answer is refused before any of it is looked at.
    if (values.size() > _sentEntries) {
        VX_LOG("CloudSync refused an answer of %lu values to %lu keys", (unsigned long)values.size(), (unsigned long)_sentEntries);
        _readable = false;
        return false;
    }
    std::unordered_set<std::string> taken;
    bool broken = false;
    for (const OBValue& v : values) {
        std::optional<Entry> entry = takeEntry(v, taken, &broken);
        if (entry) _entries.push_back(std::move(*entry));
    }
    if (broken) {
        VX_LOG("CloudSync refused a stale answer at the version it sent");
        _entries.clear();
    }
    _readable = !broken;
    return *_readable;
}

void VXCloudSyncDeserializer::deserialize() {
    // The entries point into this object's response, so it has to outlive the loop even if a
    // callback drops the last outside reference.
    Ref<VXCloudSyncDeserializer> keep(this);
    readValues();  // an answer that breaks the exchange leaves nothing to merge
    // Moved out, so a second call finds no entries and goes straight to the delegate.
    std::vector<Entry> entries = std::move(_entries);
    {
        std::lock_guard g(_lock);
        _isDirty = false;
        _told = false;
        _pendingDeserializations.clear();
        // All keys are pending before the first merge starts; otherwise a merge that finishes at
        // once would empty the set and tell the delegate early.
        for (const Entry& e : entries) _pendingDeserializations.insert(e.key);
    }
    if (entries.empty()) return tellDelegate();
    VXCloudSyncTransactionProcessing* processor = _transaction->processing();
    Ref<OBObject> holdProcessor = _transaction->processor();
    bool mismatch = versionMismatch();
    for (Entry& e : entries) {
        std::string key = e.key;
        // May run during the merge call or later, so it owns a reference and its own copy of the
        // key. The dirty flag is set before the key is counted off, so the last key to finish sees
        // every change.
        auto finished = [keep, key](bool changed) {
            {
                std::lock_guard g(keep->_lock);
                keep->_isDirty = keep->_isDirty || changed;
            }
            keep->finishedDeserializationForKey(key);
        };
        // Inflated one at a time, as its merge comes: the answer's values are never all open at once.
        std::optional<OBData> data;
        // A null value is not inflated and goes to the merge with no data.
        if (e.value->isData() && !(data = boundedInflate(e.value->data()))) {
            skip(e.key, "it cannot read");
            finished(false);
            continue;
        }
        // Without a processor each key still finishes, unchanged, so the delegate is told.
        if (!processor) {
            finished(false);
            continue;
        }
        processor->transaction_mergeData_forKey_version_mismatch_finishedBlock(_transaction.get(), data, e.key, e.version, mismatch,
                                                                               std::move(finished));
    }
}

void VXCloudSyncDeserializer::finishedDeserializationForKey(const std::string& key) {
    {
        std::lock_guard g(_lock);
        // A key that is unknown or already finished is ignored. With a and b pending, finishing a
        // returns here, and finishing b goes on to tell the delegate.
        if (!_pendingDeserializations.erase(key) || !_pendingDeserializations.empty() || _told) return;
        _told = true;
    }
    // Called with the lock released, since tellDelegate takes the same non-recursive mutex through
    // isDirty.
    tellDelegate();
}

void VXCloudSyncDeserializer::tellDelegate() {
    // A mismatch whose merges changed nothing is not sent again.
    bool reschedule = versionMismatch() && isDirty() && _transaction->type() == VXCloudSyncTransactionTypeSet;
    Ref<OBObject> hold = _delegate.lock();
    if (auto* d = dynamic_cast<VXCloudsyncDeserializeOperationDelegate*>(hold.get())) d->deserializeOperationDidFinish_shouldReschedule(this, reschedule);
}

void VXCloudSyncDeserializer::obRegister(OBRegistry& r) {
    using C = VXCloudSyncDeserializer;
    r.def<C, OBObject>("VXCloudSyncDeserializer").factory(nullptr).exposed("status", &C::status).exposed("isDirty", &C::isDirty);
}
