#pragma once
// Hands application work to the separate application-store daemon through its
// client framework, whose classes (prefix XMD) are found by name at run time:
// claims and their checks, queue checks and job manifests of purchases, store-queue items and
// downloads; the jobs it takes are marked diverted in the downloads database
// and those it refuses fail. That daemon and its framework are not part of
// this system: without them every lookup gives nothing and no request goes.
// Every hand-off is also written to the process-wide record (`handOffRecord`,
// which tests and the daemon's diagnostics read). A new helper is made for
// each hand-off.

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "vendord/frame/ServiceCallRecord.h"

#include <cstdint>
#include <functional>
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
    // Downloads a client added (in-memory downloads): restores and others each in a manifest of their own.
    void divertExternalDownloads_forClientIdentifier(const OBArray& downloads, const std::string& clientIdentifier);
    // Downloads of an external download manifest (they have database ids), in one manifest of type 1.
    void divertManifestDownloads(const OBArray& downloads);
    // The jobs of a reply: status 2 marks the download diverted, 0 and 1 fail it with the job's error.
    void _divertDownloadsFromManifest_usingResults(const OBValue& manifest, const OBArray& results);
    bool shouldUseGallimartdForUpdates() const;
    // That daemon's software updates: its pending-updates badge hidden, its updates reloaded (the block,
    // when given, gets the success flag and the error once it replies; never without its framework).
    void hideGallimartdPendingUpdatesBadge();
    void reloadGallimartdUpdatesWithCompletionBlock(std::function<void(bool success, Ref<OBError> error)> completion);
    // Claims of applications that came with the device, checked by that daemon. The block, when given, gets
    // the result flag, the claimed bundle identifiers and the error once it replies; each answers whether
    // the request went (never without the framework, and then the block never runs).
    using ClaimsReply = std::function<void(bool result, OBArray claimedBundleIdentifiers, Ref<OBError> error)>;
    bool _tellGallimartdToCheckClaimsForAccountID_claimStyle_clientAuditTokenData_establishActiveAccounts_ignoresPreviousClaimAttempts_completionBlock(
        const OBValue& accountID, int64_t claimStyle, const OBData& clientAuditTokenData, bool establishActiveAccounts,
        bool ignoresPreviousClaimAttempts, ClaimsReply completion);
    bool tellGallimartdToCheckClaimsEstablishingActiveAccounts_ignoringPreviousClaimAttempts_completionBlock(
        bool establishActiveAccounts, bool ignoresPreviousClaimAttempts, ClaimsReply completion);
    // The first-party check for a client: its audit token data is taken, but the options carry no field for it.
    bool tellGallimartdToCheckFirstPartyClaimsWithAuditTokenData_completionBlock(const OBData& clientAuditTokenData,
                                                                                 ClaimsReply completion);
    bool tellGallimartdToCheckFirstPartyClaimsWithCompletionBlock(ClaimsReply completion);
    // Whether the client framework is part of the program.
    static bool isClientFrameworkAvailable();

    static void obRegister(OBRegistry&);

private:
    GallimartdHelper() = default;
    static void recordHandOff(std::string name, OBArray arguments);
};

// The activities of store downloads as the record keeps them: {"bundleID", "itemID", "kind"} and,
// when known, "storeAccountID"; downloads without a bundle identifier are left out.
OBArray GallimartdJobActivities(const std::vector<Ref<StoreDownload>>& downloads, const OBValue& accountID);
