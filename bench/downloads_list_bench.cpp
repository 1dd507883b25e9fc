// A store client listing its downloads (message 14) from vendord: 10,000
// e-book downloads in its scope, each with five prefetched properties, read by
// the daemon and sent back as it reads them, in parts the client decodes as
// they come ("4"), joined into one reply. Beside it, in the same run and on the
// same database file, its peer: one raw SQLite SELECT of the same columns,
// joins, filter and order, stepped to the end. The two take turns; the ratio is
// what the daemon's query layer, encoding and the round trip cost over the rows.
#include "bench/VynBenchDaemon.h"
#include "bench/VynPeerTimer.h"
#include "bench/VynRawRows.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>

namespace {

constexpr int kDownloads = 10000;
const std::string kClient = "com.orivane.benchreader";

const std::vector<std::string>& prefetched() {
    static const std::vector<std::string> names{std::string(VSDownloadPropertyTitle), std::string(VSDownloadPropertyKind),
                                                std::string(VSDownloadPropertyDownloadPhase),
                                                std::string(VSDownloadPropertyStoreItemIdentifier), std::string(VSDownloadPropertyGenre)};
    return names;
}

void fill() {
    auto database = DownloadsDatabase::makeWithPath(DownloadDatabaseSchema::databasePath());
    for (int first = 0; first < kDownloads; first += 500)
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            std::vector<Ref<Download>> downloads;
            for (int i = first; i < first + 500; ++i) {
                Ref<Download> download = Download::make();
                download->setPropertyValues(OBDictionary{{"kind", std::string(VSDownloadKindEBook)},
                                                         {"title", "Book " + std::to_string(i)},
                                                         {"genre_name", std::string(i % 2 ? "Fiction" : "History")},
                                                         {"client_id", kClient},
                                                         {"store_item_id", int64_t(100000 + i)}});
                downloads.push_back(download);
            }
            return transaction->addDownloads(downloads).has_value();
        });
}

// This program, registered in the device root as an e-book store client.
void registerSelf() {
    auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
    OBDictionary entitlements{{"com.orivane.vendord.private", OBDictionary{{"PrivateDownloadKinds", OBArray{"VSDownloadKindEBook"}}}}};
    registry->registerExecutable(std::filesystem::read_symlink("/proc/self/exe").string(), kClient, "1.0", entitlements, nullptr);
    ::unsetenv("VYN_ENTITLEMENTS_DIR");  // the daemon reads the root's registry
}

struct Listing {
    VynBenchDaemon daemon{VYN_BIN_DIR_FOR_BENCH, [] {
                              fill();
                              registerSelf();
                          }};
    Ref<VSWyreChannel> channel = daemon.connect<VSWyreChannel>();
    Ref<VSWyreConnection> callback = VSWyreConnection::make();
    bool registered = false;

    Listing() {
        if (!channel) return;
        auto done = OBDispatchSemaphore::make(0);
        callback->setMessageBlock([done](const Ref<VSWyreMessage>&) { done->signal(); });
        OBArray names;
        for (const auto& name : prefetched()) names.push_back(name);
        auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(18));
        message->setValue("1", OBArray{std::string(VSDownloadKindEBook)});
        message->setValue("2", OBValue(callback->createWyreEndpoint()));
        message->setValue("3", OBDictionary{{"2", names}});
        channel->sendMessage(message.get());
        registered = done->wait(obDispatchTimeAfterSeconds(20.0)) == 0;
    }
    size_t list() const {
        auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(14));
        message->setValue("1", false);
        message->setValue("4", true);  // the records may come in parts
        Ref<OBError> error;
        auto reply = channel->sendMessageWithReplySync(message.get(), &error);
        return reply ? VSWyreDictionaryCopyObjectWithClass(reply.get(), "0", "OBArray").count() : 0;
    }
};

// The same rows straight from the file: the scope, the phase filter and the order of message 14.
class RawListing {
public:
    RawListing() {
        sqlite3_open_v2(DownloadDatabaseSchema::databasePath().c_str(), &_db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(_db,
                           "SELECT DISTINCT download.pid, title, kind, IFNULL(download_state.phase, 'VSDownloadPhaseWaiting'), "
                           "store_item_id, genre_name, is_diverted, diverted_job_id FROM download "
                           "LEFT JOIN download_state ON download_state.download_id = download.pid "
                           "WHERE (is_private = 0 OR client_id = ?1) AND kind IN ('VSDownloadKindEBook') "
                           "AND IFNULL(download_state.phase, 'VSDownloadPhaseWaiting') NOT IN "
                           "('VSDownloadPhaseFinished', 'VSDownloadPhaseCanceled') ORDER BY priority DESC, order_key ASC",
                           -1, &_statement, nullptr);
        sqlite3_bind_text(_statement, 1, kClient.c_str(), -1, SQLITE_STATIC);
    }
    ~RawListing() {
        sqlite3_finalize(_statement);
        sqlite3_close(_db);
    }
    size_t list() { return vynStepAllRows(_statement); }

private:
    sqlite3* _db = nullptr;
    sqlite3_stmt* _statement = nullptr;
};

void BM_ListTenThousandDownloads(benchmark::State& state) {
    static Listing listing;  // ended at exit
    if (!listing.registered) return state.SkipWithError("vendord did not register the client");
    RawListing raw;
    vynCountedRoundsAgainstPeer(state, size_t(kDownloads), "downloads", "not every download was listed",
                                [&] { return listing.list(); }, [&] { return raw.list(); });
}
BENCHMARK(BM_ListTenThousandDownloads)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
