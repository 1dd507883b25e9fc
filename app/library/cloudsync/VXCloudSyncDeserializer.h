#pragma once
// Reads a sync response's status and hands each returned value, inflated, to
// the transaction's processor; once every merge has finished it tells its
// delegate whether a SET must be sent again (a version mismatch that changed
// local data). Values are outside input, read against what the request sent:
// only keys it asked, each once; an entry of the wrong shape, of a key not
// asked or asked before, or a value that does not inflate within the bounds,
// is skipped, logged and still counted off, so the transaction always ends.
// An answer of more entries than keys sent, or a mismatch naming the very
// version just sent, is no answer to this request at all.

#include "app/library/cloudsync/VXCloudSyncTransactionProcessing.h"
#include "app/library/cloudsync/VXCloudsyncDeserializeOperationDelegate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class OBRegistry;
class VXCloudSyncController;
class VXCloudSyncTransaction;

class VXCloudSyncDeserializer : public OBObject {
public:
    // Statuses of the service.
    static constexpr int64_t kStatusSuccess = 0;
    static constexpr int64_t kStatusVersionMismatch = 1198;
    static constexpr int64_t kStatusBackOff = 1197;
    static constexpr int64_t kStatusUnsupportedClient = 1101;
    static constexpr int64_t kStatusValidationError = -2;
    static constexpr int64_t kStatusGenericError = -3;
    static constexpr int64_t kStatusAuthenticationError = -4;
    // A value inflates to at most this many bytes, and to at most kMaximumRatio times its size.
    static constexpr size_t kMaximumInflatedBytes = 16u << 20;
    static constexpr size_t kMaximumRatio = 100;

    static Ref<VXCloudSyncDeserializer> initWithTransaction_response(VXCloudSyncTransaction* transaction, const OBValue& response);

    // Inflates a stored value within the bounds; none when it is damaged or would pass them.
    static std::optional<OBData> boundedInflate(const OBData& compressed);

    // What the request sent; a deserializer told nothing takes no value.
    void setSentVersions(VXCloudSyncSentVersions sent);
    // Reads "values" against what was sent (once); false when the answer breaks the exchange.
    bool readValues();
    // A version as the service writes it: decimal digits within 64 bits.
    static bool isReadableVersion(const std::string& version);

    void deserialize();
    void finishedDeserializationForKey(const std::string& key);

    bool success() const { return _status == kStatusSuccess; }
    bool versionMismatch() const { return _status == kStatusVersionMismatch; }
    bool hasBackoff() const { return _status == kStatusBackOff && _retrySeconds != 0; }
    bool unsupportedClient() const { return _status == kStatusUnsupportedClient; }
    bool validationError() const { return _status == kStatusValidationError; }
    bool genericError() const { return _status == kStatusGenericError; }
    bool authenticationError() const { return _status == kStatusAuthenticationError; }
    int64_t status() const noexcept { return _status; }
    uint64_t retrySeconds() const noexcept { return _retrySeconds; }
    bool isDirty() const;
    const OBValue& serverResponse() const noexcept { return _serverResponse; }
    VXCloudSyncTransaction* transaction() const noexcept { return _transaction.get(); }
    std::vector<std::string> pendingDeserializations() const;
    // How many returned values were refused (wrong shape, or a value past the bounds).
    size_t skippedCount() const;

    // Held weakly; it derives from VXCloudsyncDeserializeOperationDelegate.
    void setDelegate(OBObject* delegate) { _delegate = delegate; }
    OBObject* delegateObject() const { return _delegate.lock().get(); }

    static void obRegister(OBRegistry&);

private:
    // One value taken from the answer; its compressed bytes stay in the response until its merge.
    struct Entry {
        std::string key;
        VXCloudSyncVersion version;
        const OBValue* value;
    };

    VXCloudSyncDeserializer(VXCloudSyncTransaction* transaction, OBValue response);
    // The entry, or none when it is skipped (logged); *broken when it breaks the exchange.
    std::optional<Entry> takeEntry(const OBValue& v, std::unordered_set<std::string>& taken, bool* broken);
    // Logs and counts a value left out; a key the request did not send ("") is not named.
    void skip(const std::string& key, const char* why);
    void tellDelegate();

    Ref<VXCloudSyncTransaction> _transaction;
    OBValue _serverResponse;
    int64_t _status = -1;
    uint64_t _retrySeconds = 0;
    Weak<OBObject> _delegate;
    std::unordered_map<std::string, std::string> _sent;  // key → the since-version it went with
    size_t _sentEntries = 0;
    std::optional<bool> _readable;
    std::vector<Entry> _entries;

    mutable std::mutex _lock;
    std::unordered_set<std::string> _pendingDeserializations;
    bool _isDirty = false;
    bool _told = false;
    size_t _skipped = 0;
};
