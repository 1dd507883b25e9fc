#pragma once
// A read session of the downloads database, and the base of every write
// transaction: the database and its companions, and the external values of
// downloads (what clients reported, with the policy values worked out from the
// database).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "vendord/downloads/database/DownloadsSessionDescriptor.h"

#include <string_view>
#include <vector>

class DownloadEntity;
class DownloadPipeline;
class DownloadPolicyManager;
class DownloadsSessionDescriptor;
class StoreDownload;
class VSPurchase;
class ExternalDownloadState;
class OBRegistry;
class VSSQLiteDatabase;

class DownloadsSession : public OBObject {
public:
    static Ref<DownloadsSession> initWithSessionDescriptor(DownloadsSessionDescriptor* descriptor);

    DownloadsSessionDescriptor* descriptor() const noexcept { return _descriptor.get(); }
    VSSQLiteDatabase* database() const;
    DownloadPolicyManager* policyManager() const;
    OBObject* pipeline() const;
    // The same as the download pipeline it is (none for a session made without a database).
    DownloadPipeline* downloadPipeline() const;
    ExternalDownloadState* externalState() const;
    // No list is kept of active downloads here.
    std::vector<int64_t> activeDownloadIdentifiers() const { return {}; }

    // The reported value, except the policy (archived, from the download's "policy_id"), the size
    // limit (the override, else the policy's) and percent complete (0 when nothing was reported).
    OBValue valueForExternalProperty_ofDownloadID(std::string_view property, int64_t downloadID) const;
    OBValue valueForExternalProperty_ofAssetID(std::string_view property, int64_t assetID) const;
    OBDictionary externalValuesForDownloadID(int64_t downloadID) const;
    // Both ids, and the asset's size and URL when known.
    OBDictionary newEventDictionaryWithDownloadIdentifier_assetIdentifier(int64_t downloadID, int64_t assetID) const;
    // The purchase's placeholder download ("is_purchase" 1 with that "purchase_id"), or none.
    Ref<DownloadEntity> placeholderDownloadForPurchaseIdentifier(int64_t purchaseID) const;
    // A download id the purchase names is taken only when that row is this purchase's placeholder,
    // so a client cannot point the buy at another download to have it overwritten.
    Ref<DownloadEntity> placeholderDownloadForPurchase(const VSPurchase* purchase) const;
    bool placeholderDownloadCanceledForPurchaseIdentifier(int64_t purchaseID) const;
    // The row of the same store item and transaction; none without a transaction identifier.
    Ref<DownloadEntity> downloadForStoreDownload(const StoreDownload* storeDownload) const;
    // Whether this device finished the store download and still owes the store its report: until the
    // report lands, the store's queue lists it still.
    bool hasFinishReportForStoreDownload(const StoreDownload* storeDownload) const;

    static void obRegister(OBRegistry&);

protected:
    DownloadsSession() = default;
    void setUpWithSessionDescriptor(DownloadsSessionDescriptor* descriptor);

private:
    Ref<DownloadsSessionDescriptor> _descriptor;
};
