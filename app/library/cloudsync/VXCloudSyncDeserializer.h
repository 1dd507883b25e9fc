#pragma once
// Reads a sync response's status and hands each returned value, inflated, to
// the transaction's processor; once every merge has finished it tells its
// delegate whether a SET must be sent again (a version mismatch that changed
// local data). Values are outside input: an entry of the wrong shape, or a
// value that does not inflate within the bounds, is skipped, logged and still
// counted off, so the transaction always ends.

#include "app/library/cloudsync/VXCloudsyncDeserializeOperationDelegate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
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
    VXCloudSyncDeserializer(VXCloudSyncTransaction* transaction, OBValue response);
    void tellDelegate();

    Ref<VXCloudSyncTransaction> _transaction;
    OBValue _serverResponse;
    int64_t _status = -1;
    uint64_t _retrySeconds = 0;
    Weak<OBObject> _delegate;

    mutable std::mutex _lock;
    std::vector<std::string> _pendingDeserializations;
    bool _isDirty = false;
    size_t _skipped = 0;
};
