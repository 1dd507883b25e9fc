/*
 * Exercises posting, observing, polling, per-name state, suspension and lock-state notices against
 * temporary device roots. A process-wide switch, set before the shared centre is used, decides
 * whether the hub lives inside this process or is a separate program. Tests that need a second
 * process run the poster helper, wait for it to exit and then pump until the handlers have heard
 * the expected count. Tokens are cancelled at the end, because the shared centre outlives the
 * locals that the handlers capture.
 */
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyHub.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// An empty state only posts.
int runHelper(const std::string& root, const std::string& name, const std::string& state, bool immediate = false) {
    // Answers the helper's exit code, or -1 when it could not be started or was ended by a signal,
    // so comparing with 0 catches every kind of failure.
    std::string program = std::string(VYN_HELPERS_DIR) + "/ps-notify-poster";
    std::string rootVar = "VYN_ROOT=" + root;
    // The wanted root goes in first and an inherited VYN_ROOT is skipped below, so the child sees
    // exactly one value for it.
    std::vector<std::string> env{rootVar};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("VYN_ROOT=", 0) != 0) env.emplace_back(*e);
    // These pointers refer to the strings inside env, so env must not grow or change once they are
    // collected; the same holds for args and argv. Both arrays need a closing null for
    // posix_spawn.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{program, name};
    // The helper reads its arguments by position, so immediate only makes sense with a state:
    // without one the word would land in the state's place.
    if (!state.empty()) args.push_back(state);
    if (immediate) args.push_back("immediate");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    // Waiting reaps the child and keeps successive calls in sequence, which the suspension test's
    // expected order depends on.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Leaves a socket file that nobody listens on, as a killed hub does.
void leaveStaleSocket(const std::string& path) {
    // Binding creates the file and closing the descriptor does not remove it. As listen is never
    // called, a later connect finds the path but is refused.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);
}

}  // namespace

TEST(PSNotifyCenter, APostWhenNoHubRunsNeitherStartsNorWaitsForOne) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(false);
    // A hub program that only leaves a mark: a post that tried to start a hub would leave it (and wait for one in vain).
    const std::string mark = root.path() + "/hub-was-started", program = root.path() + "/fake-notifyd";
    std::ofstream(program) << "#!/bin/sh\ntouch '" << mark << "'\n";
    ::chmod(program.c_str(), 0755);
    // The old value is copied into a string, since the pointer from getenv may no longer be valid
    // after setenv.
    const char* given = std::getenv("VYN_NOTIFYD");
    const std::optional<std::string> before = given ? std::optional<std::string>(given) : std::nullopt;
    ::setenv("VYN_NOTIFYD", program.c_str(), 1);
    // No hub runs here to make the run folder, and the stale socket can't be bound without it.
    root.makeFolder("/var/run");
    const std::string socket = PSNotifyHub::socketPath(root.path());
    // The two rounds cover both ways of finding no hub: a missing path and a path that refuses
    // connections. The first must run without the file, so the stale round comes second.
    for (bool stale : {false, true}) {
        SCOPED_TRACE(stale ? "a socket nobody listens on" : "no socket");
        if (stale) leaveStaleSocket(socket);
        EXPECT_EQ(PSNotifyCenter::shared()->post("com.orivane.test.nobody"), PSNotifyStatusOK);
        EXPECT_NE(::access(mark.c_str(), F_OK), 0);
    }
    // The environment belongs to the whole test process, so it is put back; a variable that was
    // absent is removed again rather than left empty.
    before ? ::setenv("VYN_NOTIFYD", before->c_str(), 1) : ::unsetenv("VYN_NOTIFYD");
}

TEST(PSNotifyCenter, ARegistrationWithAHubProgramThatCannotRunGivesUpAtOnce) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(false);
    const char* given = std::getenv("VYN_NOTIFYD");
    const std::optional<std::string> before = given ? std::optional<std::string>(given) : std::nullopt;
    ::setenv("VYN_NOTIFYD", (root.path() + "/no-such-notifyd").c_str(), 1);
    root.makeFolder("/var/run");
    int token = -1;
    const auto start = std::chrono::steady_clock::now();
    PSNotifyCenter::shared()->registerCheck("com.orivane.test.unheard", &token);
    uint64_t state = 7;
    PSNotifyCenter::shared()->getState(token, &state);
    // Waiting out the half-minute a slow hub gets would take 30 s or more here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    PSNotifyCenter::shared()->cancel(token);
    before ? ::setenv("VYN_NOTIFYD", before->c_str(), 1) : ::unsetenv("VYN_NOTIFYD");
}

TEST(PSNotifyCenter, NotificationWithItsStateCrossesProcesses) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(false);
    PSNotifyCenter* center = PSNotifyCenter::shared();
    int heard = 0;
    int token = 0;
    ASSERT_EQ(center->registerDispatch("com.orivane.test.ping", &token, obDispatchGetMainQueue(),
                                       [&](int t) { heard += t == token; }),
              PSNotifyStatusOK);
    // The state is 2^64 - 1, the largest unsigned 64-bit value, so a detour through a signed
    // integer or a double would show. The helper reads it back from the hub before posting, so it
    // is already stored when the notice is heard.
    ASSERT_EQ(runHelper(root.path(), "com.orivane.test.ping", "18446744073709551615"), 0);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return heard == 1; }, 60));  // a bound against a hang on a loaded machine
    uint64_t state = 0;
    EXPECT_EQ(center->getState(token, &state), PSNotifyStatusOK);
    EXPECT_EQ(state, 18446744073709551615ull);
    center->cancel(token);
}

// A program that posts and exits at once hangs up before the hub has read its post.
TEST(PSNotifyCenter, PostsOfProgramsThatExitAtOnceAreAllDelivered) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(false);
    PSNotifyCenter* center = PSNotifyCenter::shared();
    int heard = 0;
    int token = 0;
    ASSERT_EQ(center->registerDispatch("com.orivane.test.burst", &token, obDispatchGetMainQueue(), [&](int) { ++heard; }),
              PSNotifyStatusOK);
    constexpr int posts = 30;
    // An empty state makes the helper post without the state round trip, so nothing holds its
    // connection open until the hub has read the line.
    for (int i = 0; i < posts; ++i) ASSERT_EQ(runHelper(root.path(), "com.orivane.test.burst", ""), 0);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return heard == posts; }, 60));  // a bound against a hang on a loaded machine
    center->cancel(token);
}

// A handler's captures may be gone once its token is cancelled, so a delivery still queued then is dropped.
TEST(PSNotifyCenter, ADeliveryQueuedBeforeTheCancelNeverRuns) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    PSNotifyCenter* center = PSNotifyCenter::shared();
    Ref<OBDispatchQueue> held = obDispatchQueueCreate("com.orivane.test.held");
    obDispatchSuspend(held.get());
    auto cancelledRan = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> witness{false};
    int cancelled = 0, later = 0;
    // Tokens are delivered in the order they were made: once the later one hears, the first's delivery is queued.
    center->registerDispatch("com.orivane.test.cancel", &cancelled, held.get(), [cancelledRan](int) { *cancelledRan = true; });
    center->registerDispatch("com.orivane.test.cancel", &later, obDispatchGetMainQueue(), [&](int) { witness = true; });
    center->post("com.orivane.test.cancel");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return witness.load(); }));
    center->cancel(cancelled);
    // This marker is queued behind the delivery, so once it has run the delivery's turn has
    // passed. Checking cancelledRan straight after the resume could pass merely because the queue
    // had not started yet.
    auto drained = std::make_shared<std::atomic<bool>>(false);
    obDispatchAsync(held.get(), [drained] { *drained = true; });
    obDispatchResume(held.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return drained->load(); }));
    EXPECT_FALSE(cancelledRan->load());
    center->cancel(later);
}

TEST(PSNotifyCenter, InProcessHubForSingleProcessTests) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    PSNotifyCenter* center = PSNotifyCenter::shared();
    std::vector<int> heard;
    int a = 0, b = 0, check = 0;
    center->registerDispatch("com.orivane.books.plist.changed", &a, obDispatchGetMainQueue(), [&](int t) { heard.push_back(t); });
    center->registerDispatch("com.orivane.other", &b, obDispatchGetMainQueue(), [&](int t) { heard.push_back(t); });
    // This registration has no handler: it is polled through check, which reports whether a post
    // came since the last check.
    center->registerCheck("com.orivane.books.plist.changed", &check);
    bool changed = false;
    center->check(check, &changed);
    EXPECT_TRUE(changed);  // the first check always says so
    center->check(check, &changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(center->post("com.orivane.books.plist.changed"), PSNotifyStatusOK);
    OBTestPump::drain();
    EXPECT_EQ(heard, std::vector<int>{a});
    center->check(check, &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(center->setState(a, 7), PSNotifyStatusOK);
    uint64_t state = 0;
    EXPECT_EQ(center->getState(check, &state), PSNotifyStatusOK);
    EXPECT_EQ(state, 7u);  // the state belongs to the name
    // A blank would split the name in the hub's line protocol, so such a name is refused.
    EXPECT_EQ(center->post("bad name"), PSNotifyStatusInvalidName);
    EXPECT_EQ(center->cancel(a), PSNotifyStatusOK);
    EXPECT_EQ(center->cancel(a), PSNotifyStatusInvalidToken);
    for (int t : {b, check}) center->cancel(t);
    // The switch is static and would otherwise carry over into the tests that follow.
    PSNotifyCenter::setUsesInProcessHub(false);
}

TEST(PSLockState, SharedThroughTheRootAndAnnounced) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    int changes = 0, token = 0;
    PSNotifyCenter::shared()->registerDispatch(PSLockStateDidChangeNotification, &token, obDispatchGetMainQueue(),
                                               [&](int) { ++changes; });
    EXPECT_EQ(PSLockState::current(), PSDeviceLockStateUnlocked);
    EXPECT_TRUE(PSLockState::hasBeenUnlockedSinceBoot());
    // A restart locks the device and also clears the record of an unlock since boot, which the
    // ordinary lock further down leaves alone.
    ASSERT_TRUE(PSLockState::simulateRestart());
    EXPECT_EQ(PSLockState::current(), PSDeviceLockStateLocked);
    EXPECT_FALSE(PSLockState::hasBeenUnlockedSinceBoot());
    PSLockState::set(PSDeviceLockStateUnlocked);
    PSLockState::set(PSDeviceLockStateLocked);
    EXPECT_EQ(PSLockState::current(), PSDeviceLockStateLocked);
    EXPECT_TRUE(PSLockState::hasBeenUnlockedSinceBoot());
    OBTestPump::drain();
    // One notice each for the restart, the unlock and the lock makes 3; the reads in between
    // announce nothing.
    EXPECT_EQ(changes, 3);
    PSNotifyCenter::shared()->cancel(token);
    PSNotifyCenter::setUsesInProcessHub(false);
}

TEST(PSNotifyCenter, ASuspendedCentreDropsCoalescesOrHoldsAsEachRegistered) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(false);
    PSNotifyCenter* center = PSNotifyCenter::shared();
    std::vector<std::string> heard;
    std::vector<int> tokens;
    auto observe = [&](const std::string& name, PSNotifySuspensionBehavior behavior) {
        int token = 0;
        ASSERT_EQ(center->registerDispatch(name, &token, obDispatchGetMainQueue(), [&heard, name](int) { heard.push_back(name); },
                                           behavior),
                  PSNotifyStatusOK);
        tokens.push_back(token);
    };
    observe("t.drop", PSNotifySuspensionBehaviorDrop);
    observe("t.coalesce", PSNotifySuspensionBehaviorCoalesce);
    observe("t.hold.a", PSNotifySuspensionBehaviorHold);
    observe("t.hold.b", PSNotifySuspensionBehaviorHold);
    observe("t.sync", PSNotifySuspensionBehaviorDeliverImmediately);
    center->suspend();
    // Eight posts go out while suspended: two to drop, three to coalesce, and three to hold in the
    // order a, b, a.
    for (const char* name : {"t.drop", "t.coalesce", "t.hold.a", "t.coalesce", "t.hold.b", "t.coalesce", "t.hold.a", "t.drop"})
        ASSERT_EQ(runHelper(root.path(), name, "0"), 0);
    // What the other processes posted has arrived once the immediate observer hears its own.
    ASSERT_EQ(runHelper(root.path(), "t.sync", "0"), 0);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard.size() == 1; }, 60));
    EXPECT_EQ(heard, std::vector<std::string>{"t.sync"});

    // A post marked immediate reaches a suspended coalescing observer at once; the kept one still waits.
    ASSERT_EQ(runHelper(root.path(), "t.coalesce", "0", true), 0);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard.size() == 2; }, 60));
    EXPECT_EQ(heard.back(), "t.coalesce");

    center->resume();
    // Six is the 2 heard already, plus 1 for the three coalesced posts, plus the 3 held ones; the
    // two dropped posts add nothing.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard.size() == 6; }, 60));
    OBTestPump::drain();
    // The single coalesced notice comes ahead of the held ones, whose order across both names is
    // kept, repeat included.
    EXPECT_EQ(heard, (std::vector<std::string>{"t.sync", "t.coalesce", "t.coalesce", "t.hold.a", "t.hold.b", "t.hold.a"}));
    for (int token : tokens) center->cancel(token);
}

// A shared object's registration outlives the test's root it was made under: the next root's hub
// learns it, so posts there (this program's, then another's) reach it.
TEST(PSNotifyCenter, ARegistrationMadeUnderOneRootHearsPostsUnderTheNext) {
    PSNotifyCenter::setUsesInProcessHub(false);
    const char* const name = "com.orivane.test.next-root";
    // The handler runs on its own queue rather than the main one, so the counter is atomic.
    std::atomic<int> heard{0};
    int token = 0;
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("next-root");
    {
        OBTemporaryDeviceRoot first;
        ASSERT_EQ(PSNotifyCenter::shared()->registerDispatch(name, &token, queue.get(), [&](int) { ++heard; }), PSNotifyStatusOK);
        PSNotifyCenter::shared()->post(name);
        // Hearing this post shows that the registration was live under the first root before that
        // root is removed.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return heard.load() == 1; }));
    }
    OBTemporaryDeviceRoot second;
    PSNotifyCenter::shared()->post(name);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return heard.load() == 2; })) << "this program's post";
    EXPECT_EQ(runHelper(second.path(), name, ""), 0);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return heard.load() == 3; })) << "another program's post";
    // The handler holds heard by reference, so the registration has to end before this function
    // returns.
    PSNotifyCenter::shared()->cancel(token);
}
