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

#include <functional>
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

    // The application-install service's records of this response's application downloads (its
    // framework's classes, found by name): a manifest of type 0 with one activity each, carrying
    // the response's client identifier and correlation identifier and the account when given;
    // none when that framework is not part of the program. Downloads without a bundle identifier
    // are left out (the service could not install them).
    Ref<OBObject> copyJobManifestWithAccountID_accountName(const OBValue& accountID, const OBValue& accountName) const;
    Ref<OBObject> _newManifestWithStoreDownloadQueueResponse_accountID_accountName(const StoreDownloadQueueResponse* response,
                                                                                    const OBValue& accountID,
                                                                                    const OBValue& accountName) const;
    // The same activities, one by one, to the block (nothing without the framework).
    void enumerateActivitiesWithAccountID_accountName_usingBlock(const OBValue& accountID, const OBValue& accountName,
                                                                 const std::function<void(const Ref<OBObject>& activity)>& block) const;

    static void obRegister(OBRegistry&);

private:
    StoreDownloadQueueResponse() = default;
    static Ref<OBError> errorForFailure(const OBValue& failureType, const OBValue& customerMessage);
    void readItemErrors(const OBValue& failedItems);
    void readDownloads(const OBValue& items, const OBValue& flavor);
    // The activity of each application download with a bundle identifier, given the response's
    // fields; enumerating logs the skips louder and the adds quieter than a manifest does.
    void forEachJobActivity(const OBValue& accountID, const OBValue& accountName, bool enumerating,
                            const std::function<void(const Ref<OBObject>&)>& add) const;

    std::optional<std::vector<Ref<StoreDownload>>> _downloads;
    std::map<std::string, Ref<OBError>> _itemErrors;
    std::vector<uint64_t> _rangesToLoad;
    OBValue _userIdentifier;
    mutable std::mutex _lock;
    Ref<OBError> _error;
    bool _shouldCancelPurchaseBatch = false;
    bool _triggeredQueueCheck = false;
};
