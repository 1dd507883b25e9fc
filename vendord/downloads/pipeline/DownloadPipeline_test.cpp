/*
 * Runs the download pipeline inside the test process against a real HTTP server and checks the
 * result in the database, on disk and in the server's request log. A typical test scripts a fault
 * on the server, adds a download through the database and pumps the dispatch queues until the row
 * reaches a phase. The pipeline's own state is read in blocks run synchronously on the database's
 * queue. The finish tests swap in steps, handler sessions and recoveries whose answers they
 * choose. Those hooks are static and outlive a test, so the teardowns reset them.
 */
#include "vendord/downloads/pipeline/DownloadPipeline.h"
#include "vendord/downloads/pipeline/ExpiredDownloadRecoveryOperation.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBClock.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLSessionTask.h"
#include "platform/system/PSFreeSpace.h"
#include "platform/system/PSInstallTransactionLog.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUserAlert.h"
#include "platform/testing/OBTestProcess.h"
#include "vendord/downloads/database/ApplicationHandle.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/database/ExternalDownloadState.h"
#include "vendord/downloads/database/PersistentDownloadManagerEntity.h"
#include "vendord/downloads/database/PersistentDownloadManagerKindEntity.h"
#include "vendord/downloads/install/DownloadAsset.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/FinishDownloadOperation.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"
#include "vendord/downloads/install/FinishDownloadStepOperation.h"
#include "vendord/downloads/pipeline/PipelineDownloadTaskState.h"
#include "vendord/downloads/pipeline/PrepareDownloadOperation.h"
#include "vendord/downloads/pipeline/DownloadPipelineTestSupport.h"
#include "vendord/downloads/pipeline/DownloadTransferErrors.h"
#include "vendord/frame/DaemonServiceSeams.h"

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace fs = std::filesystem;

// The media library's registration (vendord/medialibrary).
void obRegisterLibrary_vendord_medialibrary(OBRegistry&);

namespace {

// Printable, so a fault's JSON body can carry the whole file.
std::string pattern(size_t length) {
    std::string bytes(length, 'a');
    // The letter depends on the position, so bytes written at a wrong offset make the comparison
    // with the source fail. Position 0 gives 'a'; position 1 gives 2654435761 >> 11 = 1296111,
    // which leaves 11 modulo 26, so 'l'.
    for (size_t i = 0; i < length; ++i) bytes[i] = char('a' + (i * 2654435761u >> 11) % 26);
    return bytes;
}

OBData plist(const OBValue& value) {
    // The result is dereferenced without a check, so the value must be one that a property list
    // can hold, such as the list of digest strings made below.
    return *OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListBinaryFormat_v1_0, 0, nullptr);
}

// Gives one MD5 in hexadecimal for each chunk, in file order; the last chunk may be shorter
// because substr stops at the end. The 3,000,000 byte file in chunks of 65,536 gives 46 digests,
// the last over 50,880 bytes. Empty input gives an empty list, and the chunk size must be above
// zero or the loop would not advance.
OBArray digests(std::string_view bytes, size_t chunk) {
    OBArray list;
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        std::string_view piece = bytes.substr(at, chunk);
        list.push_back(OBDigest::digest(OBDigest::Algorithm::MD5, piece.data(), piece.size()).hexadecimalString());
    }
    return list;
}

// Sets up the pipeline with real transfers from a server that the fixture owns. Tests add
// downloads with addBook or build their own, then wait by pumping; a plain sleep would not run the
// queues' work.
class DownloadPipelineTest : public DownloadsTestFixture {
protected:
    // The length covered by one entry of the hash list. Tests also use it as a measure of bytes on
    // disk, such as the two chunks, 131,072 bytes, that the status cases start from.
    static constexpr size_t kChunk = 65536;

    void SetUp() override {
        DownloadsTestFixture::SetUp();
        // A finished song goes into the media library, whose folder comes after this one: registered by hand.
        static bool registered = [] {
            // The static initialiser runs once in the process, however many tests use the fixture,
            // so the library is registered a single time.
            obRegisterLibrary_vendord_medialibrary(OBRegistry::shared());
            return true;
        }();
        (void)registered;
        // Without a recovery of their own, refused transfers take the failure path.
        DownloadPipeline::setExpiredDownloadRecoveryOperationFactory(nullptr);
        // A shelf that follows these kinds keeps their ended rows, which the tests read.
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            // The manager's row is made first because each kind row below refers to it by its
            // persistent id.
            auto manager = PersistentDownloadManagerEntity::initWithPropertyValues_inDatabase(
                OBDictionary{{"client_id", "com.example.shelf"}, {"filters_external_downloads", false}}, t->database());
            for (std::string_view kind : {VSDownloadKindEBook, VSDownloadKindMusic, VSDownloadKindSoftwareApplication})
                PersistentDownloadManagerKindEntity::initWithPropertyValues_inDatabase(
                    OBDictionary{{"manager_id", manager->persistentID()}, {"download_kind", std::string(kind)}}, t->database());
            return true;
        });
        PSNotifyCenter::setUsesInProcessHub(true);
        // Reports 2^40 bytes free, so the room on the machine that runs the tests does not decide
        // whether a transfer may go on.
        ASSERT_TRUE(PSFreeSpace::setOverrideBytes(uint64_t(1) << 40));
        DownloadPipeline::setTransfersEnabled(true);
        _file = pattern(3000000);
        std::string path = root.path() + "/book.bin";
        std::ofstream(path, std::ios::binary) << _file;
        std::string song = root.path() + "/song.bin";
        std::ofstream(song, std::ios::binary) << _file.substr(0, 400000);
        // One server offers two files: the whole 3,000,000 byte pattern as book.bin, and its first
        // 400,000 bytes as song.bin for the tests that need many or short transfers.
        _store = std::make_unique<OBTestProcess>(
            std::vector<std::string>{std::string(VYN_BINARY_DIR) + "/bin/store-fixture", "--file", "book.bin=" + path, "--file", "song.bin=" + song});
        std::string line = _store->readLine();
        // A start-up line of another form stops the set-up here, before a port or base address is
        // cut out of it.
        ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
        _port = std::atoi(line.c_str() + line.rfind(':') + 1);
        _base = line.substr(std::string("store-fixture: ").size());
    }
    void TearDown() override {
        // SetUp took the recovery factory away; this puts the daemon's own recovery back for
        // whatever runs next in the process.
        ExpiredDownloadRecoveryOperation::installInDownloadPipeline();
        DownloadPipeline::setTransfersEnabled(false);
        // The database, its pipeline and their sessions go before the fixture's server.
        database = nullptr;
        // Runs what is still queued after the database is released, so that this work ends while
        // the server and the free space override are still in place.
        OBTestPump::drain();
        _store.reset();
        ASSERT_TRUE(PSFreeSpace::setOverrideBytes(std::nullopt));
    }

    void fault(const std::string& json) { ASSERT_TRUE(DownloadPipelineTestSetFault(_port, json)) << json; }
    std::vector<std::string> rangesAsked() { return DownloadPipelineTestRangesRequested(_port, "/files/book.bin"); }

    // A book download of the fixture's file to a path of the test's choosing, checked in 64 KiB chunks.
    int64_t addBook(const std::string& destination, bool hashed = true, const OBDictionary& extra = {}) {
        // The size is given up front, and the destination is the test's own, so a test can place a
        // partial file there beforehand or watch it grow.
        OBDictionary values{{"asset_type", std::string(VSDownloadAssetTypeMedia)},
                            {"url", _base + "/files/book.bin"},
                            {"local_path", destination},
                            {"is_zip_streamable", 0},
                            {"bytes_total", int64_t(_file.size())}};
        if (hashed) {
            // Chunk size and digest list are set together or not at all; without them the download
            // carries nothing to check its bytes against.
            values.set("bytes_to_hash", int64_t(kChunk));
            values.set("hash_array", plist(OBValue(digests(_file, kChunk))));
        }
        // Applied last, so an entry in extra replaces a default with the same key as well as
        // adding new ones.
        for (const auto& [key, value] : extra) values.set(key, value);
        Ref<DownloadAsset> asset = DownloadAsset::make();
        asset->setPropertyValues(std::move(values));
        Ref<Download> d = download(VSDownloadKindEBook);
        d->setAssets({asset});
        auto ids = add({d});
        // 0 says that nothing was added; callers that care assert that the id is greater than
        // zero.
        return ids.empty() ? 0 : ids[0];
    }
    std::string phaseOf(int64_t id) { return DownloadPipelineTestPhaseOf(database.get(), id); }
    // Where the finish put the download's file: a book goes into the purchased books' folder.
    std::string installed(int64_t id) { return DownloadPipelineTestInstalledPath(database.get(), id); }
    // Only finished and failed count. A paused or canceled download would keep a wait on this
    // going until its time bound.
    bool ended(int64_t id) {
        std::string phase = phaseOf(id);
        return phase == VSDownloadPhaseFinished || phase == VSDownloadPhaseFailed;
    }
    // Pumps the queues until the row holds exactly this phase. Ending in another phase does not
    // stop the wait early, so a download that fails when it should finish costs the whole bound
    // before the test reports it.
    bool waitForPhase(int64_t id, std::string_view phase, double bound = 30) {
        return OBTestPump::runUntil([&] { return phaseOf(id) == phase; }, bound);
    }
    // Copies the ids inside a block on the database's queue, so the list is taken between two
    // pieces of the pipeline's work and not in the middle of one.
    std::vector<int64_t> working() {
        std::vector<int64_t> ids;
        database->dispatchBlockSync([&] { ids = database->pipeline()->downloadIDsWithTasks(); });
        return ids;
    }
    // The folder "test" below the downloads root need not exist; a test that writes a file there
    // itself creates it first.
    std::string destination(const char* name) { return DownloadsRootDirectoryPath() + "/test/" + name; }

    std::string _file;
    std::unique_ptr<OBTestProcess> _store;
    int _port = 0;
    std::string _base;
};

}  // namespace

TEST_F(DownloadPipelineTest, ATransferEndsWithTheExactBytesAndACutOneResumesByRange) {
    std::string path = destination("whole.bin");
    int64_t id = addBook(path);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(waitForPhase(id, VSDownloadPhaseFinished)) << phaseOf(id);
    EXPECT_EQ(DownloadPipelineTestFileContents(installed(id)), _file);
    EXPECT_FALSE(fs::exists(path)) << "moved into place, not copied";
    EXPECT_EQ(rangesAsked(), std::vector<std::string>{""});
    // Waited for separately, because the row can say finished before the pipeline has let the
    // download go.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return working().empty(); }));

    // The connection drops after a million bytes: the platform sends the request again from what is on disk.
    fault(R"({"path": "/files/book.bin", "cutAfter": 1000000})");
    std::string resumed = destination("resumed.bin");
    int64_t again = addBook(resumed);
    ASSERT_TRUE(waitForPhase(again, VSDownloadPhaseFinished)) << phaseOf(again);
    EXPECT_EQ(DownloadPipelineTestFileContents(installed(again)), _file);
    std::vector<std::string> ranges = rangesAsked();
    // The log is not reset between the two halves: entry 0 is the first download's request, entry
    // 1 the one that is cut, and entry 2 the resumption.
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_EQ(ranges[1], "");
    ASSERT_EQ(ranges[2].rfind("bytes=", 0), 0u) << ranges[2];
    uint64_t from = std::stoull(ranges[2].substr(6));
    EXPECT_GT(from, 0u);
    // The server sent at most 1,000,000 bytes before the cut, so a higher offset would leave a
    // hole that was never received.
    EXPECT_LE(from, 1000000u);
}

// Each case starts with a partial file already on disk, so the first request carries a range and
// the scripted status answers that range. The list of ranges then shows whether the pipeline kept
// the partial file, dropped it or gave up.
TEST_F(DownloadPipelineTest, StatusRulesOfAResumedTransfer) {
    struct Case {
        const char* name;
        std::string fault;
        std::string_view phase;          // where the download ends
        std::vector<std::string> ranges;  // asked, in order ("*" for any range)
    };
    // The fault's body is the entire file, not the part asked for, so the result is right only if
    // the 131,072 bytes already on disk are replaced and not appended to.
    const std::string whole = "{\"path\": \"/files/book.bin\", \"status\": 200, \"body\": \"" + _file + "\"}";
    const std::vector<Case> cases = {
        {"200 to a range starts the file over in the same task", whole, VSDownloadPhaseFinished, {"bytes=131072-"}},
        {"416 truncates and a new task asks for no range", R"({"path": "/files/book.bin", "status": 416})", VSDownloadPhaseFinished,
         {"bytes=131072-", ""}},
        {"408 restarts from what is on disk", R"({"path": "/files/book.bin", "status": 408})", VSDownloadPhaseFinished,
         {"bytes=131072-", "bytes=131072-"}},
        {"403 with no recovery fails the download", R"({"path": "/files/book.bin", "status": 403})", VSDownloadPhaseFailed, {"bytes=131072-"}},
        {"503 fails it too", R"({"path": "/files/book.bin", "status": 503, "headers": {"Retry-After": "120"}})", VSDownloadPhaseFailed,
         {"bytes=131072-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the case with an empty request log; otherwise the ranges of earlier cases would
        // be in the comparison below.
        ASSERT_TRUE(httplib::Client("127.0.0.1", _port).Post("/_fixture/reset", "", "application/json"));
        // The reference's distance from the start of the vector is the case's index, which gives
        // each case a file of its own: "case-0.bin", "case-1.bin" and so on. This works only while
        // the loop variable stays a reference.
        std::string path = destination((std::string("case-") + std::to_string(&c - cases.data()) + ".bin").c_str());
        fs::create_directories(fs::path(path).parent_path());
        // Writes 2 × 65,536 = 131,072 correct bytes before the download is added, which is why
        // each case expects "bytes=131072-" first.
        std::ofstream(path, std::ios::binary) << _file.substr(0, 2 * kChunk);
        fault(c.fault);
        int64_t id = addBook(path);
        ASSERT_TRUE(waitForPhase(id, c.phase)) << phaseOf(id);
        EXPECT_EQ(rangesAsked(), c.ranges);
        if (c.phase == VSDownloadPhaseFinished) {
            EXPECT_EQ(DownloadPipelineTestFileContents(installed(id)), _file);
        } else {
            EXPECT_TRUE(installed(id).empty()) << "nothing was installed";
        }
        // The next case resets the server, so this one must have no work left that could still
        // send a request into the new log.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return working().empty(); }));
    }
}

TEST_F(DownloadPipelineTest, FailingStatusesGiveTheirErrorsWithTheServersRetryInterval) {
    // Builds a response object directly, without a server, since only the mapping from status and
    // headers to an error is checked here.
    auto response = [](int64_t status, OBDictionary headers) {
        return OBHTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(OBURL::URLWithString("http://127.0.0.1/files/a"), status, "HTTP/1.1",
                                                                                  std::move(headers));
    };
    Ref<OBError> forbidden = DownloadPipeline::errorForHTTPResponse(response(403, {}).get());
    EXPECT_EQ(forbidden->domain(), OBURLErrorDomain);
    EXPECT_EQ(forbidden->code(), -1102);
    EXPECT_EQ(forbidden->userInfo()[VSErrorHTTPStatusCodeKey].longLongValue(), 403);
    // A 403 also counts as a failure that a local cache server may have caused, which matters to
    // the retry from the store's own server.
    EXPECT_TRUE(IsLocalCacheFailureError(forbidden.get()));

    Ref<OBError> busy = DownloadPipeline::errorForHTTPResponse(
        response(503, OBDictionary{{"Retry-After", "120"}, {"x-orivane-kqdownloadqueue-token", "tok"}}).get());
    EXPECT_EQ(busy->domain(), VSErrorDomain);
    EXPECT_EQ(busy->code(), 3);
    EXPECT_EQ(busy->userInfo()[VSErrorHTTPStatusCodeKey].longLongValue(), 503);
    EXPECT_EQ(busy->userInfo()[VSDownloadErrorKeyRetryInterval].stringValue(), "120") << "the header's text";
    // The error carries the interval twice: the header's text under one key and the parsed number
    // of seconds under the other.
    EXPECT_EQ(busy->userInfo()[DownloadPipelineErrorKeyRetryAfterSeconds].doubleValue(), 120);
    EXPECT_EQ(busy->userInfo()[VSDownloadErrorKeyKQDownloadQueueToken].stringValue(), "tok") << "header names compare without case";

    // The values are judged against this moment. 08:51:37 is two minutes later and gives 120; a
    // date already past gives 0 instead of a negative wait. Anything above an hour is cut to 3600,
    // even a number too long for an integer. A negative number, a word and an empty header give no
    // interval at all, which is different from 0.
    const double now = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT
    struct Case {
        const char* value;
        std::optional<double> seconds;
    } cases[] = {{"120", 120},
                 {"0", 0},
                 {"99999999999999999999999", 3600},
                 {"7200", 3600},
                 {"Sun, 06 Nov 1994 08:51:37 GMT", 120},
                 {"Sun, 06 Nov 1994 08:00:00 GMT", 0},
                 {"Tue, 01 Jan 2030 00:00:00 GMT", 3600},
                 {"-5", std::nullopt},
                 {"soon", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(DownloadPipeline::retryAfterSeconds(c.value, now), c.seconds) << c.value;
}

TEST_F(DownloadPipelineTest, AStopCancelsTheTransferAndAPauseKeepsWhatIsOnDisk) {
    // At 200,000 bytes per second a whole transfer takes about 15 seconds, so both are still
    // running when they are stopped.
    fault(R"({"path": "/files/book.bin", "bytesPerSecond": 200000, "count": 2})");
    std::string paused = destination("paused.bin"), stopped = destination("stopped.bin");
    int64_t first = addBook(paused), second = addBook(stopped);
    // Waits until more than one chunk is on disk, so that the later check for kept bytes does not
    // depend on how soon the pause arrives.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return working().size() == 2 && fs::exists(paused) && fs::file_size(paused) > kChunk; }));
    DownloadIDOrderedSet one, two;
    one.add(first);
    two.add(second);
    database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) { return t->pauseDownloadsWithIdentifiers(one); });
    // The second download is ended by giving it a final phase, not by pausing it; the pipeline has
    // to cancel its transfer because of that change.
    database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) { return t->finishDownloadWithID_finalPhase(second, VSDownloadPhaseCanceled); });
    EXPECT_TRUE(OBTestPump::runUntil([&] { return working().empty(); }));
    EXPECT_EQ(phaseOf(first), VSDownloadPhasePaused) << "a stop writes no failure";
    // The partial file of a canceled download may already be deleted, so a missing file counts as
    // zero bytes.
    EXPECT_LT(fs::exists(stopped) ? fs::file_size(stopped) : 0, _file.size()) << "the cancelled transfer went no further";
    // Measured once no download has work left, so the size and the contents read below belong to
    // the same state of the file.
    uint64_t kept = fs::file_size(paused);
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, _file.size());
    // Compares the partial file with the first bytes of the source of the same length, so a gap or
    // a repeated stretch would be found.
    EXPECT_EQ(_file.compare(0, kept, DownloadPipelineTestFileContents(paused)), 0) << "only the file's own bytes, in order";
}

// However many downloads a walk selects, a page of them waits for preparation at a time; the rest follow as those
// are prepared (here each fails at once: its address is not the web's).
TEST_F(DownloadPipelineTest, APreparationWalkQueuesAPageOfDownloadsAtATime) {
    const size_t page = PrepareDownloadOperation::DownloadPageSize;
    std::vector<Ref<Download>> many;
    // Two pages and one more need three rounds, so a walk that refilled its queue only once would
    // leave at least one download waiting for good.
    for (size_t i = 0; i < 2 * page + 1; ++i) {
        Ref<DownloadAsset> asset = DownloadAsset::make();
        asset->setPropertyValues(OBDictionary{{"asset_type", std::string(VSDownloadAssetTypeMedia)}, {"url", "ftp://dl.example/b.bin"}});
        Ref<Download> d = download(VSDownloadKindEBook);
        d->setAssets({asset});
        many.push_back(d);
    }
    std::vector<int64_t> ids;
    size_t waiting = 0;
    // In one turn of the database's queue: no preparation's end is taken meanwhile.
    database->dispatchBlockSync([&] {
        ids = add(many);
        // Counted in the same block as the add. Outside it some preparations could already have
        // ended and been replaced, and the number would depend on timing.
        waiting = database->pipeline()->preparationDownloadIDs().size();
    });
    ASSERT_EQ(ids.size(), many.size());
    EXPECT_EQ(waiting, page);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return phaseOf(ids.back()) == VSDownloadPhaseFailed; }, 60)) << phaseOf(ids.back());
    // The wait above watches the last download only; this checks that none of those before it was
    // skipped.
    EXPECT_TRUE(std::all_of(ids.begin(), ids.end(), [&](int64_t id) { return phaseOf(id) == VSDownloadPhaseFailed; }));
}

// A transfer the disk has no room for stops short of filling it, keeps what it wrote and fails as the space
// error, which clients see; once there is room again (the device's free space set anew) it goes on from what is
// on disk, by range, and installs.
TEST_F(DownloadPipelineTest, ATransferWithoutRoomFailsAsTheSpaceErrorAndGoesOnOnceThereIsRoom) {
    fault(R"({"path": "/files/book.bin", "bytesPerSecond": 1000000, "count": 1})");
    std::string path = destination("full.bin");
    int64_t id = addBook(path);
    // The space runs out only after two chunks are on disk, so this is a failure in the middle of
    // a transfer and not a refusal to start one.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fs::exists(path) && fs::file_size(path) > 2 * kChunk; }));
    // Free space exactly equal to the reserve leaves nothing that the transfer may use, though the
    // device is not reported as full.
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(DownloadPipeline::kDiskSpaceReserve));
    ASSERT_TRUE(waitForPhase(id, VSDownloadPhaseFailed)) << phaseOf(id);
    Ref<OBError> error = DownloadPipelineTestStoredError(database.get(), id);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), VSErrorDomain);
    EXPECT_EQ(error->code(), 103);
    uint64_t kept = fs::file_size(path);
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, _file.size());
    // Besides failing, the download is remembered as waiting for space; that entry is what the
    // later check expects to be gone.
    database->dispatchBlockSync([&] { EXPECT_TRUE(database->pipeline()->downloadIDsWaitingForSpace().contains(id)); });

    // The download is neither added nor resumed by the test. This change of the free space is all
    // that sets it going again.
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(uint64_t(1) << 40));
    // A download that failed once is no longer kept for the shelf when it finishes: the installed book tells.
    auto installedBook = [&] {
        // The folder may not exist until the first book is installed; with the error code that
        // gives an empty walk instead of an exception.
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases"), ignored))
            if (entry.is_regular_file() && DownloadPipelineTestFileContents(entry.path().string()) == _file) return true;
        return false;
    };
    ASSERT_TRUE(OBTestPump::runUntil(installedBook, 30)) << phaseOf(id);
    // The phase need only differ from failed, as the row may no longer be there to say finished.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return phaseOf(id) != VSDownloadPhaseFailed && working().empty(); }));
    std::vector<std::string> ranges = rangesAsked();
    // Two requests in all: the one that ran out of room and the one that carried on. A third would
    // mean a retry while there was still no space.
    ASSERT_EQ(ranges.size(), 2u);
    ASSERT_EQ(ranges[1].rfind("bytes=", 0), 0u) << ranges[1];
    EXPECT_GT(std::stoull(ranges[1].substr(6)), 0u) << "it went on from what was on disk";
    database->dispatchBlockSync([&] { EXPECT_TRUE(database->pipeline()->downloadIDsWaitingForSpace().empty()); });
}

TEST_F(DownloadPipelineTest, AddingWhatIsAlreadyInThePipelineOnlyReloadsAndReconnectingPreparesTheRunnable) {
    fault(R"({"path": "/files/book.bin", "bytesPerSecond": 1000000})");
    std::string path = destination("once.bin");
    int64_t id = addBook(path);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return working().size() == 1; }));
    DownloadIDOrderedSet ids;
    ids.add(id);
    // Both calls and the check run in one block on the database's queue, so a preparation wrongly
    // queued by either could not end before it is looked for.
    database->dispatchBlockSync([&] {
        database->pipeline()->addDownloadsWithIdentifiers(ids);
        database->pipeline()->reconnectWithURLSessionTasks();
        EXPECT_TRUE(database->pipeline()->preparationDownloadIDs().empty()) << "a download with a task is not prepared again";
    });
    ASSERT_TRUE(waitForPhase(id, VSDownloadPhaseFinished));
    // A single request for the file shows that neither call started a second transfer beside the
    // running one.
    EXPECT_EQ(rangesAsked().size(), 1u);
    EXPECT_EQ(DownloadPipelineTestFileContents(installed(id)), _file);
    database->dispatchBlockSync([&] { EXPECT_EQ(database->pipeline()->URLSessionCount(), 1u); });
}

TEST_F(DownloadPipelineTest, AChallengeWithoutAHandlerAsksOnceForAPasswordAndADismissalCancels) {
    // The dialog is answered in the first round and dismissed in the second. The server is reset
    // in between, so the credentials sent in the first round cannot be found in the second round's
    // log.
    for (bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "dismissed");
        ASSERT_TRUE(httplib::Client("127.0.0.1", _port).Post("/_fixture/reset", "", "application/json"));
        fault(R"({"path": "/files/book.bin", "status": 401, "headers": {"WWW-Authenticate": "Basic realm=\"Books\""}})");
        std::string path = destination(answered ? "asked.bin" : "dismissed.bin");
        int64_t id = addBook(path);
        // The alert comes from the pipeline's own work on its queues, so it has to be pumped for
        // before it can be read.
        ASSERT_TRUE(OBTestPump::runUntil([] { return PSUserAlert::pendingAlerts().size() == 1; }));
        auto alert = PSUserAlert::pendingAlerts()[0];
        // The realm in the server's challenge has to appear in the message, so the user can tell
        // what the password is for.
        EXPECT_NE(alert.dictionary[PSUserAlertMessageKey].stringValue().find("Books"), std::string::npos);
        // The alternate response submits the password and the cancel response withholds it; the
        // same text is passed both times, so the response alone decides.
        ASSERT_TRUE(PSUserAlert::respondToAlert(alert.identifier, answered ? PSUserAlertResponseAlternate : PSUserAlertResponseCancel, {"s3cret"}));
        ASSERT_TRUE(waitForPhase(id, answered ? VSDownloadPhaseFinished : VSDownloadPhaseFailed)) << phaseOf(id);
        EXPECT_TRUE(PSUserAlert::pendingAlerts().empty()) << "one dialog";
        // The raw log is read here instead of the helper's ranges, because the check is about the
        // Authorization header.
        auto r = httplib::Client("127.0.0.1", _port).Get("/_fixture/requests");
        std::string log = r ? r->body : "";
        // ":s3cret" in Base64: no user name, the password only.
        EXPECT_EQ(log.find("Basic OnMzY3JldA==") != std::string::npos, answered) << log;
        if (answered) {
            EXPECT_EQ(DownloadPipelineTestFileContents(installed(id)), _file);
        }
        EXPECT_TRUE(OBTestPump::runUntil([&] { return working().empty(); }));
    }
}

TEST_F(DownloadPipelineTest, ProgressReachesTheExternalStateAtMostTwiceASecond) {
    fault(R"({"path": "/files/book.bin", "bytesPerSecond": 1500000})");
    std::string path = destination("progress.bin");
    int64_t id = addBook(path, false);
    std::vector<int64_t> seen;
    // Run on each turn of the pump. It stores a value only when it differs from the one before, so
    // the length of the list is the number of publications seen, not the number of samples.
    auto sample = [&] {
        int64_t bytes = -1;
        database->dispatchBlockSync([&] {
            bytes = database->externalState()->externalValuesForDownloadID(id)[VSDownloadExternalPropertyBytesDownloaded].longLongValue();
        });
        if (seen.empty() || seen.back() != bytes) seen.push_back(bytes);
        return phaseOf(id) == VSDownloadPhaseFinished;
    };
    double start = OBClock::shared().now();
    ASSERT_TRUE(OBTestPump::runUntil(sample, 30));
    double seconds = OBClock::shared().now() - start;
    EXPECT_GE(seen.size(), 3u) << "progress moved while the bytes came";
    // At 1,500,000 bytes per second the 3,000,000 bytes take about 2 seconds, which allows 2 × 2 +
    // 3 = 7 different values. The extra 3 leave room for the values at the start and the end.
    EXPECT_LE(double(seen.size()), seconds * 2 + 3) << "at most one publication each half second";
    // The row can reach finished before the last byte count is published, so the full size is
    // waited for separately.
    EXPECT_TRUE(OBTestPump::runUntil([&] {
        int64_t bytes = 0;
        database->dispatchBlockSync([&] {
            bytes = database->externalState()->externalValuesForDownloadID(id)[VSDownloadExternalPropertyBytesDownloaded].longLongValue();
        });
        return bytes == int64_t(_file.size());
    })) << "the transfer's end is published too";
}

TEST_F(DownloadPipelineTest, PrioritisingRaisesOneTransferAndLowersTheOthers) {
    // At 300,000 bytes per second each transfer needs about 10 seconds, so both still have a task
    // when the priorities are read.
    fault(R"({"path": "/files/book.bin", "bytesPerSecond": 300000, "count": 2})");
    int64_t first = addBook(destination("first.bin")), second = addBook(destination("second.bin"));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return working().size() == 2; }));
    database->dispatchBlockSync([&] {
        DownloadPipeline* pipeline = database->pipeline();
        pipeline->prioritizeDownloadWithIdentifier(second);
        EXPECT_EQ(pipeline->taskPriorityForDownloadID(second), OBURLSessionTaskPriorityHigh);
        // Raising one download also puts the others at the default priority, so that two are not
        // high at the same time.
        EXPECT_EQ(pipeline->taskPriorityForDownloadID(first), OBURLSessionTaskPriorityDefault);
        EXPECT_TRUE(pipeline->preparationDownloadIDs().empty()) << "a download with a task is not added again";
    });
    DownloadIDOrderedSet both;
    both.add(first);
    both.add(second);
    // Pausing both ends the slow transfers at once, so the test need not wait for them to
    // complete.
    database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) { return t->pauseDownloadsWithIdentifiers(both); });
    EXPECT_TRUE(OBTestPump::runUntil([&] { return working().empty(); }));
}

TEST_F(DownloadPipelineTest, MusicHoldsItsQueueSlotsSoAtMostThreeTransferAtOnce) {
    // Each song takes about half a second, long enough for transfers to overlap and for the
    // sampling below to catch them together.
    fault(R"({"path": "/files/song.bin", "bytesPerSecond": 800000, "count": 10})");
    std::vector<int64_t> ids;
    for (int n = 0; n < 10; ++n) {
        Ref<DownloadAsset> asset = DownloadAsset::make();
        // A file transfer, not the audio-visual session's.
        asset->setPropertyValues({{"asset_type", std::string(VSDownloadAssetTypeMedia)},
                                  {"url", _base + "/files/song.bin"},
                                  {"local_path", destination(("song" + std::to_string(n) + ".m4a").c_str())},
                                  {"vistrel_blocked", 1},
                                  {"bytes_total", int64_t(400000)}});
        Ref<Download> d = download(VSDownloadKindMusic);
        d->setAssets({asset});
        // With at(), an add that returned no id throws here instead of leaving an invalid id in
        // the list.
        ids.push_back(add({d}).at(0));
    }
    size_t most = 0;
    // Transfers only: a finished transfer frees its slot while its install (which fails here) is still working.
    auto transferring = [&] {
        size_t count = 0;
        for (int64_t id : working()) {
            std::string phase = phaseOf(id);
            // Adds 1 for each download still before its install. Without the exclusions a song
            // whose transfer is over would be counted beside the one that took its slot, and the
            // total could pass three.
            count += phase != VSDownloadPhaseProcessing && phase != VSDownloadPhaseInstalling && phase != VSDownloadPhaseFailed;
        }
        return count;
    };
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        // Sampled on each turn of the pump, so the maximum covers the whole run, not just its end.
        most = std::max(most, transferring());
        return std::all_of(ids.begin(), ids.end(), [&](int64_t id) { return ended(id); });
    }, 60));
    // Equality checks both directions: there are never more than three in the samples, and the
    // three slots are really used at once.
    EXPECT_EQ(most, 3u) << "the non-discretionary queue is three wide";
}

TEST_F(DownloadPipelineTest, ALostTransferServiceWritesNoFailureAndReconnectsTenSecondsLater) {
    OBManualClockScope clock;
    // Without this the manual clock could run ahead while the queues are idle, and the delay would
    // pass before the test measured it.
    OBClock::shared().setAdvancesWhenIdle(false);
    fault(R"({"path": "/files/book.bin", "bytesPerSecond": 500000})");
    std::string path = destination("lost.bin");
    int64_t id = addBook(path);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return working().size() == 1 && fs::exists(path) && fs::file_size(path) > kChunk; }));
    // Drops the tasks as if the service that carries them had gone away, which must not be taken
    // for a failed transfer.
    database->dispatchBlockSync([&] { database->pipeline()->_disconnectAllTasksForTesting(); });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return working().empty(); }));
    EXPECT_EQ(phaseOf(id), VSDownloadPhaseDownloading) << "the download keeps its phase";
    // The reconnection is due after 10 seconds. At 9 nothing may have been prepared or requested;
    // the further 1.5 bring the clock to 10.5, past the delay.
    OBTestPump::runFor(9);
    database->dispatchBlockSync([&] { EXPECT_TRUE(database->pipeline()->preparationDownloadIDs().empty()); });
    EXPECT_EQ(rangesAsked().size(), 1u);
    OBTestPump::runFor(1.5);
    ASSERT_TRUE(waitForPhase(id, VSDownloadPhaseFinished)) << phaseOf(id);
    EXPECT_EQ(DownloadPipelineTestFileContents(installed(id)), _file);
    std::vector<std::string> ranges = rangesAsked();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1].rfind("bytes=", 0), 0u) << "the new task goes on from the bytes on disk";
}

TEST_F(DownloadPipelineTest, AtMost64URLSessionsLiveOneForEachIdentifier) {
    std::vector<int64_t> ids;
    // 66 clients are two more than the limit, so the cap has to act and the downloads of the
    // clients beyond it must still finish.
    for (int n = 0; n < 66; ++n) {
        Ref<DownloadAsset> asset = DownloadAsset::make();
        asset->setPropertyValues({{"asset_type", std::string(VSDownloadAssetTypeMedia)},
                                  {"url", _base + "/files/song.bin"},
                                  {"local_path", destination(("client" + std::to_string(n) + ".bin").c_str())},
                                  {"is_zip_streamable", 0},
                                  {"bytes_total", int64_t(400000)}});
        // Each client's downloads have a session of their own.
        Ref<Download> d = download(VSDownloadKindEBook, {{"client_id", "com.example.client" + std::to_string(n)}});
        d->setAssets({asset});
        ids.push_back(add({d}).at(0));
    }
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        // All of them are waited for before the sessions are counted, so the final number includes
        // the effect of each client's download.
        return std::all_of(ids.begin(), ids.end(), [&](int64_t id) { return phaseOf(id) == VSDownloadPhaseFinished; });
    }, 60)) << [&] { std::string t; for (int64_t id : ids) t += std::to_string(id) + ":" + phaseOf(id) + " "; return t; }();
    database->dispatchBlockSync([&] { EXPECT_EQ(database->pipeline()->URLSessionCount(), DownloadPipeline::kMaximumURLSessions); });
}

TEST_F(DownloadPipelineTest, StreamedMediaTakesItsTokenAndWriteReportsAndEndsWithTheExactBytes) {
    // 400,000 bytes at 200,000 per second give about two seconds of streaming in which the token
    // and a partial byte count can be seen.
    fault(R"({"path": "/files/song.bin", "bytesPerSecond": 200000})");
    // Music whose server serves ranges goes to the audio-visual session's asset task, into its own folder.
    Ref<DownloadAsset> asset = DownloadAsset::make();
    // Unlike the other music test this sets neither a local path nor the blocking flag, which
    // leaves the pipeline free to stream the song.
    asset->setPropertyValues({{"asset_type", std::string(VSDownloadAssetTypeMedia)},
                              {"url", _base + "/files/song.bin"},
                              {"bytes_total", int64_t(400000)}});
    Ref<Download> d = download(VSDownloadKindMusic);
    d->setAssets({asset});
    int64_t id = add({d}).at(0);
    // Reads the token from the asset's row, not from the pipeline's memory, so it shows what a
    // restarted daemon would find. 0 means that there is none.
    auto token = [&] {
        int64_t value = 0;
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            auto assets = DownloadAssetEntity::queryWithDatabase_predicate(
                session->database(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("download_id", id), {});
            for (int64_t assetID : assets->copyEntityIdentifiers())
                value = DownloadAssetEntity::initWithPersistentID_inDatabase(assetID, session->database())->valueForProperty("download_token").longLongValue();
        });
        return value;
    };
    auto bytes = [&] {
        int64_t value = 0;
        database->dispatchBlockSync([&] {
            value = database->externalState()->externalValuesForDownloadID(id)[VSDownloadExternalPropertyBytesDownloaded].longLongValue();
        });
        return value;
    };
    ASSERT_TRUE(OBTestPump::runUntil([&] { return token() != 0; }, 20)) << "the token is written to the asset while it streams";
    EXPECT_EQ(phaseOf(id), VSDownloadPhaseDownloading);
    // Strictly between the two ends: 0 could be a download that has not started, and 400,000 one
    // that has finished without reporting on the way.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return bytes() > 0 && bytes() < 400000; }, 20)) << "write reports move its progress";
    ASSERT_TRUE(waitForPhase(id, VSDownloadPhaseFinished)) << phaseOf(id);
    EXPECT_EQ(DownloadPipelineTestFileContents(installed(id)), _file.substr(0, 400000)) << "imported into the music library's folder";
    // The row must not keep a token for a task that no longer exists.
    EXPECT_EQ(token(), 0) << "the task's end lets the token go";
}

namespace {
// Stands for the in-app payment queue, which the pipeline reaches by name.
class TInAppQueue : public OBObject {
public:
    static TInAppQueue* paymentQueue() {
        // Made once and leaked on purpose, so the plain pointer handed to the pipeline stays valid
        // until the process ends.
        static TInAppQueue* queue = make<TInAppQueue>().leak();
        return queue;
    }
    void notifyClientsOfExternalPropertyChanges_ofDownloadID(const OBDictionary& values, int64_t downloadID) {
        // The pipeline may report from another thread than the test's. The lock covers both the
        // append and the copy that calls() returns, so the test reads a list that no longer
        // changes.
        std::lock_guard guard(lock);
        heard.push_back({downloadID, values});
    }
    std::vector<std::pair<int64_t, OBDictionary>> calls() {
        std::lock_guard guard(lock);
        return heard;
    }
    std::mutex lock;
    std::vector<std::pair<int64_t, OBDictionary>> heard;
};
}  // namespace

TEST_F(DownloadPipelineTest, InAppContentsProgressGoesToTheInAppQueueAndOtherKindsDoNot) {
    static bool registered = [] {
        // The class has to be registered under the name and selector that the pipeline looks up;
        // the C++ type alone would not be found.
        OBRegistry::shared()
            .def<TInAppQueue, OBObject>("MicroPaymentQueue")
            .classMethod("paymentQueue", &TInAppQueue::paymentQueue)
            .exposed("notifyClientsOfExternalPropertyChanges:ofDownloadID:", &TInAppQueue::notifyClientsOfExternalPropertyChanges_ofDownloadID);
        return true;
    }();
    (void)registered;
    // An ordinary book goes through the whole pipeline first, after the queue is registered, so
    // any report wrongly sent for it would be in the list checked at the end.
    int64_t book = addBook(destination("plain.bin"));
    ASSERT_TRUE(waitForPhase(book, VSDownloadPhaseFinished)) << phaseOf(book);
    Ref<DownloadAsset> asset = DownloadAsset::make();
    asset->setPropertyValues({{"asset_type", std::string(VSDownloadAssetTypeMedia)},
                              {"url", _base + "/files/book.bin"},
                              {"local_path", destination("content.bin")},
                              {"is_zip_streamable", 0},
                              {"bytes_total", int64_t(_file.size())}});
    Ref<Download> d = download(VSDownloadKindInAppContent);
    d->setAssets({asset});
    int64_t content = add({d}).at(0);
    // The in-app installer is not part of this program: the content's finish fails, after its transfer.
    ASSERT_TRUE(waitForPhase(content, VSDownloadPhaseFailed)) << phaseOf(content);
    // The phase and the last progress report arrive separately, so the last call is polled until
    // it carries the full size.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        auto calls = TInAppQueue::paymentQueue()->calls();
        return !calls.empty() && OBValue(calls.back().second)[VSDownloadExternalPropertyBytesDownloaded].longLongValue() == int64_t(_file.size());
    })) << "the in-app queue hears its content's progress to the end";
    for (const auto& [id, values] : TInAppQueue::paymentQueue()->calls()) EXPECT_EQ(id, content) << "and of nothing else";
}

TEST_F(DownloadPipelineTest, AnApplicationDownloadsHandleNamesItForTheWorkspacesOnDemandResources) {
    // Preparation leaves applications queued here: their rows are read as they are.
    int64_t app = add({download(VSDownloadKindSoftwareApplication, {{"bundle_id", "com.example.game"}})}).at(0);
    int64_t book = add({download(VSDownloadKindEBook, {{"bundle_id", "com.example.reader"}})}).at(0);
    // Forgets what the two adds recorded, so the counts below come from the calls made in this
    // test's block alone.
    seams()->clearCalls();
    std::string named;
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        DownloadPipeline* pipeline = database->pipeline();
        int64_t transactionID = DownloadEntity::initWithPersistentID_inDatabase(app, session->database())->valueForProperty("transaction_id").longLongValue();
        // This assertion sits in a block, so a failure leaves the block only; the expected name
        // would then stay empty and the checks after it would fail too.
        ASSERT_NE(transactionID, 0);
        // Transaction, download and bundle in a fixed text. Transaction 7 and download 12 would
        // give "(AH: T:7 / D:12 / B:com.example.game)".
        named = "(AH: T:" + std::to_string(transactionID) + " / D:" + std::to_string(app) + " / B:com.example.game)";
        Ref<ApplicationHandle> handle = pipeline->_applicationHandleForDownloadIdentifier_databaseTransaction(app, session);
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle->description(), named);
        EXPECT_EQ(pipeline->_applicationBundleIdentifierForDownloadIdentifier_databaseTransaction(app, session), "com.example.game");
        EXPECT_FALSE(pipeline->_applicationHandleForDownloadIdentifier_databaseTransaction(book, session)) << "no application";
        // The book's row has a bundle id too, so an empty answer shows that the kind decides and
        // not whether an id is present.
        EXPECT_FALSE(pipeline->_applicationBundleIdentifierForDownloadIdentifier_databaseTransaction(book, session));
        // Each call is made for both downloads, and the book must leave no trace in the workspace,
        // hence the single recorded call for each selector further down.
        for (int64_t id : {app, book}) {
            pipeline->_downloadOnDemandResourcesForDownloadIdentifier_databaseTransaction(id, session);
            pipeline->_pauseOnDemandResourcesForDownloadIdentifier_databaseTransaction(id, session);
            pipeline->_resumeOnDemandResourcesForDownloadIdentifier_databaseTransaction(id, session);
        }
    });
    for (const char* selector : {"downloadOnDemandResourceForApplicationHandle:", "pauseOnDemandResourceDownloadsForApplicationHandle:",
                                 "resumeOnDemandResourceDownloadsForApplicationHandle:"}) {
        auto calls = seams()->callsNamed(std::string("-[ApplicationWorkspace ") + selector + "]");
        ASSERT_EQ(calls.size(), 1u) << selector << ": the application's only";
        EXPECT_EQ(calls[0].arguments[0].stringValue(), named);
    }

    // While the application-store daemon is in charge, an application with something to fetch is prepared and
    // left queued: its install transaction says so.
    auto store = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    store->setBool(true, "ShouldUseGallimartd");
    Ref<DownloadAsset> asset = DownloadAsset::make();
    asset->setPropertyValues({{"asset_type", std::string(VSDownloadAssetTypeMedia)}, {"url", _base + "/files/book.bin"}});
    Ref<Download> queued = download(VSDownloadKindSoftwareApplication, {{"bundle_id", "com.example.queued"}});
    queued->setAssets({asset});
    add({queued});
    // Finds the log entry by its description and bundle and returns a copy, or nothing while it is
    // not there yet. This lets the pump wait for the entry and the checks read it afterwards.
    auto logged = [] {
        for (const auto& entry : PSInstallTransactionLog::shared()->recentEntries())
            if (entry.description == "Prepared download" && entry.bundleID == std::optional<std::string>("com.example.queued")) return std::optional(entry);
        return std::optional<PSInstallTransactionLogEntry>();
    };
    ASSERT_TRUE(OBTestPump::runUntil([&] { return logged().has_value(); }, 20));
    EXPECT_FALSE(logged()->success) << "left queued is no successful preparation";
    EXPECT_EQ(logged()->step, 0u);
    // The preference belongs to a named suite and not to this test's objects, so it is switched
    // off again for the tests that follow.
    store->setBool(false, "ShouldUseGallimartd");
}

namespace {
// The install step of a finish that waits until the test lets it go.
class TWaitingStep : public FinishDownloadStepOperation {
public:
    static Ref<TWaitingStep> make(Ref<OBDispatchSemaphore> started, Ref<OBDispatchSemaphore> go) {
        Ref<TWaitingStep> step = adopt(new TWaitingStep());
        step->_started = std::move(started);
        step->_go = std::move(go);
        return step;
    }

protected:
    void run() override {
        _started->signal();
        // There is no time limit, so the test must signal once for each step made, or the
        // operation never ends.
        _go->wait(OBDispatchTimeForever);
        Ref<FinishDownloadResponse> response = FinishDownloadResponse::make();
        response->setResult(FinishDownloadResultSuccess);
        // Passing the response on is what completes the step; returning from run without it would
        // give the finish no answer.
        finishWithDownloadResponse(response.get());
    }

private:
    Ref<OBDispatchSemaphore> _started, _go;
};
}  // namespace

TEST_F(DownloadPipelineTest, APauseLetsAFinishRunOnAndAStopEndsItAsRemoved) {
    static bool registered = [] {
        OBRegistry::shared().def<TWaitingStep, FinishDownloadStepOperation>("TWaitingFinishStep");
        return true;
    }();
    (void)registered;
    for (int64_t reason : {DownloadPipelineStopReasonPaused, DownloadPipelineStopReasonEnded}) {
        SCOPED_TRACE(reason);
        // A download with nothing to fetch stays out of the pipeline until its finish is queued.
        int64_t id = add({download(VSDownloadKindEBook)}).at(0);
        Ref<OBDispatchSemaphore> started = OBDispatchSemaphore::make(0), go = OBDispatchSemaphore::make(0);
        // The block refers to the two semaphores of this round of the loop by reference, so the
        // factory is taken away at the end of the round, before they are released.
        FinishDownloadOperation::setStepFactory([&](std::string_view, FinishDownloadMemoryEntity*) -> Ref<FinishDownloadStepOperation> {
            return TWaitingStep::make(started, go);
        });
        // Starts at -1 for "no answer yet", and -2 records an answer without a response, so
        // neither can be taken for a real result. It is shared with the block, which may outlive
        // this round.
        auto answered = std::make_shared<std::atomic<int64_t>>(-1);
        Ref<FinishDownloadOperation> finish;
        database->readUsingTransactionBlock([&](DownloadsSession* session) { finish = FinishDownloadOperation::initWithDownloadIdentifier_databaseSession(id, session); });
        ASSERT_TRUE(finish);
        finish->setOutputBlock([answered](FinishDownloadOperation*, FinishDownloadResponse* response) { answered->store(response ? response->result() : -2); });
        // The finish is handed to the pipeline directly on its queue, as if a transfer had just
        // ended. The assertion is checked in the same block, so it must be held from the moment of
        // queueing.
        database->dispatchBlockSync([&] {
            Ref<PipelineDownloadTaskState> state = PipelineDownloadTaskState::make();
            state->setDownloadIdentifier(id);
            database->pipeline()->_queueFinishOperation_withTaskState(finish.get(), state.get());
            EXPECT_TRUE(database->pipeline()->holdingKeepAliveAssertion()) << "a finish keeps the daemon alive";
        });
        // 20e9 nanoseconds are 20 seconds. A result of 0 means that the step signalled and is now
        // blocked; only then does the stop meet a finish in progress.
        ASSERT_EQ(started->wait(obDispatchTime(OBDispatchTimeNow, int64_t(20e9))), 0) << "the finish runs its step";
        DownloadIDOrderedSet stopped{id};
        database->dispatchBlockSync([&] { database->pipeline()->stopDownloadsWithIdentifiers_reason(stopped, reason); });
        // Neither reason may drop the entry while the step still runs; otherwise a second finish
        // could start for the same download.
        EXPECT_EQ(working(), std::vector<int64_t>{id}) << "the finish is still the download's work";
        go->signal();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return answered->load() != -1; }, 20));
        EXPECT_EQ(answered->load(), reason == DownloadPipelineStopReasonPaused ? FinishDownloadResultSuccess : FinishDownloadResultDownloadRemoved)
            << "a pause lets it run on; a stop answers it removed after its step";
        EXPECT_TRUE(OBTestPump::runUntil([&] { return working().empty(); }));
        // The daemon may exit again only when the last work is gone, so the assertion is checked
        // after the list is empty.
        database->dispatchBlockSync([&] { EXPECT_FALSE(database->pipeline()->holdingKeepAliveAssertion()); });
        FinishDownloadOperation::setStepFactory(nullptr);
    }
}

namespace {
// A finish step that answers what the test gives it for each run.
class TAnswerStep : public FinishDownloadStepOperation {
public:
    using Answer = std::function<Ref<FinishDownloadResponse>(FinishDownloadMemoryEntity*)>;
    static Ref<TAnswerStep> make(FinishDownloadMemoryEntity* download, Answer answer) {
        Ref<TAnswerStep> step = adopt(new TAnswerStep());
        step->setDownload(download);
        step->_answer = std::move(answer);
        return step;
    }

protected:
    // The response made by the function is held until the call returns, so the plain pointer
    // passed on is valid throughout.
    void run() override { finishWithDownloadResponse(_answer(download()).get()); }

private:
    Answer _answer;
};

// A client handler's session as the pipeline reads it, by name.
class TSessionProperties : public OBObject {
public:
    OBValue downloadPhase() const { return phase; }
    std::string phase;
};
// Holds the few values that the pipeline reads from a session. A test changes state and failure in
// place, then reports the session as changed; the pipeline sees nothing new until that report.
class TSession : public OBObject {
public:
    static Ref<TSession> make(int64_t id, std::string phase) {
        Ref<TSession> session = adopt(new TSession());
        session->_id = id;
        // The properties carry the phase in which the handler holds the download; the session owns
        // them, and its accessor lends a plain pointer.
        session->_properties = adopt(new TSessionProperties());
        session->_properties->phase = std::move(phase);
        return session;
    }
    int64_t sessionID() const { return _id; }
    int64_t sessionState() const { return state; }
    double percentComplete() const { return 0; }
    OBError* error() const { return failure.get(); }
    TSessionProperties* sessionProperties() const { return _properties.get(); }
    int64_t state = 0;
    Ref<OBError> failure;

private:
    int64_t _id = 0;
    Ref<TSessionProperties> _properties;
};

// Refreshes an expired download with the answer the test chose.
class TRecovery : public VIOperation {
public:
    static Ref<TRecovery> make(int64_t result, DownloadPipeline::RecoveryOutput output) {
        Ref<TRecovery> operation = adopt(new TRecovery());
        operation->_result = result;
        operation->_output = std::move(output);
        return operation;
    }

protected:
    // Only a refusal comes with an error. Its code differs from the 403's error, so the stored
    // error tells which of the two the pipeline kept.
    void run() override { _output(_result, _result == 0 ? VSError(VSErrorUnknown, "The store would not refresh it.") : nullptr); }

private:
    int64_t _result = 0;
    DownloadPipeline::RecoveryOutput _output;
};

// Registers the classes once for the process. The selector names given here are how the pipeline
// reaches a session's values, so renaming a C++ method needs no change there, but changing a
// string breaks the lookup.
void registerFinishTestClasses() {
    static bool registered = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TAnswerStep, FinishDownloadStepOperation>("TAnswerFinishStep");
        r.def<TSessionProperties, OBObject>("TSessionProperties").exposed("downloadPhase", &TSessionProperties::downloadPhase);
        r.def<TSession, OBObject>("TSession")
            .exposed("sessionID", &TSession::sessionID)
            .exposed("sessionState", &TSession::sessionState)
            .exposed("percentComplete", &TSession::percentComplete)
            .exposed("error", &TSession::error)
            .exposed("sessionProperties", &TSession::sessionProperties);
        r.def<TRecovery, VIOperation>("TExpiredDownloadRecovery");
        return true;
    }();
    (void)registered;
}

// Fills in what each response needs: the result, an error if there is one, and the ids of the
// download and its asset. Tests add details such as an install path or a session afterwards.
Ref<FinishDownloadResponse> answerWith(FinishDownloadMemoryEntity* download, int64_t result, Ref<OBError> error = nullptr) {
    Ref<FinishDownloadResponse> response = FinishDownloadResponse::make();
    response->setResult(result);
    response->setError(std::move(error));
    response->setDownloadIdentifier(download->databaseID());
    // A download need not have a media asset; the id is then left unset instead of read through a
    // null pointer.
    if (download->mediaAsset()) response->setMediaAssetIdentifier(download->mediaAsset()->databaseID());
    return response;
}

// Enters the pipeline where a transfer has ended: a row marked as downloaded is passed straight to
// processing, and the finish steps answer as the test says. A transfer runs only where the test
// adds a book with an address.
class DownloadPipelineFinishTest : public DownloadPipelineTest {
protected:
    void SetUp() override {
        DownloadPipelineTest::SetUp();
        registerFinishTestClasses();
        DaemonServiceSeams::shared()->clearCalls();
    }
    void TearDown() override {
        // The factories may hold references to a test's locals, so they are cleared before the
        // base teardown releases the database and drains the queues.
        FinishDownloadOperation::setStepFactory(nullptr);
        DownloadPipeline::setExpiredDownloadRecoveryOperationFactory(nullptr);
        DownloadPipelineTest::TearDown();
    }
    // Every finish step answers through the block; the number of steps made.
    std::shared_ptr<std::atomic<int>> answerSteps(TAnswerStep::Answer answer) {
        auto made = std::make_shared<std::atomic<int>>(0);
        FinishDownloadOperation::setStepFactory([made, answer](std::string_view, FinishDownloadMemoryEntity* d) -> Ref<FinishDownloadStepOperation> {
            // Counts steps when they are made, not when they end, so a test can see that a finish
            // has begun. The counter is shared because the factory keeps its own copy of the
            // pointer.
            ++*made;
            return TAnswerStep::make(d, answer);
        });
        return made;
    }
    // The first finish hands the download to the session's handler; a later one installs it.
    std::shared_ptr<std::atomic<int>> handToTheHandlerThenInstall(Ref<TSession> session) {
        auto handed = std::make_shared<std::atomic<bool>>(false);
        return answerSteps([session, handed](FinishDownloadMemoryEntity* d) {
            // exchange returns the old value and sets the flag in one step: the first finish reads
            // false and answers 5 with the session, later ones read true and answer 4. The flag is
            // shared, so copies of the function do not start over.
            if (handed->exchange(true)) return answerWith(d, 4);
            Ref<FinishDownloadResponse> response = answerWith(d, 5);
            response->setDownloadHandlerSession(session);
            return response;
        });
    }
    // A transferred download of the kind: its file in place, nothing left to fetch.
    int64_t transferred(std::string_view kind, OBDictionary values = {}) {
        // The counter gives each download its own file, "done1.bin", "done2.bin" and so on, so one
        // finish cannot move or delete another's.
        std::string path = destination(("done" + std::to_string(++_made) + ".bin").c_str());
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << "bytes";
        Ref<DownloadAsset> asset = DownloadAsset::make();
        asset->setPropertyValues({{"asset_type", std::string(VSDownloadAssetTypeMedia)}, {"local_path", path}});
        Ref<Download> d = download(kind, std::move(values));
        d->setAssets({asset});
        int64_t id = add({d}).at(0);
        // The mark goes onto the asset's row, which exists only after the add. The asset has no
        // address, so nothing could be fetched for it in any case.
        setAsset(id, {{"is_downloaded", true}});
        return id;
    }
    int64_t assetOf(int64_t id) {
        int64_t asset = 0;
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            auto assets = DownloadAssetEntity::queryWithDatabase_predicate(
                session->database(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("download_id", id), {});
            // Gives 0 when the download has no asset; with several, the last one found would win,
            // so it suits downloads with a single asset.
            for (int64_t found : assets->copyEntityIdentifiers()) asset = found;
        });
        return asset;
    }
    OBValue assetValue(int64_t id, std::string_view property) {
        OBValue value;
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            value = DownloadAssetEntity::initWithPersistentID_inDatabase(assetOf(id), session->database())->valueForProperty(property);
        });
        return value;
    }
    void setAsset(int64_t id, OBDictionary values) {
        // Looked up before the write begins, because the lookup opens a read transaction of its
        // own.
        int64_t asset = assetOf(id);
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            return DownloadAssetEntity::initWithPersistentID_inDatabase(asset, t->database())->setValuesWithDictionary(values);
        });
    }
    // Describes a finished transfer as the pipeline would: the download, its asset and its kind.
    // The automatic type is 0 unless a test wants the download treated as an automatic update.
    Ref<PipelineDownloadTaskState> stateOf(int64_t id, std::string_view kind, int64_t automaticType = 0) {
        Ref<PipelineDownloadTaskState> state = PipelineDownloadTaskState::make();
        state->setDownloadIdentifier(id);
        state->setMediaAssetIdentifier(assetOf(id));
        state->setKind(std::string(kind));
        state->setAutomaticType(automaticType);
        return state;
    }
    void process(PipelineDownloadTaskState* state) {
        // Calls the processing entry directly with no set-up block, which skips preparation and
        // transfer; from here on the pipeline acts as it does after a real transfer.
        database->readUsingTransactionBlock(
            [&](DownloadsSession* session) { database->pipeline()->_procezuDadorizaWithTaskState_databaseSession_setupBlock(state, session, nullptr); });
    }
    void sessionsChanged(const std::vector<Ref<TSession>>& sessions) {
        OBArray changed;
        for (const auto& session : sessions) changed.push_back(OBValue(Ref<OBObject>(session)));
        // Runs on the database's queue and returns when the pipeline has taken the change in,
        // though finishes it starts may still be running.
        database->dispatchBlockSync([&] { database->pipeline()->updateAfterSessionsChanged(OBValue(changed)); });
    }
    bool settled() { return OBTestPump::runUntil([&] { return working().empty(); }, 20); }
    int _made = 0;
};

}  // namespace

// Drives one download through each answer a finish can give, apart from the handler's answer 5,
// and checks the row, the asset and the calls to the workspace. The third column of the table is
// an error that the row may end up storing.
TEST_F(DownloadPipelineFinishTest, EachFinishAnswerMovesTheDownloadOn) {
    struct Case {
        const char* name;
        int64_t result;
        Ref<OBError> error;
        std::string_view kind;
        std::string_view phase;  // where the download ends
        bool keepsAsset;         // "is_downloaded" still true
        const char* workspaceCall;
    };
    const std::vector<Case> cases = {
        {"0 fails it and the asset must come again", 0, VSError(10, "No installer."), VSDownloadKindEBook, VSDownloadPhaseFailed, false, nullptr},
        {"0 after an error that leaves the asset usable keeps it", 0, VSError(115), VSDownloadKindEBook, VSDownloadPhaseFailed, true, nullptr},
        {"1 blocks the asset and adds the download again", 1, nullptr, VSDownloadKindEBook, VSDownloadPhaseInstalling, false, nullptr},
        {"2 writes nothing", 2, nullptr, VSDownloadKindEBook, VSDownloadPhaseInstalling, true, nullptr},
        {"3 cancels", 3, VSError(10), VSDownloadKindEBook, VSDownloadPhaseCanceled, true, nullptr},
        {"4 finishes it where the install put it", 4, nullptr, VSDownloadKindEBook, VSDownloadPhaseFinished, true, nullptr},
        {"6 cancels and removes the app's placeholder", 6, VSError(10), VSDownloadKindSoftwareApplication, VSDownloadPhaseCanceled, true,
         "-[ApplicationWorkspace uninstallPlaceholderForApplicationHandle:]"},
        {"7 cancels and resets the app's progress", 7, nullptr, VSDownloadKindSoftwareApplication, VSDownloadPhaseCanceled, true,
         "-[ApplicationWorkspace resetProgressForApplicationHandle:]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string place = destination("installed.bin");
        // The function refers to the current case and path by reference. That holds because
        // settled() is required before the round ends and the next round replaces the function.
        answerSteps([&](FinishDownloadMemoryEntity* d) {
            Ref<FinishDownloadResponse> response = answerWith(d, c.result, c.error);
            // Set for every answer, so that answer 1 has a value to store; 3 is then looked for in
            // the asset's row.
            response->setAssetBlockedReason(3);
            if (c.result == 4) response->setMediaAssetInstallPath(place);
            return response;
        });
        seams()->clearCalls();
        int64_t id = transferred(c.kind, {{"bundle_id", "com.example.game"}});
        process(stateOf(id, c.kind).get());
        EXPECT_TRUE(waitForPhase(id, c.phase, 20)) << phaseOf(id);
        ASSERT_TRUE(settled());
        // Tells whether the file must be fetched again. Result 0 with error 10 clears the mark,
        // while the same result with error 115 leaves it, so the error and not the result alone
        // decides.
        EXPECT_EQ(assetValue(id, "is_downloaded").boolValue(), c.keepsAsset);
        if (c.result == 1) {
            EXPECT_EQ(assetValue(id, "blocked_reason").longLongValue(), 3);
            // The phase stays at installing for this answer, so the recorded call is the evidence
            // that the download went back into the pipeline.
            auto added = seams()->callsNamed("-[DownloadPipeline addDownloadsWithIdentifiers:]");
            ASSERT_FALSE(added.empty());
            EXPECT_EQ(added.back().arguments[0].description(), DownloadsIDsValue(DownloadIDOrderedSet{id}).description());
        }
        if (c.result == 4) {
            EXPECT_EQ(installed(id), place);
        }
        if (c.workspaceCall) {
            EXPECT_EQ(seams()->callsNamed(c.workspaceCall).size(), 1u);
        }
        if (c.kind == VSDownloadKindSoftwareApplication) {
            EXPECT_EQ(seams()->callsNamed("-[ApplicationWorkspace waitForOnDemandResourceDownloadsForApplicationHandle:completionBlock:]").size(), 1u)
                << "an application's finish waits for its on-demand resources";
        }
    }
}

TEST_F(DownloadPipelineFinishTest, AnApplicationWithoutItsInstallerFailsWithTheInstallError) {
    int64_t id = transferred(VSDownloadKindSoftwareApplication, {{"bundle_id", "com.example.game"}});
    process(stateOf(id, VSDownloadKindSoftwareApplication).get());
    ASSERT_TRUE(waitForPhase(id, VSDownloadPhaseFailed)) << phaseOf(id);
    // Stays false when no entry for the app is found as well as when the entry reports success, so
    // the check needs an entry that says failed.
    bool logged = false;
    for (const auto& entry : PSInstallTransactionLog::shared()->recentEntries())
        if (entry.description == "Finished download" && entry.bundleID == std::optional<std::string>("com.example.game")) logged = !entry.success;
    EXPECT_TRUE(logged) << "its install transaction says the finish failed";
}

// Each case has two stages. The first finish hands the download to a session and leaves it there;
// then the session's state changes, and the pipeline must end the download, install it itself or
// fail it.
TEST_F(DownloadPipelineFinishTest, HandlerSessionsEndTheirDownloadsByState) {
    struct Case {
        const char* name;
        std::string_view phase;
        int64_t state;
        bool requiresHandler;
        std::string_view ends;  // the phase the download ends in
        int steps;              // finish steps run after the session's change
    };
    const std::vector<Case> cases = {
        {"finished while installing: done without another finish", VSDownloadPhaseInstalling, 9, false, VSDownloadPhaseFinished, 0},
        {"finished while processing: the finish goes on from the next phase", VSDownloadPhaseProcessing, 9, false, VSDownloadPhaseFinished, 1},
        {"failed", VSDownloadPhaseInstalling, 8, false, VSDownloadPhaseFailed, 0},
        {"released while installing: the daemon installs it", VSDownloadPhaseInstalling, 10, false, VSDownloadPhaseFinished, 1},
        {"disavowed by the handler it needs: failed, and not installed after all", VSDownloadPhaseInstalling, 6, true, VSDownloadPhaseFailed, 0},
        {"disavowed by a handler it may do without", VSDownloadPhaseInstalling, 6, false, VSDownloadPhaseFinished, 1},
    };
    // Gives the sessions the ids 101, 102 and so on, so a session left from an earlier case cannot
    // be matched with the present one.
    int64_t nextSession = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<TSession> session = TSession::make(++nextSession, std::string(c.phase));
        auto made = handToTheHandlerThenInstall(session);
        int64_t id = transferred(VSDownloadKindEBook);
        Ref<PipelineDownloadTaskState> state = stateOf(id, VSDownloadKindEBook);
        // Decides between the last two cases: state 6 fails the download when the handler is
        // required and falls back to the daemon's own install when it is not.
        state->setRequiresDownloadHandler(c.requiresHandler);
        process(state.get());
        // Three conditions together: the phase is the session's, one step was made, and the
        // download still counts as work. The phase alone could be seen before the session is in
        // charge.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return phaseOf(id) == c.phase && made->load() == 1 && working() == std::vector<int64_t>{id}; }, 20))
            << "answer 5 leaves the download with its session, in the session's phase: " << phaseOf(id);
        // State and error are both in place before the change is reported, since the pipeline
        // reads them during that call.
        session->state = c.state;
        session->failure = VSError(VSErrorUnknown, "The handler gave up.");
        sessionsChanged({session});
        ASSERT_TRUE(settled());
        EXPECT_EQ(phaseOf(id), c.ends);
        // The 1 is the finish that handed the download over. In the first case 1 + 0 = 1 shows
        // that no second finish ran; in the second 1 + 1 = 2 shows that one did.
        EXPECT_EQ(made->load(), 1 + c.steps);
        if (c.state == 8) {
            EXPECT_FALSE(assetValue(id, "is_downloaded").boolValue());
        }
    }
}

TEST_F(DownloadPipelineFinishTest, ADisconnectedSessionAddsItsDownloadAgainAndAReleasedTransferIsTheDaemons) {
    for (std::string_view phase : {VSDownloadPhaseInstalling, VSDownloadPhaseDownloading}) {
        SCOPED_TRACE(std::string(phase));
        // The number is only an id, 7 or 8, that keeps the two rounds apart; the session's state
        // is set separately below.
        Ref<TSession> session = TSession::make(phase == VSDownloadPhaseDownloading ? 7 : 8, std::string(phase));
        auto made = handToTheHandlerThenInstall(session);
        // A real transfer runs first here, unlike in the other handler tests, so there is a
        // complete file on disk and an address to fetch it from.
        int64_t id = addBook(destination(phase == VSDownloadPhaseDownloading ? "released.bin" : "disconnected.bin"));
        // Transferred, then handed to the handler by its finish.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return made->load() == 1 && phaseOf(id) == phase && working() == std::vector<int64_t>{id}; }, 30))
            << phaseOf(id);
        // Adding the book above was recorded as well; clearing leaves only the add that the
        // session's change causes.
        seams()->clearCalls();
        // Disconnected while installing: added to the pipeline again. Released while downloading: the daemon transfers it.
        session->state = phase == VSDownloadPhaseDownloading ? 10 : 7;
        sessionsChanged({session});
        auto added = seams()->callsNamed("-[DownloadPipeline addDownloadsWithIdentifiers:]");
        if (phase == VSDownloadPhaseInstalling) {
            // The call must already be there when the report returns, and once only, so the
            // download is added again as part of handling the change.
            ASSERT_EQ(added.size(), 1u);
            EXPECT_EQ(added[0].arguments[0].description(), DownloadsIDsValue(DownloadIDOrderedSet{id}).description());
        }
        // Either way the daemon takes it to its end: its file is in place, so it is finished without a transfer.
        ASSERT_TRUE(waitForPhase(id, VSDownloadPhaseFinished)) << phaseOf(id);
        EXPECT_TRUE(settled());
    }
}

TEST_F(DownloadPipelineFinishTest, TheLastAutomaticUpdateToEndPostsTheInstalledUpdatesBulletin) {
    Ref<OBDispatchSemaphore> go = OBDispatchSemaphore::make(0);
    int64_t first = transferred(VSDownloadKindEBook), second = transferred(VSDownloadKindEBook);
    answerSteps([go, first](FinishDownloadMemoryEntity* d) {
        // Holds back the first download's finish only, which fixes the order: the second ends
        // while the first is still running.
        if (d->databaseID() == first) go->wait(OBDispatchTimeForever);
        return answerWith(d, 4);
    });
    auto bulletins = [] { return DaemonServiceSeams::shared()->callsNamed("-[SoftwareUpdatesStore postBulletinForInstalledUpdates]").size(); };
    // Both are given automatic type 2, so the pipeline has two automatic updates to keep track of
    // at the same time.
    process(stateOf(first, VSDownloadKindEBook, 2).get());
    process(stateOf(second, VSDownloadKindEBook, 2).get());
    ASSERT_TRUE(waitForPhase(second, VSDownloadPhaseFinished));
    // Waits until the second is entirely gone from the pipeline; a count taken earlier could be
    // zero just because its end had not been handled yet.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return working() == std::vector<int64_t>{first}; }));
    EXPECT_EQ(bulletins(), 0u) << "another automatic update still runs";
    go->signal();
    ASSERT_TRUE(waitForPhase(first, VSDownloadPhaseFinished));
    ASSERT_TRUE(settled());
    // One bulletin for the pair, posted when the last one ends, not one for each.
    EXPECT_EQ(bulletins(), 1u);
}

TEST_F(DownloadPipelineFinishTest, ALocalCacheFailureIsRetriedFromTheStoresServer) {
    fault(R"({"path": "/files/book.bin", "status": 503, "count": 1})");
    // The flag marks the address as a cache's. Without it a 503 fails the download, as the status
    // cases above show; with it the pipeline clears the flag and tries again.
    int64_t id = addBook(destination("cached.bin"), true, {{"is_local_cache_server", 1}});
    ASSERT_TRUE(waitForPhase(id, VSDownloadPhaseFinished)) << phaseOf(id);
    EXPECT_FALSE(assetValue(id, "is_local_cache_server").boolValue()) << "the second try goes to the store's server";
    EXPECT_EQ(DownloadPipelineTestFileContents(installed(id)), _file);
}

// A 403 is stored as the URL loading domain's -1102, which is what makes a download count as expired.
TEST_F(DownloadPipelineFinishTest, AnExpiredDownloadIsRecoveredOrFailedByItsRecoveryAnswer) {
    // Lies outside the recovery's own answers 0, 1 and 2, so the same loop can cover the run in
    // which no factory is installed.
    constexpr int64_t kNoRecovery = -1;
    for (int64_t result : {int64_t(2), int64_t(0), int64_t(1), kNoRecovery}) {
        SCOPED_TRACE(result);
        ASSERT_TRUE(httplib::Client("127.0.0.1", _port).Post("/_fixture/reset", "", "application/json"));
        // The fault answers a single request, so a download that is fetched again after its
        // recovery gets the file.
        fault(R"({"path": "/files/book.bin", "status": 403, "count": 1})");
        auto asked = std::make_shared<std::atomic<int>>(0);
        DownloadPipeline::setExpiredDownloadRecoveryOperationFactory(nullptr);
        if (result != kNoRecovery)
            DownloadPipeline::setExpiredDownloadRecoveryOperationFactory([asked, result](int64_t, DownloadsSession*, DownloadPipeline::RecoveryOutput output) {
                // Counts how often a recovery is asked for; more than one for the same failure
                // would mean that the pipeline loops.
                ++*asked;
                return Ref<VIOperation>(TRecovery::make(result, std::move(output)));
            });
        int64_t id = addBook(destination(("expired" + std::to_string(result) + ".bin").c_str()));
        // Answer 2 leads to finished and 1 to canceled; both a refusal and the absence of a
        // recovery lead to failed, and the stored error below tells those two apart.
        std::string_view ends = result == 2 ? VSDownloadPhaseFinished : result == 1 ? VSDownloadPhaseCanceled : VSDownloadPhaseFailed;
        ASSERT_TRUE(waitForPhase(id, ends)) << phaseOf(id);
        EXPECT_EQ(asked->load(), result == kNoRecovery ? 0 : 1);
        EXPECT_EQ(rangesAsked().size(), result == 2 ? 2u : 1u) << "a recovered download is fetched again";
        Ref<OBError> stored = DownloadPipelineTestStoredError(database.get(), id);
        if (result == kNoRecovery) {
            ASSERT_TRUE(stored) << "the failure path keeps the transfer's error";
            EXPECT_EQ(stored->domain(), OBURLErrorDomain);
            EXPECT_EQ(stored->code(), -1102);
            EXPECT_EQ(stored->userInfo()[VSErrorHTTPStatusCodeKey].longLongValue(), 403);
        } else if (result == 0) {
            ASSERT_TRUE(stored) << "a refused recovery keeps the recovery's error";
            EXPECT_EQ(stored->domain(), VSErrorDomain);
            EXPECT_EQ(stored->code(), VSErrorUnknown);
        }
        // Nothing may be left running when the next round resets the server and replaces the
        // factory.
        EXPECT_TRUE(settled());
    }
}
