#pragma once
// A write transaction of the downloads database: adds downloads to the queue
// (with their install transactions, effective clients and asset rows), places
// them before or after others, moves and prioritises them. The queue is read
// by "priority" descending, then "order_key" ascending; new keys go between
// existing ones, and when a gap holds no more distinct keys the rows around
// it are renumbered first, in their order. Everything it does is recorded in
// its changeset, which the database acts on after the commit.

#include "vendord/downloads/database/DownloadsExternalTransaction.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class Download;
class DownloadEntity;
class DownloadsRowInserter;
class OBError;
class TransactionEntity;
class VSSQLitePredicate;

class DownloadsTransaction : public DownloadsExternalTransaction {
public:
    static Ref<DownloadsTransaction> initWithSessionDescriptor(DownloadsSessionDescriptor* descriptor);

    // A copy of the changeset as it is now.
    Ref<DownloadsChangeset> changeset() const { return transactionChangeset()->copy(); }
    static double orderKeyIncrement() { return 100.0; }
    static uint32_t orderingBucketSize() { return 1000000; }

    // Each answers the new download ids in order, or none when not every download was added.
    std::optional<DownloadIDOrderedSet> addDownloads(const std::vector<Ref<Download>>& downloads);
    // Does not hand the downloads to the pipeline.
    std::optional<DownloadIDOrderedSet> importDownloads_initialOrderKey_orderKeyIncrement(const std::vector<Ref<Download>>& downloads,
                                                                                         double initialOrderKey, double increment);
    std::optional<DownloadIDOrderedSet> insertDownloads_afterDownloadWithID(const std::vector<Ref<Download>>& downloads, int64_t downloadID);
    std::optional<DownloadIDOrderedSet> insertDownloads_beforeDownloadWithID(const std::vector<Ref<Download>>& downloads, int64_t downloadID);
    bool moveDownloadWithID_afterDownloadWithID(int64_t downloadID, int64_t neighbourID);
    bool moveDownloadWithID_beforeDownloadWithID(int64_t downloadID, int64_t neighbourID);
    bool prioritizeDownloadWithID_aboveDownloadWithID_error(int64_t downloadID, int64_t neighbourID, Ref<OBError>* outError);
    bool prioritizeDownloadsWithKind_clientID(const std::string& kind, const std::string& clientID);

    // State changes of downloads already in the queue.
    bool pauseDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids);
    // A download is reset (to waiting, unblocked, restorable again) only when it failed, is paused
    // or blocked, or is automatic and private; each answers whether one was.
    bool resetDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids, bool isUserInitiated = true);
    bool resetDownloadsMatchingPredicate(Ref<VSSQLitePredicate> predicate, bool isUserInitiated = true);
    bool restartDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids);
    bool retryDownloadWithIdentifier(int64_t downloadID);
    bool retryDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids);
    // Every client's blocked waiting downloads when the set is empty.
    bool unblockDownloadsWithClientIdentifiers(const std::set<std::string>& clientIDs);
    bool finishDownloadWithID_finalPhase(int64_t downloadID, std::string_view phase, bool updatePipeline = true);
    bool finishDownloadsWithIdentifiers_finalPhase(const DownloadIDOrderedSet& ids, std::string_view phase);
    // Cancels the app downloads whose bundle another download now holds (from the store: those the store
    // did not queue, or restores; else those it queued).
    void reconcileSoftwareDownloads_fromMelodexStore(const std::map<std::string, int64_t>& bundleDownloads, bool fromMelodexStore);
    // Hands a software download to an installer job.
    void divertDownloadID_toJobID(int64_t downloadID, int64_t jobID);
    // Rewrites the row and its assets from an in-memory download; true when the assets were rewritten.
    bool updateDownloadEntityWithIdentifier_withDownload(int64_t downloadID, Download* download);
    // The policy external property sets the row's policy; every other one stays in memory.
    void setValue_forExternalProperty_ofDownloadID(const OBValue& value, std::string_view property, int64_t downloadID) override;
    bool deletePersistentDownloadManagerWithClientID_persistenceID(const std::string& clientID, const std::string& persistenceID);
    bool deletePersistentDownloadManagerWithID(int64_t managerID);

    static void obRegister(OBRegistry&);

    // As addDownloads, but each download whose database id is set gets that row id (one another row
    // has fails the add): for rows the daemon itself names (in-app hosted content shares its record's
    // identifier), never for a client's download.
    std::optional<DownloadIDOrderedSet> addDownloadsWithTheirIdentifiers(const std::vector<Ref<Download>>& downloads);

protected:
    DownloadsTransaction() = default;

private:
    enum class Side { Before, After };
    // Where `count` new keys go: after `base`, `increment` apart.
    struct OrderGap {
        double base;
        double increment;
    };
    std::optional<double> _neighbouringOrderKey(double key, Side side);
    double _orderKeyAdjacentToOrderKey(double key, Side side);
    // The gap between the download (which exists, at `key`) and its neighbour on the side, made
    // wide enough for `count` distinct keys.
    OrderGap _orderGapNextToDownload(int64_t downloadID, double key, Side side, size_t count);
    void _spreadOrderKeysAround(double key, Side side, size_t count);
    bool _moveDownloadWithID_relativeToDownloadWithID(int64_t downloadID, int64_t neighbourID, Side side);
    std::optional<DownloadIDOrderedSet> insertNextTo(const std::vector<Ref<Download>>& downloads, int64_t downloadID, Side side);
    std::string _copyEffectiveBundleIDForDownload(const Download* download);
    static int64_t _addEffectiveClientWithBundleID(const std::string& bundleID, VSSQLiteDatabase* database);
    // The id of the download's new transaction row, 0 when it could not be added.
    int64_t _newTransactionForDownload(const Download* download, DownloadsRowInserter* inserter);
    std::optional<double> orderKeyOfDownload(int64_t downloadID);
    // The values read: is_automatic, blocked_reason, is_private, kind, phase, restore_state.
    static const std::vector<std::string>& resetProperties();
    bool _resetDownload_withValues_isUserIntiated(DownloadEntity* download, const OBArray& values, bool isUserInitiated);
    // A null value clears the policy; archived policy data (decoded as a policy only) sets it; anything else changes nothing.
    void _setPolicy_forDownloadWithID(const OBValue& value, int64_t downloadID);
    // An in-memory download's own policy, unless its external values name one, stored as its "policy_id".
    void _storeDownloadPolicyOfDownload(Download* download);
    void _updateSoftwareDownloadAfterRewrite(DownloadEntity* row, int64_t downloadID);

    bool _keepsDownloadIdentifiers = false;  // only while addDownloadsWithTheirIdentifiers runs
};
