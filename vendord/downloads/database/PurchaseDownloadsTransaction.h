#pragma once
// The write transaction of the purchase path: it stores queued purchases as
// rows of the purchase table, in queue order, each shown at once as a
// placeholder download. A client is any object answering "uniqueIdentifier"
// (its id in the rows) and "clientIdentifier" by name, since the purchase
// queue lies above this folder; without one the purchases are the daemon's own.

#include "vendord/downloads/database/DownloadsTransaction.h"

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class DownloadEntity;
class StoreDownload;
class StoreDownloadIndex;
class StoreDownloadQueueResponse;
class VSPurchase;
class VSSQLiteQuery;

class PurchaseDownloadsTransaction : public DownloadsTransaction {
public:
    static Ref<PurchaseDownloadsTransaction> initWithSessionDescriptor(DownloadsSessionDescriptor* descriptor);

    // The stored form of purchases, made before their transaction (side by side, off the database's
    // queue) for the batch number their add expects to take. A purchase without one here, or a batch
    // numbered otherwise after all, is encoded in the transaction.
    struct Encodings {
        int64_t batchIdentifier = -1;
        std::unordered_map<const VSPurchase*, OBData> data;
        const OBData* find(const VSPurchase* purchase) const {
            auto found = data.find(purchase);
            return found == data.end() ? nullptr : &found->second;
        }
    };
    static Encodings encodePurchases_forBatchIdentifier(const std::vector<Ref<VSPurchase>>& purchases, int64_t batchIdentifier);

    // Appended behind the last purchase as one new batch. False when a row cannot be written, also
    // when a purchase's identifier names a row already there: a client's id never replaces a row.
    bool addPurchases_forClient(const std::vector<Ref<VSPurchase>>& purchases, OBObject* client, const Encodings* encodings = nullptr);
    bool insertPurchases_afterPurchaseWithIdentifier_forClient(const std::vector<Ref<VSPurchase>>& purchases,
                                                               int64_t purchaseID, OBObject* client, const Encodings* encodings = nullptr);
    bool movePurchasesWithIdentifiers_afterPurchaseWithIdentifier(const std::vector<int64_t>& purchaseIDs, int64_t purchaseID);
    // Its placeholder download ends cancelled; the row stays, finished, with the values given.
    bool cancelPurchaseWithIdentifier_applyingProperties(int64_t purchaseID, const OBDictionary& properties);
    bool deletePurchaseWithIdentifier(int64_t purchaseID);
    // The update being bought by that purchase gets the state and no longer names the purchase.
    bool setUpdateState_forUpdateWithPurchaseIdentifier(int64_t state, int64_t purchaseID);
    // An unfinished download of the purchase's store item (a queued purchase's placeholder too).
    Ref<DownloadEntity> existingDownloadForPurchase(const VSPurchase* purchase);
    // Finishes the purchase's placeholder as cancelled (a failed buy brings no downloads).
    bool _cancelDownloadForPurchaseIdentifier(int64_t purchaseID);
    // The downloads a bought purchase now stands for, in the answer's order, or none on failure. A
    // single download takes over the purchase's placeholder row; a row id in the answer or the
    // purchase never picks the row written.
    std::optional<DownloadIDOrderedSet> replacePurchase_withDownloadQueueResponse(const VSPurchase* purchase,
                                                                                 const StoreDownloadQueueResponse* response) {
        return replacePurchase_withDownloadQueueResponse_withClientIdentifier(purchase, response, "com.orivane.vendord");
    }
    std::optional<DownloadIDOrderedSet> replacePurchase_withDownloadQueueResponse_withClientIdentifier(
        const VSPurchase* purchase, const StoreDownloadQueueResponse* response, const std::string& clientIdentifier);
    // The store queue's list for an account merged into the downloads the query selects: new items are
    // added as store-queued downloads, known ones not in flight are refreshed and restarted, ones in
    // flight are left as they are (and kept), and the query's downloads the list no longer names end
    // cancelled, as do items the device cannot run.
    bool replaceDownloadsInQuery_withStoreDownloads_accountID(VSSQLiteQuery* query, const std::vector<Ref<StoreDownload>>& storeDownloads,
                                                             const OBValue& accountID);
    // The newest private automatic update of the item is reset so that it runs again.
    bool resetPurchasedAutoUpdateForStoreItemID(int64_t storeItemID);

    static void obRegister(OBRegistry&);

private:
    PurchaseDownloadsTransaction() = default;
    bool _insertPurchases_forClient_orderIdentifier_orderSpacing(const std::vector<Ref<VSPurchase>>& purchases, OBObject* client,
                                                                double orderIdentifier, double orderSpacing, const Encodings* encodings);
    bool _addEntityForPurchase_managerIdentifier_orderIdentifier(const VSPurchase* purchase, int64_t managerIdentifier,
                                                                 double orderIdentifier, const OBData& encoded);
    bool _addPlaceholderDownloadForPurchase_clientIdentifier(const VSPurchase* purchase, const std::string& clientIdentifier);
    // A software purchase of an item with an update record marks the record as being bought by it.
    bool _markUpdateForPurchase(const VSPurchase* purchase);
    // One store download of the queue's list; false on a failure that ends the merge. A new row waits in `adds`.
    struct StoreQueueAdds;
    bool _mergeStoreQueueDownload_accountID_adding_diverting(const StoreDownload* storeDownload, const OBValue& accountID,
                                                             StoreQueueAdds& adds, std::vector<Ref<StoreDownload>>& divert);
    // Writes the rows waiting in `adds` (none: nothing); false when one cannot be added.
    bool _writeStoreQueueAdds(StoreQueueAdds& adds);
    // The store download's dictionary as the metadata file of the download's folder (made here); a failure is logged.
    void _writeStoreMetadataFileOfDownload(const StoreDownload* storeDownload, int64_t downloadID);
    void _dropWaitingStoreMetadataOfDownload(int64_t downloadID);
    void _getInsertOrderID_nextOrderID_afterPurchaseID(double* insert, double* next, int64_t purchaseID);
    double _maxOrderIdentifier();
    void _noteOrderIdentifier(double order);
    int64_t _nextBatchIdentifier();
    // One store download of a purchase's answer, as it is written.
    struct ReplaceContext {
        const VSPurchase* purchase = nullptr;
        std::string redownloadParameters;  // empty: none
        OBValue account;
        bool multiUser = false;
        bool protectsMedia = false;
        int64_t placeholderID = 0;  // 0: none, or already used
        int64_t anchorID = 0;
        bool single = false;
    };
    Ref<Download> _newDownloadForStoreDownload_context(const StoreDownload* storeDownload, const ReplaceContext& context);
    static Ref<Download> _newStoreRowForStoreDownload(const StoreDownload* storeDownload);
    // The row written for the store download (0 on failure); `isNew` when it was not there before.
    int64_t _writeStoreDownload_context_isNew(const StoreDownload* storeDownload, ReplaceContext& context, bool* isNew);
    void _divertSoftwarePurchase_withDownloadQueueResponse_withClientIdenfier(const VSPurchase* purchase,
                                                                              const StoreDownloadQueueResponse* response,
                                                                              const std::string& clientIdentifier);
};
