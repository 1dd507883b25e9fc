#pragma once
// Carries one purchase of the purchase queue from queued to bought: checks
// that the device can run it, prepares it (network use for its kind, ringtone
// bookkeeping, redownload and update parameters, vendor identifier, the
// account that owns an installed copy), runs the buy or a free claim, updates
// the account from the answer, reads the answer as a download queue response,
// hands in-app results on, tears down, and calls its purchase block once
// with a `DaemonPurchaseResponse`.

#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "vendord/purchases/PurchasesServiceSeams.h"

#include <functional>
#include <mutex>
#include <string>

class DaemonPurchaseResponse;
class OBRegistry;
class StoreDownloadQueueResponse;

class PurchaseManagerOperation : public VIOperation {
public:
    using PurchaseBlock = std::function<void(DaemonPurchaseResponse* response)>;

    static Ref<PurchaseManagerOperation> initWithPurchase(VSPurchase* purchase);

    VSPurchase* purchase() const noexcept { return _purchase.get(); }
    PurchaseBlock purchaseBlock() const;
    void setPurchaseBlock(PurchaseBlock block);
    std::string clientIdentifierHeader() const;
    void setClientIdentifierHeader(std::string header);
    int64_t URLBagType() const;
    void setURLBagType(int64_t type);
    int64_t applicationOwnerAccountDSID() const;
    // Called on the operation's thread before anything that could buy leaves (the buy's request, a claim);
    // false stops it there. The response says whether it was ever called.
    void setBeforeBuyLeavesBlock(std::function<bool()> block);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit PurchaseManagerOperation(Ref<VSPurchase> purchase);
    using Outcome = PurchaseOperationOutcome;

    bool _isDeviceCapableForPurchase();
    void _performSetup();
    OBValue _installedSoftwareApplicationForPurchase(VSPurchase* purchase);
    std::string _personalizedRedownloadParametersForPurchase(VSPurchase* purchase);
    std::string _localRedownloadParametersForPurchase(VSPurchase* purchase);
    std::string _placeholderVendorIdentifier();
    void _applyRedownloadParameters(const std::string& parameters);
    void _resolveOwnerAccountWithInstalledApplication(const OBValue& installed);
    void _ensureAccount_withInstalledApplication(int64_t accountID, const OBValue& installed);
    PurchaseOperationRequest _newPurchaseOperationWithPurchase(VSPurchase* purchase);
    std::string _urlBagKey();
    void _updateAccount_withPurchaseResponse(int64_t accountDSID, const OBValue& rawOutput);
    Ref<OBError> _incompatibleErrorWithPurchase(VSPurchase* purchase);
    void _showDialogForPurchase_error(VSPurchase* purchase, OBError* error);
    void _performTeardownWithResult_queueResponse(bool result, StoreDownloadQueueResponse* queueResponse);
    // Steps of run: the buy or claim, the batch-cancel mark, the queue response and the report.
    Outcome _runBuyingOperation(bool* cancelsBatch, bool* isClaim);
    Outcome _runPurchaseOperation(const PurchaseOperationRequest& request);
    Outcome _runGratisClaimOperation();
    Ref<StoreDownloadQueueResponse> _newQueueResponse(const Outcome& outcome, int64_t accountDSID);
    void _reportOutcome(const Outcome& outcome, bool cancelsBatch, Ref<StoreDownloadQueueResponse> queueResponse);
    std::string downloadKind() const;
    bool _beforeBuyLeaves();

    Ref<VSPurchase> _purchase;
    mutable std::mutex _lock;
    PurchaseBlock _purchaseBlock;
    std::string _clientIdentifierHeader;
    int64_t _URLBagType = 0;
    int64_t _applicationOwnerAccountDSID = 0;
    std::function<bool()> _beforeBuyLeavesBlock;
    bool _buyMayHaveLeft = false;
};
