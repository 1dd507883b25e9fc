/*
 * Carries out the writes to the downloads queue: adding, ordering, pausing, resetting, finishing
 * and rewriting downloads. Methods change rows through entities on the session's database and
 * record what happened in the transaction's changeset, which also carries most of the work meant
 * for the pipeline. A few methods, such as pausing and finishing, call the pipeline directly, and
 * only if there is one. Queue order is a floating point "order_key" on the row, so a download can
 * be placed between two others by choosing a key between theirs. When a gap gets too narrow, the
 * rows around it are renumbered first, so keys read before asking for a gap may be out of date
 * afterwards.
 */
#include "vendord/downloads/database/DownloadsTransaction.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSAuditToken.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSSQLiteQueryDescriptor.h"
#include "vendord/downloads/database/ApplicationHandle.h"
#include "vendord/downloads/database/DownloadApplicationIdentifierEntity.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadPolicyManager.h"
#include "vendord/downloads/database/DownloadsRowInserter.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/pipeline/DownloadPipeline.h"
#include "vendord/downloads/database/PersistentDownloadEntity.h"
#include "vendord/downloads/database/PersistentDownloadManagerEntity.h"
#include "vendord/downloads/database/TransactionEntity.h"
#include "vendord/downloads/install/Download.h"

#include <cmath>
#include <random>

OB_REGISTERS(DownloadsTransaction);

namespace {

const std::string kClassName = "DownloadsTransaction";

Ref<VSSQLitePredicate> compare(const char* property, OBValue value, VSSQLiteComparisonType type) {
    return VSSQLiteComparisonPredicate::predicateWithProperty_value_comparisonType(property, std::move(value), type);
}

// A gap whose keys would be closer than this is used up: the rows around it are spread first.
constexpr double kSmallestOrderKeyStep = 100.0 / (1 << 20);
// A spread between two rows leaves its keys at least this far apart (or gives up the
// neighbourhood for a wider one).
constexpr double kSpreadOrderKeyStep = 100.0 / (1 << 10);

// Whether `count` keys, `step` apart after `low`, stay distinct and below `high`.
bool keysFit(double low, double high, double step, size_t count) {
    // Written as a negated comparison so that a step that is not a number is refused as well.
    if (!(step >= kSmallestOrderKeyStep)) return false;
    double key = low;
    for (size_t i = 0; i < count; ++i) {
        double next = key + step;
        // Adding a small step to a very large key can round back to the same key, and two rows
        // would then share a place in the queue. The additions are repeated here just as the
        // import does them, so the rounding is the same.
        if (!(next > key)) return false;
        key = next;
    }
    // The last new key must stay strictly below the neighbour, or the two would tie.
    return key < high;
}

// Draws from the lower half of the bucket, from 0 up to half its size less one. The generator
// belongs to the thread, so threads share no generator state and need no lock.
int64_t newOrderSeed() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return int64_t(std::uniform_int_distribution<uint32_t>(0, DownloadsTransaction::orderingBucketSize() / 2 - 1)(generator));
}

// The order keys of the downloads the query finds, in the query's order.
std::vector<std::pair<int64_t, double>> orderKeys(VSSQLiteDatabase* database, Ref<VSSQLiteQueryDescriptor> descriptor) {
    std::vector<std::pair<int64_t, double>> keys;
    auto query = VSSQLiteQuery::queryWithDatabase_descriptor(database, descriptor.get());
    query->enumeratePersistentIDsAndProperties_usingBlock({"order_key"}, [&](int64_t pid, const OBArray& values, bool*) {
        keys.emplace_back(pid, values[0].doubleValue());
    });
    return keys;
}

}  // namespace

Ref<DownloadsTransaction> DownloadsTransaction::initWithSessionDescriptor(DownloadsSessionDescriptor* descriptor) {
    Ref<DownloadsTransaction> transaction = adopt(new DownloadsTransaction());
    transaction->setUpWithSessionDescriptor(descriptor);
    return transaction;
}

// Finds the closest key strictly before or after the given one, by sorting away from it and taking
// the first row. Rows that share the key are not neighbours. None means that the key is at that
// end of the queue.
std::optional<double> DownloadsTransaction::_neighbouringOrderKey(double key, Side side) {
    bool after = side == Side::After;
    auto descriptor = VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(
        DownloadEntity::entityClass(),
        compare("order_key", key, after ? VSSQLiteComparisonTypeGreaterThan : VSSQLiteComparisonTypeLessThan));
    descriptor->setOrderingProperties({"order_key"});
    descriptor->setOrderingDirections({after ? VSSQLiteOrdering::Ascending : VSSQLiteOrdering::Descending});
    descriptor->setLimitCount(1);
    auto keys = orderKeys(database(), descriptor);
    if (keys.empty()) return std::nullopt;
    return keys.front().second;
}

// At an end of the queue there is no neighbour to stay clear of, so one is imagined a whole
// increment away.
double DownloadsTransaction::_orderKeyAdjacentToOrderKey(double key, Side side) {
    if (auto neighbour = _neighbouringOrderKey(key, side)) return *neighbour;
    return side == Side::After ? key + orderKeyIncrement() : key - orderKeyIncrement();
}

// Works out where `count` new rows go beside a download: the lower edge of the gap and the step
// between keys. The first new row belongs at base plus increment, not at base, which is an
// existing row's key or the imagined one. With neighbours at 100 and 200 and three rows the step
// is 100 / 4 = 25, giving 125, 150 and 175.
DownloadsTransaction::OrderGap DownloadsTransaction::_orderGapNextToDownload(int64_t downloadID, double key, Side side,
                                                                           size_t count) {
    auto gap = [&](double at, double* high) {
        double adjacent = _orderKeyAdjacentToOrderKey(at, side);
        *high = std::max(at, adjacent);
        double low = std::min(at, adjacent);
        return OrderGap{low, (*high - low) / double(count + 1)};
    };
    double high = 0;
    OrderGap found = gap(key, &high);
    if (keysFit(found.base, high, found.increment, count)) return found;
    _spreadOrderKeysAround(key, side, count);
    // The spread has probably moved the download itself, so its key is read again before the gap
    // is measured. The old key serves only if the row is gone.
    return gap(orderKeyOfDownload(downloadID).value_or(key), &high);
}

// Renumbers the rows around `key` evenly, in their order, leaving `count` free places on the side
// of it; rows outside the neighbourhood keep their keys. The neighbourhood widens until its rows
// and the new ones fit with room to spare, or it reaches an end of the queue, past which keys
// are free.
void DownloadsTransaction::_spreadOrderKeysAround(double key, Side side, size_t count) {
    // Doubling the reach takes in more rows but also more key space, so crowded keys are evened
    // out over a wider range. The loop ends at the latest when one side has no row beyond the
    // window.
    for (double reach = orderKeyIncrement();; reach *= 2) {
        // These two rows lie outside the window and are not rewritten, so the new keys have to
        // fall strictly between them.
        std::optional<double> below = _neighbouringOrderKey(key - reach, Side::Before);
        std::optional<double> above = _neighbouringOrderKey(key + reach, Side::After);
        auto window = VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(
            DownloadEntity::entityClass(),
            VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                {compare("order_key", key - reach, VSSQLiteComparisonTypeGreaterThanOrEqual),
                 compare("order_key", key + reach, VSSQLiteComparisonTypeLessThanOrEqual)}));
        // Rows with equal keys are put in order by "pid", which gives them distinct keys in a
        // repeatable order.
        window->setOrderingProperties({"order_key", "pid"});
        auto rows = orderKeys(database(), window);
        if (rows.empty()) return;
        // One place for each row in the window and each new one, plus one so that the last stays
        // short of the upper edge.
        double places = double(rows.size() + count + 1);
        if (below && above && (*above - *below) / places < kSpreadOrderKeyStep) continue;
        // When a side is open, the missing edge is placed so that the step comes out as a full
        // order key increment. With both sides open, numbering starts one increment below the
        // first row.
        double low = below ? *below : above ? *above - places * orderKeyIncrement() : rows.front().second - orderKeyIncrement();
        double step = ((above ? *above : low + places * orderKeyIncrement()) - low) / places;
        VSDebugLog(2, "%@: Renumbering %lu downloads around order key %@", kClassName, (unsigned long)rows.size(),
                   OBValue(key).description());
        double position = 0;
        bool freed = false;
        for (const auto& [pid, old] : rows) {
            // The row at `key` itself goes after the free places when inserting before it, and
            // stays ahead of them when inserting after it.
            bool pastGap = side == Side::Before ? old >= key : old > key;
            if (pastGap && !freed) {
                // Skips the places of the new rows once. With rows A, B and C between edges 0 and
                // 60, and two places wanted after B, there are 6 places and the step is 10: A gets
                // 10, B gets 20 and C gets 50, leaving 30 and 40 free.
                position += double(count);
                freed = true;
            }
            position += 1;
            DownloadEntity::initWithPersistentID_inDatabase(pid, database())->setValue_forProperty(low + step * position, "order_key");
        }
        return;
    }
}

// None means that the row does not exist, which callers must tell apart from a key of 0.
std::optional<double> DownloadsTransaction::orderKeyOfDownload(int64_t downloadID) {
    auto download = DownloadEntity::initWithPersistentID_inDatabase(downloadID, database());
    if (!download->existsInDatabase()) return std::nullopt;
    return download->valueForProperty("order_key").doubleValue();
}

// Picks the client on whose behalf the download runs. An override audit token settles it alone: if
// it is not data the answer is empty, with no fall back to the other columns. Otherwise a
// non-empty application bundle id comes first, then "client_id". The import skips the client
// lookup when the result is empty.
std::string DownloadsTransaction::_copyEffectiveBundleIDForDownload(const Download* download) {
    OBValue token = download->valueForProperty("override_audit_token_data");
    if (!token.isNull()) return token.isData() ? VSCopyBundleIdentifierForAuditToken(token.data()) : std::string();
    OBValue bundle = download->valueForProperty("application_id.bundle_id");
    if (bundle.isString() && !bundle.string().empty()) return bundle.string();
    return download->valueForProperty("client_id").stringValue();
}

// Gives the id already recorded for the bundle, or records a new one that is one more than the
// greatest in use. Returns 0 when the row could not be written, which the import takes as no
// client.
int64_t DownloadsTransaction::_addEffectiveClientWithBundleID(const std::string& bundleID, VSSQLiteDatabase* database) {
    auto existing = DownloadApplicationIdentifierEntity::anyInDatabase_predicate(
        database, VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("bundle_id", bundleID));
    if (existing) return existing->valueForProperty("effective_client_id").longLongValue();
    int64_t greatest =
        DownloadApplicationIdentifierEntity::maxValueForProperty_predicate_database("effective_client_id", nullptr, database).longLongValue();
    // Ids below 1000 stay reserved for the built-in clients.
    int64_t next = greatest + 1 >= 1000 ? greatest + 1 : 1000;
    auto row = DownloadApplicationIdentifierEntity::initWithPropertyValues_inDatabase(
        OBDictionary{{"effective_client_id", next}, {"bundle_id", bundleID}}, database);
    return row ? next : 0;
}

// Writes the transaction row that a new download will point to. For applications, "is_automatic" 2
// marks an update and other values an install; other kinds share one type. A result of 0 means
// that no row was made, and the download is then written without a "transaction_id".
int64_t DownloadsTransaction::_newTransactionForDownload(const Download* download, DownloadsRowInserter* inserter) {
    int64_t type = TransactionTypeOther;
    if (download->valueForProperty("kind").string() == VSDownloadKindSoftwareApplication)
        type = download->valueForProperty("is_automatic").longLongValue() == 2 ? TransactionTypeUpdate : TransactionTypeInstall;
    OBDictionary values{{"type", type}};
    OBValue bundleID = download->valueForProperty("bundle_id");
    if (bundleID.isString()) values.set("bundle_id", bundleID);
    return inserter->insertRowWithPropertyValues_inDatabase_chosenPersistentID(values, database(), 0);
}

// Turns a policy object on the download into a stored policy and notes its id in "policy_id". It
// must run before the download's property values are written, or the row would miss the id. A
// policy among the external values takes precedence, and nothing is stored here then.
void DownloadsTransaction::_storeDownloadPolicyOfDownload(Download* download) {
    if (!download->valueForExternalProperty(VSDownloadExternalPropertyPolicy).isNull() || !download->downloadPolicy()) return;
    int64_t policyID = policyManager()->addDownloadPolicy(download->downloadPolicy(), database());
    if (policyID > 0) download->setValue_forProperty(policyID, "policy_id");
}

// Inserts the downloads in the order given, with their transactions, clients, external values and
// assets, and records what changed. Stops at the first row or set of assets that cannot be written
// and returns none; rows already written are not removed here. It does not hand the downloads to
// the pipeline: the methods that add or insert do that once the whole list has succeeded.
std::optional<DownloadIDOrderedSet> DownloadsTransaction::importDownloads_initialOrderKey_orderKeyIncrement(
    const std::vector<Ref<Download>>& downloads, double initialOrderKey, double increment) {
    DownloadIDOrderedSet added;
    // Remembers the clients found during this import, so that many downloads from one client need
    // a single lookup.
    std::map<std::string, int64_t> effectiveClients;
    double key = initialOrderKey;
    auto* seams = DownloadsServiceSeams::shared();
    // Each table's statement is made once for the rows that name the same columns.
    Ref<DownloadsRowInserter> rows = DownloadsRowInserter::initWithEntityClass(DownloadEntity::entityClass());
    Ref<DownloadsRowInserter> transactions = DownloadsRowInserter::initWithEntityClass(TransactionEntity::entityClass());
    // Rows that keep no id of their own take theirs from the sequence in one step.
    const int64_t firstSequenced = _keepsDownloadIdentifiers ? 0
        : DownloadDatabaseSchema::firstOfNewPersistentIDsForTable_count_inDatabase("download", int64_t(downloads.size()), database());
    for (size_t position = 0; position < downloads.size(); ++position) {
        const Ref<Download>& download = downloads[position];
        // Stepped before use, so the first download lands one increment past the initial key,
        // which belongs to an existing row or an edge of the gap. Starting from 100 with a step of
        // 25 gives 125, then 150.
        key += increment;
        download->setValue_forProperty(key, "order_key");
        download->setValue_forProperty(newOrderSeed(), "order_seed");
        _storeDownloadPolicyOfDownload(download.get());
        // Read before "application_id.bundle_id" is cleared below; in the other order the client
        // would be taken from "client_id" instead.
        std::string bundleID = _copyEffectiveBundleIDForDownload(download.get());
        if (!bundleID.empty()) {
            auto known = effectiveClients.find(bundleID);
            int64_t clientID = known != effectiveClients.end() ? known->second : _addEffectiveClientWithBundleID(bundleID, database());
            // An id of 0 is neither stored nor remembered, so a later download from the same
            // client tries again.
            if (clientID) {
                download->setValue_forProperty(clientID, "effective_client_id");
                effectiveClients[bundleID] = clientID;
            }
        }
        download->setValue_forProperty(OBValue(), "application_id.bundle_id");
        // A download without an id of its own passes 0 here, and the schema then chooses one for
        // it even when ids are being kept.
        const int64_t kept = _keepsDownloadIdentifiers ? download->databaseID() : 0;
        int64_t chosen = firstSequenced ? firstSequenced + int64_t(position) : 0;
        if (_keepsDownloadIdentifiers) chosen = DownloadDatabaseSchema::newPersistentIDForTable_chosen_inDatabase("download", kept, database());
        // An id the sequence gave was never a row's, so no asset names it yet.
        const bool newRow = kept == 0 && chosen > 0;
        // Its transaction row first, so the download's row is written once, with the transaction's id.
        OBDictionary values = download->propertyValues();
        if (int64_t transactionID = _newTransactionForDownload(download.get(), transactions.get()))
            values.set("transaction_id", transactionID);
        int64_t rowID = rows->insertRowWithPropertyValues_inDatabase_chosenPersistentID(values, database(), chosen);
        // Leaving the loop early makes the count at the end come up short, which is how the
        // failure is reported.
        if (!rowID) break;
        Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(rowID, database());
        int64_t id = row->persistentID();
        // Lets the caller's object know its row. The external values and the assets that follow
        // are both tied to this id.
        download->setDatabaseID(id);
        if (!download->externalPropertyValues().empty())
            setExternalPropertyValues_forDownloadWithID(download->externalPropertyValues(), id);
        Ref<DownloadsChangeset> assets = row->setAssetsUsingDownload(download.get(), newRow);
        if (!assets) break;
        // Counted only once its assets are stored too, so the result holds complete downloads.
        added.add(id);
        const OBValue& kind = download->valueForProperty("kind");
        if (kind.isString()) {
            if (VSDownloadKindIsMediaKind(kind.string())) {
                transactionChangeset()->addAudetLibraryItem(row->copyDownloadingAudetLibraryItem());
            } else if (VSDownloadKindIsSoftwareKind(kind.string())) {
                if (VSDebugShouldUseGallimartd()) {
                    VSDebugLog(2, "[%@]: Not installing placeholder because gallimartd will handle it", kClassName);
                } else if (download->valueForProperty("is_automatic").longLongValue() != 2) {
                    OBValue bundle = download->valueForProperty("bundle_id");
                    // The handle can do without a bundle id, but the workspace notice below is
                    // sent only when there is one to name.
                    transactionChangeset()->addAppPlaceholderWithHandle(
                        ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(
                            row->valueForProperty("transaction_id").longLongValue(), id,
                            bundle.isString() ? std::optional(bundle.string()) : std::nullopt));
                    if (!bundle.stringValue().empty())
                        seams->workspaceStateIncompleteNotification("Installing", id, bundle.string());
                }
            }
            transactionChangeset()->addDownloadKind(kind.string());
        }
        // Restores are recorded separately, in addition to the list change that the import reports
        // as a whole.
        if (download->valueForProperty("is_restore").boolValue()) {
            transactionChangeset()->addDownloadChangeTypes(DownloadChangeTypeRestorable);
            transactionChangeset()->addRestorableDownloadID(id);
        }
        unionChangeset(assets.get());
    }
    transactionChangeset()->addDownloadChangeTypes(DownloadChangeTypeList);
    // A short count means that the loop stopped early. None is returned rather than a partial set,
    // so callers do not hand the pipeline half a list.
    if (added.size() != downloads.size()) return std::nullopt;
    return added;
}

std::optional<DownloadIDOrderedSet> DownloadsTransaction::addDownloadsWithTheirIdentifiers(const std::vector<Ref<Download>>& downloads) {
    // Holds only for this one call. The import reads the flag both when it would reserve a run of
    // ids and when it chooses the id of a row.
    _keepsDownloadIdentifiers = true;
    auto added = addDownloads(downloads);
    _keepsDownloadIdentifiers = false;
    return added;
}

std::optional<DownloadIDOrderedSet> DownloadsTransaction::addDownloads(const std::vector<Ref<Download>>& downloads) {
    // New downloads go to the end of the queue: the greatest key is the starting point, and the
    // import adds an increment before the first row.
    double greatest = DownloadEntity::maxValueForProperty_predicate_database("order_key", nullptr, database()).doubleValue();
    auto added = importDownloads_initialOrderKey_orderKeyIncrement(downloads, greatest, orderKeyIncrement());
    if (added) transactionChangeset()->addDownloadsToPipelineWithIDs(*added);
    return added;
}

// Places the downloads beside an existing one, keeping their own order on either side. With a gap
// from 100 to 200 and three downloads, the first in the list gets 125 whether they go after the
// row at 100 or before the row at 200.
std::optional<DownloadIDOrderedSet> DownloadsTransaction::insertNextTo(const std::vector<Ref<Download>>& downloads,
                                                                      int64_t downloadID, Side side) {
    std::optional<double> key = orderKeyOfDownload(downloadID);
    // If the neighbour has gone the downloads are still added, at the end of the queue.
    if (!key) return addDownloads(downloads);
    OrderGap gap = _orderGapNextToDownload(downloadID, *key, side, downloads.size());
    auto added = importDownloads_initialOrderKey_orderKeyIncrement(downloads, gap.base, gap.increment);
    if (added) transactionChangeset()->addDownloadsToPipelineWithIDs(*added);
    return added;
}

std::optional<DownloadIDOrderedSet> DownloadsTransaction::insertDownloads_afterDownloadWithID(const std::vector<Ref<Download>>& downloads,
                                                                                             int64_t downloadID) {
    return insertNextTo(downloads, downloadID, Side::After);
}

std::optional<DownloadIDOrderedSet> DownloadsTransaction::insertDownloads_beforeDownloadWithID(const std::vector<Ref<Download>>& downloads,
                                                                                              int64_t downloadID) {
    return insertNextTo(downloads, downloadID, Side::Before);
}

// Moves a download by giving it the middle key of the gap beside its neighbour. Returns false,
// with nothing written, when the neighbour does not exist.
bool DownloadsTransaction::_moveDownloadWithID_relativeToDownloadWithID(int64_t downloadID, int64_t neighbourID, Side side) {
    auto download = DownloadEntity::initWithPersistentID_inDatabase(downloadID, database());
    std::string kind = download->downloadKind();
    std::optional<double> key = orderKeyOfDownload(neighbourID);
    if (!key) return false;
    // The moved download may itself be the other edge of the gap, which does no harm: moving the
    // row at 200 after the row at 100 gives it 150, and the order stays right.
    OrderGap gap = _orderGapNextToDownload(neighbourID, *key, side, 1);
    download->setValue_forProperty(gap.base + gap.increment, "order_key");
    transactionChangeset()->addDownloadChangeTypes(DownloadChangeTypeList);
    transactionChangeset()->addDownloadKind(kind);
    return true;
}

bool DownloadsTransaction::moveDownloadWithID_afterDownloadWithID(int64_t downloadID, int64_t neighbourID) {
    return _moveDownloadWithID_relativeToDownloadWithID(downloadID, neighbourID, Side::After);
}

bool DownloadsTransaction::moveDownloadWithID_beforeDownloadWithID(int64_t downloadID, int64_t neighbourID) {
    return _moveDownloadWithID_relativeToDownloadWithID(downloadID, neighbourID, Side::Before);
}

// Raises the priority of a download and, when a neighbour is named, moves it in front of that one.
// A missing download gives error 108 and one in a finished phase error 137, both before anything
// is written. The caller may pass null if it has no use for the error.
bool DownloadsTransaction::prioritizeDownloadWithID_aboveDownloadWithID_error(int64_t downloadID, int64_t neighbourID,
                                                                             Ref<OBError>* outError) {
    auto download = DownloadEntity::initWithPersistentID_inDatabase(downloadID, database());
    if (!download->existsInDatabase()) {
        if (outError) *outError = VSError(108);
        return false;
    }
    if (VSDownloadPhaseIsFinishedPhase(download->valueForProperty(DownloadEntityPropertyPhaseOrWaiting).string())) {
        if (outError) *outError = VSError(137);
        return false;
    }
    VSDebugLog(2, "%@: Prioritizing download: %lld", kClassName, (long long)downloadID);
    download->setValue_forProperty(1, "priority");
    // A neighbour of 0 means none: the order key stays as it is and the pipeline is told directly.
    // Otherwise the move below records the change.
    if (neighbourID == 0) {
        transactionChangeset()->addDownloadChangeTypes(DownloadChangeTypeList);
        transactionChangeset()->addDownloadKind(download->downloadKind());
        if (DownloadPipeline* pipeline = downloadPipeline()) pipeline->prioritizeDownloadWithIdentifier(downloadID);
        return true;
    }
    return moveDownloadWithID_beforeDownloadWithID(downloadID, neighbourID);
}

// Moves the client's downloads of a kind ahead of the first one of that kind from another client.
// Having nothing to move, or nobody to move ahead of, counts as success.
bool DownloadsTransaction::prioritizeDownloadsWithKind_clientID(const std::string& kind, const std::string& clientID) {
    auto ofKind = VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("kind", kind);
    auto others = VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(
        DownloadEntity::entityClass(), VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                                           {ofKind, compare("client_id", clientID, VSSQLiteComparisonTypeNotEqual)}));
    others->setOrderingProperties({"order_key"});
    others->setLimitCount(1);
    auto first = orderKeys(database(), others);
    if (first.empty()) return true;
    auto mine = VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(
        DownloadEntity::entityClass(), VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                                           {ofKind, compare("client_id", clientID, VSSQLiteComparisonTypeEqual)}));
    // Higher priorities come first and equal ones keep their present order, so the move does not
    // shuffle the client's own downloads.
    mine->setOrderingProperties({"priority", "order_key"});
    mine->setOrderingDirections({VSSQLiteOrdering::Descending, VSSQLiteOrdering::Ascending});
    auto downloads = orderKeys(database(), mine);
    if (downloads.empty()) return true;
    VSDebugLog(2, "%@: Prioritizing downloads of kind: %@ for client: %@", kClassName, kind, clientID);
    OrderGap gap = _orderGapNextToDownload(first.front().first, first.front().second, Side::Before, downloads.size());
    // Only the ids of the list are used, since finding the gap may have renumbered these rows.
    // With a gap from 40 to 100 and two downloads the step is 20, so they get 60 and 80.
    for (size_t i = 0; i < downloads.size(); ++i)
        DownloadEntity::initWithPersistentID_inDatabase(downloads[i].first, database())
            ->setValue_forProperty(gap.base + gap.increment * double(i + 1), "order_key");
    transactionChangeset()->addDownloadChangeTypes(DownloadChangeTypeList);
    transactionChangeset()->addDownloadKind(kind);
    return true;
}

// --- state changes ---------------------------------------------------------------------------

namespace {

Ref<VSSQLitePredicate> equalTo(std::string property, OBValue value) {
    return VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue(std::move(property), std::move(value));
}

}  // namespace

// Marks the rows paused and records the change for each, then stops them in the pipeline with a
// single call after all the rows are written.
bool DownloadsTransaction::pauseDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids) {
    DownloadsChangeset* changes = transactionChangeset();
    for (int64_t id : ids) {
        auto download = DownloadEntity::initWithPersistentID_inDatabase(id, database());
        download->setValue_forProperty(std::string(VSDownloadPhasePaused), DownloadEntityPropertyPhase);
        OBArray v = download->getValues_forProperties({"kind", "transaction_id", "bundle_id"});
        changes->addDownloadChangeTypes(DownloadChangeTypeState);
        changes->addDownloadKind(v[0].stringValue());
        changes->addStatusChangedDownloadID(id);
        // The changed phase is spelled out only for a single download; for several, the changeset
        // carries just their ids.
        if (ids.size() == 1)
            changes->setChangedDownloadProperties(
                OBDictionary{{std::string(VSDownloadPropertyDownloadPhase), std::string(VSDownloadPhasePaused)}});
        if (VSDownloadKindIsSoftwareKind(v[0].stringValue()))
            changes->addPausedAppWithHandle(ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(
                v[1].longLongValue(), id, v[2].isString() ? std::optional(v[2].string()) : std::nullopt));
    }
    if (DownloadPipeline* pipeline = downloadPipeline()) pipeline->stopDownloadsWithIdentifiers_reason(ids, DownloadPipelineStopReasonPaused);
    return true;
}

// The order is a contract with the reset below, which reads these values by position: 0 is
// "is_automatic" and 5 the restore state. A new property belongs at the end, and moving one means
// changing the indexes there.
const std::vector<std::string>& DownloadsTransaction::resetProperties() {
    static const std::vector<std::string> properties{"is_automatic", "download_state.blocked_reason", "is_private", "kind",
                                                     std::string(DownloadEntityPropertyPhase), "download_state.restore_state"};
    return properties;
}

// Puts a download back to waiting when it has failed, is paused, is blocked, or is both automatic
// and private. For other downloads it returns false and writes nothing. The values must come from
// the properties above, read before the reset.
bool DownloadsTransaction::_resetDownload_withValues_isUserIntiated(DownloadEntity* download, const OBArray& values, bool isUserInitiated) {
    bool automatic = values[0].longLongValue() != 0, blocked = values[1].longLongValue() != 0, isPrivate = values[2].boolValue();
    std::string kind = values[3].stringValue(), phase = values[4].stringValue();
    bool stopped = phase == VSDownloadPhaseFailed || phase == VSDownloadPhasePaused;
    if (!stopped && !blocked && !(automatic && isPrivate)) return false;
    int64_t id = download->persistentID();
    OBDictionary reset{{std::string(DownloadEntityPropertyPhase), std::string(VSDownloadPhaseWaiting)},
                       {"download_state.restore_state", int64_t(0)},
                       {"download_state.blocked_reason", int64_t(0)},
                       {"store_preorder_id", int64_t(0)},
                       {"download_state.store_queue_refresh_count", int64_t(0)}};
    int64_t types = DownloadChangeTypeState | DownloadChangeTypeUpdated;
    DownloadsChangeset* changes = transactionChangeset();
    // Reached only by a private automatic download that is neither stopped nor blocked, when the
    // user asks for it. It becomes an ordinary download: no longer automatic or private, with
    // priority 0 and a new application policy. A failed automatic download that the user resets
    // stays automatic.
    if (!stopped && !blocked && isUserInitiated) {
        VSDebugLog(2, "%@: Reset automatic download: %lld", kClassName, (long long)id);
        auto policy = VSDownloadPolicy::initWithDownloadKind_URLBagType(std::string(VSDownloadKindSoftwareApplication), 0);
        reset.set("is_automatic", int64_t(0));
        reset.set("is_private", false);
        reset.set("priority", int64_t(0));
        reset.set("policy_id", policyManager()->addDownloadPolicy(policy.get(), database()));
        changes->addPolicyChangedDownloadID(id);
        types |= DownloadChangeTypeList;
    } else {
        VSDebugLog(2, "%@: Reset download: %lld", kClassName, (long long)id);
    }
    // Judged by the restore state from before the reset, as the row itself is about to get 0.
    if (values[5].longLongValue() != 0) {
        changes->addRestorableDownloadID(id);
        types |= DownloadChangeTypeRestorable;
    }
    changes->addDownloadChangeTypes(types);
    changes->addDownloadKind(kind);
    changes->addStatusChangedDownloadID(id);
    changes->addUpdatedDownloadID(id);
    return download->setValuesWithDictionary(reset);
}

// Resets the downloads that exist and qualify, and sends only those to the pipeline. Returns true
// if at least one was reset.
bool DownloadsTransaction::resetDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids, bool isUserInitiated) {
    DownloadIDOrderedSet reset;
    for (int64_t id : ids) {
        auto download = DownloadEntity::initWithPersistentID_inDatabase(id, database());
        if (!download->existsInDatabase()) continue;
        if (_resetDownload_withValues_isUserIntiated(download.get(), download->getValues_forProperties(resetProperties()), isUserInitiated))
            reset.add(id);
    }
    transactionChangeset()->addDownloadsToPipelineWithIDs(reset);
    return !reset.empty();
}

bool DownloadsTransaction::resetDownloadsMatchingPredicate(Ref<VSSQLitePredicate> predicate, bool isUserInitiated) {
    // The rows are collected first and reset afterwards, because a reset changes the phase and
    // other columns that the predicate may be testing while the query still runs.
    std::vector<std::pair<int64_t, OBArray>> rows;
    DownloadEntity::queryWithDatabase_predicate(database(), std::move(predicate))
        ->enumeratePersistentIDsAndProperties_usingBlock(resetProperties(), [&](int64_t id, const OBArray& values, bool*) {
            rows.emplace_back(id, values);
        });
    DownloadIDOrderedSet reset;
    for (const auto& [id, values] : rows)
        if (_resetDownload_withValues_isUserIntiated(DownloadEntity::initWithPersistentID_inDatabase(id, database()).get(), values,
                                                     isUserInitiated))
            reset.add(id);
    transactionChangeset()->addDownloadsToPipelineWithIDs(reset);
    return !reset.empty();
}

// Writes no columns: the restart is only recorded in the changeset, for the pipeline to carry out.
bool DownloadsTransaction::restartDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids) {
    DownloadsChangeset* changes = transactionChangeset();
    for (int64_t id : ids) {
        changes->addDownloadKind(DownloadEntity::initWithPersistentID_inDatabase(id, database())->downloadKind());
        changes->addStatusChangedDownloadID(id);
    }
    changes->restartDownloadsInPipelineWithIDs(ids);
    changes->addDownloadChangeTypes(DownloadChangeTypeState);
    return true;
}

bool DownloadsTransaction::retryDownloadWithIdentifier(int64_t downloadID) {
    DownloadIDOrderedSet ids;
    ids.add(downloadID);
    return retryDownloadsWithIdentifiers(ids);
}

// The retry itself is up to the download's entity; the changes it reports for each row are merged
// into this transaction's.
bool DownloadsTransaction::retryDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids) {
    for (int64_t id : ids) unionChangeset(DownloadEntity::initWithPersistentID_inDatabase(id, database())->retryDownload().get());
    return true;
}

// Clears the block on waiting downloads of the given clients. An empty set stands for all clients,
// including downloads with no "client_id", which a named set does not match.
bool DownloadsTransaction::unblockDownloadsWithClientIdentifiers(const std::set<std::string>& clientIDs) {
    auto blocked = VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
        {equalTo("IFNULL(download_state.blocked_reason, 0)", int64_t(1)),
         equalTo(std::string(DownloadEntityPropertyPhaseOrWaiting), std::string(VSDownloadPhaseWaiting))});
    std::vector<int64_t> unblocked;
    DownloadEntity::queryWithDatabase_predicate(database(), blocked)
        ->enumeratePersistentIDsAndProperties_usingBlock({"client_id"}, [&](int64_t id, const OBArray& values, bool*) {
            if (clientIDs.empty() || (values[0].isString() && clientIDs.count(values[0].string()))) unblocked.push_back(id);
        });
    for (int64_t id : unblocked) {
        DownloadEntity::initWithPersistentID_inDatabase(id, database())->setValue_forProperty(int64_t(0), "download_state.blocked_reason");
        transactionChangeset()->addDownloadChangeTypes(DownloadChangeTypeUnblocked);
    }
    return true;
}

// Ends one download: stops it in the pipeline if asked, lets its entity finish the row, then
// removes its scratch directory. The pipeline is stopped first, so that it is told to let go of
// the download before the files are deleted.
bool DownloadsTransaction::finishDownloadWithID_finalPhase(int64_t downloadID, std::string_view phase, bool updatePipeline) {
    VSDebugLog(2, "%@: Finishing download: %lld with phase: %@", kClassName, (long long)downloadID, std::string(phase));
    DownloadsServiceSeams* seams = DownloadsServiceSeams::shared();
    if (updatePipeline) {
        DownloadIDOrderedSet one;
        one.add(downloadID);
        if (DownloadPipeline* pipeline = downloadPipeline()) pipeline->stopDownloadsWithIdentifiers_reason(one, DownloadPipelineStopReasonEnded);
    }
    auto download = DownloadEntity::initWithPersistentID_inDatabase(downloadID, database());
    // Read before the row is finished, so the quota check below does not depend on what finishing
    // leaves of the row.
    std::string kind = download->downloadKind();
    unionChangeset(download->finishWithFinalPhase(phase).get());
    download->deleteScratchDirectory();
    // Quotas are resumed only on a multi-user device, and only for kinds that count towards them.
    if (seams->workspaceIsMultiUser() && seams->workspaceShouldModifyQuota(kind)) seams->workspaceResumeQuotas();
    return true;
}

bool DownloadsTransaction::finishDownloadsWithIdentifiers_finalPhase(const DownloadIDOrderedSet& ids, std::string_view phase) {
    bool finished = true;
    for (int64_t id : ids)
        if (!finishDownloadWithID_finalPhase(id, phase, false)) {
            finished = false;
            break;
        }
    if (DownloadPipeline* pipeline = downloadPipeline()) pipeline->stopDownloadsWithIdentifiers_reason(ids, DownloadPipelineStopReasonEnded);
    return finished;
}

// Cancels software downloads that another download has replaced. The map names, by bundle id, the
// download that is to remain: if it gives 12 for a bundle and live rows 12 and 15 both have that
// bundle, 15 is canceled. Bundles not in the map are left alone.
void DownloadsTransaction::reconcileSoftwareDownloads_fromMelodexStore(const std::map<std::string, int64_t>& bundleDownloads,
                                                                      bool fromMelodexStore) {
    // The flag picks which rows can be replaced: with it, those not from the store along with
    // restores; without it, those from the store.
    auto source = fromMelodexStore ? VSSQLiteCompoundPredicate::predicateMatchingAnyPredicates(
                                         {equalTo("is_from_store", int64_t(0)), equalTo("is_restore", int64_t(1))})
                                   : Ref<VSSQLitePredicate>(equalTo("is_from_store", int64_t(1)));
    auto live = VSSQLiteContainsPredicate::doesNotContainPredicateWithProperty_values(
        std::string(DownloadEntityPropertyPhaseOrWaiting), {std::string(VSDownloadPhaseCanceled), std::string(VSDownloadPhaseFinished)});
    // Purchase placeholders are left out, as are downloads already canceled or finished.
    auto predicate = VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
        {equalTo("kind", std::string(VSDownloadKindSoftwareApplication)), equalTo("is_purchase", int64_t(0)), live, source});
    VSDebugLog(2, "%@: Reconciling %lu software downloads", kClassName, (unsigned long)bundleDownloads.size());
    DownloadIDOrderedSet replaced;
    DownloadEntity::queryWithDatabase_predicate(database(), predicate)
        ->enumeratePersistentIDsAndProperties_usingBlock({"bundle_id"}, [&](int64_t id, const OBArray& values, bool*) {
            // A row without a bundle id cannot match an entry and is kept.
            auto owner = values[0].isString() ? bundleDownloads.find(values[0].string()) : bundleDownloads.end();
            if (owner != bundleDownloads.end() && owner->second != id) replaced.add(id);
        });
    if (replaced.empty()) return;
    VSDebugLog(2, "%@: Cancel %lu downloads during software reconciliation", kClassName, (unsigned long)replaced.size());
    finishDownloadsWithIdentifiers_finalPhase(replaced, VSDownloadPhaseCanceled);
    VSDebugLog(2, "%@: Finished reconciling downloads with IDs: %@", kClassName, DownloadsIDsValue(replaced).description());
}

// Looks the manager up by both ids, and returns false when there is none.
bool DownloadsTransaction::deletePersistentDownloadManagerWithClientID_persistenceID(const std::string& clientID,
                                                                                     const std::string& persistenceID) {
    auto manager = PersistentDownloadManagerEntity::anyInDatabase_predicate(
        database(), VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                        {equalTo("persistence_id", persistenceID), equalTo("client_id", clientID)}));
    return manager && deletePersistentDownloadManagerWithID(manager->persistentID());
}

// Deletes a persistent download manager along with the downloads that only it was holding. Returns
// false as soon as a deletion fails.
bool DownloadsTransaction::deletePersistentDownloadManagerWithID(int64_t managerID) {
    // Collected before the manager is deleted, while the rows linking it to its downloads can
    // still be found by its id.
    std::vector<int64_t> held;
    PersistentDownloadEntity::queryWithDatabase_predicate(database(), equalTo("manager_id", managerID))
        ->enumeratePersistentIDsAndProperties_usingBlock({"download_id"}, [&](int64_t, const OBArray& values, bool*) {
            held.push_back(values[0].longLongValue());
        });
    if (!PersistentDownloadManagerEntity::initWithPersistentID_inDatabase(managerID, database())->deleteFromDatabase()) return false;
    for (int64_t id : held) {
        // A download that still has a holder after the manager is gone belongs to another one too,
        // so it is kept.
        if (PersistentDownloadEntity::anyInDatabase_predicate(database(), equalTo("download_id", id))) continue;
        if (!DownloadEntity::initWithPersistentID_inDatabase(id, database())->deleteFromDatabase()) return false;
    }
    transactionChangeset()->addDownloadChangeTypes(DownloadChangeTypeList);
    return true;
}

// Marks a download as handed over to a job. If the download does not exist this is only logged,
// and no change is recorded.
void DownloadsTransaction::divertDownloadID_toJobID(int64_t downloadID, int64_t jobID) {
    auto download = DownloadEntity::initWithPersistentID_inDatabase(downloadID, database());
    if (!download->existsInDatabase()) {
        VSDebugLog(1, "%@: Cannot divert download %lld to job %lld because the download does not exist", kClassName,
                   (long long)downloadID, (long long)jobID);
        return;
    }
    download->setValuesWithDictionary(OBDictionary{{"diverted_job_id", jobID}, {"is_diverted", true}});
    DownloadsChangeset* changes = transactionChangeset();
    changes->addDownloadKind(VSDownloadKindSoftwareApplication);
    changes->addDownloadChangeTypes(DownloadChangeTypeUpdated);
    changes->addUpdatedDownloadID(downloadID);
}

// Rewrites an existing row from a download. The policy is stored first because that sets
// "policy_id", which is then written with the other property values. Returns false when the assets
// could not be stored; the update is then neither recorded here nor sent to the pipeline.
bool DownloadsTransaction::updateDownloadEntityWithIdentifier_withDownload(int64_t downloadID, Download* download) {
    _storeDownloadPolicyOfDownload(download);
    if (!download->externalPropertyValues().empty())
        setExternalPropertyValues_forDownloadWithID(download->externalPropertyValues(), downloadID);
    auto row = DownloadEntity::initWithPersistentID_inDatabase(downloadID, database());
    row->setValuesWithDictionary(download->propertyValues());
    Ref<DownloadsChangeset> assets = row->setAssetsUsingDownload(download);
    // Read after the values are written, since the rewrite may have changed the kind.
    std::string kind = row->downloadKind();
    if (assets) {
        DownloadsChangeset* changes = transactionChangeset();
        if (VSDownloadKindIsMediaKind(kind)) {
            OBValue item = row->copyDownloadingAudetLibraryItem();
            if (!item.isNull()) changes->addAudetLibraryItem(item);
        }
        changes->addDownloadChangeTypes(DownloadChangeTypeUpdated);
        changes->addDownloadKind(kind);
        changes->addDownloadToPipelineWithID(downloadID);
        changes->addUpdatedDownloadID(downloadID);
        unionChangeset(assets.get());
    }
    if (VSDownloadKindIsSoftwareKind(kind)) _updateSoftwareDownloadAfterRewrite(row.get(), downloadID);
    return bool(assets);
}

// Brings what hangs on a software download into line with its rewritten row: the app placeholder,
// unless it is a restore or an automatic update, and the bundle id of its transaction.
void DownloadsTransaction::_updateSoftwareDownloadAfterRewrite(DownloadEntity* row, int64_t downloadID) {
    OBArray v = row->getValues_forProperties({"transaction_id", "bundle_id", "is_restore", "is_automatic"});
    int64_t transactionID = v[0].longLongValue();
    std::optional<std::string> bundleID = v[1].isString() ? std::optional(v[1].string()) : std::nullopt;
    if (!v[2].boolValue() && v[3].longLongValue() != 2)
        transactionChangeset()->addAppPlaceholderUpdateWithHandle(
            ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(transactionID, downloadID, bundleID));
    // The column value is passed on as it is, so a row without a bundle id clears the one on the
    // transaction. A transaction id of 0 means that there is none to update.
    if (transactionID) TransactionEntity::initWithPersistentID_inDatabase(transactionID, database())->setValue_forProperty(v[1], "bundle_id");
}

// A policy is kept as a row of its own that the download points to, so it is taken out here; other
// properties go on to the base class.
void DownloadsTransaction::setValue_forExternalProperty_ofDownloadID(const OBValue& value, std::string_view property, int64_t downloadID) {
    if (property == VSDownloadExternalPropertyPolicy) return _setPolicy_forDownloadWithID(value, downloadID);
    DownloadsExternalTransaction::setValue_forExternalProperty_ofDownloadID(value, property, downloadID);
}

// Takes an archived policy, or null to clear the policy, which writes 0 to "policy_id". Values of
// other types, archives that cannot be decoded and policies that cannot be stored leave the
// download's present policy in place, and no change is recorded.
void DownloadsTransaction::_setPolicy_forDownloadWithID(const OBValue& value, int64_t downloadID) {
    int64_t policyID = 0;
    if (value.isData()) {
        // Client data: only a policy and its rules may be made from it.
        Ref<VSDownloadPolicy> policy = VSDownloadPolicy::policyWithArchivedData(value.data());
        if (!policy) {
            VSDebugLog(1, "%@: Ignoring an undecodable policy for download: %lld", kClassName, (long long)downloadID);
            return;
        }
        policyID = policyManager()->addDownloadPolicy(policy.get(), database());
        if (policyID <= 0) return;
    } else if (!value.isNull()) {
        return;
    }
    DownloadEntity::initWithPersistentID_inDatabase(downloadID, database())->setValue_forProperty(policyID, "policy_id");
    DownloadsChangeset* changes = transactionChangeset();
    // A new policy counts as a change to the list as well as to the download, as it does when a
    // reset replaces one.
    changes->addDownloadChangeTypes(DownloadChangeTypeList | DownloadChangeTypeUpdated);
    changes->addPolicyChangedDownloadID(downloadID);
    changes->addUpdatedDownloadID(downloadID);
}

void DownloadsTransaction::obRegister(OBRegistry& r) {
    r.def<DownloadsTransaction, DownloadsExternalTransaction>("DownloadsTransaction");
}
