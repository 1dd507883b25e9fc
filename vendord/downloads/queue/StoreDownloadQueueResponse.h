#pragma once
// A store reply that names downloads (a queue page, a purchase, a restore),
// read once: its store download records in reply order, its error and the
// errors of single items, the further pages it announces, the account it
// belongs to, and whether it cancels the purchase batch or asks the device
// to check its download queues. The error and the two flags may change
// later (under the response's lock); the rest is fixed once read.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class OBRegistry;
class StoreDownload;

class StoreDownloadQueueResponse : public OBObject {
public:
    static Ref<StoreDownloadQueueResponse> make();
    static Ref<StoreDownloadQueueResponse> initWithDictionary_userIdentifier(const OBValue& reply, const OBValue& userIdentifier) {
        return initWithDictionary_userIdentifier_preferredAssetFlavor(reply, userIdentifier, OBValue());
    }
    static Ref<StoreDownloadQueueResponse> initWithDictionary_userIdentifier_preferredAssetFlavor(const OBValue& reply,
                                                                                                   const OBValue& userIdentifier,
                                                                                                   const OBValue& flavor);
    static Ref<StoreDownloadQueueResponse> initWithError_userIdentifier(const Ref<OBError>& error, const OBValue& userIdentifier);

    // None when the reply had no item list.
    std::optional<std::vector<Ref<StoreDownload>>> downloads() const { return _downloads; }
    Ref<OBError> error() const;
    void setError(const Ref<OBError>& error);
    Ref<OBError> errorForItemIdentifier(const std::string& itemIdentifier) const;
    const std::vector<uint64_t>& rangesToLoad() const noexcept { return _rangesToLoad; }
    const OBValue& userIdentifier() const noexcept { return _userIdentifier; }
    bool shouldCancelPurchaseBatch() const;
    void setShouldCancelPurchaseBatch(bool cancels);
    bool triggeredQueueCheck() const;
    void setTriggeredQueueCheck(bool triggered);
    std::string storeCorrelationID;
    std::string clientIdentifier;

    static void obRegister(OBRegistry&);

private:
    StoreDownloadQueueResponse() = default;
    static Ref<OBError> errorForFailure(const OBValue& failureType, const OBValue& customerMessage);
    void readItemErrors(const OBValue& failedItems);
    void readDownloads(const OBValue& items, const OBValue& flavor);

    std::optional<std::vector<Ref<StoreDownload>>> _downloads;
    std::map<std::string, Ref<OBError>> _itemErrors;
    std::vector<uint64_t> _rangesToLoad;
    OBValue _userIdentifier;
    mutable std::mutex _lock;
    Ref<OBError> _error;
    bool _shouldCancelPurchaseBatch = false;
    bool _triggeredQueueCheck = false;
};
