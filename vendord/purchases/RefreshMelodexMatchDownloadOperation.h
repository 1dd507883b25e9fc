#pragma once
// Asks the store again for one item of the cloud music match service: buys it
// anew with its redownload parameters (for its account, at the bag's
// "paidRedownloadProduct") and writes the one store download of the answer
// over the download's row. Download keys are never logged.

#include "platform/frameworks/storefw/VIOperation.h"

class Download;
class OBRegistry;
class PurchaseOperation;
class VSPurchase;

inline constexpr std::string_view RefreshMelodexMatchDownloadBagKey = "paidRedownloadProduct";

class RefreshMelodexMatchDownloadOperation : public VIOperation {
public:
    static Ref<RefreshMelodexMatchDownloadOperation> initWithDownloadIdentifier(int64_t downloadID);
    int64_t downloadIdentifier() const noexcept { return _downloadID; }

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit RefreshMelodexMatchDownloadOperation(int64_t downloadID) : _downloadID(downloadID) {}
    bool _refreshDownload(Ref<OBError>* outError);
    Ref<VSPurchase> _newPurchaseForDownload(const OBValue& account, const std::string& buyParameters) const;
    bool _applyResultsOfOperation_toDownload(PurchaseOperation* buy, const OBValue& account, const OBValue& flavor);

    const int64_t _downloadID;
};
