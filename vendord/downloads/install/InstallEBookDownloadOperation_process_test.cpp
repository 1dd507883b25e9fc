// A bought book end to end: the store daemon under the launcher buys item 1001 from the store fixture for
// a store client, fetches it (streamed into its folder, checked chunk by chunk), installs it into the
// purchased books' folder with its metadata and manifest entry, and sends the store its finish report;
// the book app's tools find it there. A daemon killed mid-transfer goes on by range when it is
// started again, one killed while installing finishes the book then, and a book added by its address ends
// the same way without the store's metadata; a forbidden transfer fails with the URL loading domain's -1102.
// Two books bought one after the other each end in a folder of their own; a store's answer naming a local
// file fails its download.
#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/frameworks/tradewell/VSCoding.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/net/OBURLError.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/pipeline/DownloadPipelineTestSupport.h"
#include "vendord/downloads/pipeline/DownloadTransferErrors.h"
#include "vendord/frame/VendordEndToEndFixture.h"
#include "platform/testing/OBTestSQLiteFile.h"

#include <chrono>
#include <cstdio>
#include <csignal>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

OBValue plistAt(const fs::path& path) {
    std::string bytes = contents(path);
    return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(bytes), 0, nullptr, nullptr);
}

const fs::path kReflowable = fs::path(VYN_SOURCE_DIR) / "tests/fixtures/epub/F1-reflowable";
// Item 2003's book: the store serves it zipped.
const fs::path kAlmanac = fs::path(VYN_SOURCE_DIR) / "tests/fixtures/epub/F2-epub2-ncx";

class BookInstallEndToEnd : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        // The store first, so the daemon's bag names it when a client's connection starts the daemon. It asks no
        // sign-in, and checks the book in chunks of 1 KiB, so a cut transfer has verified bytes to go on from.
        std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
 "items": [{"itemId": 1001, "title": "The Reflowable Fixture", "artist": "Vyn Fixtures", "file": "book.epub", "chunkSize": 1024},
           {"itemId": 2003, "title": "The Almanac Fixture", "artist": "Vyn Fixtures", "file": "almanac.epub", "chunkSize": 1024},
           {"itemId": 9, "title": "Passwords", "metadata": {"VSDownloadMetadataKeyAssets": [
               {"VSDownloadMetadataKeyURL": "file:///etc/passwd", "VSDownloadMetadataKeyFileExtension": "pdf"}]}},
           {"itemId": 10, "title": "Outside", "metadata": {"VSDownloadMetadataKeyAssets": [
               {"VSDownloadMetadataKeyURL": "file://)" + kReflowable.string() + R"(", "VSDownloadMetadataKeyFileExtension": "epub"}]}}],
 "files": {"almanac.epub": ")" + kAlmanac.string() + R"("},
 "signInRequired": []})";
        ASSERT_GT(startStore(scenario), 0) << storeFirstLine;
        VendordEndToEndFixture::SetUp();
        reader = installClient("/Applications/Reader.app");
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        OBDictionary entitlements{{"com.orivane.vendord.private", OBDictionary{{"PrivateDownloadKinds", OBArray{"VSDownloadKindEBook"}}}}};
        ASSERT_TRUE(registry->registerExecutable(reader, "com.orivane.reader", "1.0", entitlements, nullptr));
    }
    void TearDown() override {
        launcher.reset();
        store.reset();
    }

    void fault(const std::string& json) { ASSERT_TRUE(DownloadPipelineTestSetFault(storePort, json)) << json; }
    std::vector<std::string> ranges() { return DownloadPipelineTestRangesRequested(storePort, "/files/book.epub"); }
    bool waitFor(const std::function<bool()>& condition, double bound = 60) {
        for (double end = seconds() + bound; seconds() < end; std::this_thread::sleep_for(std::chrono::milliseconds(50)))
            if (condition()) return true;
        return false;
    }
    std::string buy(int64_t item = 1001) {
        auto bought = OBTestProcess::run({reader, "--timeout", "30", "buy", "--item", std::to_string(item), "--manager", "reader"});
        std::smatch m;
        if (!std::regex_match(bought.output, m, std::regex(R"(purchase (\d+) downloads (\d+) error none\n)"))) {
            ADD_FAILURE() << bought.output;
            return {};
        }
        return m[2];
    }
    // The archive offset the streaming extractor recorded in the download's folder while it unpacks, else 0.
    static uint64_t resumeRecord() {
        std::error_code ignored;
        for (auto it = fs::recursive_directory_iterator(OBDeviceRoot::hostPath("/var/mobile/Media/Downloads"), ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored))
            if (unsigned long long offset = 0; it->path().filename() == ".FPExtractorState" && std::sscanf(contents(it->path()).c_str(), "entry %llu", &offset) == 1)
                return offset;
        return 0;
    }
    // The error the download's row keeps, read from the daemon's database file.
    Ref<OBError> storedError(const std::string& download) {
        auto found = rows("SELECT hex(download_error) FROM download_state WHERE download_id = " + download);
        if (found.empty() || found[0][0].empty() || found[0][0] == "NULL") return nullptr;
        std::string bytes;
        for (size_t i = 0; i + 1 < found[0][0].size(); i += 2) bytes.push_back(char(std::stoi(found[0][0].substr(i, 2), nullptr, 16)));
        return VSCodingCreateObjectFromArchivableData(OBData::fromString(bytes)).objectAs<OBError>();
    }
    std::string phaseOf(const std::string& download) {
        auto found = rows("SELECT phase FROM download_state WHERE download_id = " + download);
        return found.empty() ? std::string() : found[0][0];
    }
    std::vector<std::vector<std::string>> rows(const std::string& sql) { return OBTestSQLiteFile(DownloadDatabaseSchema::databasePath(), true).rows(sql); }
    static fs::path purchases() { return OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases"); }
    // The entries of the purchased books' manifest.
    static OBArray manifestBooks() {
        OBValue manifest = plistAt(purchases() / "Purchases.plist");
        return manifest["Books"].isArray() ? manifest["Books"].array() : OBArray();
    }
    // The installed book folders, by name.
    static std::vector<std::string> bookFolders() {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(purchases(), ignored))
            if (entry.is_directory()) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every file of the fixture's book (the store's "book.epub", unless another is named) is in the folder, byte for byte.
    static void expectTheFixtureBookIn(const fs::path& folder, const fs::path& book = kReflowable) {
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(book)) {
            if (!entry.is_regular_file()) continue;
            ++files;
            fs::path relative = fs::relative(entry.path(), book);
            EXPECT_EQ(contents(folder / relative), contents(entry.path())) << relative;
        }
        EXPECT_GT(files, 2u);
        EXPECT_FALSE(fs::exists(folder / ".FPExtractorState")) << "the extractor's record stays out of the book";
    }

    std::string reader;
};

}  // namespace

TEST_F(BookInstallEndToEnd, ABoughtBookEndsInThePurchasedBooksWithItsMetadataAndManifestEntry) {
    std::string download = buy();
    ASSERT_FALSE(download.empty());
    ASSERT_TRUE(waitFor([&] { return !manifestBooks().empty() && bookFolders().size() == 1; })) << "the book was installed";
    fs::path folder = purchases() / bookFolders()[0];
    expectTheFixtureBookIn(folder);
    OBValue metadata = plistAt(folder / "MelodexMetadata.plist");
    EXPECT_TRUE(metadata.isDictionary()) << "a bought book keeps the store's metadata";
    OBDictionary entry = manifestBooks()[0].dictionary();
    EXPECT_EQ(entry["Path"].stringValue(), bookFolders()[0]);
    EXPECT_EQ(entry["s"].longLongValue(), 1001);
    EXPECT_EQ(entry["Name"].stringValue(), "The Reflowable Fixture");
    EXPECT_EQ(ranges(), std::vector<std::string>{""});

    // The download is finished and the store hears of it: its report row goes once the store took it.
    ASSERT_TRUE(waitFor([&] { return DownloadPipelineTestFinishReports(storePort) == std::vector<int64_t>{1001}; }));
    EXPECT_TRUE(waitFor([&] { return rows("SELECT pid FROM finished_download").empty(); }));
    // No client follows books here, so the finished row goes (a shelf that followed them would keep it finished).
    EXPECT_TRUE(rows("SELECT pid FROM download WHERE pid = " + download).empty());

    // The book app's library lists it, and the book opens.
    auto listed = OBTestProcess::run({Bin + "folians-library", "list"});
    EXPECT_EQ(listed.status, 0) << listed.output;
    EXPECT_NE(listed.output.find("The Reflowable Fixture"), std::string::npos) << listed.output;
    auto info = OBTestProcess::run({Bin + "folians-book", "info", folder.string()});
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("\"documents\""), std::string::npos) << info.output;
}

// The first book's download is finished and gone from the table when the second is bought: the second takes
// neither its id nor its folder, and each entry of the manifest names its own book's files.
TEST_F(BookInstallEndToEnd, TwoBooksBoughtOneAfterTheOtherEachEndInTheirOwnFolder) {
    std::string first = buy(1001);
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(waitFor([&] { return DownloadPipelineTestFinishReports(storePort) == std::vector<int64_t>{1001}; }));
    ASSERT_TRUE(waitFor([&] { return rows("SELECT pid FROM download").empty(); })) << "the finished download left the table";
    std::string second = buy(2003);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first) << "a download id is never given twice";
    ASSERT_TRUE(waitFor([&] { return manifestBooks().size() == 2 && bookFolders().size() == 2; })) << "both books were installed";

    std::map<int64_t, std::string> pathOfItem;
    for (const OBValue& entry : manifestBooks()) pathOfItem[entry["s"].longLongValue()] = entry["Path"].stringValue();
    ASSERT_EQ(pathOfItem.size(), 2u);
    EXPECT_NE(pathOfItem[1001], pathOfItem[2003]);
    EXPECT_EQ(bookFolders(), (std::vector<std::string>{std::min(pathOfItem[1001], pathOfItem[2003]), std::max(pathOfItem[1001], pathOfItem[2003])}));
    expectTheFixtureBookIn(purchases() / pathOfItem[1001]);
    expectTheFixtureBookIn(purchases() / pathOfItem[2003], kAlmanac);

    // The book app lists each title over its own book's folder.
    auto listed = OBTestProcess::run({Bin + "folians-library", "list"});
    ASSERT_EQ(listed.status, 0) << listed.output;
    std::map<std::string, std::string> folderOfTitle;
    std::istringstream lines(listed.output);
    for (std::string line; std::getline(lines, line);) {
        OBValue book = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr);
        folderOfTitle[book["title"].stringValue()] = fs::path(book["path"].stringValue()).filename().string();
    }
    EXPECT_EQ(folderOfTitle, (std::map<std::string, std::string>{{"The Reflowable Fixture", pathOfItem[1001]},
                                                                 {"The Almanac Fixture", pathOfItem[2003]}}))
        << listed.output;
}

// A store's answer whose asset is a local file (a system file, a book outside the device's folders) is never
// fetched: the download fails with its error and nothing reaches the library.
TEST_F(BookInstallEndToEnd, AStoresAnswerNamingALocalFileFailsTheDownloadAndInstallsNothing) {
    for (int64_t item : {9, 10}) {
        SCOPED_TRACE(item);
        std::string download = buy(item);
        ASSERT_FALSE(download.empty());
        ASSERT_TRUE(waitFor([&] { return phaseOf(download) == "VSDownloadPhaseFailed"; })) << phaseOf(download);
        Ref<OBError> error = storedError(download);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), OBURLErrorDomain);
        EXPECT_EQ(error->code(), OBURLErrorUnsupportedURL);
    }
    std::vector<std::string> installed;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(purchases(), ignored))
        if (entry.path().filename() != "Purchases.plist") installed.push_back(entry.path().filename().string());
    EXPECT_EQ(installed, std::vector<std::string>{});
    EXPECT_TRUE(manifestBooks().empty());
    auto listed = OBTestProcess::run({Bin + "folians-library", "list"});
    EXPECT_EQ(listed.output, "");
}

TEST_F(BookInstallEndToEnd, ADaemonKilledMidTransferGoesOnByRangeAndStillInstallsTheBook) {
    // The zipped book (about 4 KB) comes at 200 bytes a second.
    fault(R"({"path": "/files/book.epub", "bytesPerSecond": 200, "count": 1})");
    ASSERT_FALSE(buy().empty());
    // Killed once the streaming extractor recorded a place past the first chunk to go on from.
    ASSERT_TRUE(waitFor([&] { return resumeRecord() >= 1024; }, 30)) << "the transfer is under way";
    std::vector<std::string> words = status();
    ASSERT_GE(words.size(), 3u);
    int pid = std::atoi(words[2].c_str());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return ::kill(pid, 0) != 0; }, 10));
    EXPECT_TRUE(bookFolders().empty()) << "nothing installed yet";

    // A client's connection starts the daemon again; its start prepares the download anew.
    OBTestProcess watcher({reader, "--timeout", "60", "watch", "--count", "1000", "VSDownloadKindEBook"});
    EXPECT_EQ(watcher.readLine(), "registered");
    ASSERT_TRUE(waitFor([&] { return !manifestBooks().empty() && bookFolders().size() == 1; }, 60)) << "the book was installed";
    ::kill(watcher.pid(), SIGTERM);
    expectTheFixtureBookIn(purchases() / bookFolders()[0]);
    std::vector<std::string> asked = ranges();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "");
    ASSERT_EQ(asked[1].rfind("bytes=", 0), 0u) << "the second request goes on from what was in place: " << asked[1];
    EXPECT_GT(std::stoull(asked[1].substr(6)), 0u);
    EXPECT_EQ(manifestBooks().size(), 1u) << "one entry, however often the daemon started";
}

TEST_F(BookInstallEndToEnd, ABookAddedByItsAddressIsInstalledWithoutTheStoresMetadata) {
    auto added = OBTestProcess::run({reader, "--timeout", "10", "add-download", "--url", storeURL() + "/files/book.epub", "--title", "Book"});
    ASSERT_NE(added.output.find("reply:"), std::string::npos) << added.output;
    ASSERT_TRUE(waitFor([&] { return !manifestBooks().empty() && bookFolders().size() == 1; })) << "the book was installed";
    fs::path folder = purchases() / bookFolders()[0];
    expectTheFixtureBookIn(folder);
    EXPECT_FALSE(fs::exists(folder / "MelodexMetadata.plist")) << "the store's metadata goes only with a bought book";
    EXPECT_EQ(manifestBooks()[0]["Path"].stringValue(), bookFolders()[0]);
    EXPECT_EQ(manifestBooks()[0]["Name"].stringValue(), "Book");
    EXPECT_TRUE(rows("SELECT pid FROM finished_download").empty()) << "no report is owed for a book the store did not sell";
}

// The store's books stream into their folder, so the streaming extractor checks the digests and its error
// fails the download (a file transfer's consumer answers the store framework's 8, tested with the pipeline).
TEST_F(BookInstallEndToEnd, AWrongChunkDigestFailsTheDownloadAndInstallsNothing) {
    // The store's chunk digests are of the book; these bytes are not.
    fault("{\"path\": \"/files/book.epub\", \"status\": 200, \"body\": \"" + std::string(70000, 'x') + "\"}");
    std::string download = buy();
    ASSERT_FALSE(download.empty());
    auto phase = [&] { return phaseOf(download); };
    ASSERT_TRUE(waitFor([&] { return phase() == "VSDownloadPhaseFailed"; })) << phase();
    // The stored error is the extractor's, naming the chunk that failed.
    for (const char* text : {"FPExtractorErrorDomain", "Chunk 0 has the digest"})
        EXPECT_NE(rows("SELECT instr(download_error, CAST('" + std::string(text) + "' AS BLOB)) FROM download_state WHERE download_id = " + download),
                  (std::vector<std::vector<std::string>>{{"0"}}))
            << text;
    EXPECT_TRUE(bookFolders().empty());
    EXPECT_TRUE(manifestBooks().empty());
}

// A bought book is queued at the store: a 403 has it refreshed from the store's queue and fetched again.
TEST_F(BookInstallEndToEnd, AForbiddenTransferOfABoughtBookIsRefreshedAndInstalled) {
    fault(R"({"path": "/files/book.epub", "status": 403, "count": 1})");
    std::string download = buy();
    ASSERT_FALSE(download.empty());
    ASSERT_TRUE(waitFor([&] { return !manifestBooks().empty(); })) << phaseOf(download);
    EXPECT_EQ(ranges().size(), 2u) << "refused once, then fetched again";
    EXPECT_FALSE(bookFolders().empty());
}

TEST_F(BookInstallEndToEnd, ADaemonKilledWhileInstallingFinishesTheBookWhenItStartsAgain) {
    // The book app holds the desktop-sync lock, so the install waits on the manifest while the daemon is killed.
    Ref<VXLockFile> lock = VXLockFile::makeWithPath(OBDeviceRoot::hostPath(std::string(kVXMelodexSyncLockFilePath)));
    ASSERT_TRUE(lock->tryLock(true));
    std::string download = buy();
    ASSERT_FALSE(download.empty());
    auto phase = [&] { return phaseOf(download); };
    ASSERT_TRUE(waitFor([&] { return phase() == "VSDownloadPhaseInstalling"; }, 30)) << phase();
    // Held past the manifest write's own retries: the download is not reported finished while its entry is unwritten.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(phase(), "VSDownloadPhaseInstalling");
    EXPECT_TRUE(rows("SELECT pid FROM finished_download").empty());
    std::vector<std::string> words = status();
    ASSERT_GE(words.size(), 3u);
    int pid = std::atoi(words[2].c_str());
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return ::kill(pid, 0) != 0; }, 10));
    EXPECT_TRUE(manifestBooks().empty()) << "the manifest was not written while the lock was held";
    lock->unlock();

    OBTestProcess watcher({reader, "--timeout", "60", "watch", "--count", "1000", "VSDownloadKindEBook"});
    EXPECT_EQ(watcher.readLine(), "registered");
    ASSERT_TRUE(waitFor([&] { return manifestBooks().size() == 1 && DownloadPipelineTestFinishReports(storePort).size() == 1; }, 60))
        << "the book was installed and its download finished";
    ::kill(watcher.pid(), SIGTERM);
    ASSERT_EQ(bookFolders().size(), 1u);
    expectTheFixtureBookIn(purchases() / bookFolders()[0]);
    EXPECT_EQ(manifestBooks()[0]["Path"].stringValue(), bookFolders()[0]);
}
