// The downloads database at the size of a large queue: 10,000 downloads added
// through write transactions (each with its asset, install transaction and
// effective client), then the queue read by phase, as the clients' download
// queries do.
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSSQLiteQueryDescriptor.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>


namespace {

constexpr int kDownloads = 10000;
// 10,000 downloads in steps of 100 make 100 write transactions.
constexpr int kPerTransaction = 100;

// Makes a new temporary directory and turns it into the device root. It has to be called before
// the database path is asked for, so that the path falls inside it. The caller removes the
// directory.
std::string freshRoot() {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vyn-bench-XXXXXX";
    std::string root = ::mkdtemp(pattern);
    OBDeviceRoot::setPath(root);
    return root;
}

// Builds the downloads from first to first + 99. For example, batch(200) gives Book 200 to Book
// 299 with store item ids 100200 to 100299.
std::vector<Ref<Download>> batch(int first) {
    std::vector<Ref<Download>> downloads;
    for (int i = first; i < first + kPerTransaction; ++i) {
        Ref<Download> download = Download::make();
        download->setPropertyValues(OBDictionary{{"kind", std::string(VSDownloadKindEBook)},
                                                 {"title", "Book " + std::to_string(i)},
                                                 {"client_id", "com.orivane.Folians"},
                                                 {"store_item_id", int64_t(100000 + i)}});
        auto asset = DownloadAsset::make();
        asset->setPropertyValues(OBDictionary{{"asset_type", std::string(VSDownloadAssetTypeMedia)},
                                              {"url", "https://store.example/books/" + std::to_string(i) + ".epub"}});
        // Each download gets exactly one media asset, so a transaction also writes 100 assets.
        download->setAssets({asset});
        downloads.push_back(download);
    }
    return downloads;
}

// Fills a database with 10,000 downloads, in writes of 100, a tenth of them finished.
void fill(DownloadsDatabase* database) {
    for (int first = 0; first < kDownloads; first += kPerTransaction)
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            // If the add fails the block returns false at once, before any phase has been changed.
            auto added = transaction->addDownloads(batch(first));
            if (!added) return false;
            // Indices 0, 10 and so on up to 90 are marked finished: ten in each batch, 1,000 in
            // all. The phase is set in the same transaction that adds the downloads.
            for (size_t i = 0; i < added->size(); i += 10)
                DownloadEntity::initWithPersistentID_inDatabase(added->ids()[i], transaction->database())
                    ->setValue_forProperty(std::string(VSDownloadPhaseFinished), DownloadEntityPropertyPhase);
            return true;
        });
}

void BM_InsertTenThousandDownloads(benchmark::State& state) {
    for (auto _ : state) {
        // Creating the directory and the database is kept out of the time, as is removing them
        // below. Only the fill is measured, and it starts from an empty database on each
        // iteration.
        state.PauseTiming();
        std::string root = freshRoot();
        auto database = DownloadsDatabase::makeWithPath(DownloadDatabaseSchema::databasePath());
        state.ResumeTiming();
        fill(database.get());
        state.PauseTiming();
        // The database is released before its directory is deleted, so it is not still in use when
        // its files go.
        database = nullptr;
        std::filesystem::remove_all(root);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDownloads);
}
BENCHMARK(BM_InsertTenThousandDownloads)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QueryDownloadsByPhase(benchmark::State& state) {
    std::string root = freshRoot();
    auto database = DownloadsDatabase::makeWithPath(DownloadDatabaseSchema::databasePath());
    // Filled once before the loop, since the passes only read. The fill leaves 9,000 downloads
    // without the finished phase.
    fill(database.get());
    int64_t found = 0;
    for (auto _ : state) {
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            // The live queue of a kind, in queue order: what a client's download list asks for.
            auto descriptor = VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(
                DownloadEntity::entityClass(),
                VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                    {VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("kind", std::string(VSDownloadKindEBook)),
                     VSSQLiteContainsPredicate::doesNotContainPredicateWithProperty_values(
                         std::string(DownloadEntityPropertyPhaseOrWaiting),
                         {std::string(VSDownloadPhaseFinished), std::string(VSDownloadPhaseCanceled)})}));
            // Directions pair with properties by position: highest priority first, and lowest
            // order key first among equal priorities.
            descriptor->setOrderingProperties({"priority", "order_key"});
            descriptor->setOrderingDirections({VSSQLiteOrdering::Descending, VSSQLiteOrdering::Ascending});
            // Set back to zero on each pass, so afterwards it holds one pass's rows and can be
            // multiplied by the number of iterations.
            found = 0;
            // The block only counts, yet both properties are still asked for on each row, as a
            // client listing them would do. It leaves the bool pointer untouched, so it never asks
            // for an early stop.
            VSSQLiteQuery::queryWithDatabase_descriptor(session->database(), descriptor.get())
                ->enumeratePersistentIDsAndProperties_usingBlock({"title", std::string(DownloadEntityPropertyPhaseOrWaiting)},
                                                                 [&](int64_t, const OBArray&, bool*) { ++found; });
        });
    }
    state.counters["downloads"] = double(found);
    state.SetItemsProcessed(state.iterations() * found);
    database = nullptr;
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_QueryDownloadsByPhase)->Unit(benchmark::kMillisecond);

// Asks for a count of the matching entities instead of visiting rows in a block as the query above
// does. The fill marks 1,000 downloads as finished, which is the number the counter should show.
void BM_CountFinishedDownloads(benchmark::State& state) {
    std::string root = freshRoot();
    auto database = DownloadsDatabase::makeWithPath(DownloadDatabaseSchema::databasePath());
    fill(database.get());
    int64_t finished = 0;
    for (auto _ : state)
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            finished = DownloadEntity::queryWithDatabase_predicate(
                           session->database(),
                           VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue(std::string(DownloadEntityPropertyPhase),
                                                                                          std::string(VSDownloadPhaseFinished)))
                           ->countOfEntities();
        });
    state.counters["finished"] = double(finished);
    // The same order as in the other runs: the database is let go first and its directory removed
    // after.
    database = nullptr;
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_CountFinishedDownloads)->Unit(benchmark::kMillisecond);

}  // namespace
