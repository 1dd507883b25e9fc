// Merging a queue answer of 10,000 in-app payments into an application's stored
// payments (the daemon's model, one save) beside raw SQLite upserting the same
// rows, by transaction identifier, into a table of the same file. Each round
// merges the answer twice: the first makes the payments, the second finds and
// updates every one; the peer upserts twice the same way.
#include "bench/VynBenchmarkRuns.h"
#include "bench/VynPeerTimer.h"
#include "platform/core/OBDate.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBStoreKeys.h"
#include "vendord/inapp/MicroPayment.h"
#include "vendord/inapp/MicroPaymentClient.h"
#include "vendord/inapp/MicroPaymentClientMergeResults.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// Also the number of changed payments each merge must report.
constexpr int kPayments = 10000;

// Both rounds give the same transaction identifiers, which is what makes the second answer update
// rows instead of adding them; only the receipt text differs, "receipt 1" against "receipt 2".
// Payment 57, for example, is product.7 with transaction 100000057, bought 57 seconds after the
// base time.
OBArray queueAnswer(int round) {
    OBArray payments;
    payments.reserve(kPayments);
    for (int i = 0; i < kPayments; ++i)
        payments.emplace_back(OBDictionary{{"offer-name", "product." + std::to_string(i % 50)},
                                           {"quantity", 1},
                                           {"dsid", int64_t(1234567890)},
                                           {"transaction-id", std::to_string(100000000 + i)},
                                           {"purchase-date", OBDate::withTimeIntervalSince1970(1.7e9 + i)},
                                           {"receipt-data", OBData::fromString("receipt " + std::to_string(round))}});
    return payments;
}

// Loaded on the first call and shared by later rounds.
Ref<OBManagedObjectModel> daemonModel() {
    static Ref<OBManagedObjectModel> model =
        OBManagedObjectModel::modelWithContentsOfFile(VYN_BIN_DIR_FOR_BENCH "/vendord.bundle/vendord.momd/vendord.9.mom");
    return model;
}

// Coordinator, context and client are built anew in each round and count towards the time, as
// opening the database does for the peer. Any failure aborts the process, so a merge that did not
// happen cannot pass for a fast one.
void storeMerges(const std::string& path, const OBArray& first, const OBArray& second) {
    auto coordinator = OBPersistentStoreCoordinator::makeWithManagedObjectModel(daemonModel());
    if (!coordinator->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", path, {}, nullptr)) std::abort();
    auto context = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
    context->setPersistentStoreCoordinator(coordinator.get());
    auto client = MicroPaymentClient::clientForIdentifier_sandboxed_inContext("com.example.game", false, context.get(), true);
    // Order matters: the first answer creates the payments that the second must find.
    for (const OBArray* answer : {&first, &second}) {
        auto results = client->mergeResponse_withOptions(*answer, 0, MicroPaymentMergeCollectsChanges);
        // The second merge has to report all 10,000 as well, since every receipt has changed. A
        // smaller number would mean payments were missed.
        if (!results || results->changedPayments()->size() != size_t(kPayments)) std::abort();
    }
}

void rawUpserts(const std::string& path, const OBArray& first, const OBArray& second) {
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode = WAL");
    // ON CONFLICT below needs the UNIQUE constraint on transactionIdentifier: SQLite rejects an
    // upsert whose conflict target has no unique index.
    db.exec("CREATE TABLE IF NOT EXISTS RawPayment (pk INTEGER PRIMARY KEY, client INTEGER, state INTEGER, productIdentifier TEXT,"
            " quantity INTEGER, userDSID INTEGER, transactionIdentifier TEXT UNIQUE, purchaseDate REAL, receiptData BLOB)");
    for (const OBArray* answer : {&first, &second}) {
        // One transaction for a whole answer, so 10,000 rows share a single commit. If a statement
        // throws, the transaction's destructor rolls the answer back.
        SQLite::Transaction transaction(db);
        // The client and state columns are constants, which leaves six parameters to bind. On a
        // conflict, excluded names the row that could not be inserted, so the stored row takes its
        // new values and keeps its pk.
        SQLite::Statement upsert(db,
                                 "INSERT INTO RawPayment (client, state, productIdentifier, quantity, userDSID, transactionIdentifier,"
                                 " purchaseDate, receiptData) VALUES (1, 2, ?, ?, ?, ?, ?, ?) ON CONFLICT(transactionIdentifier) DO UPDATE SET"
                                 " productIdentifier = excluded.productIdentifier, quantity = excluded.quantity, userDSID = excluded.userDSID,"
                                 " purchaseDate = excluded.purchaseDate, receiptData = excluded.receiptData");
        for (const auto& payment : *answer) {
            upsert.bind(1, payment["offer-name"].string());
            upsert.bind(2, int64_t(payment["quantity"].longLongValue()));
            upsert.bind(3, int64_t(payment["dsid"].longLongValue()));
            upsert.bind(4, payment["transaction-id"].string());
            upsert.bind(5, payment["purchase-date"].date().timeIntervalSinceReferenceDate());
            const OBData& receipt = payment["receipt-data"].data();
            upsert.bind(6, receipt.bytes(), int(receipt.length()));
            upsert.exec();
            // A statement must be reset before it can be bound again. The old bindings survive a
            // reset, but the next row overwrites all six.
            upsert.reset();
        }
        transaction.commit();
    }
}

void BM_MergeQueueAnswerBesideRawSQLiteUpserts(benchmark::State& state) {
    // Built once, outside both timers, so making the dictionaries is not measured.
    const OBArray first = queueAnswer(1), second = queueAnswer(2);
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    for (auto _ : state) {
        // One file: the store's tables and the peer's beside them.
        std::string path = vynBenchFile("vyn-inapp-bench", "vendord2.sqlitedb");
        // The merge goes first, and the peer then adds its own table to the same file.
        timer.ours([&] { storeMerges(path, first, second); });
        timer.peer([&] { rawUpserts(path, first, second); });
    }
    timer.report(state, 1, 1e3);
}

}  // namespace

BENCHMARK(BM_MergeQueueAnswerBesideRawSQLiteUpserts)->Unit(benchmark::kMillisecond)->Iterations(3);
