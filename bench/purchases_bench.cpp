// Parsing a purchase-history items response of 10,000 books: each listing item
// carries the entries the server reads (ids, title, author, store id, dates,
// flags, artwork address and token, a key/value container and a flavor). And the
// same response parsed and written into the cache store by the server, beside the
// same parse and raw SQLite inserting the same rows, in one run.
#include "app/library/Purchases/FLPurchaseVLAPItem.h"
#include "app/library/Purchases/FLPurchaseVLAPParser.h"
#include "app/library/Purchases/FLVLAPTestBytes.h"
#include "app/library/Purchases/FLPurchaseVLAPServer.h"
#include "app/library/Purchases/Storage/FLTolanoServerSource.h"
#include "bench/VynPeerTimer.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>


namespace {

using namespace fl_vlap_test;

// Each value derives from the index, so the bytes are the same in each run. Authors repeat every
// 500 items, which gives 10,000 items 20 books per author, and indexes 0, 17, 34 and so on carry
// the hidden flag.
std::string listingItem(uint32_t i) {
    // Built first because it nests whole inside the item's last entry. Its salableAdamId is the
    // same number as the item's aeSI entry: index 5 gives 1000000005 in both.
    const std::string flavor = entry("aeif", cat({entry("asfm", "epub"), entry("aefd", u32(i)),
                                                  entry("aeRp", "pricingParameter=RDL&productType=B&salableAdamId=" +
                                                                    std::to_string(1000000000 + i))}));
    return entry("mlit",
                 cat({entry("mikd", u8(2)), entry("miid", u32(i + 1)), entry("mper", u64(0x1234567800000000ull + i)),
                      entry("minm", "A book with the number " + std::to_string(i)),
                      entry("asar", "Author " + std::to_string(i % 500)), entry("asgn", "Fiction"),
                      entry("assn", "book with the number " + std::to_string(i)),
                      entry("aeSI", u64(1000000000ull + i)), entry("asdp", u32(1400000000 + i)),
                      entry("mihi", u8(i % 17 == 0)), entry("aeMK", u8(8)), entry("asdb", u8(0)),
                      entry("aeCR", "clean"),
                      entry("aeCa", "https://artwork.example.com/covers/" + std::to_string(i) + "/600x600.jpg"),
                      entry("aeCT", "token-" + std::to_string(i * 7919)), entry("aeto", u32(i)),
                      entry("mdcl", cat({entry("mdky", "com.orivane.melodex.publication-version"), entry("mdvl", "2.1"),
                                         entry("mdky", "com.orivane.melodex.page-progression"), entry("mdvl", "ltr")})),
                      entry("aefl", flavor)}));
}

// The bytes are built on the first call and shared by both benchmarks. The string is never
// deleted, so the reference stays valid until the process ends.
const std::string& response() {
    static const std::string* bytes = [] {
        std::string items;
        // This count is repeated in mtco and mrco below, and in the parse benchmark's check and
        // its items/s counter; change them together.
        for (uint32_t i = 0; i < 10000; ++i) items += listingItem(i);
        return new std::string(entry("adbs", cat({entry("mstt", u32(200)), entry("muty", u8(0)),
                                                  entry("mtco", u32(10000)), entry("mrco", u32(10000)),
                                                  entry("mlcl", items)})));
    }();
    return *bytes;
}

void BM_ParseTenThousandItems(benchmark::State& state) {
    const std::string& bytes = response();
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (auto _ : state) {
        OBValue parsed = FLPurchaseVLAPParser::decodeData(data, bytes.size());
        if (parsed["vlmp.listing"].count() != 10000) state.SkipWithError("the listing did not parse");
        // Makes the result count as used, so the optimizer can't drop work whose outcome nothing
        // else reads.
        benchmark::DoNotOptimize(parsed);
        // Freeing the records is the caller's cost, not the parse's.
        state.PauseTiming();
        // Emptied by hand while the clock is stopped: left to its destructor, the value would be
        // freed at the end of the body, after timing has resumed.
        parsed = OBValue();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    // kIsRate divides by the elapsed time, so the counter takes the total over all iterations, not
    // the items of one.
    state.counters["items/s"] = benchmark::Counter(10000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseTenThousandItems)->Unit(benchmark::kMillisecond);

namespace fs = std::filesystem;

// The run's scratch folder, removed with all it holds when the run ends.
fs::path benchFolder() {
    // The process id in the name keeps runs going on at the same time apart. The destructor uses
    // the error_code form of remove_all, so a failed removal at exit doesn't throw.
    static const struct Folder {
        fs::path dir = fs::temp_directory_path() / ("vyn-purchases-bench-" + std::to_string(getpid()));
        ~Folder() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } folder;
    fs::create_directories(folder.dir);
    return folder.dir;
}

// Gives an empty folder even when the name was used before, as when a benchmark runs again and its
// turns restart at 0. The name must be relative: joining an absolute path drops the scratch
// folder, and remove_all would then wipe that path instead.
std::string freshFolder(const std::string& name) {
    fs::path path = benchFolder() / name;
    std::error_code ec;
    fs::remove_all(path, ec);
    fs::create_directories(path);
    return path.string();
}

// Numbers become unsigned decimal text, so 1000000005 is stored as "1000000005"; a value that is
// neither string nor number gives an empty string.
std::string text(const FLPurchaseVLAPItem* item, std::string_view key) {
    OBValue value = item->objectForKey(key);
    if (value.isString()) return value.string();
    return value.isNumber() ? std::to_string(value.unsignedLongLongValue()) : std::string();
}

// What a plain program would store of each item: the columns the cache keeps, one row each.
void rawInsert(const std::string& path, const OBValue& parsed) {
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode=WAL");
    // Plain CREATE TABLE throws if the table exists, so the path must name a new file.
    db.exec("CREATE TABLE items (storeID TEXT, cloudID TEXT, title TEXT, artist TEXT, genre TEXT, sortedTitle TEXT, "
            "purchasedTokenCode TEXT, artworkTokenCode TEXT, artworkURLString TEXT, version TEXT, isHidden INTEGER, "
            "purchasedAt REAL, storeDownloadParameters TEXT, fileExtension TEXT)");
    // Both indexes exist before the first row, so each insert also pays for keeping them up to
    // date.
    db.exec("CREATE INDEX items_storeID ON items (storeID)");
    db.exec("CREATE INDEX items_cloudID ON items (cloudID)");
    // One transaction spans all rows, sparing a commit per row. If anything below throws, its
    // destructor rolls the rows back.
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, "INSERT INTO items VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const OBValue& each : parsed["vlmp.listing"].array()) {
        Ref<FLPurchaseVLAPItem> item = each.objectAs<FLPurchaseVLAPItem>();
        // Only the first flavor is read; listingItem writes just one per item.
        const OBValue flavor = item->objectForKey("com.orivane.melodex.item-flavor-listing")[0];
        // Parameters count from 1 and follow the column order of CREATE TABLE. The temporary
        // strings may be passed because bind copies them.
        insert.bind(1, text(item.get(), "com.orivane.melodex.mdxs-songid"));
        insert.bind(2, std::to_string(item->itemID()));
        insert.bind(3, item->name().value_or(""));
        insert.bind(4, text(item.get(), "vlap.songartist"));
        insert.bind(5, text(item.get(), "vlap.songgenre"));
        insert.bind(6, text(item.get(), "vlap.sortname"));
        insert.bind(7, text(item.get(), "com.orivane.melodex.cloud-purchased-token"));
        insert.bind(8, text(item.get(), "com.orivane.melodex.cloud-artwork-token"));
        insert.bind(9, text(item.get(), "com.orivane.melodex.cloud-artwork-url"));
        insert.bind(10, text(item.get(), "com.orivane.melodex.publication-version"));
        insert.bind(11, item->objectForKey("vlmp.itemhidden").longLongValue());
        insert.bind(12, item->objectForKey("vlap.songdatepurchased").date().timeIntervalSince1970());
        insert.bind(13, flavor["com.orivane.melodex.item-redownload-param-2"].stringValue());
        insert.bind(14, flavor["vlap.songformat"].stringValue());
        insert.exec();
        // SQLite refuses new bindings on a stepped statement until it is reset. Reset keeps the
        // old values, so every column is bound again for each row.
        insert.reset();
    }
    transaction.commit();
}

// Each turn writes into a new cache folder and a new raw database, so neither side meets rows of
// an earlier turn. The device folder, account, server and frozen database item are set up once,
// off the clock.
void BM_FetchTenThousandItemsIntoTheCacheBesideRawSQLite(benchmark::State& state) {
    OBDeviceRoot::setPath(freshFolder("device"));
    BCUserAccount::setStoreAccountID_storeFrontIdentifier(1234567890, std::string("143441-1,29"));
    Ref<FLPurchaseVLAPServer> server = FLPurchaseVLAPServer::make();
    Ref<FLPurchaseVLAPItem> database = FLPurchaseVLAPItem::item();
    database->setItemID(1);
    database->freeze();
    const std::string& bytes = response();
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    int turn = 0;
    for (auto _ : state) {
        // The new source is installed before the clock starts, so making it and its folder isn't
        // timed.
        FLTolanoServerSource::setSharedSource(FLTolanoServerSource::initWithIdentifier_databaseContainerPath(
            "FLTolanoServerSource", freshFolder("cache-" + std::to_string(turn))));
        // The turn number advances here, after its use for the cache, so both folders of a turn
        // share it: cache-0 goes with raw-0.
        const std::string peer = freshFolder("raw-" + std::to_string(turn++)) + "/items.sqlite";
        timer.ours([&] {
            OBValue parsed = FLPurchaseVLAPParser::decodeData(data, bytes.size());
            Ref<OBError> error;
            if (!server->_updatePersistentServerRevision_database_items_error(1, OBValue(database), parsed, &error))
                state.SkipWithError("the fetch was not written");
        });
        // The peer parses the same bytes again, so both sides carry the cost of parsing and of
        // freeing the result. Creating the tables and closing the database are timed here too.
        timer.peer([&] { rawInsert(peer, FLPurchaseVLAPParser::decodeData(data, bytes.size())); });
    }
    timer.report(state, 1, 1e3);
    // The account is set through a static call and would outlast this function, so it is cleared
    // for whatever runs next.
    BCUserAccount::setStoreAccountID_storeFrontIdentifier(std::nullopt, std::nullopt);
}
BENCHMARK(BM_FetchTenThousandItemsIntoTheCacheBesideRawSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

