/*
 * Drives queued download rows through the enumeration and each resulting operation, then checks
 * the response that comes out: verdict, chosen asset, request, consumer and session settings. Most
 * tests insert rows with addDownload and call prepareOne or prepareAll, which collect the
 * operations inside a read transaction and run them after it on the calling thread. Free disk
 * space, user defaults, managed settings, the URL bag and the account store are shared by the
 * whole process, so a test that changes one puts it back at its end or leaves that to TearDown.
 * Size requests go to a local test server or a fixture process. A loop that prepares one row per
 * round finishes that row before the next, because prepareOne runs whatever the query still
 * yields.
 */
#include "vendord/downloads/pipeline/PrepareDownloadOperation.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/flowpack/FPExtractor.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSDownloadPolicyRule.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/frameworks/vm3/VM3DatabaseImport.h"
#include "platform/frameworks/vm3/VM3ImportService.h"
#include "platform/frameworks/vm3/VM3MediaLibrary.h"
#include "platform/frameworks/vm3/VM3Track.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionAssetDownloadTask.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSFreeSpace.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadHandle.h"
#include "vendord/downloads/database/DownloadPolicyManager.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/install/DownloadAsset.h"
#include "vendord/downloads/pipeline/FilesystemDownloadDataConsumer.h"
#include "vendord/downloads/pipeline/FlowpackDownloadDataConsumer.h"
#include "vendord/downloads/pipeline/OBURLSessionTask+Daemon.h"
#include "vendord/downloads/pipeline/PrepareDownloadResponse.h"

#include <httplib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace {

using Values = OBDictionary;

// Builds an asset from column values. The type is written after the caller's values, so an
// asset_type among them is overwritten by the argument.
Ref<DownloadAsset> asset(std::string_view type, Values values) {
    Ref<DownloadAsset> a = DownloadAsset::make();
    values.set("asset_type", std::string(type));
    a->setPropertyValues(std::move(values));
    return a;
}

Ref<DownloadAsset> media(Values values) { return asset(VSDownloadAssetTypeMedia, std::move(values)); }

// Encodes a value as a binary property list, the form in which the tests store hash_array and
// http_headers. The result is dereferenced without a check, so the value has to be one that a
// property list can hold.
OBData plist(const OBValue& value) {
    return *OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListBinaryFormat_v1_0, 0, nullptr);
}

// Builds one policy rule. With the default cellular states of 3 the size limit alone decides the
// cellular cases below, whatever the user's setting; with 2 the same download is allowed on
// cellular once the user's setting is on.
Ref<VSDownloadPolicyRule> rule(int64_t limit, int64_t power = 0, std::set<int64_t> networks = {}, int64_t cellularStates = 3) {
    Ref<VSDownloadPolicyRule> r = VSDownloadPolicyRule::make();
    r->setDownloadSizeLimit(limit);
    r->setPowerStates(power);
    r->setNetworkTypes(std::move(networks));
    r->setCellularDataStates(cellularStates);
    return r;
}

// A store track of the item in the device's media library: with its file under the Media folders when one is
// named, bought by a family member when one is given. Its persistent identifier.
int64_t libraryTrack(int64_t storeItem, const std::string& file, int64_t familyAccount = 0) {
    // The third entry carries the store item, and that number is what links the track to a
    // download: a track made with 5001 is the one that a download with store_item_id 5001
    // duplicates.
    OBDictionary track{{VM3ImportTrackKey(VM3ImportPropertyCode(0x01, 1)), OBValue(int64_t(8))},
                       {VM3ImportTrackKey(VM3ImportPropertyCode(0x02, 1)), OBValue("Song")},
                       {VM3ImportTrackKey(VM3ImportPropertyCode(0x06, 1)), OBValue(storeItem)}};
    // The importer takes an archived dictionary with the list of tracks under track_items. There
    // is one track and an empty playlist archive.
    OBData tracks = OBKeyedArchiver::archivedDataWithRootObject(OBValue::dictionary({{"track_items", OBArray{OBValue(track)}}}));
    auto description = VM3DatabaseImport::initWithLibraryPath_trackData_playlistData(VM3MediaLibrary::sharedLibraryDatabasePath(), tracks, OBData());
    int64_t pid = 0;
    // The handler writes to the local pid by reference and the next statement reads it, so this
    // relies on the handler having run when the call returns. A failed import leaves 0, the value
    // the callers assert against.
    VM3ImportService::sharedService()->performImport_fromSource_withProgressBlock_completionHandler(
        description.get(), VM3ImportSourceStore, nullptr, [&](bool ok, Ref<OBError>, const OBData& reply) {
            if (ok) pid = VM3ImportService::persistentIDsOfReply(reply).value_or(std::vector<int64_t>{0})[0];
        });
    Ref<VM3Track> made = VM3Track::newWithPersistentID_inLibrary(pid, VM3MediaLibrary::sharedLibrary());
    // The file is written before the track is pointed at it. With an empty name the track stays in
    // the library without a location, which is the state that must not count as a duplicate.
    if (!file.empty()) {
        std::string path = OBDeviceRoot::hostPath("/var/mobile/Media/Purchases/" + file);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "audio";
        EXPECT_TRUE(made->populateLocationPropertiesWithPath_protectionType(path, 0));
    }
    // Zero stands for no family member, and the property is then left as the import made it.
    if (familyAccount) {
        EXPECT_TRUE(made->setValue_forProperty(OBValue(familyAccount), VM3TrackPropertyStoreFamilyAccountID));
    }
    return pid;
}

// Fixture for the tests below. Its helpers insert rows into the test database, patch single
// columns afterwards and turn rows into responses keyed by download id, so a test can compare many
// cases from one run.
class PrepareDownloadOperationTest : public DownloadsTestFixture {
protected:
    void SetUp() override {
        DownloadsTestFixture::SetUp();
        PSNotifyCenter::setUsesInProcessHub(true);
        // Gives each test the user's yes to automatic downloads on cellular as its starting point.
        // The cellular test overwrites the setting for each of its cases.
        defaults()->setBool(true, DownloadPolicyAllowAutoDownloadOnCellularKey);
    }
    // Undoes what the trusted-address test installs: a URL bag in the shared cache under bag type
    // 0 and a default account store. Both belong to the process, not to the fixture, and would
    // otherwise be seen by the tests that run next.
    void TearDown() override {
        VIURLBagCache::sharedCache()->invalidateURLBagForContext(VSURLBagContext::contextWithBagType(0).get());
        VSAccountStore::setDefaultStore(nullptr);
    }
    static Ref<OBUserDefaults> defaults() { return OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier)); }

    // One download with its assets (and policy); its id.
    int64_t addDownload(std::string_view kind, Values values, std::vector<Ref<DownloadAsset>> assets, Ref<VSDownloadPolicy> policy = nullptr) {
        Ref<Download> d = download(kind, std::move(values));
        d->setAssets(std::move(assets));
        // Without a policy the setter isn't called at all, so a case can tell a download with no
        // policy from one whose policy has rules.
        if (policy) d->setDownloadPolicy(policy.get());
        auto ids = add({d});
        // An insert that yields no id is reported as 0, so a later lookup by that id finds no
        // response and the test fails there.
        return ids.empty() ? 0 : ids[0];
    }
    // Writes one column of an existing row in its own transaction. The tests use it for
    // download_state columns such as the phase or the restore state, which they set once the row
    // has its id.
    void setColumn(int64_t id, const char* column, OBValue value) {
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            return DownloadEntity::initWithPersistentID_inDatabase(id, t->database())->setValue_forProperty(value, column);
        });
    }
    // Every operation the enumeration makes, in order, run here to its response.
    std::map<int64_t, Ref<PrepareDownloadResponse>> prepareAll(size_t* operations = nullptr) {
        // The references keep the operations alive after the enumeration, whose block is handed a
        // bare pointer. They are run after the read transaction has ended, which works because an
        // operation reads the snapshots taken during the enumeration and not the database.
        std::vector<Ref<PrepareDownloadOperation>> made;
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            // No predicate is given, so the rows of earlier cases come along too unless they have
            // been finished. The order is that of order_key.
            auto query = DownloadEntity::queryWithDatabase_predicate(session->database(), nullptr, {"order_key"});
            PrepareDownloadOperation::enumerateOperationsWithDownloadQuery_session_usingBlock(
                query.get(), session, [&](PrepareDownloadOperation* operation, bool*) { made.push_back(operation); });
        });
        if (operations) *operations = made.size();
        std::map<int64_t, Ref<PrepareDownloadResponse>> responses;
        for (const auto& operation : made) {
            int calls = 0;
            // The block refers to calls and responses, which are locals here, so it must have run
            // by the time start returns. The count checks this and also that a response is
            // delivered exactly once, whatever the verdict.
            operation->setOutputBlock([&](PrepareDownloadOperation* op, PrepareDownloadResponse* response) {
                ++calls;
                responses[op->downloadIdentifier()] = response;
            });
            operation->start();
            EXPECT_EQ(calls, 1);
            EXPECT_FALSE(operation->outputBlock()) << "the block is cleared";
        }
        return responses;
    }
    // Prepares the whole queue and picks out one response. The result is null when the download
    // made no operation; contains is asked first because indexing the map would insert an empty
    // entry.
    Ref<PrepareDownloadResponse> prepareOne(int64_t id) {
        auto all = prepareAll();
        return all.contains(id) ? all[id] : nullptr;
    }
    // Maps a name to its host path in the device's Downloads folder. It creates nothing, so a test
    // that needs a file there makes the folders itself.
    std::string destination(const char* name) { return OBDeviceRoot::hostPath(std::string("/var/mobile/Media/Downloads/x/") + name); }
};

}  // namespace

// Inserts the cases first and prepares them in one enumeration, so the rows also show that one
// download's verdict doesn't leak into the next. The two cases with a file of the user's folders
// differ in is_from_store alone: the store's one fails, the client's one is finished without a
// transfer.
TEST_F(PrepareDownloadOperationTest, EveryVerdictInItsOrder) {
    std::string kept = destination("kept.epub");
    std::filesystem::create_directories(std::filesystem::path(kept).parent_path());
    std::ofstream(kept) << "book";
    const std::string url = "https://dl.example/b.epub", fileURL = "file://" + kept;
    // Music is the one kind asked for. The automatic book is therefore cancelled for its kind,
    // while the automatic song has to be cancelled by the store restriction set on the next line.
    defaults()->setObject(OBValue(OBArray{OBValue(std::string(VSDownloadKindMusic))}), "AutomaticDownloadKinds");
    ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSFeatureMediaStoreAllowed, PSManagedBoolExplicitNo));
    struct Case {
        const char* what;
        std::string_view kind;
        Values download;
        Values asset;
        // A null value leaves the column as the insert made it; see the two setColumn calls in the
        // loop below.
        OBValue restoreState, phase;
        int64_t verdict;
    };
    // An address with a known size, for cases that should be judged without asking a server. The
    // size tests further down leave bytes_total out.
    const Values sized{{"url", url}, {"bytes_total", 10}};
    // The checks after the loop pick rows by position: 0 is the software, 8 the file that is
    // flagged but gone, 9 the ordinary book. A case inserted before one of them shifts these
    // indexes.
    const Case cases[] = {
        {"software is left queued while the application-store daemon is in charge", VSDownloadKindSoftwareApplication, {}, sized, {}, {}, PrepareDownloadResultLeaveQueued},
        {"a finished download", VSDownloadKindEBook, {}, sized, {}, std::string(VSDownloadPhaseFinished), PrepareDownloadResultLeaveQueued},
        {"automatic music while the store is restricted", VSDownloadKindMusic, {{"is_automatic", 1}}, sized, {}, {}, PrepareDownloadResultCancel},
        {"an automatic kind not asked for", VSDownloadKindEBook, {{"is_automatic", 1}}, sized, {}, {}, PrepareDownloadResultCancel},
        {"an automatic update is never cancelled so", VSDownloadKindMusic, {{"is_automatic", 2}}, {{"url", url}, {"bytes_total", 10}, {"vistrel_blocked", 1}}, {}, {}, PrepareDownloadResultPrepared},
        {"a hard-failed restore, even without a usable asset", VSDownloadKindEBook, {}, {{"url", ""}}, 1, {}, PrepareDownloadResultFinishOnly},
        {"no asset with an address", VSDownloadKindEBook, {}, {{"url", "no address"}}, {}, {}, PrepareDownloadResultLeaveQueued},
        {"flagged downloaded and there", VSDownloadKindEBook, {}, {{"url", fileURL}, {"is_downloaded", 1}}, {}, {}, PrepareDownloadResultFinishOnly},
        {"flagged downloaded but gone", VSDownloadKindEBook, {}, {{"url", url}, {"bytes_total", 10}, {"is_downloaded", 1}}, {}, {}, PrepareDownloadResultPrepared},
        {"an ordinary book", VSDownloadKindEBook, {{"bundle_id", "com.orivane.Folians"}}, sized, {}, {}, PrepareDownloadResultPrepared},
        // Only the web is fetched: a local file comes in only as a client's own, moved in by the install.
        {"a store's answer naming a system file", VSDownloadKindEBook, {{"is_from_store", 1}}, {{"url", "file:///etc/passwd"}}, {}, {}, PrepareDownloadResultFail},
        {"a store's answer naming a file of the user's", VSDownloadKindEBook, {{"is_from_store", 1}}, {{"url", fileURL}}, {}, {}, PrepareDownloadResultFail},
        {"a client's system file", VSDownloadKindEBook, {}, {{"url", "file:///etc/passwd"}}, {}, {}, PrepareDownloadResultFail},
        {"another scheme", VSDownloadKindEBook, {}, {{"url", "ftp://dl.example/b.epub"}, {"bytes_total", 10}}, {}, {}, PrepareDownloadResultFail},
        {"a client's file of the user's folders", VSDownloadKindEBook, {}, {{"url", fileURL}}, {}, {}, PrepareDownloadResultFinishOnly},
    };
    std::vector<int64_t> ids;
    for (const Case& c : cases) {
        ids.push_back(addDownload(c.kind, c.download, {media(c.asset)}));
        if (!c.restoreState.isNull()) setColumn(ids.back(), "download_state.restore_state", c.restoreState);
        if (!c.phase.isNull()) setColumn(ids.back(), "download_state.phase", c.phase);
    }
    auto store = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    // The first case is left queued because of this setting, which has to be on while the
    // operations run. It is turned off before the checks, since a failing ASSERT returns from the
    // test at once and would leave it on.
    store->setBool(true, "ShouldUseGallimartd");
    size_t operations = 0;
    auto responses = prepareAll(&operations);
    store->setBool(false, "ShouldUseGallimartd");
    // Even the rows whose address is empty or no URL make an operation, and the verdict deals with
    // them. That differs from a blocked asset, for which no operation is made at all, as the asset
    // test shows.
    EXPECT_EQ(operations, std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_TRUE(responses.contains(ids[i]));
        PrepareDownloadResponse* r = responses[ids[i]].get();
        EXPECT_EQ(r->result(), cases[i].verdict);
        EXPECT_EQ(r->downloadIdentifier(), ids[i]);
        EXPECT_EQ(r->kind(), cases[i].kind);
        ASSERT_TRUE(r->downloadHandle());
        EXPECT_EQ(r->downloadHandle()->downloadID(), ids[i]);
        // The rest of the loop is about refusals: each carries the unsupported-URL error and no
        // request.
        if (cases[i].verdict != PrepareDownloadResultFail) continue;
        ASSERT_TRUE(r->error());
        EXPECT_EQ(r->error()->domain(), OBURLErrorDomain);
        EXPECT_EQ(r->error()->code(), OBURLErrorUnsupportedURL);
        EXPECT_FALSE(r->URLRequest()) << "nothing is fetched";
    }
    // The asset is chosen before the verdict for software, so the response names it although the
    // transfer settings were never filled in.
    PrepareDownloadResponse* software = responses[ids[0]].get();
    EXPECT_GT(software->mediaAssetIdentifier(), 0);
    EXPECT_FALSE(software->URLRequest()) << "no transfer settings for software";
    EXPECT_FALSE(software->clientIdentifier());
    // The flag alone doesn't finish a download. The file isn't there, so the asset is set up for
    // transfer again, request included.
    PrepareDownloadResponse* gone = responses[ids[8]].get();
    ASSERT_TRUE(gone->URLRequest());
    PrepareDownloadResponse* book = responses[ids[9]].get();
    EXPECT_EQ(book->bundleIdentifier().value_or(""), "com.orivane.Folians");
    EXPECT_TRUE(dynamic_cast<FilesystemDownloadDataConsumer*>(book->dataConsumer())) << "a book not from the store, not streamable";
    EXPECT_EQ(book->URLSessionIdentifier(), "com.orivane.vendord.default");
    // Takes the restriction away again, as it would make automatic music cancel in later tests as
    // well.
    ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSFeatureMediaStoreAllowed, PSManagedBoolNoData));
}

// The enumeration reads its rows a page at a time, handing a page's operations out before it reads the next:
// rows deleted while the first one is handed out still give the rest of its page, which was read already, and
// nothing after it. So what it holds is one page of rows, however large the table.
TEST_F(PrepareDownloadOperationTest, TheEnumerationHoldsOnePageOfRowsAtATime) {
    // With a page of 256 this makes 513 rows: two full pages and a third of a single row, so both
    // a full and a partial later page would show up if they were still read.
    const size_t page = PrepareDownloadOperation::DownloadPageSize;
    std::vector<Ref<Download>> many;
    for (size_t i = 0; i < 2 * page + 1; ++i) {
        Ref<Download> d = download(VSDownloadKindEBook);
        d->setAssets({media({{"url", "https://dl.example/b.epub"}, {"bytes_total", 10}})});
        many.push_back(d);
    }
    ASSERT_EQ(add(many).size(), many.size());
    std::vector<int64_t> handed;
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        auto query = DownloadEntity::queryWithDatabase_predicate(session->database(), nullptr, {"order_key"});
        PrepareDownloadOperation::enumerateOperationsWithDownloadQuery_session_usingBlock(query.get(), session, [&](PrepareDownloadOperation* operation, bool*) {
            if (handed.empty()) {
                // Deletes through the enumeration's own session during the first callback. The ids
                // of all 513 rows have been read by then, but only the first page's rows, so the
                // later page reads find nothing and exactly 256 operations are handed out.
                EXPECT_TRUE(session->database()->executeSQL("DELETE FROM download"));
            }
            handed.push_back(operation->downloadIdentifier());
        });
    });
    ASSERT_EQ(handed.size(), page) << "the first page, read before its rows went, and no later one";
    // Rows were added in order, so their ids rise along with order_key and a sorted list of ids
    // means the query's order was kept.
    EXPECT_TRUE(std::is_sorted(handed.begin(), handed.end())) << "in the query's order";
}

// A song or film bought again while the library holds it with its file is cancelled before it fetches anything;
// a track without its file, a family member's, another item or a kind the library does not hold goes on.
TEST_F(PrepareDownloadOperationTest, ADuplicateOfATrackTheLibraryHoldsWithItsFileIsCancelled) {
    // Four tracks that differ in one respect each: 5001 has its file, 5002 has none, 5003 has one
    // but belongs to family account 77, and 5004 has a film's file name. Item 5009 in the cases is
    // deliberately not imported.
    ASSERT_NE(libraryTrack(5001, "5001.m4a"), 0);
    ASSERT_NE(libraryTrack(5002, ""), 0);
    ASSERT_NE(libraryTrack(5003, "5003.m4a", 77), 0);
    ASSERT_NE(libraryTrack(5004, "5004.m4v"), 0);
    // Each case that goes on departs from the cancelled song in a single point, such as the
    // cancel_if_duplicate flag, the file, the family account, the item or the kind, so a wrong
    // verdict points at the check responsible.
    struct Case {
        const char* what;
        std::string_view kind;
        Values download;
        int64_t verdict;
    } cases[] = {
        {"a song the library has with its file", VSDownloadKindMusic, {{"store_item_id", 5001}, {"cancel_if_duplicate", 1}}, PrepareDownloadResultCancel},
        {"a film the library has with its file", VSDownloadKindMovie, {{"store_item_id", 5004}, {"cancel_if_duplicate", 1}}, PrepareDownloadResultCancel},
        {"a download that may be a duplicate", VSDownloadKindMusic, {{"store_item_id", 5001}}, PrepareDownloadResultPrepared},
        {"a track still without its file", VSDownloadKindMusic, {{"store_item_id", 5002}, {"cancel_if_duplicate", 1}}, PrepareDownloadResultPrepared},
        {"a family member's track", VSDownloadKindMusic, {{"store_item_id", 5003}, {"cancel_if_duplicate", 1}}, PrepareDownloadResultPrepared},
        {"an item the library does not hold", VSDownloadKindMusic, {{"store_item_id", 5009}, {"cancel_if_duplicate", 1}}, PrepareDownloadResultPrepared},
        {"a book of the same item", VSDownloadKindEBook, {{"store_item_id", 5001}, {"cancel_if_duplicate", 1}}, PrepareDownloadResultPrepared},
    };
    std::vector<int64_t> ids;
    // The size is known and the address is never contacted, so the verdict depends on the library
    // lookup alone.
    for (const Case& c : cases) ids.push_back(addDownload(c.kind, c.download, {media({{"url", "https://dl.example/m"}, {"bytes_total", 10}})}));
    auto responses = prepareAll();
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(responses.contains(ids[i])) << cases[i].what;
        EXPECT_EQ(responses[ids[i]]->result(), cases[i].verdict) << cases[i].what;
    }
}

TEST_F(PrepareDownloadOperationTest, TheAssetIsTheFirstDeltaOrMediaAssetWithAnAddress) {
    // The usable media asset comes first in the list, yet the delta package is expected to win.
    // The first delta has no valid address and is passed over for the second, not for the media
    // asset.
    int64_t withDelta = addDownload(VSDownloadKindEBook, {}, {media({{"url", "https://dl.example/full"}, {"bytes_total", 5}}),
                                                             asset(VSDownloadAssetTypeDeltaPackage, {{"url", "not a url"}}),
                                                             asset(VSDownloadAssetTypeDeltaPackage, {{"url", "https://dl.example/delta"}, {"bytes_total", 5}})});
    // Being flagged as a local cache server gives the second asset no precedence here: with two
    // usable media assets the earlier one is taken.
    int64_t firstWins = addDownload(VSDownloadKindEBook, {}, {media({{"url", "https://dl.example/first"}, {"bytes_total", 5}}),
                                                              media({{"url", "https://dl.example/cache"}, {"is_local_cache_server", 1}, {"bytes_total", 5}})});
    int64_t blocked = addDownload(VSDownloadKindEBook, {}, {media({{"url", "https://dl.example/blocked"}})});
    database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
        // The column is set in SQL after the insert. The asset then no longer counts as usable,
        // and since it is the download's only one, the enumeration skips the download: three rows,
        // two operations.
        return t->database()->executeSQL_bindings("UPDATE asset SET blocked_reason = 3 WHERE download_id = ?", {blocked});
    });
    size_t operations = 0;
    auto responses = prepareAll(&operations);
    EXPECT_EQ(operations, 2u) << "a download without a usable asset row makes no operation";
    EXPECT_EQ(responses[withDelta]->URLRequest()->URL()->absoluteString(), "https://dl.example/delta");
    EXPECT_EQ(responses[firstWins]->URLRequest()->URL()->absoluteString(), "https://dl.example/first");
}

TEST_F(PrepareDownloadOperationTest, TransferSettingsSessionIdentifiersPrioritiesAndFractions) {
    // Wraps rules in a policy. The rules are taken by value and moved, so each case owns its own
    // set.
    auto policyWith = [](std::vector<Ref<VSDownloadPolicyRule>> rules) {
        Ref<VSDownloadPolicy> p = VSDownloadPolicy::make();
        p->setPolicyRules(std::move(rules));
        return p;
    };
    // The session string is built up from parts in a fixed order: client identifier,
    // discretionary, powered, wifi, timeout, then default. Downloads whose settings agree get the
    // same string and so share a session, while any part that differs sends them to another one.
    struct Case {
        const char* what;
        std::string_view kind;
        Values download, asset;
        Ref<VSDownloadPolicy> policy;
        std::string session;
        int64_t priority;
        double fraction;
        bool powered;
    };
    const std::string url = "https://dl.example/x";
    // On priorities, none and 0 both give 300, 1 gives 200 and 5 gives 400, while a restore gets
    // 500 and an automatic update 400 without any priority of their own. On fractions, a book gets
    // 0.8, a streamable one 1.0 and in-app content 0.6. Power is required when both rules ask for
    // it, not when one of two does.
    const Case cases[] = {
        {"a user's book", VSDownloadKindEBook, {{"client_id", "com.orivane.Folians"}}, {{"url", url}, {"bytes_total", 10}}, nullptr,
         "com.orivane.vendord.com.orivane.Folians.default", 300, 0.8, false},
        {"priority 1", VSDownloadKindEBook, {{"priority", 1}}, {{"url", url}, {"bytes_total", 10}, {"is_zip_streamable", 1}}, nullptr,
         "com.orivane.vendord.default", 200, 1.0, false},
        {"priority 0", VSDownloadKindInAppContent, {{"priority", 0}}, {{"url", url}, {"bytes_total", 10}}, nullptr, "com.orivane.vendord.default", 300, 0.6, false},
        {"priority 5", VSDownloadKindEBook, {{"priority", 5}}, {{"url", url}, {"bytes_total", 10}}, nullptr, "com.orivane.vendord.default", 400, 0.8, false},
        {"a restore: half the data", VSDownloadKindEBook, {{"is_restore", 1}}, {{"url", url}, {"bytes_total", 50000000}}, nullptr,
         "com.orivane.vendord.default", 500, 0.4, false},
        {"an automatic book", VSDownloadKindEBook, {{"is_automatic", 2}}, {{"url", url}, {"bytes_total", 10}}, nullptr,
         "com.orivane.vendord.com.orivane.Folians.discretionary.default", 400, 0.8, false},
        {"two powered rules", VSDownloadKindEBook, {{"timeout_interval", 60.0}}, {{"url", url}, {"bytes_total", 10}, {"is_discretionary", 1}},
         policyWith({rule(VSDownloadSizeLimitNone, 2, {VSNetworkTypeWiFi}), rule(VSDownloadSizeLimitNone, 2, {VSNetworkTypeWiFi})}),
         "com.orivane.vendord.discretionary.powered.wifi.timeout_60.000000.default", 300, 0.8, true},
        {"one rule without power", VSDownloadKindEBook, {}, {{"url", url}, {"bytes_total", 10}},
         policyWith({rule(VSDownloadSizeLimitNone, 2), rule(VSDownloadSizeLimitNone, 0)}), "com.orivane.vendord.default", 300, 0.8, false},
    };
    std::vector<int64_t> ids;
    for (const Case& c : cases) ids.push_back(addDownload(c.kind, c.download, {media(c.asset)}, c.policy));
    // Worked example for the restore, case 4: the asset's 50,000,000 bytes are half of the
    // 100,000,000 to restore, so the book's usual 0.8 is halved to 0.4. The index has to follow
    // the case if the table changes.
    setColumn(ids[4], "download_state.restore_data_size", int64_t(100000000));
    // Reports 2^40 bytes free, so the disk-space check passes on whatever machine runs the tests.
    // The override is lifted at the end of the test.
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(uint64_t(1) << 40));
    auto responses = prepareAll();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        PrepareDownloadResponse* r = responses[ids[i]].get();
        ASSERT_EQ(r->result(), PrepareDownloadResultPrepared);
        EXPECT_EQ(r->URLSessionIdentifier(), cases[i].session);
        EXPECT_EQ(r->taskPriority(), cases[i].priority);
        EXPECT_NEAR(r->transferProgressFraction(), cases[i].fraction, 1e-9);
        EXPECT_EQ(r->requiresPowerPluggedIn(), cases[i].powered);
        // The configuration is built from the response, so its identifier and discretion must
        // agree with what the response says of itself.
        Ref<OBURLSessionConfiguration> configuration = r->sessionConfiguration();
        EXPECT_EQ(configuration->identifier().value_or(""), cases[i].session);
        EXPECT_EQ(configuration->isDiscretionary(), r->isDiscretionary());
        EXPECT_EQ(configuration->HTTPCookieAcceptPolicy(), 1);
        EXPECT_FALSE(configuration->HTTPShouldSetCookies());
        EXPECT_TRUE(configuration->sessionSendsLaunchEvents());
    }
    EXPECT_EQ(responses[ids[5]]->automaticType(), 2);
    // This update has no bundle_id, so there is nothing to count it against. The next test has the
    // counterpart with one.
    EXPECT_FALSE(responses[ids[5]]->clientSecondaryIdentifier()) << "no bundle identifier, no budget ticket";
    EXPECT_EQ(responses[ids[6]]->timeoutIntervalForRequest(), 60.0);
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(std::nullopt));
}

// Runs one download per set of rules and compares the cellular answer on the request with the one
// on the session, which must agree. An update with a bundle identifier follows at the end.
TEST_F(PrepareDownloadOperationTest, AnAutomaticUpdateCountsAgainstItsBundlesBudgetAndCellularFollowsTheRules) {
    const std::string url = "https://dl.example/x";
    struct Case {
        const char* what;
        Values download, asset;
        std::vector<Ref<VSDownloadPolicyRule>> rules;
        bool userAllows;
        bool cellular;
    };
    // The limit is inclusive and counts the initial resources: 100 bytes against a limit of 100
    // may use cellular, 100 + 1 may not. Without rules a user's own download may, and an automatic
    // one follows the user's setting. A disabled limit refuses even when the user allows it.
    const Case cases[] = {
        {"no rules, user-initiated", {}, {{"url", url}, {"bytes_total", 100}}, {}, false, true},
        {"automatic without the user's yes", {{"is_automatic", 1}}, {{"url", url}, {"bytes_total", 100}}, {}, false, false},
        {"a limit equal to the size", {}, {{"url", url}, {"bytes_total", 100}}, {rule(100)}, false, true},
        {"a limit below the size", {}, {{"url", url}, {"bytes_total", 100}, {"initial_odr_size", 1}}, {rule(100)}, false, false},
        {"a disabled limit", {}, {{"url", url}, {"bytes_total", 100}}, {rule(VSDownloadSizeLimitDisabled)}, true, false},
        {"states 2 without the user's yes", {}, {{"url", url}, {"bytes_total", 100}}, {rule(VSDownloadSizeLimitNone, 0, {}, 2)}, false, false},
        {"states 2 with it", {}, {{"url", url}, {"bytes_total", 100}}, {rule(VSDownloadSizeLimitNone, 0, {}, 2)}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        defaults()->setBool(c.userAllows, DownloadPolicyAllowAutoDownloadOnCellularKey);
        Ref<VSDownloadPolicy> policy = VSDownloadPolicy::make();
        policy->setPolicyRules(c.rules);
        // Books must be among the automatic kinds, or the case with is_automatic 1 would be
        // cancelled before it had a request to look at.
        defaults()->setObject(OBValue(OBArray{OBValue(std::string(VSDownloadKindEBook))}), "AutomaticDownloadKinds");
        // A case without rules gets no policy at all, not a policy with an empty rule list.
        int64_t id = addDownload(VSDownloadKindEBook, c.download, {media(c.asset)}, c.rules.empty() ? nullptr : policy);
        Ref<PrepareDownloadResponse> r = prepareOne(id);
        ASSERT_TRUE(r && r->URLRequest());
        EXPECT_EQ(r->URLRequest()->allowsCellularAccess(), c.cellular);
        EXPECT_EQ(r->sessionConfiguration()->allowsCellularAccess(), c.cellular);
        // Ends this case's row, so that the next round's prepareOne has only its own download to
        // set up.
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) { return t->finishDownloadWithID_finalPhase(id, std::string(VSDownloadPhaseFinished)); });
    }
    int64_t update = addDownload(VSDownloadKindEBook, {{"is_automatic", 2}, {"bundle_id", "com.example.reader"}}, {media({{"url", url}, {"bytes_total", 1}})});
    Ref<PrepareDownloadResponse> r = prepareOne(update);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->clientSecondaryIdentifier());
    // Finding the prefix at position 0 means the identifier starts with it. The rest isn't pinned
    // down, but the same string must appear in the session's identifier, which keeps this bundle's
    // updates in a session named after their budget.
    EXPECT_EQ(r->clientSecondaryIdentifier()->rfind("budget.27.", 0), 0u);
    EXPECT_NE(r->URLSessionIdentifier().find(*r->clientSecondaryIdentifier()), std::string::npos);
}

TEST_F(PrepareDownloadOperationTest, DiskSpaceAtThePinsEdgeCountsWhatTheConsumerHolds) {
    std::string path = destination("held.epub");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // These 400 bytes stand for a transfer that was broken off. The asset's local_path points at
    // them, so they are subtracted from what is still needed.
    std::ofstream(path) << std::string(400, 'x');
    struct Case {
        uint64_t free;
        int64_t verdict;
    };
    // Needs max(uncompressed 900, total 1000) − 400 held + 100 of initial resources = 700.
    for (Case c : {Case{700, PrepareDownloadResultPrepared}, Case{699, PrepareDownloadResultFail}}) {
        SCOPED_TRACE(c.free);
        // Tests both sides of the edge: with exactly the needed 700 bytes the download is
        // prepared, with one byte less it fails with the error checked below.
        ASSERT_TRUE(PSFreeSpace::setOverrideBytes(c.free));
        int64_t id = addDownload(VSDownloadKindEBook, {}, {media({{"url", "https://dl.example/b"}, {"bytes_total", 1000}, {"uncompressed_size", 900},
                                                                  {"initial_odr_size", 100}, {"local_path", path}})});
        Ref<PrepareDownloadResponse> r = prepareOne(id);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->result(), c.verdict);
        if (c.verdict == PrepareDownloadResultFail) {
            ASSERT_TRUE(r->error());
            EXPECT_EQ(r->error()->domain(), VSErrorDomain);
            EXPECT_EQ(r->error()->code(), 103);
            EXPECT_FALSE(r->dataConsumer()) << "the consumer is dropped";
        }
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) { return t->finishDownloadWithID_finalPhase(id, std::string(VSDownloadPhaseFinished)); });
    }
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(std::nullopt));
}

TEST_F(PrepareDownloadOperationTest, TheSizeRequestReadsHeadRangesAndLengthsAndAMediaServerWithoutRangesGetsAFile) {
    OBTestHTTPServer server;
    // The body is 4321 bytes for HEAD and empty for other methods, so the expected size can only
    // come from a HEAD request.
    server.handle("/head.epub", [](const OBTestHTTPRequest& request) {
        OBTestHTTPResponse r = OBTestHTTPResponse::text(request.method == "HEAD" ? std::string(4321, 'b') : "");
        return r;
    });
    // The total is the number after the slash, 5000, not the two bytes sent.
    server.handle("/ranged.m4a", OBTestHTTPResponse::text("ab", 206).header("Content-Range", "bytes 0-1/5000"));
    // This server ignores the range and answers with the whole file. The size is then the length
    // of 3000, and without range support the song goes to a file consumer, not to an audio-visual
    // task.
    server.handle("/whole.m4a", OBTestHTTPResponse::text(std::string(3000, 'm')));
    server.handle("/nothing.m4a", OBTestHTTPResponse::text("", 416));
    // A partial answer without a total: the size stays 0, but the server has shown that it serves
    // ranges, so the audio-visual task is still used.
    server.handle("/badrange.m4a", OBTestHTTPResponse::text("ab", 206).header("Content-Range", "bytes 0-1/"));
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(uint64_t(1) << 40));
    struct Case {
        const char* path;
        std::string_view kind;
        int64_t size;
        bool audioVisual;
        std::string method;
    };
    const Case cases[] = {
        {"/head.epub", VSDownloadKindEBook, 4321, false, "HEAD"}, {"/ranged.m4a", VSDownloadKindMusic, 5000, true, "GET"},
        {"/whole.m4a", VSDownloadKindMusic, 3000, false, "GET"},  {"/nothing.m4a", VSDownloadKindMusic, 0, false, "GET"},
        {"/badrange.m4a", VSDownloadKindMusic, 0, true, "GET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // No bytes_total is given, which is what makes the operation ask the server. One header is
        // good, one has a line break in its name and one in its value; the good one must reach the
        // size request.
        int64_t id = addDownload(c.kind, {}, {media({{"url", server.URLString(c.path)},
                                                     {"http_headers", plist(OBValue(OBDictionary{{"X-Asset", "1"}, {"X-Bad\r\nInjected", "1"}, {"X-Split", "a\r\nB: c"}}))}})});
        Ref<PrepareDownloadResponse> r = prepareOne(id);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->result(), PrepareDownloadResultPrepared);
        EXPECT_EQ(r->mediaAssetSize(), c.size);
        EXPECT_EQ(r->MediaAssetDownloadSessionOptions().has_value(), c.audioVisual);
        // The two ways of writing exclude each other: an audio-visual task takes its destination
        // itself and has no consumer, while the others have a consumer and no options.
        EXPECT_EQ(bool(r->dataConsumer()), !c.audioVisual);
        auto asked = server.requestsForPath(c.path);
        // Preparing sends the size request and nothing more, so the server must have seen exactly
        // one request for the path.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].method, c.method);
        // Media is asked for with a GET of its first two bytes, which gets the size and shows
        // whether ranges work in one go. A HEAD carries no range.
        EXPECT_EQ(asked[0].header("Range").value_or(""), c.method == "GET" ? "bytes=0-1" : "");
        EXPECT_EQ(asked[0].header("X-Asset").value_or(""), "1");
        EXPECT_FALSE(asked[0].header("X-Split")) << "a header value with a line break is dropped";
        EXPECT_FALSE(r->URLRequest()->valueForHTTPHeaderField("X-Split"));
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) { return t->finishDownloadWithID_finalPhase(id, std::string(VSDownloadPhaseFinished)); });
    }
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(std::nullopt));
}

namespace {
// An account store that knows a single account, 77, with a token to look for in the request
// headers. Other identifiers give null.
class TAccounts : public VSAccountStore {
public:
    Ref<VSAccount> accountWithUniqueIdentifier(int64_t identifier) const override {
        if (identifier != 77) return nullptr;
        Ref<VSAccount> account = VSAccount::make();
        account->setUniqueIdentifier(77);
        account->setSecureToken("s3cret");
        return account;
    }
};
}  // namespace

TEST_F(PrepareDownloadOperationTest, StoreFieldsAndTheDownloadKeyGoOnlyToTheStoresTrustedAddresses) {
    // The local reference keeps the store alive during the test, and TearDown takes it out again
    // as the default.
    Ref<TAccounts> accounts = adopt(new TAccounts());
    VSAccountStore::setDefaultStore(accounts.get());
    // The trusted domain starts with a dot and is expected to match dl.store.example but not
    // mirror.example. The bag is filed under type 0, the same context that TearDown invalidates.
    VIURLBagCache::sharedCache()->setURLBag_forContext(
        VIURLBag::makeWithDictionary({{std::string(VIURLBagTrustedDomainsKey), OBArray{OBValue(".store.example")}}}).get(),
        VSURLBagContext::contextWithBagType(0).get());
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(uint64_t(1) << 40));
    struct Case {
        const char* url;
        Values download;
        Values asset;
        bool token;
    };
    // The token needs three things together: a download from the store, an asset that isn't
    // external and a trusted host. The first case has them all, and each of the others lacks one.
    const Case cases[] = {
        {"https://dl.store.example/a.epub", {{"is_from_store", 1}, {"store_account_id", 77}, {"store_download_key", "K"}}, {}, true},
        {"https://mirror.example/a.epub", {{"is_from_store", 1}, {"store_account_id", 77}, {"store_download_key", "K"}}, {}, false},
        {"https://dl.store.example/b.epub", {{"is_from_store", 1}, {"store_account_id", 77}}, {{"is_external", 1}}, false},
        {"https://dl.store.example/c.epub", {{"store_account_id", 77}}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Values values = c.asset;
        values.set("url", std::string(c.url));
        values.set("bytes_total", 10);
        int64_t id = addDownload(VSDownloadKindEBook, c.download, {media(values)});
        Ref<PrepareDownloadResponse> r = prepareOne(id);
        ASSERT_TRUE(r && r->URLRequest());
        // A request without the header reads as an empty string, so one comparison covers both
        // outcomes.
        EXPECT_EQ(r->URLRequest()->valueForHTTPHeaderField(VSHTTPHeaderXToken).value_or(""), c.token ? "s3cret" : "");
        if (c.download.contains("store_download_key")) {
            EXPECT_EQ(r->URLRequest()->valueForHTTPHeaderField("Cookie").value_or(""), "downloadKey=K");
        }
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) { return t->finishDownloadWithID_finalPhase(id, std::string(VSDownloadPhaseFinished)); });
    }
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(std::nullopt));
}

TEST_F(PrepareDownloadOperationTest, TheResponsesTaskRunsInItsSessionWithItsConsumer) {
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(uint64_t(1) << 40));
    // Three entries but one digest: the second is no hexadecimal string and the third no string at
    // all, so the consumer is expected to hold just the first.
    Values hashes{{"url", "https://dl.example/a.epub"}, {"bytes_total", 10}, {"bytes_to_hash", 4},
                  {"hash_array", plist(OBValue(OBArray{OBValue("00112233445566778899aabbccddeeff"), OBValue("../etc"), OBValue(7)}))}};
    int64_t book = addDownload(VSDownloadKindEBook, {{"loading_priority", 0.8}}, {media(hashes)});
    // The streamed counterpart: a 40-digit digest with hash_type 1, which has to reach the
    // extractor as SHA-1, along with the chunk size of 4 and the one-entry list of hashes.
    Values streamed{{"url", "https://dl.example/s.epub"}, {"bytes_total", 10}, {"is_zip_streamable", 1}, {"bytes_to_hash", 4}, {"hash_type", 1},
                    {"hash_array", plist(OBValue(OBArray{OBValue("00112233445566778899aabbccddeeff00112233")}))}};
    int64_t streaming = addDownload(VSDownloadKindEBook, {{"is_from_store", 1}}, {media(streamed)});
    int64_t track = addDownload(VSDownloadKindMusic, {{"client_id", "com.orivane.Pocketmart"}}, {media({{"url", "https://dl.example/t.m4a"}, {"bytes_total", 10}})});
    auto responses = prepareAll();
    auto* consumer = dynamic_cast<FilesystemDownloadDataConsumer*>(responses[book]->dataConsumer());
    ASSERT_TRUE(consumer);
    EXPECT_EQ(consumer->MD5Hashes(), (std::vector<std::string>{"00112233445566778899aabbccddeeff"})) << "only digests are kept";
    EXPECT_EQ(consumer->numberOfBytesToHash(), 4);

    auto* unzip = dynamic_cast<FlowpackDownloadDataConsumer*>(responses[streaming]->dataConsumer());
    ASSERT_TRUE(unzip);
    EXPECT_EQ(unzip->options()[FPExtractorOptionsHashType].string(), FPExtractorHashTypeSHA1);
    EXPECT_EQ(unzip->options()[FPExtractorOptionsHashedChunkSize].longLongValue(), 4);
    EXPECT_EQ(unzip->options()[FPExtractorOptionsHashesArray].array().size(), 1u);

    Ref<OBURLSession> session = OBURLSession::sessionWithConfiguration(responses[book]->sessionConfiguration());
    Ref<OBURLSessionTask> task = responses[book]->sessionTaskWithSession(session.get());
    ASSERT_TRUE(task);
    // Compares addresses, not contents: the task must carry the very consumer that the response
    // holds, as the received bytes are to go to that object.
    EXPECT_EQ(OBURLSessionTask_MelodexStoreDataConsumer(task.get()).get(), consumer);
    EXPECT_FLOAT_EQ(task->priority(), 0.3f) << "priority 0";
    EXPECT_DOUBLE_EQ(task->loadingPriority(), 0.8) << "the download's loading priority";
    // The task is never resumed. Cancelling the session ends it here, so nothing is fetched from
    // the example address.
    session->invalidateAndCancel();

    PrepareDownloadResponse* av = responses[track].get();
    ASSERT_TRUE(av->MediaAssetDownloadSessionOptions());
    EXPECT_EQ((*av->MediaAssetDownloadSessionOptions())["AVAssetDownloadTaskClientBundleIdentifierKey"].string(), "com.orivane.Pocketmart");
    // An audio-visual session ends in av where the others end in default, so it never shares an
    // identifier with a plain transfer session.
    EXPECT_EQ(av->URLSessionIdentifier(), "com.orivane.vendord." + av->clientIdentifier().value_or("") + ".av");
    Ref<OBURLSession> avSession = OBURLSession::sessionWithConfiguration(av->sessionConfiguration());
    EXPECT_TRUE(av->sessionConfiguration()->isAVAssetSession());
    auto assetTask = obCast<OBURLSessionAssetDownloadTask>(av->sessionTaskWithSession(avSession.get()));
    ASSERT_TRUE(assetTask);
    // The asset task writes to its destination without a consumer, so the path must be the one the
    // response announces.
    EXPECT_EQ(assetTask->destinationURL()->path(), av->destinationPath());
    avSession->invalidateAndCancel();
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(std::nullopt));
}

// The size request against the store fixture's files, and one the server never answers: it ends after the
// request's 30 seconds of the dispatch clock, and the download is prepared without a size.
TEST_F(PrepareDownloadOperationTest, TheStoreFixturesFilesAreSizedAndASizeRequestThatHangsEndsAfter30Seconds) {
    const std::string bin = std::string(VYN_BINARY_DIR) + "/bin/";
    std::string book = root.path() + "/book.epub", song = root.path() + "/song.m4a", empty = root.path() + "/empty.m4a";
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the fixture process starts serving them.
    std::ofstream(book) << std::string(4321, 'b');
    std::ofstream(song) << std::string(5000, 'm');
    std::ofstream(empty) << "";
    OBTestProcess store({bin + "store-fixture", "--file", "book.epub=" + book, "--file", "song.m4a=" + song, "--file", "empty.m4a=" + empty});
    // The fixture prints its address as its first line. Reading it also waits until the server is
    // up; the port is what follows the last colon, and the base address what follows the prefix.
    std::string line = store.readLine();
    ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
    int port = std::atoi(line.c_str() + line.rfind(':') + 1);
    std::string base = line.substr(std::string("store-fixture: ").size());
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(uint64_t(1) << 40));
    struct Case {
        const char* file;
        std::string_view kind;
        int64_t size;
    } cases[] = {{"book.epub", VSDownloadKindEBook, 4321}, {"song.m4a", VSDownloadKindMusic, 5000}, {"empty.m4a", VSDownloadKindMusic, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        int64_t id = addDownload(c.kind, {}, {media({{"url", base + "/files/" + c.file}})});
        Ref<PrepareDownloadResponse> r = prepareOne(id);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->result(), PrepareDownloadResultPrepared);
        EXPECT_EQ(r->mediaAssetSize(), c.size) << "HEAD for a book, a ranged GET (206, or 416 for an empty file) for media";
        // Finishing the row also keeps later rounds from sizing it again. The wait for the hanging
        // request counts on that: it expects two requests for book.epub in total.
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) { return t->finishDownloadWithID_finalPhase(id, std::string(VSDownloadPhaseFinished)); });
    }

    // From here on the fixture holds back its answer for book.epub. The fault is set after the
    // loop, since the first case needs that file answered.
    auto fault = httplib::Client("127.0.0.1", port).Post("/_fixture/fault", R"({"path": "/files/book.epub", "delay": 300})", "application/json");
    ASSERT_TRUE(fault && fault->status == 200);
    OBManualClockScope clock;
    // The clock now moves only when advance is called, so the request can't time out before the
    // test wants it to.
    OBClock::shared().setAdvancesWhenIdle(false);
    int64_t id = addDownload(VSDownloadKindEBook, {}, {media({{"url", base + "/files/book.epub"}})});
    Ref<PrepareDownloadOperation> operation;
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        // Selects the new row by its id, so this one operation is made and no other.
        auto query = DownloadEntity::queryWithDatabase_predicate(session->database(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("pid", id), {});
        PrepareDownloadOperation::enumerateOperationsWithDownloadQuery_session_usingBlock(query.get(), session,
                                                                                          [&](PrepareDownloadOperation* made, bool*) { operation = made; });
    });
    ASSERT_TRUE(operation);
    Ref<PrepareDownloadResponse> answer;
    // The operation runs on the queue's thread and stores its answer there while this thread
    // waits, hence the lock around both accesses.
    std::mutex lock;
    operation->setOutputBlock([&](PrepareDownloadOperation*, PrepareDownloadResponse* response) {
        std::lock_guard guard(lock);
        answer = response;
    });
    Ref<VIOperationQueue> queue = VIOperationQueue::make("prepare");
    // Queued and not started here, because the operation blocks in its size request and this
    // thread has to stay free to advance the clock.
    queue->addOperation(operation.get());
    // The request reached the server, which holds it.
    auto asked = [port] {
        auto r = httplib::Client("127.0.0.1", port).Get("/_fixture/requests");
        // If the fixture can't be reached, the list is empty and the count 0, so the condition is
        // simply tried again on the next turn.
        OBValue requests = r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
        size_t count = 0;
        for (size_t i = 0; i < requests.count(); ++i) count += requests[i]["path"].stringValue() == "/files/book.epub";
        return count == 2;  // the earlier case's, and this one
    };
    // The clock may not move before the request is under way, or part of the 29 seconds would pass
    // before its timeout started to count.
    ASSERT_TRUE(OBTestPump::runUntil(asked));
    OBClock::shared().advance(29);
    EXPECT_FALSE(OBTestPump::runUntil([&] { return operation->isFinished(); }, 0.5)) << "not before its 30 seconds";
    // 29 + 1.5 makes 30.5 seconds, just past the limit, while the 29 alone had to leave the
    // operation waiting.
    OBClock::shared().advance(1.5);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
    std::lock_guard guard(lock);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result(), PrepareDownloadResultPrepared);
    EXPECT_EQ(answer->mediaAssetSize(), 0) << "no size: prepared without one";
    OBClock::shared().setAdvancesWhenIdle(true);
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(std::nullopt));
}

TEST_F(PrepareDownloadOperationTest, HashArraysThatAreNoListOfHexadecimalDigestsGiveNoChunkChecks) {
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(uint64_t(1) << 40));
    const std::string good = "00112233445566778899aabbccddeeff";
    // Bad input must cost the chunk checks and not the download. The strings without a digest fail
    // in different ways: empty, not hexadecimal, and 129 hexadecimal digits, which is too long.
    // The last case keeps 2 of 3, since equal digests are not merged: each stands for a chunk by
    // its position.
    struct Case {
        const char* name;
        OBValue hashArray;
        int64_t bytesToHash;
        size_t kept;
    } cases[] = {
        {"bytes that are no property list", OBValue(OBData::fromString("\x01\x02not a plist")), 100, 0},
        {"a dictionary", OBValue(plist(OBValue(OBDictionary{{"a", good}}))), 100, 0},
        {"no digest among them", OBValue(plist(OBValue(OBArray{OBValue(""), OBValue("zz"), OBValue(std::string(129, 'a')), OBValue(OBArray{})}))), 100, 0},
        {"good digests without a chunk size", OBValue(plist(OBValue(OBArray{OBValue(good), OBValue(good)}))), 0, 0},
        {"good digests", OBValue(plist(OBValue(OBArray{OBValue(good), OBValue("/../x"), OBValue(good)}))), 100, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t id = addDownload(VSDownloadKindEBook, {}, {media({{"url", "https://dl.example/a.epub"}, {"bytes_total", 200}, {"is_zip_streamable", 0},
                                                                  {"hash_array", c.hashArray}, {"bytes_to_hash", c.bytesToHash}})});
        Ref<PrepareDownloadResponse> r = prepareOne(id);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->result(), PrepareDownloadResultPrepared) << "the download goes on, unchecked";
        auto consumer = obCast<FilesystemDownloadDataConsumer>(Ref<OBObject>(r->dataConsumer()));
        ASSERT_TRUE(consumer);
        EXPECT_EQ(consumer->MD5Hashes().size(), c.kept);
        // Digests and chunk size go together. Two digests kept with 100 give 100; a list that
        // loses its entries gives 0 although the row asked for 100; a row that gave 0 keeps its 0.
        EXPECT_EQ(consumer->numberOfBytesToHash(), c.kept ? 100 : c.bytesToHash < 1 ? c.bytesToHash : 0);
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) { return t->finishDownloadWithID_finalPhase(id, std::string(VSDownloadPhaseFinished)); });
    }
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(std::nullopt));
}

TEST_F(PrepareDownloadOperationTest, HostileHeadersAndMethodsFromARowAreLeftOutAndTheRestGoOut) {
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(uint64_t(1) << 40));
    // The bounds are tested at their edges: a value of 8192 characters is kept and one of 8193
    // dropped, and a name of 257 is dropped. The number 5 goes too, as it is no string. For the
    // method, a text with a line break, a number and no value at all each end up as GET.
    struct Case {
        const char* name;
        OBValue headers;
        OBValue method;
        std::string wantedMethod;
        std::vector<std::string> kept, dropped;
    } cases[] = {
        {"plain ones", OBValue(plist(OBValue(OBDictionary{{"X-One", "1"}, {"X-Two", "two"}}))), OBValue("POST"), "POST", {"X-One", "X-Two"}, {}},
        {"names that are no token",
         OBValue(plist(OBValue(OBDictionary{{"X Space", "1"}, {"X:Colon", "1"}, {std::string(257, 'N'), "1"}, {"X-\x01", "1"}, {"X-Fine", "1"}}))),
         OBValue("GET\r\nX-Injected: 1"), "GET", {"X-Fine"}, {"X Space", "X:Colon", std::string(257, 'N')}},
        {"values that would split or are too long",
         OBValue(plist(OBValue(OBDictionary{{"X-Split", "a\nB: c"}, {"X-Long", std::string(8193, 'v')}, {"X-Number", 5}, {"X-Edge", std::string(8192, 'v')}}))),
         OBValue("get"), "GET", {"X-Edge"}, {"X-Split", "X-Long", "X-Number"}},
        {"no dictionary at all", OBValue(plist(OBValue(OBArray{OBValue("X-A"), OBValue("1")}))), OBValue(7), "GET", {}, {"X-A"}},
        {"bytes that are no property list", OBValue(OBData::fromString("garbage")), OBValue(), "GET", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Values asset{{"url", "https://dl.example/a.epub"}, {"bytes_total", 10}, {"http_headers", c.headers}};
        // A null method leaves the column out of the row, which is a different case from a value
        // that can't be used.
        if (!c.method.isNull()) asset.set("http_method", c.method);
        int64_t id = addDownload(VSDownloadKindEBook, {}, {media(asset)});
        Ref<PrepareDownloadResponse> r = prepareOne(id);
        ASSERT_TRUE(r && r->URLRequest());
        EXPECT_EQ(r->result(), PrepareDownloadResultPrepared) << "the download goes on without them";
        EXPECT_EQ(r->URLRequest()->HTTPMethod(), c.wantedMethod);
        for (const auto& name : c.kept) EXPECT_TRUE(r->URLRequest()->valueForHTTPHeaderField(name)) << name;
        // The name is cut to 20 characters in the failure message, because one of them is 257
        // long.
        for (const auto& name : c.dropped) EXPECT_FALSE(r->URLRequest()->valueForHTTPHeaderField(name)) << name.substr(0, 20);
        // Checked in each case, since the text after the line break in the second case's method
        // must not turn into a header of its own.
        EXPECT_FALSE(r->URLRequest()->valueForHTTPHeaderField("X-Injected"));
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) { return t->finishDownloadWithID_finalPhase(id, std::string(VSDownloadPhaseFinished)); });
    }
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(std::nullopt));
}
