/*
 * Exercises paired syncs at two levels. One test delivers launch events inside its own process and
 * checks a recording delegate, the session objects and the count of open transactions. The other
 * has a launcher start the helper daemon, uses a simulator process as the paired device, and
 * judges the result from process output and a file the daemon writes. Both share one service name
 * and work under a temporary device root. Sessions begin asynchronously, so the checks wait in
 * OBTestPump::runUntil before they read results.
 */
#include "DMRSyncCoordinator.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/duomirror/DMRSyncSession.h"
#include "platform/frameworks/peerlink/PeerlinkService.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/system/PSLaunchSession.h"
#include "platform/system/PSServiceLauncher.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestServiceLauncher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

const std::string Bin = std::string(VYN_BINARY_DIR) + "/bin";
const std::string Service = "com.orivane.duomirror.tapdeck";

// Records what the coordinator sends. Begun sessions are kept as references, so a test can still
// question one after a newer session has replaced it; invalidated ones are kept as identifiers,
// which is all the comparison needs.
class TSessionTaker : public OBObject, public DMRSyncCoordinatorDelegate {
public:
    void syncCoordinator_beginSyncSession(DMRSyncCoordinator*, DMRSyncSession* session) override {
        begun.push_back(Ref<DMRSyncSession>(session));
    }
    void syncCoordinator_didInvalidateSyncSession(DMRSyncCoordinator*, DMRSyncSession* session) override {
        invalidated.push_back(session->identifier());
    }
    std::vector<Ref<DMRSyncSession>> begun;
    std::vector<std::string> invalidated;
    static void registerOnce() {
        // The static's initializer runs once per process, so further calls do not define the class
        // a second time.
        static bool done = [] {
            // Optional delegate messages go only to a delegate that answers them, so the
            // invalidation method has to be exposed by name here; overriding it in C++ is not
            // enough.
            OBRegistry::shared()
                .def<TSessionTaker, OBObject>("TSessionTaker")
                .adopts("DMRSyncCoordinatorDelegate")
                .exposed("syncCoordinator:beginSyncSession:", &TSessionTaker::syncCoordinator_beginSyncSession)
                .exposed("syncCoordinator:didInvalidateSyncSession:", &TSessionTaker::syncCoordinator_didInvalidateSyncSession);
            return true;
        }();
        (void)done;
    }
};

}  // namespace

TEST(DMRSyncCoordinator, EachSyncEventBeginsASessionOnTheMainQueue) {
    OBTemporaryDeviceRoot root;
    TSessionTaker::registerOnce();
    auto taker = make<TSessionTaker>();
    auto coordinator = DMRSyncCoordinator::syncCoordinatorWithServiceName(Service);
    EXPECT_EQ(DMRSyncCoordinator::syncCoordinatorWithServiceName(Service), coordinator);
    coordinator->setDelegate(taker.get());
    // Taken as a baseline because the process may already hold transactions; the later counts are
    // relative to it.
    const int64_t before = PSLaunchSession::shared()->openTransactions();

    auto deliver = [](const std::string& name, const std::string& session) {
        PSLaunchSession::shared()->deliverEvent(std::string(PSLaunchDuomirrorSyncStream), name,
                                                OBValue::dictionary({{std::string(DMRSyncSessionIdentifierKey), session}}));
    };
    deliver(Service, "S1");
    deliver("com.orivane.duomirror.other", "S9");  // no coordinator takes it
    ASSERT_TRUE(OBTestPump::runUntil([&] { return taker->begun.size() == 1; }));
    EXPECT_EQ(taker->begun[0]->identifier(), "S1");
    EXPECT_EQ(coordinator->activeSyncSession(), taker->begun[0]);
    // The extra transaction is the one S1's constructor opened.
    EXPECT_EQ(PSLaunchSession::shared()->openTransactions(), before + 1);

    deliver(Service, "S2");  // replaces S1 before it completed
    ASSERT_TRUE(OBTestPump::runUntil([&] { return taker->begun.size() == 2; }));
    EXPECT_EQ(taker->invalidated, std::vector<std::string>{"S1"});
    EXPECT_EQ(coordinator->activeSyncSession()->identifier(), "S2");
    // S2 opened a transaction and invalidating S1 closed one, so the count is before + 1 + 1 - 1.
    EXPECT_EQ(PSLaunchSession::shared()->openTransactions(), before + 1);

    coordinator->activeSyncSession()->syncDidComplete();  // no paired device here: logged, still over
    // The second completion finds the session already finished and closes nothing, so the count
    // returns to before and not to before - 1. It also relies on the coordinator still handing out
    // a completed session.
    coordinator->activeSyncSession()->syncDidComplete();
    EXPECT_TRUE(taker->begun[1]->isCompleted());
    EXPECT_EQ(PSLaunchSession::shared()->openTransactions(), before);
}

TEST(DMRSyncCoordinator, BeginSyncStartsTheDaemonUnderTheLauncherAndTheCompletionReachesTheLog) {
    OBTemporaryDeviceRoot root;
    const std::string daemon = std::string(VYN_HELPERS_DIR) + "/dmr-sync-daemon";
    OBDictionary entitlements;
    // The entitlement lists the service the daemon will sync, and the daemon is registered with it
    // before the launcher exists.
    entitlements.set(std::string(PeerlinkServicesEntitlement), OBValue(OBArray{OBValue(Service)}));
    auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
    ASSERT_TRUE(registry->registerExecutable(daemon, "com.orivane.dmr-sync-daemon", "1.0", entitlements, nullptr));

    // LaunchEvents nests by stream, then by event name, then the event's own description; here the
    // name and the Notification value are both the service.
    OBValue event = OBValue::dictionary({{"Notification", Service}});
    OBValue job = OBValue::dictionary(
        {{"Label", "com.orivane.dmr-sync-daemon"},
         {"ProgramArguments", OBValue(OBArray{OBValue(daemon)})},
         {"LaunchEvents", OBValue::dictionary({{std::string(PSLaunchDuomirrorSyncStream), OBValue::dictionary({{Service, event}})}})}});
    OBTestServiceLauncher launcher(Bin + "/", {job});
    ASSERT_TRUE(launcher.isReady());
    OBTestProcess simulator({Bin + "/wrist-sim", "serve"});
    // Holds the test until the simulator reports itself up, since the commands below run as
    // separate processes.
    ASSERT_EQ(simulator.readLine(), "ready");

    EXPECT_EQ(OBTestProcess::run({Bin + "/wrist-sim", "begin-sync", "com.orivane.nobody"}).status, 1);
    OBTestProcess::Result begun = OBTestProcess::run({Bin + "/wrist-sim", "begin-sync"});
    ASSERT_EQ(begun.status, 0);
    // The first output line is the session identifier; without a newline, find gives npos and
    // substr takes the whole output.
    const std::string session = begun.output.substr(0, begun.output.find('\n'));
    std::string log;
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        log = OBTestProcess::run({Bin + "/wrist-sim", "log"}).output;
        return log.find("syncDidComplete") != std::string::npos;
    }, 30));
    // The closing quote is part of the search, so a longer identifier that merely starts with this
    // one does not match.
    EXPECT_NE(log.find("\"syncDidComplete\":\"" + session + "\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"service\":\"" + Service + "\""), std::string::npos) << log;
    // The daemon writes its line before it completes the session, so once the log shows the
    // completion the file can be read without another wait.
    std::ifstream noted(OBDeviceRoot::hostPath("/tmp/dmr-sessions.txt"));
    std::string line, all;
    int lines = 0;
    while (std::getline(noted, line)) ++lines, all += line;
    // One line also shows that the refused begin-sync for the other service started no session in
    // this daemon. Lines are joined without a separator, so the next comparison relies on this
    // count.
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(all, session);
    EXPECT_TRUE(launcher.control({"status", "com.orivane.dmr-sync-daemon"}).output.starts_with("OK 1 "));
}
