// Preparing the download queue: 10,000 queued e-book downloads, one asset
// each with its size known (no size request, no network), judged and set up
// for transfer by the preparation operations the enumeration makes, in one
// read of the downloads database. Beside it, in the same run and on the same
// file, its peer: one raw SQLite SELECT of the same download and asset columns
// with the same joins, stepped to the end. The ratio is what judging a download
// (verdicts, request, consumer, disk space, session settings) costs over
// reading its row.
#include "bench/VynPeerTimer.h"
#include "bench/VynRawRows.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/system/PSFreeSpace.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/install/DownloadAsset.h"
#include "vendord/downloads/pipeline/PrepareDownloadOperation.h"
#include "vendord/downloads/pipeline/PrepareDownloadResponse.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kDownloads = 10000;
constexpr int kPerTransaction = 500;

struct Queue {
    Ref<DownloadsDatabase> database;
    Queue() {
        char pattern[] = "/tmp/vyn-bench-XXXXXX";
        OBDeviceRoot::setPath(::mkdtemp(pattern));
        PSNotifyCenter::setUsesInProcessHub(true);
        PSFreeSpace::setOverrideBytes(uint64_t(1) << 40);
        database = DownloadsDatabase::makeWithPath(DownloadDatabaseSchema::databasePath());
        for (int first = 0; first < kDownloads; first += kPerTransaction)
            database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
                std::vector<Ref<Download>> downloads;
                for (int i = first; i < first + kPerTransaction; ++i) {
                    Ref<Download> download = Download::make();
                    download->setPropertyValues(OBDictionary{{"kind", std::string(VSDownloadKindEBook)},
                                                             {"title", "Book " + std::to_string(i)},
                                                             {"client_id", "com.orivane.Folians"},
                                                             {"store_item_id", int64_t(100000 + i)}});
                    Ref<DownloadAsset> asset = DownloadAsset::make();
                    asset->setPropertyValues(OBDictionary{{"asset_type", std::string(VSDownloadAssetTypeMedia)},
                                                          {"url", "https://books.example/" + std::to_string(i) + ".epub"},
                                                          {"bytes_total", int64_t(2000000 + i)}});
                    download->setAssets({asset});
                    downloads.push_back(download);
                }
                return transaction->addDownloads(downloads).has_value();
            });
    }
    ~Queue() { std::filesystem::remove_all(OBDeviceRoot::path()); }

    size_t prepare() const {
        std::vector<Ref<PrepareDownloadOperation>> operations;
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            auto query = DownloadEntity::queryWithDatabase_predicate(session->database(), nullptr, {"order_key"});
            PrepareDownloadOperation::enumerateOperationsWithDownloadQuery_session_usingBlock(
                query.get(), session, [&](PrepareDownloadOperation* operation, bool*) { operations.push_back(operation); });
        });
        size_t prepared = 0;
        for (const auto& operation : operations) {
            operation->setOutputBlock([&prepared](PrepareDownloadOperation*, PrepareDownloadResponse* response) {
                if (response->result() == PrepareDownloadResultPrepared) ++prepared;
            });
            operation->start();
        }
        return prepared;
    }
};

// The same columns of the same rows, read straight from the file in one statement.
class RawSelect {
public:
    RawSelect() {
        sqlite3_open_v2(DownloadDatabaseSchema::databasePath().c_str(), &_db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(
            _db,
            "SELECT download.pid, castway_content_type, is_automatic, download.bundle_id, client.audit_token_data, download.client_id, "
            "download_permalink, application_id.bundle_id, is_restore, is_shared, is_from_store, kind, loading_priority, "
            "override_audit_token_data, policy_id, priority, rate_limit, IFNULL(download_state.restore_data_size, 0), "
            "IFNULL(download_state.restore_state, 0), cancel_if_duplicate, store_account_id, download.store_download_key, store_item_id, "
            "store_publication_version, store_redownload_parameters, store_talevo_id, thumbnail_url, download.timeout_interval, "
            "transaction_id, IFNULL(download_state.phase, 'VSDownloadPhaseWaiting'), asset.pid, vistrel_blocked, bytes_total, "
            "download_token, uncompressed_size, hash_array, hash_type, body_data, http_headers, http_method, initial_odr_size, "
            "is_discretionary, is_downloaded, is_external, is_local_cache_server, is_zip_streamable, bytes_to_hash, local_path, "
            "asset.store_download_key, asset.timeout_interval, asset_type, url FROM download "
            "LEFT JOIN download_state ON download_state.download_id = download.pid "
            "LEFT JOIN client ON client.client_id = download.client_id "
            "LEFT JOIN application_id ON application_id.effective_client_id = download.effective_client_id "
            "JOIN asset ON asset.download_id = download.pid AND IFNULL(asset.blocked_reason, 0) = 0 "
            "ORDER BY download.order_key, asset.asset_order",
            -1, &_statement, nullptr);
    }
    ~RawSelect() {
        sqlite3_finalize(_statement);
        sqlite3_close(_db);
    }
    size_t select() { return vynStepAllRows(_statement); }

private:
    sqlite3* _db = nullptr;
    sqlite3_stmt* _statement = nullptr;
};

void BM_PrepareTenThousandQueuedDownloads(benchmark::State& state) {
    static Queue queue;  // ended at exit
    RawSelect raw;
    vynCountedRoundsAgainstPeer(state, size_t(kDownloads), "downloads", "not every download was prepared and read",
                                [&] { return queue.prepare(); }, [&] { return raw.select(); });
}
BENCHMARK(BM_PrepareTenThousandQueuedDownloads)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
