/*
 * Drives a real PRClientSession through system notifications, playing the host's part, and checks
 * what it answers, writes and tells its delegate. The fixture gives each test a temporary device
 * root, a recording delegate and listeners that collect the replies. A test puts a host manifest
 * in the proofing folder, posts a message by name and compares the replies and the delegate's
 * events in order. One test runs a separate simulator process to supply download progress.
 */
#include "PRClientSession.h"

#include "PRManifestContainer.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The proofing source's part, recorded.
class TClientDelegate : public OBObject, public PRClientSessionDelegate {
public:
    // What the delegate was told, in order; the tests compare the whole list, so an extra or
    // misplaced call fails them too.
    std::vector<std::string> events;
    bool acceptSync = true;
    std::vector<std::string> wanted;  // paths of the client manifest; empty: refuse
    void sessionClientDidConnect(PRClientSession*) override { events.push_back("connect"); }
    void sessionClientDidDisconnect(PRClientSession*) override { events.push_back("disconnect"); }
    void sessionPinged(PRClientSession*) override { events.push_back("ping"); }
    bool sessionSyncWillStart(PRClientSession*) override { return acceptSync; }
    void sessionSyncDidStop_reason(PRClientSession*, int32_t reason) override { events.push_back("stop " + std::to_string(reason)); }
    Ref<PRManifestContainer> session_clientManifestGivenHostManifest_stayAlive(PRClientSession*, PRManifestContainer*,
                                                                               std::function<void()> stayAlive) override {
        // Called before deciding, so a refusal also exercises the closure that the session passes
        // in.
        stayAlive();
        if (wanted.empty()) return nullptr;
        Ref<PRManifestContainer> client = PRManifestContainer::make();
        std::vector<Ref<PRAsset>> assets;
        // No contents hash and no asset id are given, so each id is made from the path when the
        // session first reads it.
        for (const auto& p : wanted) assets.push_back(PRAsset::assetForPath_modifyType_contentsHash(p, 0, std::nullopt));
        client->setManifest(assets);
        return client;
    }
    void session_assetDidSync_withPath(PRClientSession*, const std::string&, const std::string& path) override {
        events.push_back("synced " + path);
    }
    void session_assetFailedSync_withPath_errorCode(PRClientSession*, const std::string&, const std::string& path,
                                                    int32_t code) override {
        events.push_back("failed " + path + " " + std::to_string(code));
    }
    void session_hostManifestDidSyncWithUnsupportedVersion(PRClientSession*, uint64_t version) override {
        events.push_back("unsupported " + std::to_string(version));
    }
    void session_assetDidChangeDownloadProgress_withPath_progress(PRClientSession*, const std::string&, const std::string& path,
                                                                  double progress) override {
        // Kept only as the main thread hears it: another thread's report shows as none.
        if (OBThread::isMainThread()) events.push_back("progress " + path + " " + std::to_string(int(progress * 100)));
        else offMainThread = true;
    }
    // Atomic because it is set on whatever thread the stray report arrives on, while the test
    // reads it from the main thread.
    std::atomic<bool> offMainThread{false};
    static Ref<TClientDelegate> make() {
        // Registers the class once per process, though each test makes its own delegate. The
        // session asks the runtime about the two optional operations, so overriding the virtual
        // functions is not enough: without these exposed selectors it would skip both calls.
        static bool once = [] {
            OBRegistry::shared()
                .def<TClientDelegate, OBObject>("TPRClientDelegate")
                .adopts("PRClientSessionDelegate")
                .exposed("session:hostManifestDidSyncWithUnsupportedVersion:",
                         &TClientDelegate::session_hostManifestDidSyncWithUnsupportedVersion)
                .exposed("session:assetDidChangeDownloadProgress:withPath:progress:",
                         &TClientDelegate::session_assetDidChangeDownloadProgress_withPath_progress);
            return true;
        }();
        (void)once;
        return adopt(new TClientDelegate());
    }
};

struct ClientSessionTest : ::testing::Test {
    static void SetUpTestSuite() { PRDNCSession::enableHackForUnitTests(); }
    OBTemporaryDeviceRoot root;
    Ref<TClientDelegate> delegate = TClientDelegate::make();
    Ref<PRClientSession> session = PRClientSession::make();
    std::vector<std::string> replies;
    std::vector<int> tokens;
    void SetUp() override {
        // The session writes its plists into this folder and does not create it, so it must exist
        // beforehand.
        fs::create_directories(PRClientSession::proofingFolder());
        session->setDelegate(delegate.get());
        // Listens for four replies to each of three messages, twelve registrations in all. A reply
        // to any other message is not recorded.
        for (const char* reply : {"PONG", "YES", "NO", "STILLALIVE"})
            for (const char* base : {"com.orivane.Proofing.ping", "com.orivane.Proofing.hostManifestReady",
                                     "com.orivane.Proofing.syncWillStart"}) {
                const std::string name = PRDNCMessage::fullNotificationNameForBaseName_param(base, reply);
                int token = -1;
                // Keeps just the part after the last dot, so the tests compare short words such as
                // "YES".
                PSNotifyCenter::shared()->registerDispatch(name, &token, obDispatchGetMainQueue(),
                                                           [this, name](int) { replies.push_back(name.substr(name.rfind('.') + 1)); });
                tokens.push_back(token);
            }
    }
    void TearDown() override {
        // The listeners capture this fixture, so they are cancelled before it goes away.
        for (int t : tokens) PSNotifyCenter::shared()->cancel(t);
        // Harmless when a test has already stopped the session: the call returns -1 and tells the
        // delegate nothing.
        session->stopSession();
    }
    // Posts one message as the host would and returns the replies it caused, in order. Earlier
    // replies are cleared first, so each call stands alone.
    std::vector<std::string> post(const std::string& name) {
        replies.clear();
        PSNotifyCenter::shared()->post(name);
        // Two rounds, because a reply is itself a notification: the first round lets the session
        // handle the message, and the second picks up replies posted meanwhile.
        OBTestPump::drain();
        OBTestPump::drain();
        return replies;
    }
    // Written as XML where the session writes binary; the reader is not told which format to
    // expect.
    void hostManifest(const OBDictionary& manifest) {
        OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue(manifest), PRClientSession::proofingFolder() + "/HostManifest.plist", OBPropertyListXMLFormat_v1_0, nullptr);
    }
    // Builds the smallest host manifest the tests need. Each entry has a path alone, the one key
    // PRAsset::assetFromDictionary insists on.
    static OBDictionary manifestOf(uint64_t version, std::vector<std::string> paths) {
        OBArray assets;
        for (const auto& p : paths) assets.push_back(OBValue(OBDictionary{{"path", p}}));
        return {{"ContainerVersion", OBValue(version)}, {"SyncType", OBValue(int64_t(2))}, {"Manifest", OBValue(assets)}};
    }
};

// Each operation is tried before the start and start is tried twice. The refused calls must leave
// no trace: the event list at the end holds one connect, one ping and one disconnect.
TEST_F(ClientSessionTest, StartingAndStoppingAreRefusedInTheWrongState) {
    EXPECT_EQ(session->stopSession(), -1);
    EXPECT_EQ(session->cancelSyncing(), -1);
    EXPECT_EQ(session->restartSyncing(), -1);
    EXPECT_EQ(session->startSession(), 0);
    EXPECT_EQ(session->startSession(), -1);
    EXPECT_EQ(post("com.orivane.Proofing.ping"), (std::vector<std::string>{"PONG"}));
    EXPECT_EQ(session->cancelSyncing(), 0);
    EXPECT_EQ(session->stopSession(), 0);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"connect", "ping", "disconnect"}));
}

TEST_F(ClientSessionTest, AManifestExchangeWritesTheClientFilesAndPairsTheTransferReports) {
    ASSERT_EQ(session->startSession(), 0);
    // The start message sets the pairing index to 0, which the transfer reports further down count
    // from.
    EXPECT_EQ(post("com.orivane.Proofing.syncWillStart"), (std::vector<std::string>{"YES"}));
    delegate->wanted = {"/Book.epub/a", "/Book.epub/b"};
    hostManifest(manifestOf(1, {"/Book.epub/a", "/Book.epub/b"}));
    std::vector<std::string> answered = post("com.orivane.Proofing.hostManifestReady");
    ASSERT_FALSE(answered.empty());
    // The verdict is the last reply, after the still-alive messages.
    EXPECT_EQ(answered.back(), "YES");
    // The handler sends four on this path: one through the delegate's closure, one after the
    // delegate returns, one once the ids are kept and one between the two plists. The test asks
    // for at least three.
    EXPECT_GE(std::count(answered.begin(), answered.end(), "STILLALIVE"), 3);
    OBValue ids = OBPropertyListSerialization::propertyListWithContentsOfFile(
        PRClientSession::proofingFolder() + "/ClientAssetIDs.plist", 0, nullptr, nullptr);
    ASSERT_TRUE(ids.isArray());
    EXPECT_EQ(ids.array().size(), 2u);
    OBValue client = OBPropertyListSerialization::propertyListWithContentsOfFile(
        PRClientSession::proofingFolder() + "/ClientManifest.plist", 0, nullptr, nullptr);
    EXPECT_EQ(client.dictionary()["Manifest"].array().size(), 2u);

    // The reports name no file. The first is paired with "/Book.epub/a" and the second with
    // "/Book.epub/b", as the events below show.
    post("com.orivane.Proofing.assetTransferred.__param__.YES");
    post("com.orivane.Proofing.assetTransferred.__param__.NO");
    post("com.orivane.Proofing.assetTransferred.__param__.YES");  // past the end: nobody
    // The session passes on each stop message it hears, so two in a row give two events: FAILED
    // arrives as -1 and CANCELLED as 1.
    post("com.orivane.Proofing.syncDidStop.__param__.FAILED");
    post("com.orivane.Proofing.syncDidStop.__param__.CANCELLED");
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"connect", "synced /Book.epub/a", "failed /Book.epub/b -1", "stop -1",
                                                          "stop 1"}));
    // The stop message drops the remembered ids, so the accessor gives null.
    EXPECT_FALSE(session->clientAssetIDs());
}

// The desktop's transfer reports come on the sync connection's queue; the delegate hears them on the main thread,
// where it hears the host's messages.
TEST_F(ClientSessionTest, TheDesktopsTransferProgressReachesTheDelegateOnTheMainThread) {
    // The script makes the simulator wait until the session registers for "Proofing", then report
    // two transfers, at 0.5 and 1.0, and exit.
    const std::string script = root.path() + "/sync.txt";
    std::ofstream(script) << "wait-register Proofing\n"
                             "transfer T1 Proofing 1000 0.5 Draft.epub\n"
                             "transfer T2 Proofing 1000 1.0 Cover.png\n"
                             "exit\n";
    OBTestProcess desktop({std::string(VYN_BINARY_DIR) + "/bin/syncferry-sim", script});
    // Waits for the simulator to be up before the sync starts, as the session connects while
    // handling the start message.
    ASSERT_EQ(desktop.readLine(), "ready");
    ASSERT_EQ(session->startSession(), 0);
    EXPECT_EQ(post("com.orivane.Proofing.syncWillStart"), (std::vector<std::string>{"YES"}));
    // Every known transfer is sent again with each report.
    const std::vector<std::string> heard{"connect", "progress Draft.epub 50", "progress Draft.epub 50", "progress Cover.png 100"};
    // Also ends on a report from another thread, so that failure shows at once instead of after
    // the full timeout.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return delegate->events.size() >= heard.size() || delegate->offMainThread; }, 30));
    EXPECT_EQ(delegate->events, heard);
    EXPECT_FALSE(delegate->offMainThread) << "a report reached the delegate off the main thread";
    EXPECT_EQ(desktop.wait(), 0);
    post("com.orivane.Proofing.syncDidStop.__param__.SUCCESS");
}

// Goes through the refusals in one session, changing one thing at a time, and ends with a good
// manifest to show that earlier refusals leave the session usable.
TEST_F(ClientSessionTest, AHostManifestFromOutsideIsRefusedWhenItIsOddOrTooBig) {
    ASSERT_EQ(session->startSession(), 0);
    delegate->wanted = {"/Book.epub/a"};
    // Takes the last reply as the verdict, since still-alive messages may come before it. No reply
    // at all gives an empty string, which matches neither verdict.
    auto answer = [&] {
        std::vector<std::string> r = post("com.orivane.Proofing.hostManifestReady");
        return r.empty() ? std::string() : r.back();
    };
    EXPECT_EQ(answer(), "NO") << "no manifest";
    // Version 0 is below the minimum of 1. This refusal is the one the delegate hears about, with
    // the version it was given.
    hostManifest(manifestOf(0, {"/Book.epub/a"}));
    EXPECT_EQ(answer(), "NO");
    EXPECT_EQ(delegate->events.back(), "unsupported 0");
    // The version is good here, so the refusal comes from the path, which climbs out of the
    // proofing folder.
    hostManifest(manifestOf(1, {"/Book.epub/../../etc/passwd"}));
    EXPECT_EQ(answer(), "NO");
    {
        // The inner scope closes the stream, so all the bytes are in the file before the session
        // looks at it.
        std::ofstream big(PRClientSession::proofingFolder() + "/HostManifest.plist");
        // One byte over the limit, so the size check turns the file away before it is parsed.
        big << std::string(PRClientSession::kMaximumHostManifestBytes + 1, ' ');
    }
    EXPECT_EQ(answer(), "NO");
    hostManifest(manifestOf(1, {"/Book.epub/a"}));
    // With nothing wanted the delegate returns null, so a valid manifest is still answered with
    // NO.
    delegate->wanted.clear();
    EXPECT_EQ(answer(), "NO") << "the delegate refused";
    delegate->wanted = {"/Book.epub/a"};
    EXPECT_EQ(answer(), "YES");
}

}  // namespace
