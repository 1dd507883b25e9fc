// The real vyn-launcher on a manual clock, with a helper daemon that writes down what reaches it.
#include "platform/system/PSServiceLauncher.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "platform/system/PSLaunchProtocol.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUnixSocket.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestServiceLauncher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The next line the peer sends, or "" when none comes (a guard against a hang, not a time-out).
std::string nextLine(int fd) {
    std::string line;
    for (char c = 0; c != '\n';) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 20000) != 1 || ::read(fd, &c, 1) != 1) return "";
        line += c;
    }
    return line;
}

std::string answerTo(int fd, const std::string& line) {
    return PSUnixSocket::writeAll(fd, line + "\n") ? nextLine(fd) : "";
}

const std::string Bin = std::string(VYN_BINARY_DIR) + "/bin/";
const std::string Label = "com.orivane.test.helper";
const std::string Control = "com.orivane.test.launch-helper";

class LaunchedHelper : public ::testing::Test {
protected:
    // The launcher is another process: this one's notifications must go device-wide, whatever an
    // earlier case of the program chose.
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(false); }
    // The helper's job, with `extra` entries merged in.
    OBValue helperJob(const OBDictionary& extra = {}) const {
        OBValue job = OBValue::dictionary({{"Label", Label},
                                           {"ProgramArguments", OBArray{std::string(VYN_HELPERS_DIR) + "/ps-launch-helper"}},
                                           {"EnvironmentVariables", OBDictionary{{"VYN_HELPER_LOG", logPath}}},
                                           {"IdleExitInterval", 1000}});
        for (const auto& [key, value] : extra) job.set(key, value);
        return job;
    }
    void launch(const OBValue& job) {
        launcher = std::make_unique<OBTestServiceLauncher>(Bin, std::vector<OBValue>{job});
        ASSERT_TRUE(launcher->isReady());
    }
    std::string ctl(std::vector<std::string> arguments) const { return launcher->control(std::move(arguments)).output; }
    void event(const std::string& name, const std::string& json = "{}") const {
        ASSERT_EQ(ctl({"event", Label, Control, name, json}), "OK\n");
    }
    // "OK running pid transactions launches lastExit", as words.
    std::vector<std::string> status() const {
        std::istringstream in(ctl({"status", Label}));
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        return words;
    }
    std::vector<std::string> log() const {
        std::ifstream in(logPath);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The helper's pid once it is deaf to SIGTERM.
    pid_t startDeafToTheStop() {
        event("ignore-term");
        EXPECT_TRUE(waitFor("ignoring SIGTERM"));
        pid_t pid = 0;
        for (const auto& line : log())
            if (line.starts_with("started ")) pid = std::stoi(line.substr(8));
        return pid;
    }
    size_t count(const std::string& line) const {
        auto lines = log();
        return size_t(std::count(lines.begin(), lines.end(), line));
    }
    // Until the log holds `line` `times` times (a guard against a hang, not a time-out).
    bool waitFor(const std::string& line, size_t times = 1) const {
        return OBTestPump::runUntil([&] { return count(line) >= times; }, 20);
    }

    OBTemporaryDeviceRoot root;
    std::string logPath = root.path() + "/helper.log";
    std::unique_ptr<OBTestServiceLauncher> launcher;
};

// A launcher asked to end by a signal ends its running jobs first: no daemon of it outlives it.
TEST_F(LaunchedHelper, ASignalledLauncherEndsItsRunningJobsFirst) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove(logPath);
        launch(helperJob());
        event("hello");
        ASSERT_TRUE(waitFor("control hello {}"));
        pid_t helper = 0;
        for (const auto& line : log())
            if (line.starts_with("started ")) helper = std::stoi(line.substr(8));
        ASSERT_GT(helper, 0);
        ASSERT_EQ(::kill(launcher->pid(), signal), 0);
        EXPECT_EQ(launcher->wait(), 0) << "it stops as asked, not killed by the signal";
        EXPECT_NE(::kill(helper, 0), 0) << "the helper was ended and reaped before the launcher left";
    }
}

// A program that never checks in and ends a whole session with an error is started again.
TEST_F(LaunchedHelper, OnlyExitsSoonAfterTheStartCountAsFailedLaunches) {
    struct Case {
        double session;  // seconds of the launcher's clock before the exit
        const char* launches;
    };
    const OBValue job = helperJob({{"ProgramArguments", OBArray{std::string(VYN_HELPERS_DIR) + "/ps-launch-helper", "--session"}},
                                   {"Sockets", OBDictionary{{"helper", "helper.sock"}}}});
    const std::string socketPath = OBDeviceRoot::runFolder() + "/helper.sock";
    for (const Case& c : {Case{0, "3"}, Case{60, "4"}}) {
        SCOPED_TRACE(c.session);
        std::filesystem::remove(logPath);
        launch(job);
        for (size_t run = 1; run <= 4; ++run) {
            int fd = PSUnixSocket::connectTo(socketPath);
            ASSERT_GE(fd, 0);
            if (run == 4) {
                ::close(fd);
                break;
            }
            ASSERT_TRUE(waitFor("session", run));
            ASSERT_EQ(ctl({"advance", std::to_string(c.session)}), "OK\n");
            PSUnixSocket::writeAll(fd, "1\n");
            ::close(fd);
            ASSERT_EQ(ctl({"wait-exit", Label}), "OK 1\n");
        }
        // The fourth connection starts it only when the earlier ones were whole sessions.
        if (c.session > 0) {
            ASSERT_TRUE(waitFor("session", 4));
        }
        auto words = status();
        ASSERT_EQ(words.size(), 6u);
        EXPECT_EQ(words[4], c.launches);
        launcher.reset();
    }
}

const std::string Helper = std::string(VYN_HELPERS_DIR) + "/ps-launch-helper";

// Failing again and again right after its start (an error, a kill from outside), a daemon started on
// demand is not given up on: after three failed launches each start waits the throttle, on the
// launcher's clock, and the connection that waited starts it then.
TEST_F(LaunchedHelper, AJobThatKeepsFailingAtItsStartIsStartedAgainAfterItsThrottle) {
    launch(helperJob({{"ProgramArguments", OBArray{Helper, "--session"}}, {"Sockets", OBDictionary{{"helper", "helper.sock"}}}}));
    const std::string socketPath = OBDeviceRoot::runFolder() + "/helper.sock";
    for (size_t run = 1; run <= 5; ++run) {
        SCOPED_TRACE(run);
        int fd = PSUnixSocket::connectTo(socketPath);
        ASSERT_GE(fd, 0);
        if (run > size_t(PSServiceLauncherFailedLaunchesBeforeThrottle)) {
            ASSERT_EQ(ctl({"advance", std::to_string(int(PSServiceLauncherThrottleInterval) - 1)}), "OK\n");
            EXPECT_EQ(status()[4], std::to_string(run - 1)) << "started again within its throttle";
            ASSERT_EQ(ctl({"advance", "1"}), "OK\n");
        }
        ASSERT_TRUE(waitFor("session", run)) << "not started again";
        PSUnixSocket::writeAll(fd, "1\n");
        ::close(fd);
        ASSERT_EQ(ctl({"wait-exit", Label}), "OK 1\n");
    }
}

// The pid STATUS prints is no key: another process that checks in with it is refused, and the
// daemon's own session goes on (its events still reach it).
TEST_F(LaunchedHelper, ACheckInFromAnotherProcessWithTheDaemonsPidIsRefused) {
    launch(helperJob());
    event("ping");
    ASSERT_TRUE(waitFor("control ping {}"));
    const std::string pid = status()[2];
    int impostor = PSUnixSocket::connectTo(PSLaunchProtocol::socketPath());
    ASSERT_GE(impostor, 0);
    EXPECT_EQ(answerTo(impostor, "HELLO " + Label + " " + pid), "ERR unknown job\n");
    ASSERT_TRUE(PSUnixSocket::writeAll(impostor, "T 0\n"));
    event("pong");
    EXPECT_TRUE(waitFor("control pong {}")) << "the impostor took the daemon's session";
    EXPECT_EQ(status()[2], pid);
    ::close(impostor);
}

TEST_F(LaunchedHelper, CheckInActivityStartsItsDaemonAndHoldsItUntilDone) {
    launch(helperJob({{"ProgramArguments", OBArray{Helper, "--checkin", "a"}},
                      {"IdleExitInterval", 20},
                      {"Activities", OBDictionary{{"a", OBDictionary{{"Interval", 100}, {"Priority", "Maintenance"}}}}}}));
    const std::string criteria = R"({"Interval":100,"Priority":"Maintenance"})";
    auto set = [&](int state) { event("set", R"({"activity":"a","state":)" + std::to_string(state) + "}"); };
    EXPECT_EQ(status()[1], "0");
    ASSERT_EQ(ctl({"advance", "100"}), "OK\n");
    ASSERT_TRUE(waitFor("activity a 2 " + criteria));
    EXPECT_EQ(log()[1], "activity a 0 " + criteria);  // checked in before it ran
    EXPECT_EQ(status()[1], "1");

    set(4);
    set(3);  // from 4 only 5
    ASSERT_TRUE(waitFor("set a 3 no"));
    EXPECT_EQ(count("set a 4 yes"), 1u);
    ASSERT_EQ(ctl({"advance", "30"}), "OK\n");
    EXPECT_EQ(status()[1], "1") << "ended while its activity continues";

    set(5);
    set(5);
    ASSERT_TRUE(waitFor("set a 5 no"));
    EXPECT_EQ(count("set a 5 yes"), 1u);
    ASSERT_EQ(ctl({"advance", "30"}), "OK\n");
    EXPECT_EQ(ctl({"wait-exit", Label}), "OK 143\n");  // ended when idle

    // Kept while the daemon is gone: due again an interval after it was done.
    std::string listed = ctl({"activities", Label});
    EXPECT_NE(listed.find(R"("NextDue": 70)"), std::string::npos) << listed;
    ASSERT_EQ(ctl({"advance", "70"}), "OK\n");
    ASSERT_TRUE(waitFor("activity a 2 " + criteria, 2));
    EXPECT_EQ(status()[4], "2");
}

TEST_F(LaunchedHelper, OneShotActivityRunsOnceAndADeferredOneAgain) {
    launch(helperJob({{"ProgramArguments", OBArray{Helper, "--register", "once", R"({"Delay":50})", "--register", "later",
                                                   R"({"Interval":40})"}}}));
    event("ping");
    ASSERT_TRUE(waitFor("activity later 0 {\"Interval\":40}"));
    ASSERT_TRUE(waitFor("activity once 0 {\"Delay\":50}"));
    ASSERT_EQ(ctl({"advance", "50"}), "OK\n");
    ASSERT_TRUE(waitFor("activity once 2 {\"Delay\":50}"));
    ASSERT_TRUE(waitFor("activity later 2 {\"Interval\":40}"));
    event("set", R"({"activity":"once","state":5})");
    event("set", R"({"activity":"later","state":3})");
    ASSERT_TRUE(waitFor("set later 3 yes"));
    ASSERT_TRUE(waitFor("set once 5 yes"));

    ASSERT_EQ(ctl({"advance", "200"}), "OK\n");
    ASSERT_TRUE(waitFor("activity later 2 {\"Interval\":40}", 2));
    EXPECT_EQ(count("activity once 2 {\"Delay\":50}"), 1u);
    EXPECT_EQ(ctl({"activities", Label}).find("once"), std::string::npos);
}

TEST_F(LaunchedHelper, DueActivityWaitsForItsConditions) {
    launch(helperJob({{"ProgramArguments", OBArray{Helper, "--checkin", "n"}},
                      {"Activities", OBDictionary{{"n", OBDictionary{{"Interval", 10},
                                                                     {"RequiresNetwork", true},
                                                                     {"RequiresExternalPower", true}}}}}}));
    ASSERT_EQ(ctl({"condition", "network", "none"}), "OK\n");
    ASSERT_EQ(ctl({"condition", "power", "off"}), "OK\n");
    ASSERT_EQ(ctl({"advance", "10"}), "OK\n");
    EXPECT_NE(ctl({"activities", Label}).find(R"("Due": true)"), std::string::npos);
    ASSERT_EQ(ctl({"condition", "network", "cellular"}), "OK\n");
    EXPECT_EQ(status()[4], "0") << "started without external power";
    ASSERT_EQ(ctl({"condition", "power", "on"}), "OK\n");
    ASSERT_TRUE(waitFor(R"(activity n 2 {"Interval":10,"RequiresExternalPower":true,"RequiresNetwork":true})"));
    EXPECT_EQ(launcher->control({"condition", "network", "5g"}).status, 2);
}

TEST_F(LaunchedHelper, DueBackgroundJobsWakeTheirDaemonOncePerAdd) {
    const std::string service = "com.orivane.test.background";
    launch(helperJob({{"ProgramArguments", OBArray{Helper, "--service", service}}, {"BackgroundTaskServices", OBArray{service}}}));
    ASSERT_EQ(ctl({"condition", "network", "cellular"}), "OK\n");
    ASSERT_EQ(ctl({"condition", "power", "off"}), "OK\n");
    auto add = [&](const std::string& name, const std::string& json) {
        event("add-job", R"({"service":")" + service + R"(","name":")" + name + "\"," + json + "}");
        ASSERT_TRUE(waitFor("added " + name + " yes"));
    };
    add("wifi", R"("job":{"PSBackgroundTaskAgentJobNetworkRequired":true,"PSBackgroundTaskAgentJobCellularAllowed":false})");
    add("window", R"("opensIn":100)");
    add("power", R"("job":{"PSBackgroundTaskAgentJobPowerPluggedInTime":60})");
    std::string listed = ctl({"jobs", service});
    EXPECT_NE(listed.find(R"("NextCheck": 100)"), std::string::npos) << listed;
    EXPECT_EQ(count("wake " + service + " wifi 2"), 0u) << "woken on cellular";

    ASSERT_EQ(ctl({"condition", "network", "wifi"}), "OK\n");
    ASSERT_TRUE(waitFor("wake " + service + " wifi 2"));
    ASSERT_EQ(ctl({"advance", "99"}), "OK\n");
    EXPECT_EQ(count("wake " + service + " window 2"), 0u) << "woken before its window";
    ASSERT_EQ(ctl({"advance", "1"}), "OK\n");
    ASSERT_TRUE(waitFor("wake " + service + " window 2"));

    // The daemon is gone when the plugged-in time has passed: the wake starts it.
    ASSERT_EQ(ctl({"condition", "power", "on"}), "OK\n");
    event("exit", R"({"status":0})");
    ASSERT_EQ(ctl({"wait-exit", Label}), "OK 0\n");
    ASSERT_EQ(ctl({"advance", "59"}), "OK\n");
    EXPECT_EQ(status()[1], "0");
    ASSERT_EQ(ctl({"advance", "1"}), "OK\n");
    ASSERT_TRUE(waitFor("wake " + service + " power 2"));
    EXPECT_EQ(status()[4], "2");

    ASSERT_EQ(ctl({"condition", "network", "cellular"}), "OK\n");
    ASSERT_EQ(ctl({"condition", "network", "wifi"}), "OK\n");
    ASSERT_EQ(ctl({"advance", "500"}), "OK\n");
    for (const char* name : {"wifi", "window", "power"}) EXPECT_EQ(count("wake " + service + " " + name + " 2"), 1u) << name;
}

TEST_F(LaunchedHelper, MatchingEventsStartTheDaemonForTheirNotifications) {
    const std::string beaconry(PSLaunchBeaconryMatchingStream), heraldd(PSLaunchHeralddMatchingStream),
        transfers(PSLaunchURLTransferStream), unregistered(PSApplicationUnregisteredNotification);
    auto match = [](const std::string& name) { return OBDictionary{{"Notification", name}}; };
    launch(helperJob({{"ProgramArguments", OBArray{Helper, "--stream", beaconry, "--stream", heraldd, "--stream", transfers}},
                      {"LaunchEvents", OBDictionary{{beaconry, OBDictionary{{"bags", match("com.orivane.vendord.invalidatebags")}}},
                                                    {heraldd, OBDictionary{{"gone", match(unregistered)},
                                                                           {"other", match("com.orivane.not.the.registry")}}},
                                                    {transfers, OBDictionary{}}}}}));
    auto lineOf = [](const std::string& stream, const std::string& event, const std::string& notification) {
        return "event " + stream + " " + event + R"( {"Notification":")" + notification + "\"}";
    };
    ASSERT_EQ(launcher->control({"post", "com.orivane.vendord.invalidatebags"}).status, 0);
    ASSERT_TRUE(waitFor(lineOf(beaconry, "bags", "com.orivane.vendord.invalidatebags")));
    EXPECT_EQ(status()[4], "1");

    ASSERT_TRUE(PSApplicationRecord::registerRecord(OBDictionary{{"BundleIdentifier", "com.orivane.gone"}}));
    PSApplicationRecord::unregisterRecord("com.orivane.gone");
    ASSERT_TRUE(waitFor(lineOf(heraldd, "gone", unregistered)));
    ASSERT_EQ(launcher->control({"post", "com.orivane.not.the.registry"}).status, 0);
    ASSERT_EQ(ctl({"event", Label, transfers, "com.orivane.vendord.session"}), "OK\n");
    ASSERT_TRUE(waitFor("event " + transfers + " com.orivane.vendord.session {}"));
    EXPECT_EQ(count(lineOf(heraldd, "other", "com.orivane.not.the.registry")), 0u);
}

// The form of pairchatd's job: two check-in activities and one beaconry event.
TEST_F(LaunchedHelper, APairchatFormJobStartsForItsEventAndChecksInItsActivities) {
    const std::string removal = "com.orivane.TextInput.RemoveAllDynamicDictionariesNotification";
    const OBDictionary daily{{"Interval", 86400}, {"GracePeriod", 3600}, {"Priority", "Maintenance"}};
    launch(helperJob({{"ProgramArguments", OBArray{Helper, "--checkin", "com.orivane.pairchatd.DeviceSaltSync", "--checkin",
                                                   "com.orivane.pairchatd.AnswerlySync", "--stream",
                                                   std::string(PSLaunchBeaconryMatchingStream)}},
                      {"Activities", OBDictionary{{"com.orivane.pairchatd.DeviceSaltSync", daily},
                                                  {"com.orivane.pairchatd.AnswerlySync", daily}}},
                      {"LaunchEvents", OBDictionary{{std::string(PSLaunchBeaconryMatchingStream),
                                                     OBDictionary{{removal, OBDictionary{{"Notification", removal}}}}}}}}));
    ASSERT_EQ(launcher->control({"post", removal}).status, 0);
    ASSERT_TRUE(waitFor("event " + std::string(PSLaunchBeaconryMatchingStream) + " " + removal + R"( {"Notification":")" +
                        removal + "\"}"));
    const std::string criteria = R"({"GracePeriod":3600,"Interval":86400,"Priority":"Maintenance"})";
    for (const char* name : {"com.orivane.pairchatd.DeviceSaltSync", "com.orivane.pairchatd.AnswerlySync"})
        EXPECT_TRUE(waitFor(std::string("activity ") + name + " 0 " + criteria)) << name;
    ASSERT_EQ(ctl({"activity", Label, "com.orivane.pairchatd.AnswerlySync"}), "OK\n");
    EXPECT_TRUE(waitFor("activity com.orivane.pairchatd.AnswerlySync 2 " + criteria));
}

// A daemon deaf to the stop's SIGTERM is killed once its exit time-out has passed on the launcher's
// clock, so the stop (and a reboot waiting for it) ends.
TEST_F(LaunchedHelper, ADaemonThatIgnoresTheStopIsKilledAfterItsExitTimeOut) {
    launch(helperJob({{"ExitTimeOut", 5}}));
    const pid_t pid = startDeafToTheStop();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(ctl({"stop"}), "OK\n");
    ASSERT_EQ(ctl({"advance", "4"}), "OK\n");
    EXPECT_EQ(::kill(pid, 0), 0) << "killed before its time-out";
    ASSERT_EQ(ctl({"advance", "1"}), "OK\n");
    EXPECT_TRUE(OBTestPump::runUntil([&] { return ::kill(pid, 0) != 0; }, 20)) << "still running after its time-out";
}

// The launcher's clock never moving (a test that stops without advancing it), real time still ends the stop.
TEST_F(LaunchedHelper, ADaemonThatIgnoresTheStopOnAClockThatStandsStillIsKilledInRealTime) {
    launch(helperJob({{"ExitTimeOut", 1}}));
    const pid_t pid = startDeafToTheStop();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(ctl({"stop"}), "OK\n");
    EXPECT_TRUE(OBTestPump::runUntil([&] { return ::kill(pid, 0) != 0; }, 60)) << "a stop held for ever";
}

TEST(PSBackgroundTaskAgent, AJobIsDueInsideItsWindowWithItsNetworkAndPower) {
    using C = PSDeviceConditions::Snapshot;
    const C wifi{PSDeviceNetworkWiFi, false, true, 0}, cellular{PSDeviceNetworkCellular, false, true, 0},
        roaming{PSDeviceNetworkCellular, true, true, 0}, offline{PSDeviceNetworkNone, false, true, 0},
        unplugged{PSDeviceNetworkWiFi, false, false, 0}, pluggedAt90{PSDeviceNetworkWiFi, false, true, 90};
    const std::string network(PSBackgroundTaskAgentJobNetworkRequired), cell(PSBackgroundTaskAgentJobCellularAllowed),
        roam(PSBackgroundTaskAgentJobAllowedDuringRoaming), start(PSBackgroundTaskAgentJobWindowStart),
        end(PSBackgroundTaskAgentJobWindowEnd), power(PSBackgroundTaskAgentJobPowerPluggedInTime);
    struct Case {
        OBValue job;
        C conditions;
        bool due;
        double nextCheck;
    };
    constexpr double never = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {OBValue::dictionary({}), offline, true, 100},
        {OBValue::dictionary({{network, true}}), offline, false, never},
        {OBValue::dictionary({{network, true}}), cellular, true, 100},
        {OBValue::dictionary({{network, true}, {cell, false}}), cellular, false, never},
        {OBValue::dictionary({{network, true}, {cell, false}}), wifi, true, 100},
        {OBValue::dictionary({{network, true}}), roaming, false, never},
        {OBValue::dictionary({{network, true}, {roam, true}}), roaming, true, 100},
        {OBValue::dictionary({{start, 150.0}}), wifi, false, 150},
        {OBValue::dictionary({{end, 50.0}}), wifi, false, never},
        {OBValue::dictionary({{power, 60.0}}), unplugged, false, never},
        {OBValue::dictionary({{power, 60.0}}), pluggedAt90, false, 150},
        {OBValue::dictionary({{power, 10.0}}), pluggedAt90, true, 100},
    };
    for (const Case& c : cases) {
        auto due = PSBackgroundTaskAgent::isDue(c.job, c.conditions, 100);
        EXPECT_EQ(due.due, c.due) << c.job.description();
        EXPECT_EQ(due.nextCheck, c.nextCheck) << c.job.description();
    }
}

TEST(PSServiceLauncher, RefusesABadJobFileNamingIt) {
    OBTemporaryDeviceRoot root;
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"not a property list", "not a property list"},
        {"<plist><dict><key>Label</key><string>x</string></dict></plist>", "ProgramArguments"},
        {"<plist><dict><key>Label</key><string>a b</string><key>ProgramArguments</key><array><string>/bin/true</string>"
         "</array></dict></plist>",
         "Label"},
        {"<plist><dict><key>Label</key><string>x</string><key>ProgramArguments</key><array><string>/bin/true</string>"
         "</array><key>Sockets</key><string>s</string></dict></plist>",
         "Sockets"},
    };
    for (const Case& c : cases) {
        std::string path = root.path() + "/bad.plist";
        std::ofstream(path) << c.text;
        Ref<OBError> error;
        EXPECT_FALSE(PSServiceLauncher::make(false)->addJobWithContentsOfFile(path, &error));
        ASSERT_TRUE(error);
        EXPECT_NE(error->localizedDescription().find(path), std::string::npos) << error->localizedDescription();
        EXPECT_NE(error->localizedDescription().find(c.why), std::string::npos) << error->localizedDescription();
    }
}

// Sends `silent`'s lines, never reading the answers, until the launcher hangs up on it; `other`
// is answered after each send.
void floodUntilDropped(int silent, int other) {
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "STATUS nobody\n";
    for (bool dropped = false; !dropped;) {
        pollfd room{silent, POLLOUT, 0};
        ASSERT_EQ(::poll(&room, 1, 20000), 1) << "the launcher stopped reading";
        ssize_t sent = ::send(silent, lines.data(), lines.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        dropped = sent < 0 && (errno == EPIPE || errno == ECONNRESET);
        ASSERT_TRUE(dropped || sent > 0 || errno == EAGAIN) << std::strerror(errno);
        ASSERT_EQ(answerTo(other, "STATUS nobody"), "ERR unknown job\n") << "the other client is not served";
    }
}

// A client that sends and never reads costs the launcher a bounded queue of answers, then its
// connection; the launcher never waits on it, so another client is answered all along.
TEST(PSServiceLauncher, AClientThatNeverReadsIsDroppedWhileAnotherIsServed) {
    OBTemporaryDeviceRoot root;
    Ref<PSServiceLauncher> launcher = PSServiceLauncher::make(false);
    Ref<OBError> error;
    ASSERT_TRUE(launcher->start(&error)) << (error ? error->localizedDescription() : "");
    int silent = PSUnixSocket::connectTo(PSLaunchProtocol::socketPath());
    int other = PSUnixSocket::connectTo(PSLaunchProtocol::socketPath());
    EXPECT_GE(silent, 0);
    EXPECT_GE(other, 0);
    if (silent >= 0 && other >= 0) floodUntilDropped(silent, other);
    // Before the launcher goes, which waits for what its queue is doing.
    ::close(silent);
    ::close(other);
}

// Under any umask only the owner may connect: anyone connected may stop the launcher, and a job's
// socket starts its daemon. The folders it makes on the way are not others' to write in either.
TEST(PSServiceLauncher, ItsSocketsAreTheOwnersWhateverTheUmask) {
    OBTemporaryDeviceRoot root;
    Ref<PSServiceLauncher> launcher = PSServiceLauncher::make(false);
    ASSERT_TRUE(launcher->addJob(OBValue::dictionary({{"Label", "com.orivane.test.modes"},
                                                      {"ProgramArguments", OBArray{"/bin/true"}},
                                                      {"Sockets", OBDictionary{{"job", "made/here/job.sock"}}}}),
                                 nullptr));
    const mode_t saved = ::umask(0);
    Ref<OBError> error;
    const bool started = launcher->start(&error);
    ::umask(saved);
    ASSERT_TRUE(started) << (error ? error->localizedDescription() : "");
    const std::string run = OBDeviceRoot::runFolder();
    struct Case {
        std::string path;
        mode_t mode;
    };
    for (const Case& c : {Case{PSLaunchProtocol::socketPath(), 0600}, Case{run + "/made/here/job.sock", 0600},
                          Case{run + "/made/here", 0755}, Case{run + "/made", 0755}}) {
        struct stat status {};
        ASSERT_EQ(::stat(c.path.c_str(), &status), 0) << c.path;
        EXPECT_EQ(status.st_mode & 07777, c.mode) << c.path;
    }
}

// Control clients still talking as the launcher is let go: its queue is reading and answering them,
// and must be done with them before the launcher goes.
TEST(PSServiceLauncher, LetGoWhileItsClientsTalkReachesIntoNothing) {
    OBTemporaryDeviceRoot root;
    std::string lines;
    for (int i = 0; i < 100; ++i) lines += "STATUS nobody\n";
    for (int round = 0; round < 10; ++round) {
        Ref<PSServiceLauncher> launcher = PSServiceLauncher::make(false);
        Ref<OBError> error;
        ASSERT_TRUE(launcher->start(&error)) << (error ? error->localizedDescription() : "");
        std::vector<int> clients;
        for (int i = 0; i < 4; ++i) {
            int fd = PSUnixSocket::connectTo(PSLaunchProtocol::socketPath());
            ASSERT_GE(fd, 0);
            clients.push_back(fd);
            ASSERT_TRUE(PSUnixSocket::writeAll(fd, lines));
        }
        // An answer on the last says the launcher is at work on them.
        pollfd answered{clients.back(), POLLIN, 0};
        ASSERT_EQ(::poll(&answered, 1, 10000), 1);
        launcher = nullptr;
        for (int fd : clients) ::close(fd);
    }
}

}  // namespace
