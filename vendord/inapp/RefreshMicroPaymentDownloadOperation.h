#pragma once
// Asks the store again for the payment behind one in-app content download
// (the application's pending transactions, the range of that transaction
// alone), merges the answer into the payment and writes the content's fresh
// address and key over the download's row. Download keys are never logged.

#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/inapp/LoadMicroPaymentQueuesOperation.h"

#include <string>

class MicroPayment;
class MicroPaymentQueueRequest;
class OBRegistry;
class PaywickClientIdentity;


class RefreshMicroPaymentDownloadOperation : public VIOperation {
public:
    static Ref<RefreshMicroPaymentDownloadOperation> initWithDownloadIdentifier(int64_t downloadID);
    int64_t downloadIdentifier() const noexcept { return _downloadID; }

    // Which application the payment was bought for, as its stored client says; none when the client is
    // gone, or does not describe itself and its application is not installed.
    static Ref<PaywickClientIdentity> _newIdentityForPayment(MicroPayment* payment);
    static Ref<MicroPaymentQueueRequest> _newRequestWithIdentity_transactionID(PaywickClientIdentity* identity,
                                                                              const std::string& transactionID);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit RefreshMicroPaymentDownloadOperation(int64_t downloadID) : _downloadID(downloadID) {}
    bool _refreshDownload(Ref<OBError>* outError);
    bool _updateDownload_withDictionary(MicroPayment* payment, const OBValue& dictionary);

    const int64_t _downloadID;
};
