#pragma once
// Hands application work to the separate application-store daemon. That
// daemon is not part of this system, so no hand-off reaches it: each is
// written to the process-wide record (`handOffRecord`, which tests and the
// daemon's own diagnostics read) and logged, and the application work stays
// with the caller's error path. The application-store daemon never owns
// updates here. A new helper is made for each hand-off.

#include "vendord/frame/ServiceCallRecord.h"

#include <cstdint>
#include <string>
#include <vector>

class OBRegistry;
class StoreDownload;
class StoreDownloadQueueResponse;
class VSPurchase;

class GallimartdHelper : public ServiceCallRecord {
public:
    static Ref<GallimartdHelper> make() { return adopt(new GallimartdHelper()); }
    // Every helper's hand-offs, in the order they were made.
    static GallimartdHelper* handOffRecord();

    // A free claim: the purchase's identifier, account, bundle identifier and whether error dialogs
    // are suppressed. Its request header fields are never recorded (they may carry the account's token).
    static void divertSoftwareClaimPurchase(const VSPurchase* purchase);
    // The store download queue hands over its "apps" queue: that daemon is asked to check it (reason 1).
    static void tellGallimartdToCheckDownloadQueue();
    // A bought application: one activity per application download of the response that names a
    // bundle identifier (others could never be installed by that daemon); 0 for no diverted download.
    void divertSoftwarePurchase_withDownloadQueueResponse_withClientIdenfier_withDivertedDownloadID(
        const VSPurchase* purchase, const StoreDownloadQueueResponse* response, const std::string& clientIdentifier,
        int64_t divertedDownloadID);
    void divertStoreQueueRequestWithItems(const std::vector<Ref<StoreDownload>>& items);
    // The same reached by name ("divertStoreQueueRequestWithItems:"): the items as held objects; others are skipped.
    void divertStoreQueueRequestWithItemValues(const OBArray& items);
    bool shouldUseGallimartdForUpdates() const { return false; }

    static void obRegister(OBRegistry&);

private:
    GallimartdHelper() = default;
    static void recordHandOff(std::string name, OBArray arguments);
};

// The activities of store downloads as the record keeps them: {"bundleID", "itemID", "kind"} and,
// when known, "storeAccountID"; downloads without a bundle identifier are left out.
OBArray GallimartdJobActivities(const std::vector<Ref<StoreDownload>>& downloads, const OBValue& accountID);
