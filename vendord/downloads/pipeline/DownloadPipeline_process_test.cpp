// The pipeline end to end: the real daemon under the launcher fetches a book from the store fixture for a
// store client, which watches its progress; a monitor hears the transfer start; a daemon killed in the
// middle of a transfer resumes it by range when it is started again.
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/pipeline/DownloadPipelineTestSupport.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Monotonic time, so a change of the system's clock can neither stretch nor cut short the deadline
// that waitFor computes from it.
double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Runs the installed client against a daemon kept by the launcher, with a fixture server of its
// own holding the book. Each test gets a fresh server, so its request log holds that test's
// requests alone.
class DownloadPipelineProcess : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        VendordEndToEndFixture::SetUp();
        // The book app: a store client entitled to e-books.
        reader = installClient("/Applications/Reader.app");
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        OBDictionary entitlements{{"com.orivane.vendord.private", OBDictionary{{"PrivateDownloadKinds", OBArray{"VSDownloadKindEBook"}}}}};
        ASSERT_TRUE(registry->registerExecutable(reader, "com.orivane.reader", "1.0", entitlements, nullptr));
        book = std::string(3000000, '\0');
        // Each byte depends on its position, so a resume that lands at a wrong offset shows up
        // when the contents are compared. Position 0 gives 0; position 1 gives 2654435761 >> 9 =
        // 5184444, whose low byte is 188.
        for (size_t i = 0; i < book.size(); ++i) book[i] = char((i * 2654435761u) >> 9);
        std::string path = root.path() + "/book.epub";
        std::ofstream(path, std::ios::binary) << book;
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{Bin + "store-fixture", "--file", "book.epub=" + path});
        std::string line = store->readLine();
        ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
        port = std::atoi(line.c_str() + line.rfind(':') + 1);
        url = line.substr(std::string("store-fixture: ").size()) + "/files/book.epub";
    }
    void TearDown() override {
        launcher.reset();
        store.reset();
    }

    // A failed assertion here marks the test as failed but returns from this helper only; the
    // calling test goes on.
    void fault(const std::string& json) { ASSERT_TRUE(DownloadPipelineTestSetFault(port, json)) << json; }
    std::vector<std::string> ranges() { return DownloadPipelineTestRangesRequested(port, "/files/book.epub"); }
    // The book's file in the downloads folder, once it is there.
    fs::path transferred() {
        // With an error code the iterator over a folder that does not exist yet is the end
        // iterator instead of an exception, so early polls simply find nothing.
        std::error_code ignored;
        // Database files, empty files and files larger than the book are passed over, and the
        // first match wins. A partly transferred file counts as well, which is what lets a test
        // watch it grow.
        for (auto it = fs::recursive_directory_iterator(DownloadsRootDirectoryPath(), ignored); it != fs::recursive_directory_iterator(); ++it)
            if (it->is_regular_file() && it->path().extension() != ".sqlitedb" && it->path().string().find("sqlitedb") == std::string::npos &&
                it->file_size() > 0 && it->file_size() <= book.size())
                return it->path();
        return {};
    }
    // Polls every 20 ms in real time and returns as soon as the condition holds. The condition
    // runs on the calling thread, so it may write to the test's locals.
    bool waitFor(const std::function<bool()>& condition, double bound = 30) {
        for (double end = seconds() + bound; seconds() < end; std::this_thread::sleep_for(std::chrono::milliseconds(20)))
            if (condition()) return true;
        return false;
    }
    std::string addBook() { return OBTestProcess::run({reader, "--timeout", "10", "add-download", "--url", url, "--title", "Book"}).output; }

    std::string reader, book, url;
    std::unique_ptr<OBTestProcess> store;
    int port = 0;
};

}  // namespace

TEST_F(DownloadPipelineProcess, AnAddedBookIsFetchedWhileItsClientWatchesAndAMonitorHearsItStart) {
    // The size request (HEAD) and the transfer both go slowly.
    fault(R"({"path": "/files/book.epub", "bytesPerSecond": 1000000, "count": 2})");
    // Both listeners are started, and their first lines awaited, before the book is added; a
    // listener that connected later could miss the start event or the first progress.
    OBTestProcess monitor({reader, "--timeout", "20", "monitor", "--count", "1"});
    EXPECT_EQ(monitor.readLine(), "monitoring");
    OBTestProcess watcher({reader, "--timeout", "20", "watch", "--count", "1000", "VSDownloadKindEBook"});
    EXPECT_EQ(watcher.readLine(), "registered");
    std::string added = addBook();
    ASSERT_NE(added.find("reply:"), std::string::npos) << added;

    // The daemon runs on the launcher's manual clock: it moves on half a second at a time while the bytes come.
    std::atomic<bool> done{false};
    std::atomic<int> advances{0};
    // Moves the daemon's clock by 0.5 s for each 100 ms or more of real time. The advances are
    // counted because they bound how many progress messages may come.
    std::thread clock([&] {
        while (!done) {
            control({"advance", "0.5"});
            ++advances;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    size_t progress = 0;
    bool processing = false;
    // The loop also ends on an empty line, so the flag, not the loop's end, tells whether
    // processing was reached.
    for (std::string line = watcher.readLine(); !line.empty() && !processing; line = watcher.readLine()) {
        if (line.find("VSDownloadExternalPropertyBytesDownloaded") != std::string::npos) ++progress;
        if (line.find("VSDownloadPhaseProcessing") != std::string::npos) processing = true;
    }
    // The clock thread is joined before the next fatal assertion: an ASSERT returns from the test,
    // and destroying a thread that is still joinable terminates the process.
    done = true;
    clock.join();
    ASSERT_TRUE(processing) << "the watcher heard the download move to processing";
    ::kill(watcher.pid(), SIGTERM);
    EXPECT_GE(progress, 2u) << "progress reached the client while the bytes came";
    // With 6 advances, for example, up to 7 messages are accepted: one for each half second and
    // one for the start.
    EXPECT_LE(progress, size_t(advances.load()) + 1) << "no more than one progress message each half second of the daemon's clock";
    EXPECT_EQ(ranges(), std::vector<std::string>{""}) << "one request, from the start";
    fs::path file = transferred();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(DownloadPipelineTestFileContents(file.string()), book);

    std::string event = monitor.readLine();
    EXPECT_NE(event.find("VSEventNameDownloadStart"), std::string::npos) << event;
    monitor.wait();
}

TEST_F(DownloadPipelineProcess, ADaemonKilledMidTransferResumesByRangeWhenItStartsAgain) {
    // At 250,000 bytes per second the 3,000,000 bytes need about 12 seconds, which leaves time to
    // kill the daemon after the first 300,000.
    fault(R"({"path": "/files/book.epub", "bytesPerSecond": 250000, "count": 2})");
    std::string added = addBook();
    ASSERT_NE(added.find("reply:"), std::string::npos) << added;
    fs::path file;
    ASSERT_TRUE(waitFor([&] {
        file = transferred();
        return !file.empty() && fs::file_size(file) > 300000;
    })) << "the transfer is under way";
    killDaemon();
    // Read after the kill, when the daemon writes no more, so it is the upper bound for the offset
    // the next daemon may ask for.
    uint64_t kept = fs::file_size(file);
    ASSERT_LT(kept, book.size());

    // A client's connection starts the daemon again; its start prepares the download anew.
    OBTestProcess watcher({reader, "--timeout", "30", "watch", "--count", "1000", "VSDownloadKindEBook"});
    EXPECT_EQ(watcher.readLine(), "registered");
    ASSERT_TRUE(waitFor([&] { return fs::file_size(file) == book.size(); }, 60)) << fs::file_size(file);
    EXPECT_EQ(DownloadPipelineTestFileContents(file.string()), book);
    std::vector<std::string> asked = ranges();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "");
    ASSERT_EQ(asked[1].rfind("bytes=", 0), 0u) << asked[1];
    // The number starts after the six characters of "bytes=" and parsing stops at the dash, so
    // "bytes=131072-" gives 131072.
    EXPECT_GT(std::stoull(asked[1].substr(6)), 0u) << "resumed from what was on disk";
    EXPECT_LE(std::stoull(asked[1].substr(6)), kept);
    ::kill(watcher.pid(), SIGTERM);
}

TEST_F(DownloadPipelineProcess, AClientsHandlerTakesItsDownloadAndNoTransferStarts) {
    OBTestProcess handler({reader, "--timeout", "20", "handle", "--count", "1", "7"});
    ASSERT_EQ(handler.readLine(), "connected");
    std::string added = OBTestProcess::run({reader, "--timeout", "10", "add-download", "--url", url, "--handler", "7"}).output;
    ASSERT_NE(added.find("reply:"), std::string::npos) << added;
    std::string session = handler.readLine();
    EXPECT_NE(session.find("1000"), std::string::npos) << "the handler is given the download's session: " << session;
    // The task made for it is cancelled unresumed: the file is never asked for.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // An absence can only be checked after a wait; the half second above gives a wrongly started
    // transfer time to reach the server's log.
    EXPECT_TRUE(ranges().empty());
    EXPECT_TRUE(transferred().empty());
    ::kill(handler.pid(), SIGTERM);
}
