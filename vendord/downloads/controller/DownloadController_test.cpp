// Adding downloads from outside: the launcher starts vendord on a client's
// connection, real client processes (vendorctl) send message 15, and the rows
// are read back from the database file itself.
#include "vendord/downloads/controller/DownloadController.h"
#include "vendord/downloads/controller/DownloadHandlerClient.h"
#include "vendord/downloads/controller/DownloadHandlerManager.h"
#include "vendord/downloads/controller/DownloadHandlerSession.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreCoding.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBURLAuthenticationChallenge.h"
#include "platform/net/OBURLProtectionSpace.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUnixSocket.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "platform/testing/OBTestServiceLauncher.h"
#include "vendord/downloads/controller/DownloadSessionProperties.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/database/PersistentDownloadEntity.h"
#include "vendord/downloads/database/PersistentDownloadManagerEntity.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/pipeline/DownloadPipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <poll.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The trailing slash lets a program's name be appended directly, as in Bin + "vendorctl".
// VYN_BINARY_DIR has to be a string literal supplied by the build, or this line does not compile.
const std::string Bin = std::string(VYN_BINARY_DIR) + "/bin/";
const std::string Label = "com.orivane.vendord";

// A fresh OBTestSQLiteFile is opened for each query and closed at the end of the expression, so no
// handle lives on between a test's steps. Cells come back as text in the column's own form: a real
// order key reads "100.0" and an integer "0", and expectations have to be spelled that way.
std::vector<std::vector<std::string>> rows(const std::string& sql) {
    return OBTestSQLiteFile(DownloadDatabaseSchema::databasePath(), true).rows(sql);
}

// White space goes everywhere, also inside quoted values, so a title "Level 2" has to be expected
// as "Level2". Line ends go as well: a reply "none" followed by a second answer reads
// "reply:nonethen:{...}". The lambda takes unsigned char because std::isspace is undefined for
// negative char values, which bytes above 127 would otherwise be where char is signed.
std::string flat(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
    return text;
}

// Each test gets its own device root, client executable, entitlement record and launcher, so
// download ids start at 1 and tests may name them as plain numbers. The daemon is driven through
// child processes, and its effects are read from three places: the printed reply, the database
// file and the daemon's log.
class DownloadControllerEndToEnd : public ::testing::Test {
protected:
    // The order matters: the preference and the entitlement record are in place before the
    // launcher exists, so a daemon started by the first message finds both. The call to
    // holdsTransfers() reaches a derived fixture's override because gtest runs SetUp after
    // construction; from a constructor it would reach this class's version.
    void SetUp() override {
        // These follow the rows the messages change, not transfers: the daemon holds its downloads queued.
        OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier))->setBool(holdsTransfers(), DownloadPipelineHoldTransfersKey);
        // A store client entitled to e-books, as the book app is.
        std::string folder = root.makeFolder("/Applications/Reader.app");
        // The path is what ties a process to its registry entry, so the same helper binary copied
        // to different places acts as different clients. Later tests copy it again for a store
        // client and a films client.
        reader = folder + "/client";
        fs::copy_file(std::string(VYN_HELPERS_DIR) + "/vendord-test-client", reader);
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        // The list under PrivateDownloadKinds names the private kinds this client may use. With
        // e-books alone in it, a film from the same executable is refused with code 107, which
        // AKindTheClientMayNotUseIsRefused relies on.
        OBDictionary entitlements{
            {"com.orivane.vendord.private", OBDictionary{{"PrivateDownloadKinds", OBArray{"VSDownloadKindEBook"}}}}};
        ASSERT_TRUE(registry->registerExecutable(reader, "com.orivane.reader", "1.0", entitlements, nullptr));
        // The daemon reads the registry of this device root, whatever registry this process uses.
        const char* own = std::getenv("VYN_ENTITLEMENTS_DIR");
        // The value is copied before unsetenv, since the pointer from getenv may not outlive a
        // change to the environment. An unset variable and an empty one both become "", and in
        // both cases nothing is put back further down.
        std::string saved = own ? own : "";
        ::unsetenv("VYN_ENTITLEMENTS_DIR");
        // Made while the variable is absent, and the old value returns only afterwards. Moving
        // this below the setenv would let the launcher be built with this process's own registry
        // folder in the environment.
        launcher = std::make_unique<OBTestServiceLauncher>(Bin, Label, "vendord", "com.orivane.vendord", 20);
        if (!saved.empty()) ::setenv("VYN_ENTITLEMENTS_DIR", saved.c_str(), 1);
        // A fatal failure in SetUp makes gtest skip the test body, so no test sends messages to a
        // launcher that did not come up.
        ASSERT_TRUE(launcher->isReady());
    }
    // How many clients the daemon has let go of, by its log.
    static std::string daemonLog() {
        // The log's folder depends on the device: an internal build writes to
        // Logs/com.orivane.vendord, others to Logs/CrashReporter/com.orivane.vendord. The same
        // property has to be read here, or the tests would look for the log in the wrong folder.
        bool internal = PSDevice::currentDevice()->propertyForKey("InternalBuild").boolValue();
        auto log = OBData::dataWithContentsOfFile(OBDeviceRoot::hostPath("/var/mobile/Library/Logs/") + (internal ? "" : "CrashReporter/") +
                                                  "com.orivane.vendord/vendord.log");
        // A log that does not exist yet reads as an empty string, so a test may poll for a line
        // before the daemon has written its first. It also means that a check for the absence of a
        // line passes on a missing log; such checks belong after one that found something.
        return log ? log->toString() : std::string();
    }
    // The count runs over the whole log, so it is a total since the log began and not since the
    // last call. A test that adds connections has to raise its expected number accordingly, as
    // from 1000 to 1004 below.
    static size_t clientsLetGo() {
        std::string text = daemonLog();
        size_t count = 0;
        for (size_t at = text.find("Client disconnect"); at != std::string::npos; at = text.find("Client disconnect", at + 1)) ++count;
        return count;
    }
    // Runs one client process to its end and returns its output and exit status. The first word is
    // the message number and the next ones are its keys, so {"17", "1=[1]"} sends message 17 with
    // an array under key 1. Words after "--then" make a second message on the same connection,
    // which matters wherever the daemon remembers something per connection.
    static OBTestProcess::Result send(const std::string& client, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {client, "--timeout", "10", "send"});
        return OBTestProcess::run(arguments);
    }
    // Options left out get the client's defaults, and tests build on them: the kind is an e-book,
    // the titles are "Download 1", "Download 2" and so on, and the URL is the store's book.epub.
    // With both a title and a count the number is appended, giving "first 1" to "first 5".
    static OBTestProcess::Result addDownload(const std::string& client, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {client, "--timeout", "10", "add-download"});
        return OBTestProcess::run(arguments);
    }

    using Rows = std::vector<std::vector<std::string>>;
    // One message and what it leaves: the reply (printed, without white space) and the rows that state() reads.
    struct Step {
        const char* what;
        // A reference, so the string has to outlive the steps. Tests pass the fixture's reader or
        // a local constant such as vendorctl; a temporary like Bin + "vendorctl" written inside a
        // stored list would be gone before the step runs.
        const std::string& client;
        std::vector<std::string> words;
        // Compared with the complete output after "reply:", not searched for in it. For a message
        // that is not answered the text starts with "none", and the answer to a "--then" message
        // follows as "then:{...}".
        const char* reply;
        Rows after;
    };
    // Steps build on one another: each runs against the rows its predecessors left, and its
    // expected rows are the complete state at that point. Inserting or removing a step therefore
    // changes the expectations of those after it. The checks are EXPECTs, so one wrong step does
    // not hide the rest, though later ones may then fail as a consequence.
    static void runSteps(const std::vector<Step>& steps, const std::function<Rows()>& state) {
        for (const auto& step : steps) {
            auto result = send(step.client, step.words);
            EXPECT_EQ(flat(result.output), std::string("reply:") + step.reply) << step.what;
            // state() is read after the client has ended. For an answered message the change is in
            // the file by then; a message without a reply needs a "--then" question behind it,
            // whose answer shows that the daemon has got past the first.
            EXPECT_EQ(state(), step.after) << step.what;
        }
    }

    // Virtual so that a derived fixture can settle the preference before the daemon first reads
    // it; changing it in a test body would come after SetUp has built the launcher.
    virtual bool holdsTransfers() const { return true; }

    // Members are destroyed in reverse order of declaration, so the launcher goes first and the
    // device root last. Declared the other way round, the folder would be removed while the
    // launcher still existed.
    OBTemporaryDeviceRoot root;
    std::string reader;
    std::unique_ptr<OBTestServiceLauncher> launcher;
};

// Handlers are given their sessions by the pipeline, as their downloads reach it: its transfers run, and
// the downloads' files are the store fixture's.
class DownloadControllerHandlers : public DownloadControllerEndToEnd {
protected:
    // The store has to be up and its address known before a test adds a download, because
    // transfers are not held in this fixture. If the ASSERT below fails, the base SetUp is not
    // reached; TearDown still runs and copes with a launcher that was never made.
    void SetUp() override {
        std::string path = root.path() + "/book.epub";
        // The stream is a temporary that closes at the end of the statement, so the 100000 bytes
        // are flushed before the store process is started with the file.
        std::ofstream(path, std::ios::binary) << std::string(100000, 'b');
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{Bin + "store-fixture", "--file", "book.epub=" + path});
        // Blocks until the store announces itself, which serves both as the sign that it is ready
        // and as the source of its port. The rfind with position 0 is a prefix test.
        std::string line = store->readLine();
        ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
        // Cuts the 15 characters of "store-fixture: " off the announced line, which leaves the
        // scheme, host and port, and appends the path under which the file was registered.
        url = line.substr(std::string("store-fixture: ").size()) + "/files/book.epub";
        DownloadControllerEndToEnd::SetUp();
    }
    // The launcher goes before the store, so the daemon does not lose its server in the middle of
    // a transfer. Left to the destructors, the order would be the reverse: a derived class's
    // members are destroyed before those of its base.
    void TearDown() override {
        launcher.reset();
        store.reset();
    }
    // Here the transfers have to run, because a handler gets its session when the pipeline reaches
    // the download; with transfers held no session would start.
    bool holdsTransfers() const override { return false; }
    // The handler connects, then the download naming it is added: what the handler printed, and its exit status.
    OBTestProcess::Result handleDownload(std::vector<std::string> handle, std::vector<std::string> add) {
        handle.insert(handle.begin(), {reader, "--timeout", "10", "handle"});
        // The handler process is started and has reported "connected" before the download is
        // added. The other order would give it no session, as
        // AHandlerThatConnectsLaterIsGivenNoSessionForADownloadAlreadyAdded shows.
        OBTestProcess handler(handle);
        OBTestProcess::Result result;
        result.output = handler.readLine() + "\n";
        if (result.output != "connected\n") return result;
        // The store's URL is added here, so callers pass only the title and the handler's number.
        // The arguments are by-value copies, and extending them leaves the caller's lists alone.
        add.insert(add.end(), {"--url", url});
        if (addDownload(reader, add).status != 0) return result;
        // Reads until readLine gives an empty string, then waits. Draining the output first also
        // keeps the child from blocking on a full pipe while this process waits for its exit.
        for (std::string line = handler.readLine(); !line.empty(); line = handler.readLine()) result.output += line + "\n";
        result.status = handler.wait();
        return result;
    }

    std::unique_ptr<OBTestProcess> store;
    std::string url;
};

TEST_F(DownloadControllerEndToEnd, AClientAddsADownloadAndTheClientsThatFollowTheKindHearOfIt) {
    // The watcher has to be registered before the download is added, or the change would come too
    // early for it to hear. Waiting for its "registered" line settles that without a delay; with a
    // count of 1 it ends by itself after one notice.
    OBTestProcess watcher({reader, "--timeout", "10", "watch", "--count", "1", "VSDownloadKindEBook"});
    ASSERT_EQ(watcher.readLine(), "registered");

    // Holds both kinds of quote, a closing parenthesis, a statement separator and a comment mark.
    // If the title were pasted into the SQL text, the first quote would end the literal and the
    // row read back below would differ or be absent.
    const std::string title = "It's a \"quoted\" title'); DROP TABLE download; --";
    auto added = addDownload(reader, {"--title", title, "--url", "https://store.example/books/emma.epub"});
    EXPECT_EQ(added.status, 0) << added.output;
    // Under key 1 the code 100 appears in successful and refused inserts alike (compare the cases
    // of InsertRepliesSayWhatBecameOfTheDownloads), so it proves nothing alone; the exit status
    // above is what tells success.
    EXPECT_NE(added.output.find("1 = 100;"), std::string::npos) << added.output;
    EXPECT_NE(watcher.readLine().find("0 = 1003;"), std::string::npos) << "the list changed: the watcher is told to reload";

    // The columns are addressed by position below: 0 is the download's pid, which the asset row
    // has to point to, and 6 the transaction it was added in. Adding a column anywhere but at the
    // end shifts these.
    auto downloads = rows("SELECT pid, title, kind, client_id, effective_client_id, order_key, transaction_id FROM download");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0][1], title) << "stored literally";
    EXPECT_EQ(downloads[0][2], "VSDownloadKindEBook");
    EXPECT_EQ(downloads[0][3], "com.orivane.reader") << "the client is who the registry says, not who it claims to be";
    EXPECT_EQ(downloads[0][4], "1000");
    // The first download in an empty queue gets the key 100.0 and later ones follow in steps of
    // 100. The gap leaves room to insert in front or between, which
    // BeforeWinsWhenBothNeighboursAreGiven uses.
    EXPECT_EQ(downloads[0][5], "100.0");
    EXPECT_EQ(rows("SELECT bundle_id FROM application_id WHERE effective_client_id = 1000"),
              (std::vector<std::vector<std::string>>{{"com.orivane.reader"}}));
    EXPECT_EQ(rows("SELECT download_id, url, asset_type, asset_order FROM asset"),
              (std::vector<std::vector<std::string>>{{downloads[0][0], "https://store.example/books/emma.epub", "VSDownloadAssetTypeMedia", "0"}}));
    EXPECT_EQ(rows("SELECT type FROM trnsaction WHERE pid = " + downloads[0][6]), (std::vector<std::vector<std::string>>{{"0"}}));
    EXPECT_TRUE(rows("SELECT client_id FROM client").empty()) << "only an application's registration writes a client row";
    EXPECT_EQ(watcher.wait(), 0);
}

TEST_F(DownloadControllerEndToEnd, AKindTheClientMayNotUseIsRefused) {
    // vendorctl itself is in no registry: private kinds are refused, public ones taken.
    auto refused = addDownload(Bin + "vendorctl", {"--kind", "VSDownloadKindEBook"});
    EXPECT_NE(refused.output.find("0 = 0;"), std::string::npos) << refused.output;
    EXPECT_NE(refused.output.find("1 = 107;"), std::string::npos) << refused.output;
    // The same code 107 as for vendorctl, though this client does have an entitlement: holding one
    // for e-books opens no other private kind. The empty table below covers both refusals, which
    // is why it is checked before the in-app download is added.
    auto movie = addDownload(reader, {"--kind", "VSDownloadKindMovie"});
    EXPECT_NE(movie.output.find("1 = 107;"), std::string::npos) << "the reader may use e-books only: " << movie.output;
    EXPECT_TRUE(rows("SELECT pid FROM download").empty());
    auto inApp = addDownload(Bin + "vendorctl", {"--kind", "VSDownloadKindInAppContent"});
    EXPECT_EQ(inApp.status, 0) << inApp.output;
    // A client without a registry entry is recorded under its executable's name, where a
    // registered one is recorded under its identifier.
    EXPECT_EQ(rows("SELECT client_id FROM download"), (std::vector<std::vector<std::string>>{{"vendorctl"}}));
}

TEST_F(DownloadControllerEndToEnd, TwoClientsAddingAtOnceLoseNothing) {
    // Each thread runs 8 processes one after another, each adding 5 downloads, so each title ends
    // up with 40 and the table with 80. Exit statuses are not looked at; a failed or lost insert
    // shows as a smaller count.
    auto client = [&](const char* title) {
        for (int i = 0; i < 8; ++i) addDownload(reader, {"--title", title, "--count", "5"});
    };
    std::thread first(client, "first"), second(client, "second");
    first.join();
    second.join();
    // The number is cut off to group by the name: for "first 3" instr finds the space at 6, and
    // substr takes the 5 characters before it. GROUP BY 1 and ORDER BY 1 refer to that first
    // result column, so the order of the two expected rows is fixed.
    auto counts = rows("SELECT substr(title, 1, instr(title, ' ') - 1), COUNT(*) FROM download GROUP BY 1 ORDER BY 1");
    EXPECT_EQ(counts, (std::vector<std::vector<std::string>>{{"first", "40"}, {"second", "40"}}));
    // Two inserts that both read the same last key before either had written would hand out the
    // same order keys. 80 distinct keys for 80 rows show that this did not happen.
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT order_key) FROM download"), (std::vector<std::vector<std::string>>{{"80"}}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM asset"), (std::vector<std::vector<std::string>>{{"80"}}));
}

TEST_F(DownloadControllerEndToEnd, InsertRepliesSayWhatBecameOfTheDownloads) {
    const std::string vendorctl = Bin + "vendorctl";  // in no registry: entitled to nothing
    struct Case {
        const char* what;
        const std::string& client;
        bool addsDownload;  // add-download, else send
        std::vector<std::string> words;
        const char* success;
        const char* code;
    };
    // Two codes are told apart. 100 goes with the array under key 3 being absent, of the wrong
    // type or empty, and the empty one counts as success because there is nothing to insert. 400
    // goes with an element that is not acceptable, such as an unknown kind or a file URL. The last
    // case uses a kind vendorctl is allowed to add, so its refusal comes from the URL and not from
    // the entitlement.
    const Case cases[] = {
        {"no array", reader, false, {"15"}, "0 = 0;", "1 = 100;"},
        {"a number for the array", reader, false, {"15", "3=5"}, "0 = 0;", "1 = 100;"},
        {"an empty array", reader, false, {"15", "3=[]"}, "0 = 1;", "1 = 100;"},
        {"a kind in the wrong case", reader, true, {"--kind", "VSDownloadKindebook"}, "0 = 0;", "1 = 400;"},
        {"a path for a kind", reader, true, {"--kind", "../VSDownloadKindEBook"}, "0 = 0;", "1 = 400;"},
        {"a system file", vendorctl, true, {"--kind", "VSDownloadKindInAppContent", "--url", "file:///etc/passwd"}, "0 = 0;", "1 = 400;"},
    };
    for (const auto& c : cases) {
        // The output is searched as printed, with spaces around the equals sign, so the expected
        // pieces are spelled "0 = 0;" here and not "0=0;" as in the flattened comparisons
        // elsewhere.
        auto result = c.addsDownload ? addDownload(c.client, c.words) : send(c.client, c.words);
        EXPECT_NE(result.output.find(c.success), std::string::npos) << c.what << ": " << result.output;
        EXPECT_NE(result.output.find(c.code), std::string::npos) << c.what << ": " << result.output;
    }
    EXPECT_TRUE(rows("SELECT pid FROM download").empty());
}

TEST_F(DownloadControllerEndToEnd, AnInsertThatCannotWriteEveryDownloadWritesNone) {
    ASSERT_EQ(addDownload(reader, {"--title", "first"}).status, 0);
    // The trigger aborts the second of the three inserts: without a title the downloads are named
    // "Download 1" to "Download 3". The first has then been written and the third not yet, so a
    // table that holds just the earlier download shows that the whole batch was undone.
    OBTestSQLiteFile(DownloadDatabaseSchema::databasePath())
        .exec("CREATE TRIGGER refuse BEFORE INSERT ON download WHEN NEW.title = 'Download 2' BEGIN SELECT RAISE(ABORT, 'no'); END");
    auto refused = addDownload(reader, {"--count", "3"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("1 = 112;"), std::string::npos) << refused.output;
    EXPECT_EQ(rows("SELECT title FROM download"), (std::vector<std::vector<std::string>>{{"first"}}));
    // One asset, belonging to the earlier download, remains. An asset left over from "Download 1"
    // would make this 2 even if its download row were gone.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM asset"), (std::vector<std::vector<std::string>>{{"1"}}));
}

TEST_F(DownloadControllerEndToEnd, BeforeWinsWhenBothNeighboursAreGiven) {
    ASSERT_EQ(addDownload(reader, {"--count", "3"}).status, 0);
    auto ids = rows("SELECT pid FROM download ORDER BY order_key");
    ASSERT_EQ(ids.size(), 3u);
    // The three downloads have the keys 100, 200 and 300. In front of the first means halfway
    // between 0 and 100, so 50.0; a place behind the third would have given a key above 300. The
    // expected value thus tells which neighbour was used.
    ASSERT_EQ(addDownload(reader, {"--title", "new", "--before", ids[0][0], "--after", ids[2][0]}).status, 0);
    EXPECT_EQ(rows("SELECT order_key FROM download WHERE title = 'new'"), (std::vector<std::vector<std::string>>{{"50.0"}}));
}

TEST_F(DownloadControllerEndToEnd, AManagerLetsGoOfTheFinishedDownloadsItMayRemove) {
    ASSERT_EQ(addDownload(reader, {"--count", "3"}).status, 0);
    ASSERT_EQ(addDownload(Bin + "vendorctl", {"--kind", "VSDownloadKindInAppContent"}).status, 0);
    // Downloads 1 and 2 (the reader's) and 4 (another client's) are finished; the reader's manager holds 1.
    OBTestSQLiteFile file(DownloadDatabaseSchema::databasePath());
    // State rows that the adds may have left for these three are removed first, so that each has
    // exactly the one row inserted next. Download 3 is left alone and stays unfinished.
    ASSERT_TRUE(file.exec("DELETE FROM download_state WHERE download_id IN (1, 2, 4)"));
    ASSERT_TRUE(file.exec("INSERT INTO download_state (download_id, phase) VALUES (1, 'VSDownloadPhaseFinished'), "
                          "(2, 'VSDownloadPhaseFinished'), (4, 'VSDownloadPhaseFinished')"));
    ASSERT_TRUE(file.exec("INSERT INTO persistent_manager (pid, client_id, persistence_id) VALUES (1, 'com.orivane.reader', 'queue')"));
    ASSERT_TRUE(file.exec("INSERT INTO persistent_download (download_id, manager_id) VALUES (1, 1)"));
    const std::vector<std::vector<std::string>> all{{"1"}, {"2"}, {"3"}, {"4"}};

    // Without a persistent manager nothing goes, and the reply is true all the same.
    for (const char* ids : {"1=[1,2,3,4]", "1=[]"}) {
        // Sent on a connection that has registered no manager, so even the reader's own finished
        // downloads stay. The reply cannot show this, as it is true either way; the rows below do.
        auto unregistered = send(reader, {"7", ids});
        EXPECT_NE(unregistered.output.find("0 = 1;"), std::string::npos) << unregistered.output;
    }
    EXPECT_EQ(rows("SELECT pid FROM download ORDER BY pid"), all);

    // Registered with the manager's persistence id, on the same connection.
    auto registered = send(reader, {"18", "1=[\"VSDownloadKindEBook\"]", "3={\"0\":\"queue\"}", "--endpoint", "--then", "7", "1=[1,2,3,4]"});
    EXPECT_NE(registered.output.find("then: {"), std::string::npos) << registered.output;
    EXPECT_NE(registered.output.find("0 = 1;"), std::string::npos) << registered.output;
    EXPECT_EQ(rows("SELECT pid FROM download ORDER BY pid"), (std::vector<std::vector<std::string>>{{"3"}, {"4"}}))
        << "the held one and the reader's own finished one go; the unfinished and the other client's stay";
    // The link between download 1 and its manager goes with the download; a leftover row would
    // point to a download that no longer exists.
    EXPECT_TRUE(rows("SELECT download_id FROM persistent_download").empty());
}

TEST_F(DownloadControllerEndToEnd, ClientsThatNeverRegisterAreLetGoWhenTheyGo) {
    // A thousand one-shot processes, each sending one message 7 or 15 and ending.
    std::vector<std::thread> senders;
    // Counted from eight threads, hence atomic. The lambdas refer to it by reference, so the joins
    // below have to come before the test leaves this scope.
    std::atomic<int> answered{0};
    for (int t = 0; t < 8; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < 125; ++i) {
                // The sum of thread and round alternates the two messages, so at any time both
                // sorts are likely to be under way. 8 threads times 125 rounds make the 1000
                // processes.
                std::vector<std::string> message = (t + i) % 2 ? std::vector<std::string>{"7", "1=[1]"} : std::vector<std::string>{"15", "3=[]"};
                message.insert(message.begin(), {Bin + "vendorctl", "--timeout", "10", "send"});
                if (OBTestProcess::run(message).status == 0) ++answered;
            }
        });
    for (auto& sender : senders) sender.join();
    EXPECT_EQ(answered, 1000);
    // A client's exit and the daemon's log line about it are not simultaneous, so the count is
    // polled for up to 60 seconds. The exact comparison that follows catches the opposite error: a
    // client let go of twice would push the total above 1000.
    EXPECT_TRUE(OBTestPump::runUntil([] { return clientsLetGo() >= 1000; }, 60)) << clientsLetGo();
    EXPECT_EQ(clientsLetGo(), 1000u);

    // Connections that a process still running opened and closed go when the next client comes.
    for (int i = 0; i < 3; ++i) {
        // Opened from this test process, which goes on living after the cancel, so the daemon
        // cannot learn of the end from a process that exits, as it could with the thousand before.
        auto channel = VSWyreChannel::connectToService(Label, nullptr);
        ASSERT_TRUE(channel);
        channel->resume();
        auto request = VSWyreMessage::make(OBValue::dictionary({{"0", int64_t(7)}, {"1", OBArray{int64_t(1)}}}));
        // The synchronous exchange makes sure that the daemon has accepted the connection as a
        // client before it is cancelled; a channel cancelled without traffic might not have been
        // seen at all.
        ASSERT_TRUE(channel->sendMessageWithReplySync(request.get(), nullptr));
        channel->cancel();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !channel->isValid(); }));
    }
    EXPECT_EQ(addDownload(Bin + "vendorctl", {"--kind", "VSDownloadKindInAppContent"}).status, 0);
    // 1000 from before, the 3 channels of the loop and the vendorctl run just above, whose arrival
    // lets the three be cleared, make 1004.
    EXPECT_TRUE(OBTestPump::runUntil([] { return clientsLetGo() >= 1004; }, 10)) << clientsLetGo();
}


TEST_F(DownloadControllerEndToEnd, ClientsReadTheDownloadsTheyMayAccess) {
    ASSERT_EQ(addDownload(reader, {"--title", "Emma", "--url", "https://store.example/emma.epub"}).status, 0);
    ASSERT_EQ(addDownload(Bin + "vendorctl", {"--kind", "VSDownloadKindInAppContent", "--title", "Level 2"}).status, 0);
    const std::string vendorctl = Bin + "vendorctl";
    struct Case {
        const char* what;
        const std::string& client;
        std::vector<std::string> words;
        const char* reply;  // the whole reply as printed, without white space
    };
    // Refusals here are silent: an inaccessible download, a wrong type or an empty list of names
    // gives an empty reply and no error. 13 and 10 answer with a dictionary and leave unknown
    // names out, whereas 27 and 26 answer by position and put null in the gap. 52 and 53 tell
    // whether a row exists, even to a client that may not read it. 14 keeps the order and the
    // repeats of the ids asked for, so [2,1,1,9,"x"] gives 2, 1 and 1.
    const Case cases[] = {
        {"13: the reader's own title", reader, {"13", "1=1", "2=[\"VSDownloadPropertyTitle\",\"VSDownloadPropertyKind\",\"unknown\"]"},
         "{0={VSDownloadPropertyTitle=Emma;VSDownloadPropertyKind=VSDownloadKindEBook;};}"},
        {"13: another client's private download", vendorctl, {"13", "1=1", "2=[\"VSDownloadPropertyTitle\"]"}, "{}"},
        {"13: an entitled client reads any", reader, {"13", "1=2", "2=[\"VSDownloadPropertyTitle\"]"}, "{0={VSDownloadPropertyTitle=\"Level2\";};}"},
        {"13: no names", reader, {"13", "1=1", "2=[]"}, "{}"},
        {"13: a string for the id", reader, {"13", "1=\"1\"", "2=[\"VSDownloadPropertyTitle\"]"}, "{}"},
        {"27: external values, null where none", reader, {"27", "1=1", "2=[\"VSDownloadExternalPropertyPercentComplete\",\"none\"]"}, "{0=(0,<null>);}"},
        {"10: the asset's URL", reader, {"10", "1=1", "2=[\"VSDownloadAssetPropertyURL\"]"}, "{0={VSDownloadAssetPropertyURL=https://store.example/emma.epub;};}"},
        {"10: another client's asset", vendorctl, {"10", "1=1", "2=[\"VSDownloadAssetPropertyURL\"]"}, "{}"},
        {"26: external asset values", reader, {"26", "1=1", "2=[\"none\"]"}, "{0=(<null>);}"},
        {"11: the media assets", reader, {"11", "1=1", "2=\"VSDownloadAssetTypeMedia\""}, "{0=(1);}"},
        {"11: no type", reader, {"11", "1=1"}, "{}"},
        {"11: an entitled client has no shortcut", reader, {"11", "1=2", "2=\"VSDownloadAssetTypeMedia\""}, "{0=(2);}"},
        {"52: a row another client may not see", vendorctl, {"52", "1=1"}, "{0=1;}"},
        {"52: no row", vendorctl, {"52", "1=9"}, "{0=0;}"},
        {"52: no id", vendorctl, {"52"}, "{0=0;}"},
        {"53: an asset", vendorctl, {"53", "1=2"}, "{0=1;}"},
        {"8: no active list", reader, {"8"}, "{0=();}"},
        {"29: no kind has used the network", reader, {"29"}, "{}"},
        {"14: the ids asked for, twice, unknown left out", reader, {"14", "2=[2,1,1,9,\"x\"]"}, "{0=({0=2;1={};3={VSDownloadPropertyIsDiverted=0;VSDownloadPropertyDivertedJobID=<null>;};},{0=1;1={};3={VSDownloadPropertyIsDiverted=0;VSDownloadPropertyDivertedJobID=<null>;};},{0=1;1={};3={VSDownloadPropertyIsDiverted=0;VSDownloadPropertyDivertedJobID=<null>;};});}"},
        {"14: a plain client asking for another's", vendorctl, {"14", "2=[1,2]"}, "{0=({0=2;1={};3={VSDownloadPropertyIsDiverted=0;VSDownloadPropertyDivertedJobID=<null>;};});}"},
    };
    for (const auto& c : cases) {
        auto result = send(c.client, c.words);
        // The whole reply is compared, so an extra property leaking into an answer fails as surely
        // as a missing one.
        EXPECT_EQ(flat(result.output), std::string("reply:") + c.reply) << c.what;
    }
}

TEST_F(DownloadControllerEndToEnd, AListCarriesTheClientsPrefetchedProperties) {
    ASSERT_EQ(addDownload(reader, {"--title", "Emma", "--count", "2"}).status, 0);
    ASSERT_EQ(addDownload(Bin + "vendorctl", {"--kind", "VSDownloadKindInAppContent"}).status, 0);
    // Sent with the registration: under "2" the properties and under "3" the external properties
    // that later lists are to carry. The name "untranslatable" is there to show that an unknown
    // property is left out of the records and does not spoil the list.
    const std::string prefetched =
        "3={\"2\":[\"VSDownloadPropertyTitle\",\"untranslatable\"],\"3\":[\"VSDownloadExternalPropertyPercentComplete\"]}";
    // Message 14 here has a flag under key 1 and no ids, so it asks for the client's own list. It
    // has to share the connection with the 18, which is where the kinds and the wanted properties
    // were given. The in-app download is of another kind and must not appear.
    auto listed = send(reader, {"18", "1=[\"VSDownloadKindEBook\"]", prefetched, "--endpoint", "--then", "14", "1=1"});
    // The percent sign stands for the title's number. The record is used twice in the expected
    // text, and the loop below replaces the first remaining sign each time round, giving "Emma1"
    // and "Emma2"; the real titles have a space that flat() removes.
    const std::string record = "1={VSDownloadPropertyTitle=\"Emma%\";};3={VSDownloadPropertyIsDiverted=0;VSDownloadPropertyDivertedJobID=<null>;};"
                               "2={VSDownloadExternalPropertyPercentComplete=0;};";
    std::string expected = "{0=({0=1;" + record + "},{0=2;" + record + "});}";
    for (const char* n : {"1", "2"}) expected.replace(expected.find('%'), 1, n);
    // A search and not an equality, because the output begins with the reply to the registration.
    EXPECT_NE(flat(listed.output).find(expected), std::string::npos) << "the reader's kind only, in queue order: " << listed.output;
}

// The frames the daemon sends for one request, read raw from its socket up to the reply.
std::vector<VSWyreFrame> framesOfReplyTo(const OBValue& request) {
    std::vector<VSWyreFrame> frames;
    int fd = PSUnixSocket::connectTo(VSWyreChannel::socketPathForService("com.orivane.vendord"));
    if (fd < 0) return frames;
    std::vector<int> none;
    // The request goes out as frame number 1, is itself no reply (0) and asks for one (true). The
    // loop below picks out the answers by that number, so the two have to agree. No descriptors
    // travel with it, hence the empty list.
    std::string bytes = *VSWyreCoding::encode(VSWyreFrame{1, 0, true, request}, none);
    // Reading starts only if the whole frame was written; after a short or failed write the
    // function returns no frames, and the callers' size checks then fail.
    if (::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size())) {
        std::string input;
        std::deque<int> descriptors;
        char buffer[1 << 16];
        pollfd wait{fd, POLLIN, 0};
        // A frame that still wants a reply announces that more parts follow, so reading goes on
        // until the last collected frame does not. Each wait is limited to 10 seconds; on a
        // timeout the frames so far are returned.
        while ((frames.empty() || frames.back().wantsReply) && ::poll(&wait, 1, 10000) > 0) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            input.append(buffer, size_t(n));
            VSWyreFrame frame;
            // One read may bring several frames, or only a piece of one. Each complete frame is
            // decoded from the front of the buffer and its bytes are erased after the body has
            // run; an incomplete tail stays in the buffer until the next read appends to it.
            for (size_t used = 0; VSWyreCoding::decode(input, &used, descriptors, frame) == VSWyreCoding::Result::Complete; input.erase(0, used))
                if (frame.replyTo == 1) frames.push_back(std::move(frame));
        }
    }
    ::close(fd);
    return frames;
}

// A long list leaves in parts only to a client that asks ("4"); an older client, which does not,
// gets it whole in one reply. Joined, the parts hold the same records.
TEST_F(DownloadControllerEndToEnd, AListLeavesInPartsOnlyToAClientThatTakesThem) {
    ASSERT_EQ(addDownload(Bin + "vendorctl", {"--kind", "VSDownloadKindInAppContent", "--title", std::string(60, 'x'), "--count", "3000"}).status, 0);
    // The database starts empty, so the 3000 downloads have the ids 1 to 3000. Both requests name
    // them explicitly, which needs no registration beforehand on these raw connections.
    OBArray ids;
    for (int64_t id = 1; id <= 3000; ++id) ids.push_back(id);
    auto request = [&](bool inParts) {
        OBValue message = VSWyreCreateMessageDictionary(14);
        message.set("2", OBValue(ids));
        if (inParts) message.set("4", true);
        return message;
    };
    std::vector<VSWyreFrame> whole = framesOfReplyTo(request(false));
    // One frame, and it wants no reply: an older client that takes the first answer as the
    // complete one has everything.
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_FALSE(whole[0].wantsReply);
    EXPECT_EQ(whole[0].dictionary["0"].array().size(), 3000u);

    std::vector<VSWyreFrame> parts = framesOfReplyTo(request(true));
    ASSERT_GT(parts.size(), 1u);
    OBArray joined;
    for (const auto& frame : parts) joined.insert(joined.end(), frame.dictionary["0"].array().begin(), frame.dictionary["0"].array().end());
    // Compared as arrays, so the parts have to hold the same records in the same order, with none
    // repeated or lost at the seams between them.
    EXPECT_EQ(OBValue(joined), whole[0].dictionary["0"]);
}

TEST_F(DownloadControllerEndToEnd, ClientsControlOnlyTheDownloadsTheyMayAccess) {
    ASSERT_EQ(addDownload(reader, {"--count", "3"}).status, 0);
    ASSERT_EQ(addDownload(Bin + "vendorctl", {"--kind", "VSDownloadKindInAppContent"}).status, 0);
    const std::string vendorctl = Bin + "vendorctl";
    OBTestSQLiteFile file(DownloadDatabaseSchema::databasePath());
    // The left join keeps downloads without a state row, and IFNULL shows these, like a row whose
    // phase is null, as waiting. The rows come in queue order, highest priority first and then by
    // order key, so a move or a change of priority shows in the order of the rows.
    auto state = [] {
        return rows("SELECT download.pid, IFNULL(download_state.phase, 'VSDownloadPhaseWaiting') FROM download "
                    "LEFT JOIN download_state ON download_id = download.pid ORDER BY priority DESC, order_key");
    };
    const std::string waiting = "VSDownloadPhaseWaiting", paused = "VSDownloadPhasePaused";
    // With one download, 17 says whether it was paused: false for one already paused. Among
    // several, such a download is passed over and the result is true. An inaccessible id is
    // stricter: [3,9] fails and leaves 3 as it was, for 17 and for 1 alike. 19 accepts a repeated
    // id and ignores a string. 28 raises the priority, so 2 moves ahead of 3 although its order
    // key is higher. 20 with a number in place of the array gets no reply, hence the question 52
    // behind it.
    const std::vector<Step> steps = {
        {"16 by a stranger", vendorctl, {"16", "1=3", "2=1"}, "{0=0;}", {{"1", waiting}, {"2", waiting}, {"3", waiting}, {"4", waiting}}},
        {"17 by a stranger", vendorctl, {"17", "1=[1]"}, "{0=0;}", {{"1", waiting}, {"2", waiting}, {"3", waiting}, {"4", waiting}}},
        {"1 by a stranger", vendorctl, {"1", "1=[1]"}, "{0=0;}", {{"1", waiting}, {"2", waiting}, {"3", waiting}, {"4", waiting}}},
        {"28 by a stranger", vendorctl, {"28", "1=3"}, "{0=0;1=ErrorDomain=VSErrorDomainCode=107;}", {{"1", waiting}, {"2", waiting}, {"3", waiting}, {"4", waiting}}},
        {"17 pauses", reader, {"17", "1=[1]"}, "{0=1;}", {{"1", paused}, {"2", waiting}, {"3", waiting}, {"4", waiting}}},
        {"17 of one paused download", reader, {"17", "1=[1]"}, "{0=0;}", {{"1", paused}, {"2", waiting}, {"3", waiting}, {"4", waiting}}},
        {"17 skips what cannot pause", reader, {"17", "1=[1,2]"}, "{0=1;}", {{"1", paused}, {"2", paused}, {"3", waiting}, {"4", waiting}}},
        {"17 stops at an inaccessible id", reader, {"17", "1=[3,9]"}, "{0=0;}", {{"1", paused}, {"2", paused}, {"3", waiting}, {"4", waiting}}},
        {"17 with nothing", reader, {"17", "1=[]"}, "{0=1;}", {{"1", paused}, {"2", paused}, {"3", waiting}, {"4", waiting}}},
        {"19 resumes", reader, {"19", "1=[2,2,\"x\"]"}, "{0=1;}", {{"1", paused}, {"2", waiting}, {"3", waiting}, {"4", waiting}}},
        {"16 moves", reader, {"16", "1=3", "2=1"}, "{0=1;}", {{"3", waiting}, {"1", paused}, {"2", waiting}, {"4", waiting}}},
        {"16 without a neighbour", reader, {"16", "1=3"}, "{0=0;}", {{"3", waiting}, {"1", paused}, {"2", waiting}, {"4", waiting}}},
        {"28 prioritises", reader, {"28", "1=2"}, "{0=1;}", {{"2", waiting}, {"3", waiting}, {"1", paused}, {"4", waiting}}},
        {"20 without an array: no reply", reader, {"20", "1=5", "--then", "52", "1=1"}, "nonethen:{0=1;}", {{"2", waiting}, {"3", waiting}, {"1", paused}, {"4", waiting}}},
        {"1 cancels", reader, {"1", "1=[1]"}, "{0=1;}", {{"2", waiting}, {"3", waiting}, {"4", waiting}}},
        {"1 whose last id is inaccessible", reader, {"1", "1=[3,9]"}, "{0=0;}", {{"2", waiting}, {"3", waiting}, {"4", waiting}}},
    };
    runSteps(steps, state);
}

// Pausing leaves software alone (one id: false; with others: the others' result), "forced" counts only
// for an entitled client, and a restart with a real array restarts what it may.
TEST_F(DownloadControllerEndToEnd, PausesLeaveSoftwareAloneForceNeedsAnEntitledClientAndRestartsRestart) {
    // A store client entitled to applications and e-books.
    std::string store = root.makeFolder("/Applications/Store.app") + "/client";
    fs::copy_file(std::string(VYN_HELPERS_DIR) + "/vendord-test-client", store);
    ASSERT_TRUE(VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"))
                    ->registerExecutable(store, "com.orivane.store", "1.0",
                                         OBDictionary{{"com.orivane.vendord.private",
                                                       OBDictionary{{"PrivateDownloadKinds", OBArray{"VSDownloadKindEBook", "VSDownloadKindSoftwareApplication"}}}}},
                                         nullptr));
    const std::string vendorctl = Bin + "vendorctl";
    ASSERT_EQ(addDownload(store, {"--kind", "VSDownloadKindSoftwareApplication", "--title", "App"}).status, 0);  // 1
    ASSERT_EQ(addDownload(store, {"--count", "2"}).status, 0);                                                  // 2, 3
    ASSERT_EQ(addDownload(vendorctl, {"--kind", "VSDownloadKindInAppContent"}).status, 0);                       // 4
    OBTestSQLiteFile file(DownloadDatabaseSchema::databasePath());
    // 3 and 4 may not be paused unless forced.
    ASSERT_TRUE(file.exec("INSERT INTO download_state (download_id, phase, can_pause) VALUES (3, NULL, 0), (4, NULL, 0)"));
    // Ordered by pid and not by queue position, since these steps change phases and move nothing.
    auto state = [] {
        return rows("SELECT download.pid, IFNULL(download_state.phase, 'VSDownloadPhaseWaiting') FROM download "
                    "LEFT JOIN download_state ON download_id = download.pid ORDER BY download.pid");
    };
    const std::string w = "VSDownloadPhaseWaiting", p = "VSDownloadPhasePaused";
    // Download 1 is software and cannot be paused: alone it makes the reply false, beside download
    // 2 it is passed over and the reply is true. Download 4 belongs to vendorctl itself, so the
    // third step fails for want of the entitlement and not for want of access: the force flag is
    // disregarded and can_pause 0 holds. The same flag from the store client pauses 3, which has
    // can_pause 0 too.
    const std::vector<Step> steps = {
        {"17 of the software download alone", store, {"17", "1=[1]"}, "{0=0;}", {{"1", w}, {"2", w}, {"3", w}, {"4", w}}},
        {"17 of software and a pausable one pauses the second", store, {"17", "1=[1,2]"}, "{0=1;}", {{"1", w}, {"2", p}, {"3", w}, {"4", w}}},
        {"17 forced by a client that is not entitled is not forced", vendorctl, {"17", "1=[4]", "2=true"}, "{0=0;}",
         {{"1", w}, {"2", p}, {"3", w}, {"4", w}}},
        {"17 forced by an entitled client", store, {"17", "1=[3]", "2=true"}, "{0=1;}", {{"1", w}, {"2", p}, {"3", p}, {"4", w}}},
    };
    runSteps(steps, state);

    // 20 with a real array restarts the downloads it may (the followers hear their state changed) and
    // leaves software alone.
    OBTestProcess watcher({store, "--timeout", "10", "watch", "--count", "1", "VSDownloadKindEBook"});
    ASSERT_EQ(watcher.readLine(), "registered");
    // The reply is true although one of the two ids is software. What happened to each is seen
    // elsewhere: the notice names 2 alone, and the log names 1 as the one not restarted.
    EXPECT_EQ(flat(send(store, {"20", "1=[2,1]"}).output), "reply:{0=1;}");
    std::string heard = flat(watcher.readLine());
    EXPECT_NE(heard.find("0=1004;1=(2);"), std::string::npos) << heard;
    EXPECT_EQ(watcher.wait(), 0);
    EXPECT_NE(daemonLog().find("Unable to restart software downloadID: 1"), std::string::npos);
}

TEST_F(DownloadControllerEndToEnd, CancellingRetryingAndUnblockingChangeTheRowsTheyMay) {
    ASSERT_EQ(addDownload(reader, {"--count", "4"}).status, 0);
    ASSERT_EQ(addDownload(Bin + "vendorctl", {"--kind", "VSDownloadKindInAppContent"}).status, 0);
    const std::string vendorctl = Bin + "vendorctl";
    OBTestSQLiteFile file(DownloadDatabaseSchema::databasePath());
    // 1 may not be cancelled; 2 is a failed restore; 3 and 5 are blocked; 4 is held by the reader's manager.
    ASSERT_TRUE(file.exec("INSERT INTO download_state (download_id, phase, can_cancel, restore_state, blocked_reason) VALUES "
                          "(1, NULL, 0, 0, 0), (2, 'VSDownloadPhaseFailed', 1, 2, 0), (3, NULL, 1, 0, 1), (5, NULL, 1, 0, 1)"));
    ASSERT_TRUE(file.exec("INSERT INTO persistent_manager (pid, client_id, persistence_id) VALUES (1, 'com.orivane.reader', 'queue')"));
    ASSERT_TRUE(file.exec("INSERT INTO persistent_download (download_id, manager_id) VALUES (4, 1)"));
    // The blocked reason and the restore state are read beside the phase, since 48 and 37 change
    // just these. Missing state rows, like that of download 4, read as waiting with zeros.
    auto state = [] {
        return rows("SELECT download.pid, IFNULL(download_state.phase, 'VSDownloadPhaseWaiting'), IFNULL(restore_state, 0), "
                    "IFNULL(blocked_reason, 0) FROM download LEFT JOIN download_state ON download_id = download.pid ORDER BY download.pid");
    };
    const std::string w = "VSDownloadPhaseWaiting", f = "VSDownloadPhaseFailed";
    // Message 1 answers true for download 1 and yet leaves it, because of can_cancel 0. 48 from
    // vendorctl changes nothing, not even its own download 5; from the reader it unblocks 3 and
    // leaves the other client's 5. 37 works for a plain client and turns the failed restore 2 into
    // a waiting download with restore state 0. 6 looks for the persistence id among the sender's
    // managers, so vendorctl finds none. Message 0 removes the registered client's remaining
    // downloads, download 1 included in spite of can_cancel 0.
    const std::vector<Step> steps = {
        {"1 of a download that may not be cancelled", reader, {"1", "1=[1]"}, "{0=1;}",
         {{"1", w, "0", "0"}, {"2", f, "2", "0"}, {"3", w, "0", "1"}, {"4", w, "0", "0"}, {"5", w, "0", "1"}}},
        {"48 from a plain client", vendorctl, {"48", "--then", "52", "1=5"}, "nonethen:{0=1;}",
         {{"1", w, "0", "0"}, {"2", f, "2", "0"}, {"3", w, "0", "1"}, {"4", w, "0", "0"}, {"5", w, "0", "1"}}},
        {"48 for one client", reader, {"48", "1=[\"com.orivane.reader\"]", "--then", "52", "1=5"}, "nonethen:{0=1;}",
         {{"1", w, "0", "0"}, {"2", f, "2", "0"}, {"3", w, "0", "0"}, {"4", w, "0", "0"}, {"5", w, "0", "1"}}},
        {"37 retries failed restores", vendorctl, {"37", "--then", "52", "1=5"}, "nonethen:{0=1;}",
         {{"1", w, "0", "0"}, {"2", w, "0", "0"}, {"3", w, "0", "0"}, {"4", w, "0", "0"}, {"5", w, "0", "1"}}},
        {"6 of another client's manager", vendorctl, {"6", "1=\"queue\"", "--then", "52", "1=4"}, "nonethen:{0=1;}",
         {{"1", w, "0", "0"}, {"2", w, "0", "0"}, {"3", w, "0", "0"}, {"4", w, "0", "0"}, {"5", w, "0", "1"}}},
        {"6 drops the manager and what only it held", reader, {"6", "1=\"queue\"", "--then", "52", "1=4"}, "nonethen:{0=0;}",
         {{"1", w, "0", "0"}, {"2", w, "0", "0"}, {"3", w, "0", "0"}, {"5", w, "0", "1"}}},
        {"0 cancels the client's scope", reader, {"18", "1=[\"VSDownloadKindEBook\"]", "--endpoint", "--then", "0"}, "nonethen:{0=1;}",
         {{"5", w, "0", "1"}}},
    };
    runSteps(steps, state);
    // Removed by the reader's message 6, whose step checks just the download that went with it.
    EXPECT_TRUE(rows("SELECT pid FROM persistent_manager").empty());
}

TEST_F(DownloadControllerEndToEnd, TheStartDeletesTheOldHomeScreenQueuesManagerWithTheDownloadsOnlyItHeld) {
    {
        // Before the daemon's first start: the old queue's manager holds 1 and 2, another manager 2; 3 is no one's.
        Ref<DownloadsDatabase> database = DownloadsDatabase::makeWithPath(DownloadDatabaseSchema::databasePath());
        // Everything is set up in one transaction of this process. The surrounding block ends
        // before the first message is sent, so this test's reference to the database is released
        // before the daemon is started.
        ASSERT_TRUE(database->modifyUsingTransactionBlock([](DownloadsTransaction* t) {
            std::vector<Ref<Download>> downloads;
            for (int i = 0; i < 3; ++i) {
                downloads.push_back(Download::make());
                downloads.back()->setPropertyValues({{"kind", "VSDownloadKindEBook"}, {"title", "Download " + std::to_string(i + 1)}});
            }
            if (!t->addDownloads(downloads)) return false;
            // Creates one manager row and returns its pid. Links are made from these returned ids,
            // while the downloads can be named 1 to 3 because the database was empty.
            auto manager = [&](const char* client, const char* persistence) {
                return PersistentDownloadManagerEntity::initWithPropertyValues_inDatabase(
                           OBDictionary{{"client_id", client}, {"persistence_id", persistence}}, t->database())
                    ->persistentID();
            };
            int64_t queue = manager("com.orivane.tilehome", "VSDownloadQueue"), other = manager("com.orivane.reader", "Library");
            // The pairs are manager and download: the old queue holds 1 and 2, the other manager
            // 2. Download 2 is the case of interest, since losing one of its two holders must not
            // delete it.
            for (auto [m, d] : {std::pair{queue, 1}, {queue, 2}, {other, 2}})
                PersistentDownloadEntity::initWithPropertyValues_inDatabase(OBDictionary{{"manager_id", m}, {"download_id", d}}, t->database());
            return true;
        }));
    }
    EXPECT_EQ(send(reader, {"52", "1=3"}).status, 0) << "a message starts the daemon";
    // Both tables are read together, so the polling below waits for the final state of downloads
    // and links at once and cannot settle on a moment when just one of them is right.
    auto state = [] {
        return std::pair(rows("SELECT pid FROM download ORDER BY pid"),
                         rows("SELECT client_id, download_id FROM persistent_manager JOIN persistent_download ON manager_id = pid"));
    };
    const auto expected = std::pair(Rows{{"2"}, {"3"}}, Rows{{"com.orivane.reader", "2"}});
    // The first answer shows that the daemon runs, but not that its clean-up is done, so the state
    // is polled for up to 10 seconds.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return state() == expected; }, 10))
        << "1 went with the old manager; 2, held by another, and 3, by none, stay";
}

TEST_F(DownloadControllerEndToEnd, ClientsWriteOnlyWhatTheyMayToTheDownloadsTheyMayAccess) {
    ASSERT_EQ(addDownload(reader, {"--title", "Emma", "--url", "https://store.example/emma.epub"}).status, 0);
    ASSERT_EQ(addDownload(Bin + "vendorctl", {"--kind", "VSDownloadKindInAppContent", "--title", "Level"}).status, 0);
    const std::string vendorctl = Bin + "vendorctl";
    // Each download has one asset, so the join yields one row per download. The dashes stand for a
    // phase or destination that is not set, which keeps these apart from values written by a
    // message.
    auto state = [] {
        return rows("SELECT download.pid, title, handler_id, IFNULL(download_state.phase, '-'), url, IFNULL(destination_url, '-') "
                    "FROM download LEFT JOIN download_state ON download_state.download_id = download.pid "
                    "JOIN asset ON asset.download_id = download.pid ORDER BY download.pid");
    };
    const std::string emma = "https://store.example/emma.epub", book = "https://store.example/book.epub";
    // The second URL is the client's default, as "Level" was added without one. The first three
    // steps are refusals and expect exactly these rows again.
    const Rows untouched{{"1", "Emma", "0", "-", emma, "-"}, {"2", "Level", "0", "-", book, "-"}};
    // A destination from a plain client is dropped while the message still succeeds, so the
    // unchanged rows are the evidence and not the reply. 23 separates a missing row (108) from one
    // the client may not touch (107). The title "%@ Emma" has to survive unformatted. 32 writes
    // external values, which the rows read here do not include, so 27 on the same connection reads
    // them back. 184 with a cancelled phase ends the download, and its row goes.
    const std::vector<Step> steps = {
        {"24 by a stranger", vendorctl, {"24", "1=1", "2={\"VSDownloadPropertyTitle\":\"Mine\"}"}, "{0=0;}", untouched},
        {"24 with id 0", reader, {"24", "1=0", "2={\"VSDownloadPropertyTitle\":\"Mine\"}"}, "{0=0;}", untouched},
        {"24 with an unknown kind", reader, {"24", "1=1", "2={\"VSDownloadPropertyKind\":\"VSDownloadKindebook\"}"}, "{0=0;}", untouched},
        {"24 writes the title", reader, {"24", "1=1", "2={\"VSDownloadPropertyTitle\":\"%@ Emma\"}"}, "{0=1;}",
         {{"1", "%@ Emma", "0", "-", emma, "-"}, {"2", "Level", "0", "-", book, "-"}}},
        {"21 with a system file", vendorctl, {"21", "1=2", "2={\"VSDownloadAssetPropertyURL\":\"file:///etc/passwd\"}"}, "{0=0;}",
         {{"1", "%@ Emma", "0", "-", emma, "-"}, {"2", "Level", "0", "-", book, "-"}}},
        {"21 with a destination from a plain client: dropped", vendorctl,
         {"21", "1=2", "2={\"VSDownloadAssetPropertyDestinationURL\":\"file:///etc/cron.d/x\"}"}, "{0=1;}",
         {{"1", "%@ Emma", "0", "-", emma, "-"}, {"2", "Level", "0", "-", book, "-"}}},
        {"21 on another client's asset", vendorctl, {"21", "1=1", "2={\"VSDownloadAssetPropertyURL\":\"https://elsewhere.example/\"}"},
         "{0=0;}", {{"1", "%@ Emma", "0", "-", emma, "-"}, {"2", "Level", "0", "-", book, "-"}}},
        {"21 writes the URL", vendorctl, {"21", "1=2", "2={\"VSDownloadAssetPropertyURL\":\"https://store.example/level\"}"}, "{0=1;}",
         {{"1", "%@ Emma", "0", "-", emma, "-"}, {"2", "Level", "0", "-", "https://store.example/level", "-"}}},
        {"23 sets the handler", reader, {"23", "1=1", "2=5"}, "{0=1;}",
         {{"1", "%@ Emma", "5", "-", emma, "-"}, {"2", "Level", "0", "-", "https://store.example/level", "-"}}},
        {"23 for no row", reader, {"23", "1=9", "2=5"}, "{0=0;1=ErrorDomain=VSErrorDomainCode=108;}",
         {{"1", "%@ Emma", "5", "-", emma, "-"}, {"2", "Level", "0", "-", "https://store.example/level", "-"}}},
        {"23 by a stranger", vendorctl, {"23", "1=1", "2=6"}, "{0=0;1=ErrorDomain=VSErrorDomainCode=107;}",
         {{"1", "%@ Emma", "5", "-", emma, "-"}, {"2", "Level", "0", "-", "https://store.example/level", "-"}}},
        {"184 by a stranger", vendorctl, {"184", "1={\"downloadID\":1,\"phase\":\"VSDownloadPhasePaused\"}"}, "{0=0;}",
         {{"1", "%@ Emma", "5", "-", emma, "-"}, {"2", "Level", "0", "-", "https://store.example/level", "-"}}},
        {"184 with an unknown phase", reader, {"184", "1={\"downloadID\":1,\"phase\":\"anything\"}"}, "{0=0;}",
         {{"1", "%@ Emma", "5", "-", emma, "-"}, {"2", "Level", "0", "-", "https://store.example/level", "-"}}},
        {"184 writes the phase", reader, {"184", "1={\"downloadID\":1,\"phase\":\"VSDownloadPhasePaused\"}"}, "{0=1;}",
         {{"1", "%@ Emma", "5", "VSDownloadPhasePaused", emma, "-"}, {"2", "Level", "0", "-", "https://store.example/level", "-"}}},
        {"184 without an id", reader, {"184", "1={\"phase\":\"VSDownloadPhasePaused\"}"}, "{0=0;}",
         {{"1", "%@ Emma", "5", "VSDownloadPhasePaused", emma, "-"}, {"2", "Level", "0", "-", "https://store.example/level", "-"}}},
        {"183 by a stranger", vendorctl, {"183", "1={\"downloadID\":1,\"kind\":\"VSDownloadKindEBook\"}"}, "{0=0;}",
         {{"1", "%@ Emma", "5", "VSDownloadPhasePaused", emma, "-"}, {"2", "Level", "0", "-", "https://store.example/level", "-"}}},
        {"183 without a kind", reader, {"183", "1={\"downloadID\":1}"}, "{0=1;}",
         {{"1", "%@ Emma", "5", "VSDownloadPhasePaused", emma, "-"}, {"2", "Level", "0", "-", "https://store.example/level", "-"}}},
        {"32 then 27", reader, {"32", "1=1", "2={\"VSDownloadExternalPropertyBytesTotal\":10}", "--then", "27", "1=1",
                                "2=[\"VSDownloadExternalPropertyBytesTotal\"]"}, "{0=1;}then:{0=(10);}",
         {{"1", "%@ Emma", "5", "VSDownloadPhasePaused", emma, "-"}, {"2", "Level", "0", "-", "https://store.example/level", "-"}}},
        {"184 finishes", reader, {"184", "1={\"downloadID\":1,\"phase\":\"VSDownloadPhaseCanceled\"}"}, "{0=1;}",
         {{"2", "Level", "0", "-", "https://store.example/level", "-"}}},
    };
    runSteps(steps, state);
}

TEST_F(DownloadControllerEndToEnd, WritesThatChangeNothingLeaveEverythingAsItWas) {
    ASSERT_EQ(addDownload(reader, {"--title", "Emma"}).status, 0);
    // Starts from a paused download with transfer type 2 and blocked reason 3, all different from
    // the defaults, so that an unwanted reset of one of them would be visible.
    OBTestSQLiteFile(DownloadDatabaseSchema::databasePath())
        .exec("UPDATE download SET quenby_transfer_type = 2 WHERE pid = 1; "
              "INSERT INTO download_state (download_id, phase, blocked_reason) VALUES (1, 'VSDownloadPhasePaused', 3)");
    auto state = [] {
        return rows("SELECT handler_id, quenby_transfer_type, phase, blocked_reason FROM download "
                    "JOIN download_state ON download_id = download.pid ORDER BY download.pid");
    };
    // Counts from the first log line that sets handler 5 for download 1, and takes in later lines
    // that set a handler, whichever it is. The result is 0 if the first was never logged.
    auto handlerWrites = [] {
        std::string log = daemonLog();
        size_t count = 0;
        for (size_t at = log.find("Setting handler: 5 for download: 1"); at != std::string::npos; at = log.find("Setting handler", at + 1)) ++count;
        return count;
    };
    const std::string quenby0 = "2={\"VSDownloadPropertyQuenbyTransferType\":0}";
    // Repeating 23 with the same handler is answered with true but must not write, which the rows
    // cannot show and the log count below does. Message 24 sets the transfer type to 0 in the
    // third step; with blocked reason 3 the phase and the reason stay as they are.
    const std::vector<Step> steps = {
        {"23 sets the handler", reader, {"23", "1=1", "2=5"}, "{0=1;}", {{"5", "2", "VSDownloadPhasePaused", "3"}}},
        {"23 names the handler it has", reader, {"23", "1=1", "2=5"}, "{0=1;}", {{"5", "2", "VSDownloadPhasePaused", "3"}}},
        {"24 without the blocked reason 4 resets nothing", reader, {"24", "1=1", quenby0}, "{0=1;}",
         {{"5", "0", "VSDownloadPhasePaused", "3"}}},
    };
    runSteps(steps, state);
    EXPECT_EQ(handlerWrites(), 1u) << "the second 23 wrote nothing";

    // The reason becomes 4 directly in the file, and the same message is sent once more. The one
    // difference to the step before is the reason, so the reset is due to it.
    OBTestSQLiteFile(DownloadDatabaseSchema::databasePath()).exec("UPDATE download_state SET blocked_reason = 4 WHERE download_id = 1");
    auto unblocked = send(reader, {"24", "1=1", quenby0});
    EXPECT_EQ(flat(unblocked.output), "reply:{0=1;}");
    EXPECT_EQ(state()[0][3], "0") << "blocked for reason 4, the download is reset";
    // The finished phase removes the download, and state() joins downloads with their states, so
    // the expected result is no rows at all.
    runSteps({{"184 finishes with the finished phase", reader, {"184", "1={\"downloadID\":1,\"phase\":\"VSDownloadPhaseFinished\"}"},
               "{0=1;}", {}}},
             state);
}

TEST_F(DownloadControllerEndToEnd, ReportedPropertiesReachOnlyTheClientsOfTheirKind) {
    ASSERT_EQ(addDownload(reader, {"--title", "Emma"}).status, 0);
    // A second client, entitled to films only.
    std::string films = root.makeFolder("/Applications/Films.app") + "/client";
    fs::copy_file(std::string(VYN_HELPERS_DIR) + "/vendord-test-client", films);
    ASSERT_TRUE(VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"))
                    ->registerExecutable(films, "com.orivane.films", "1.0",
                                         {{"com.orivane.vendord.private", OBDictionary{{"PrivateDownloadKinds", OBArray{"VSDownloadKindMovie"}}}}},
                                         nullptr));
    // Different counts: the e-book watcher ends after two notices and the films watcher after one.
    // Both have to be registered before the first report, since a report is not repeated for a
    // latecomer.
    OBTestProcess books({reader, "--timeout", "10", "watch", "--count", "2", "VSDownloadKindEBook"});
    OBTestProcess movies({films, "--timeout", "10", "watch", "--count", "1", "VSDownloadKindMovie"});
    ASSERT_EQ(books.readLine(), "registered");
    ASSERT_EQ(movies.readLine(), "registered");
    // The fields are spliced into the dictionary behind the download's id. Apart from the id the
    // content is free, and the notice carries it on to the clients.
    auto report = [&](const char* fields) {
        return flat(send(reader, {"183", std::string("1={\"downloadID\":1,") + fields + "}"}).output);
    };
    // The order replaces waiting for something that should not come. The kindless report lies
    // between two e-book reports, so if it had reached the watcher, it and not "last" would be the
    // second line read. The film comes after the e-book reports for the same reason: the films
    // watcher's first line has to be the film. The reader may send it although its own entitlement
    // covers e-books.
    EXPECT_EQ(report("\"kind\":\"VSDownloadKindEBook\",\"note\":\"first\""), "reply:{0=1;}");
    EXPECT_EQ(report("\"note\":\"kindless\""), "reply:{0=1;}") << "no kind: true, and no client hears";
    EXPECT_EQ(report("\"kind\":\"VSDownloadKindEBook\",\"note\":\"last\""), "reply:{0=1;}");
    EXPECT_EQ(report("\"kind\":\"VSDownloadKindMovie\",\"note\":\"film\""), "reply:{0=1;}");
    std::string first = books.readLine(), second = books.readLine(), film = movies.readLine();
    EXPECT_NE(flat(first).find("0=1004;1=(1);2={downloadID=1;kind=VSDownloadKindEBook;note=first;}"), std::string::npos) << first;
    EXPECT_NE(flat(second).find("note=last"), std::string::npos) << "the kindless report reached nobody: " << second;
    EXPECT_NE(flat(film).find("note=film"), std::string::npos) << "the e-book reports never reached the films client: " << film;
    EXPECT_EQ(books.wait(), 0);
    EXPECT_EQ(movies.wait(), 0);
}

TEST_F(DownloadControllerEndToEnd, TheCellularSettingIsPostedOnlyWhenItChanges) {
    // Posts reach this process in the order the hub takes them: a post of our own after the daemon's
    // marks the point by which every post of the daemon has come.
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("DownloadControllerEndToEnd.posts");
    // The handlers run on the queue while the test polls from its own thread, so the list of names
    // is guarded.
    std::mutex lock;
    std::vector<std::string> heard;
    int changed = 0, marker = 0;
    // The name is copied into a std::string for the handler, because a string_view would depend on
    // the caller's characters for as long as the registration lasts. The token written here is
    // needed to cancel it.
    auto listen = [&](std::string_view name, int* token) {
        PSNotifyCenter::shared()->registerDispatch(name, token, queue.get(), [&, name = std::string(name)](int) {
            std::lock_guard guard(lock);
            heard.push_back(name);
        });
    };
    listen(kVSNotificationAutomaticDownloadSettingsChanged, &changed);
    listen("com.orivane.vendord.test.marker", &marker);
    // Message 90 has no reply, so 89 on the same connection reads the value back and shows that
    // the write was done. The second round sends the value already stored and should post nothing.
    for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(flat(send(reader, {"90", "1=1", "--then", "89"}).output), "reply:nonethen:{1=1;}");
    PSNotifyCenter::shared()->post("com.orivane.vendord.test.marker");
    auto marked = [&] {
        std::lock_guard guard(lock);
        return !heard.empty() && heard.back() == "com.orivane.vendord.test.marker";
    };
    // Waits for the marker as the last name heard. Without it the test could not tell a
    // notification that was never posted from one that is late.
    ASSERT_TRUE(OBTestPump::runUntil(marked, 10));
    EXPECT_EQ(heard, (std::vector<std::string>{std::string(kVSNotificationAutomaticDownloadSettingsChanged), "com.orivane.vendord.test.marker"}))
        << "the second, equal value posted nothing";
    // The handlers refer to the list and the lock by reference, so both registrations end before
    // those go out of scope.
    PSNotifyCenter::shared()->cancel(changed);
    PSNotifyCenter::shared()->cancel(marker);
}

TEST_F(DownloadControllerEndToEnd, OnlyAPrivatelyEntitledClientReadsOrWritesTheCellularSetting) {
    const std::string vendorctl = Bin + "vendorctl";
    // With no downloads in the database, 52 answers 0. It serves here as an answer on the same
    // connection, to show that 89 was passed over in silence and the connection still works.
    EXPECT_EQ(flat(send(vendorctl, {"89", "--then", "52", "1=1"}).output), "reply:nonethen:{0=0;}") << "no reply without the entitlement";
    EXPECT_EQ(flat(send(vendorctl, {"90", "1=1", "--then", "52", "1=1"}).output), "reply:nonethen:{0=0;}");
    // Read by the entitled client after vendorctl's attempt to write 1: the 0 shows that the
    // refused 90 had no effect. The last line then makes the same change with the entitlement.
    EXPECT_EQ(flat(send(reader, {"89"}).output), "reply:{1=0;}") << "the plain client changed nothing";
    EXPECT_EQ(flat(send(reader, {"90", "1=1", "--then", "89"}).output), "reply:nonethen:{1=1;}");
}

TEST_F(DownloadControllerEndToEnd, AReplacementKeepsListedDownloadsInItsOrderAndCancelsTheRest) {
    ASSERT_EQ(addDownload(reader, {"--count", "3"}).status, 0);
    ASSERT_EQ(addDownload(Bin + "vendorctl", {"--kind", "VSDownloadKindInAppContent", "--title", "Level"}).status, 0);
    // Marks download 1 as failed, to show that a listed download does not just move but is set
    // waiting again.
    OBTestSQLiteFile(DownloadDatabaseSchema::databasePath())
        .exec("INSERT INTO download_state (download_id, phase) VALUES (1, 'VSDownloadPhaseFailed')");
    // Builds one new element: id 0 under "0", the properties under "1", and under "2" the assets
    // by type, each with its own properties under "1". An element for an existing download needs
    // its id alone, as in {"0":3}.
    auto element = [](const char* kind, const char* title, const char* url) {
        return std::string("{\"0\":0,\"1\":{\"VSDownloadPropertyKind\":\"") + kind + "\",\"VSDownloadPropertyTitle\":\"" + title +
               "\"},\"2\":{\"VSDownloadAssetTypeMedia\":[{\"1\":{\"VSDownloadAssetPropertyURL\":\"" + url + "\"}}]}}";
    };
    // Six elements: existing 3, a new e-book, a bare number, a film the reader is not entitled to,
    // an e-book with an ftp URL, and existing 1. Download 2 is not named, which is what cancels
    // it.
    const std::string list = "2=[{\"0\":3}," + element("VSDownloadKindEBook", "New", "https://store.example/new") + ",5," +
                             element("VSDownloadKindMovie", "Film", "https://store.example/film") + "," +
                             element("VSDownloadKindEBook", "Elsewhere", "ftp://store.example/x") + ",{\"0\":1}]";
    const std::string ebooks = "3=[\"VSDownloadKindEBook\"]";
    auto queue = [] {
        return rows("SELECT download.pid, title, order_key, IFNULL(download_state.phase, '-') FROM download "
                    "LEFT JOIN download_state ON download_id = download.pid ORDER BY order_key");
    };
    EXPECT_EQ(flat(send(reader, {"39", "1=1", "2=5", ebooks}).output), "reply:{0=1;}") << "no array: nothing to do";
    EXPECT_EQ(flat(send(reader, {"39", "1=1", list, ebooks}).output), "reply:{0=1;}");
    // The highest key before the message is 400, so places are counted from 500. The number in the
    // list takes none: 3 has 500, New 600, the refused film 700, the refused ftp book 800, and
    // download 1 has 900. New itself is stored one step past its place, at 700.
    EXPECT_EQ(queue(), (Rows{{"4", "Level", "400.0", "-"},
                             {"3", "Download 3", "500.0", "-"},
                             {"5", "New", "700.0", "-"},
                             {"1", "Download 1", "900.0", "VSDownloadPhaseWaiting"}}))
        << "listed ones move to the end in the list's order (an import's first key is one step on), the failed one waits "
           "again, 2 is cancelled; elements that are no dictionary leave no gap, refused ones do";
    // An empty array is not the same as a missing one: 2=5 above changed nothing, whereas 2=[]
    // removes every e-book the client has.
    EXPECT_EQ(flat(send(reader, {"39", "1=1", "2=[]", ebooks}).output), "reply:{0=1;}");
    EXPECT_EQ(queue(), (Rows{{"4", "Level", "400.0", "-"}})) << "an empty list cancels the client's scope, no other client's";
}
TEST_F(DownloadControllerEndToEnd, OnlyAHandlersOwnConnectionSpeaksForItsHandlerAndSessions) {
    const std::string vendorctl = Bin + "vendorctl";
    // Owns handler 7 for as long as it lives. No download names that handler, so the one session
    // it waits for does not come and it stays connected while the strangers try, until the signal
    // at the end.
    OBTestProcess holder({reader, "--timeout", "10", "handle", "--count", "1", "7"});
    ASSERT_EQ(holder.readLine(), "connected");
    auto logged = [](const std::string& line) {
        return OBTestPump::runUntil([&] { return daemonLog().find(line) != std::string::npos; }, 10);
    };
    // Each stranger's message is followed by one that replies, so its refusal is logged by then.
    const std::vector<std::vector<std::string>> strangers{
        {"3", "1=7"},
        {"31", "1=7", "2={\"VSDownloadHandlerPropertySessionsShouldBlockOtherDownloads\":false}"},
        {"40", "1=7"},
        {"2", "1=5", "2=2"},
        {"4", "1=5", "2=50.0"},
        {"30", "1=5", "2={\"3\":true}"},
        {"51", "1=5", "2=\"Almost\""},
    };
    // The words are copied, not referenced, since the question is appended to them and the list is
    // constant. The database is empty, so the answer to 52 is 0.
    for (auto words : strangers) {
        words.insert(words.end(), {"--then", "52", "1=1"});
        EXPECT_EQ(flat(send(vendorctl, words).output), "reply:nonethen:{0=0;}") << words[0];
    }
    EXPECT_EQ(flat(send(vendorctl, {"12", "1=5"}).output), "reply:{}") << "no session: an empty reply";
    // Message 3 tries to take over a handler and has its own wording in the log. The messages
    // about an existing handler or session name their number and the id they were for, and the two
    // loops below look for these.
    EXPECT_TRUE(logged("Refusing handler 7 to client 'vendorctl'"));
    for (const char* number : {"31", "40"}) EXPECT_TRUE(logged(std::string("Refusing message ") + number + " for handler 7")) << number;
    for (const char* number : {"2", "4", "30", "51"}) EXPECT_TRUE(logged(std::string("Refusing message ") + number + " for session 5")) << number;
    // Needs no polling: the refusals looked for above have been logged, so a change of properties
    // by one of those messages would have been logged too.
    EXPECT_EQ(daemonLog().find("Changing handler properties"), std::string::npos);

    // The handler's own connection changes its properties.
    // It stays until a later question is answered: a handler that goes is unregistered at once, and its
    // connection's messages are taken in order, so by then its 31 was.
    auto own = OBTestProcess::run({reader, "--timeout", "10", "handle", "--count", "0", "8", "--send", "31", "1=8",
                                   "2={\"VSDownloadHandlerPropertyDownloadPhasesToIgnore\":[\"VSDownloadPhaseInstalling\"]}",
                                   "--ask", "52", "1=1"});
    // A prefix test, because the answer to the question follows the "connected" line in the same
    // output.
    EXPECT_EQ(own.output.rfind("connected\n", 0), 0u) << own.output;
    EXPECT_TRUE(logged("Changing handler properties: 8"));
    EXPECT_EQ(daemonLog().find("Refusing message 31 for handler 8"), std::string::npos);
    ::kill(holder.pid(), SIGTERM);
    // Reaps the process after the signal. Its exit status is not compared, since it was told to
    // stop while still waiting for a session.
    holder.wait();
}


// A handler that is connected when its download comes is given the download's session by the pipeline,
// and its session messages reach that session: the edge cases of the finish types, the property messages
// and the read-back.
TEST_F(DownloadControllerHandlers, AHandlersSessionMessagesReachTheSessionItWasGiven) {
    auto logged = [](const std::string& line) {
        return OBTestPump::runUntil([&] { return daemonLog().find(line) != std::string::npos; }, 10);
    };
    // Counts occurrences in the log as it stands, without waiting. It is used after a polled line
    // from the same connection has been found, so that earlier messages have been logged.
    auto count = [](const std::string& line) {
        std::string text = daemonLog();
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    };
    // Handler 9: progress, properties of none of the keys and of one, a status, the read-back, then a
    // credential that is no data; and the same handler connecting again on its connection.
    auto handled = handleDownload({"--count", "2", "9",
                                   "--send", "4", "1=\"$session\"", "2=50.0",
                                   "--send", "30", "1=\"$session\"", "2={\"9\":true}",
                                   "--send", "30", "1=\"$session\"", "2={\"4\":true}",
                                   "--send", "51", "1=\"$session\"", "2=\"Almost\"",
                                   "--ask", "12", "1=\"$session\"",
                                   "--send", "2", "1=\"$session\"", "2=1002", "3=\"no credential\"",
                                   "--send", "3", "1=9", "2=\"$endpoint\"", "5=false"},
                                  {"--title", "Handled", "--handler", "9"});
    EXPECT_EQ(handled.status, 0) << handled.output;
    auto downloads = rows("SELECT d.pid, a.pid FROM download d JOIN asset a ON a.download_id = d.pid ORDER BY d.pid");
    // The pids of the download and its asset are read from the file, so the expected replies below
    // follow whatever ids were assigned.
    ASSERT_EQ(downloads.size(), 1u);
    std::string sessionStart = "{0=1000;1=";
    // The session's own id comes after "1=" and is not known to the test, so the text to search
    // for stops there and the rest of the notice is checked separately.
    EXPECT_NE(flat(handled.output).find(sessionStart), std::string::npos) << handled.output;
    EXPECT_NE(flat(handled.output).find("2=" + downloads[0][0] + ";3=" + downloads[0][1] + ";4=VSDownloadPhaseDownloading;"), std::string::npos)
        << "the session stands for the download and its asset, in the downloading phase: " << handled.output;
    EXPECT_NE(flat(handled.output).find("reply:{0=" + downloads[0][0] + ";1=" + downloads[0][1] + ";2=VSDownloadPhaseDownloading;}"),
              std::string::npos)
        << "the read-back gives the session's download, asset and phase: " << handled.output;
    // The credential was sent as a string and not as data, and the log shows that it counted as
    // none. This message came after the progress and property ones, so finding its line also means
    // that the count below is complete.
    EXPECT_TRUE(logged("Use credential: (null) for session with ID"));
    // The progress in 4, the 30 with key "4" and the status in 51 make three. The 30 with key "9"
    // would be the fourth if an unknown key were taken for a change.
    EXPECT_EQ(count("properties now"), 3u) << "a 30 with none of its keys changes nothing";
    EXPECT_TRUE(logged("Updating download handler: 9"));
    EXPECT_EQ(count("Adding download handler: 9"), 1u) << "a second 3 on the connection updates the handler";
    EXPECT_TRUE(logged("Starting handler: ")) << "the pipeline opened the session";

    // Handler 10: a failure without an error.
    // The read-back after it comes once the failure was taken (replies keep their connection's order),
    // so the handler's leaving cannot overtake it.
    auto failed = handleDownload({"--count", "1", "10", "--send", "2", "1=\"$session\"", "2=0", "--ask", "12", "1=\"$session\""},
                                 {"--title", "Failed", "--handler", "10"});
    EXPECT_EQ(failed.status, 0) << failed.output;
    EXPECT_TRUE(logged("Fail session with ID: "));
    EXPECT_NE(daemonLog().find("error: (null)"), std::string::npos) << "no error object";
}

// A handler that connects after its download was added is given no session for it: a download reaches a
// handler only as the pipeline works on it.
TEST_F(DownloadControllerEndToEnd, AHandlerThatConnectsLaterIsGivenNoSessionForADownloadAlreadyAdded) {
    // The download is stored with its handler's number before such a handler exists. That the
    // number matches later is not enough to start a session.
    ASSERT_EQ(addDownload(reader, {"--title", "Earlier", "--handler", "12"}).status, 0);
    // A timeout of 2 seconds in place of 10, because the expected course is that nothing arrives
    // and the process waits the whole time.
    auto later = OBTestProcess::run({reader, "--timeout", "2", "handle", "--count", "1", "12"});
    EXPECT_EQ(later.output, "connected\n") << "no session start: " << later.output;
}

// The handler's answer to a session's start decides it: a handler that gives it back releases it.
TEST_F(DownloadControllerHandlers, AHandlerThatDeclinesASessionsStartReleasesIt) {
    auto logged = [](const std::string& line) {
        return OBTestPump::runUntil([&] { return daemonLog().find(line) != std::string::npos; }, 10);
    };
    // The handler still receives the session's start, which the output check confirms; the refusal
    // is its answer to that start. The log then has to show both that answer and the release of
    // the session.
    auto declined = handleDownload({"--count", "1", "--decline", "11"}, {"--title", "Declined", "--handler", "11"});
    EXPECT_EQ(declined.status, 0) << declined.output;
    EXPECT_NE(flat(declined.output).find("{0=1000;1="), std::string::npos) << declined.output;
    EXPECT_TRUE(logged("Client handler returned NO for open session: "));
    EXPECT_TRUE(logged("Release session with ID: "));
}

TEST_F(DownloadControllerEndToEnd, AWatcherHearsOfPausesAndCancellations) {
    // Three notices are expected, one for each action below. They are read one at a time after
    // each action, so a surplus notice would turn up as the wrong line at the next read.
    OBTestProcess watcher({reader, "--timeout", "10", "watch", "--count", "3", "VSDownloadKindEBook"});
    ASSERT_EQ(watcher.readLine(), "registered");
    ASSERT_EQ(addDownload(reader, {"--title", "Emma"}).status, 0);
    EXPECT_NE(watcher.readLine().find("0 = 1003;"), std::string::npos) << "added: the list changed";
    EXPECT_NE(flat(send(reader, {"17", "1=[1]"}).output).find("0=1;"), std::string::npos);
    std::string paused = watcher.readLine();
    // A pause sends the new phase along under key 3, so a watcher can update its list without
    // asking. The notice of a cancellation has another number, 1008, and carries just the id.
    EXPECT_NE(flat(paused).find("{0=1004;1=(1);3={VSDownloadPropertyDownloadPhase=VSDownloadPhasePaused;};}"), std::string::npos)
        << "paused: its state changed, and to what: " << paused;
    EXPECT_NE(flat(send(reader, {"1", "1=[1]"}).output).find("0=1;"), std::string::npos);
    std::string cancelled = watcher.readLine();
    EXPECT_NE(flat(cancelled).find("{0=1008;1=(1);}"), std::string::npos) << "cancelled: it went: " << cancelled;
    EXPECT_EQ(watcher.wait(), 0);
}
}  // namespace

// Message 12 in this process, for a session with an authentication challenge: the handler reads the
// challenge back as a secure keyed archive.
TEST(DownloadControllerSessions, ASessionWithAChallengeReadsItBackAsAKeyedArchive) {
    // Declared first, so that it outlives the objects made below; the in-process controller and
    // managers work beneath this root and not in the machine's own folders.
    OBTemporaryDeviceRoot root;
    // The shared services are replaced before the controller is first used in this test, so its
    // work does not run on what an earlier test in the same process left there.
    DownloadsServiceSeams::setShared(DownloadsServiceSeams::make());
    Ref<VSWyreChannel> requests;
    // Makes two connected ends without a daemon: requests plays the handler's side, and the served
    // channel built from the endpoint plays the daemon's.
    auto endpoint = VSWyreChannel::makeEndpointPair(&requests);
    Ref<VSWyreChannel> served = VSWyreChannel::makeWithEndpoint(endpoint.get());
    // Passes whatever arrives straight to the method under test, together with the channel it came
    // on. The channel counts, because a session's properties are given to the connection of its
    // handler. Both ends are resumed after the handler is set, so no message can arrive before it.
    served->setMessageHandler([](VSWyreChannel* channel, const Ref<VSWyreMessage>& message) {
        DownloadController::controller()->getSessionPropertiesWithMessage_connection(message.get(), channel);
    });
    served->resume();
    requests->resume();

    // A 401 with a Basic challenge gives the protection space its realm, "Books". The realm and
    // the failure count of 1 are the two values looked for after the archive's round trip.
    auto response = OBHTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(
        OBURL::URLWithString("https://store.example/book.epub"), 401, "HTTP/1.1", OBDictionary{{"WWW-Authenticate", "Basic realm=\"Books\""}});
    Ref<DownloadSessionProperties> properties = DownloadSessionProperties::initWithClientIdentifier_handlerIdentifier("com.orivane.reader", 9);
    properties->setDownloadIdentifier(21);
    properties->setAssetIdentifier(22);
    properties->setAuthenticationChallenge(OBURLAuthenticationChallenge::challengeFromResponse_previousFailureCount(response.get(), 1));
    // The handler is bound to the served channel and has the number 9 that the session's
    // properties name. It has to be added to the manager before the session is opened, which would
    // otherwise find no handler 9.
    Ref<DownloadHandlerClient> handler = DownloadHandlerClient::initWithInputConnection(served.get());
    handler->setHandlerIdentifier(9);
    DownloadHandlerManager::handlerManager()->addDownloadHandler(handler);
    Ref<DownloadHandlerSession> opened = DownloadHandlerManager::handlerManager()->openSessionWithProperties(properties.get());
    ASSERT_TRUE(opened);
    int64_t session = opened->sessionID();

    auto ask = [&](int64_t sessionID) {
        // Result and lock are shared and captured by value, because a reply that comes after the
        // wait has timed out would otherwise write to variables of a call that has returned. The
        // optional separates "no reply yet" from an empty reply, which is a valid answer here.
        auto answer = std::make_shared<std::optional<OBValue>>();
        auto lock = std::make_shared<std::mutex>();
        Ref<VSWyreMessage> request = VSWyreMessage::make(OBValue(OBDictionary{{"0", 12}, {"1", sessionID}}));
        requests->sendMessageWithReply(request.get(), nullptr, [answer, lock](const Ref<VSWyreMessage>& reply, const Ref<OBError>&) {
            std::lock_guard guard(*lock);
            *answer = reply ? reply->dictionary() : OBValue();
        });
        // An EXPECT, so a timeout is reported and the function goes on to return an empty value.
        // The callers' own checks then fail on that.
        EXPECT_TRUE(OBTestPump::runUntil([&] {
            std::lock_guard guard(*lock);
            return answer->has_value();
        }));
        std::lock_guard guard(*lock);
        return answer->value_or(OBValue());
    };
    OBValue reply = ask(session);
    EXPECT_EQ(reply["0"].longLongValue(), 21);
    EXPECT_EQ(reply["1"].longLongValue(), 22);
    // Checked fatally, since the next statement takes the data out of the value. In the handler
    // test above the same key held the session's phase as text.
    ASSERT_TRUE(reply["2"].isData()) << reply.description();
    // Secure decoding accepts the classes named in the list, so an archive of something else gives
    // no object, and the cast yields a null reference that the next line stops at.
    auto challenge = OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error({"OBURLAuthenticationChallenge"}, reply["2"].data(), nullptr)
                         .objectAs<OBURLAuthenticationChallenge>();
    ASSERT_TRUE(challenge);
    EXPECT_EQ(challenge->protectionSpace()->realm(), "Books");
    EXPECT_EQ(challenge->previousFailureCount(), 1);
    // A session that ended reads back nothing.
    DownloadHandlerManager::handlerManager()->finishDownloadSessionWithID(session);
    // Waits for the manager's pending work before asking again; otherwise the question could
    // overtake the end of the session and still read its properties.
    DownloadHandlerManager::handlerManager()->waitUntilIdleForTesting();
    EXPECT_TRUE(ask(session).dictionary().empty());
    // Both ends are closed before the test returns, so no message handler runs once the local
    // channels and the device root are gone.
    requests->cancel();
    served->cancel();
}

