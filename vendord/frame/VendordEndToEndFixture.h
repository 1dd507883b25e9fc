#pragma once
// The store daemon end to end: the launcher starts it on a client's connection
// (on the launcher's manual clock), and real client processes talk to it. The
// entitled client is a copy of the test client registered with the private
// entitlement; another copy carrying the same Info.plist is not registered.

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/system/PSDevice.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestServiceLauncher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class VendordEndToEndFixture : public ::testing::Test {
protected:
    static inline const std::string Bin = std::string(VYN_BINARY_DIR) + "/bin/";
    static inline const std::string Label = "com.orivane.vendord";

    void SetUp() override {
        good = installClient("/Applications/Good.app");
        evil = installClient("/Applications/Evil.app");
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        OBDictionary entitlements{{"com.orivane.vendord.private", OBDictionary{{"PrivateDownloadKinds", OBArray{"ebook"}}}}};
        ASSERT_TRUE(registry->registerExecutable(good, "com.orivane.goodclient", "2.0", entitlements, nullptr));
        if (wakesOnBackgroundTasks) {
            // As the installed job: the launcher wakes the daemon for its background-task jobs.
            OBDictionary job{{"Label", Label},
                             {"ProgramArguments", OBArray{Bin + "vendord"}},
                             {"Sockets", OBDictionary{{Label, Label + ".sock"}}},
                             {"IdleExitInterval", 20},
                             {"BackgroundTaskServices", OBArray{"com.orivane.vyn.vendord.background-task"}}};
            launcher = std::make_unique<OBTestServiceLauncher>(Bin, std::vector<OBValue>{OBValue(job)});
        } else {
            launcher = std::make_unique<OBTestServiceLauncher>(Bin, Label, "vendord", "com.orivane.vendord", 20);
        }
        ASSERT_TRUE(launcher->isReady());
    }

    std::string installClient(const std::string& bundle) {
        std::string folder = root.makeFolder(bundle);
        std::filesystem::copy_file(std::string(VYN_HELPERS_DIR) + "/vendord-test-client", folder + "/client");
        OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue(OBDictionary{{"OBBundleIdentifier", "com.orivane.goodclient"}}), folder + "/Info.plist",
            OBPropertyListBinaryFormat_v1_0, nullptr);
        return folder + "/client";
    }

    // The loopback store on a scenario file, writing the bag's address the daemon reads: start it before
    // the daemon. Its port, or 0 when it printed no address (storeFirstLine says what it printed).
    int startStore(const std::string& scenario) {
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{Bin + "store-fixture", "--set-bag-url", "--scenario", scenario});
        storeFirstLine = store->readLine();
        constexpr std::string_view address = "store-fixture: http://127.0.0.1:";
        storePort = storeFirstLine.rfind(address, 0) == 0 ? std::atoi(storeFirstLine.c_str() + address.size()) : 0;
        return storePort;
    }
    std::string storeURL() const { return "http://127.0.0.1:" + std::to_string(storePort); }

    static OBTestProcess::Result control(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), Bin + "vyn-launcherctl");
        return OBTestProcess::run(arguments);
    }
    // The launcher's status line of the daemon, word by word: OK running pid transactions launches lastExit.
    static std::vector<std::string> status() {
        std::string line = control({"status", Label}).output;
        std::vector<std::string> words;
        for (size_t start = 0, blank; start < line.size(); start = blank + 1) {
            blank = line.find_first_of(" \n", start);
            if (blank == std::string::npos) blank = line.size();
            if (blank > start) words.push_back(line.substr(start, blank - start));
        }
        return words;
    }
    // Kills the running daemon outright (SIGKILL), as a crash would, and returns once it is gone.
    void killDaemon() {
        std::vector<std::string> words = status();
        ASSERT_GE(words.size(), 3u);
        int pid = std::atoi(words[2].c_str());
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        ASSERT_TRUE(waitFor([&] { return ended(pid); }));
    }
    // The client's `send`, its output.
    static std::string send(const std::string& client, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {client, "--timeout", "10", "send"});
        return OBTestProcess::run(arguments).output;
    }

    // Lets the daemon go idle and exit: the client is gone, the launch assertion ends, then the idle time.
    void letTheDaemonExit() {
        control({"advance", "11"});
        bool noticed = false;
        for (int i = 0; i < 2000 && !noticed; ++i) noticed = status().size() > 3 && status()[3] == "0";
        ASSERT_TRUE(noticed) << "the daemon did not notice its clients going";
        control({"advance", "21"});
        ASSERT_EQ(control({"wait-exit", Label}).output, "OK 143\n");
    }

    // The home screen's applications ("vyn-homescreen apps"), one a line, fields by single blanks.
    static std::string homeScreenApps() {
        std::string listed = OBTestProcess::run({Bin + "vyn-homescreen", "apps"}).output;
        std::replace(listed.begin(), listed.end(), '\t', ' ');
        return listed;
    }

    // The alerts waiting on the home screen ("vyn-homescreen alerts"), each as its fields: id, header, message,
    // then its buttons.
    static std::vector<std::vector<std::string>> homeScreenAlerts() {
        std::vector<std::vector<std::string>> found;
        std::string listed = OBTestProcess::run({Bin + "vyn-homescreen", "alerts"}).output;
        for (size_t start = 0, end; start < listed.size(); start = end + 1) {
            end = std::min(listed.find('\n', start), listed.size());
            std::vector<std::string> fields;
            for (size_t from = start, tab; from <= end; from = tab + 1) {
                tab = std::min(listed.find('\t', from), end);
                fields.push_back(listed.substr(from, tab - from));
            }
            found.push_back(std::move(fields));
        }
        return found;
    }

    // The daemon's log as it writes it on this device root, and how many of its lines hold the text.
    static std::string daemonLog() {
        bool internal = PSDevice::currentDevice()->propertyForKey("InternalBuild").boolValue();
        auto log = OBData::dataWithContentsOfFile(OBDeviceRoot::hostPath("/var/mobile/Library/Logs/") + (internal ? "" : "CrashReporter/") +
                                                  "com.orivane.vendord/vendord.log");
        return log ? log->toString() : std::string();
    }
    static size_t daemonLogCount(std::string_view text) {
        std::string log = daemonLog();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
        return count;
    }

    // The process has ended: it is gone, or a zombie nobody reaps (a daemon whose launcher ended first is
    // handed to the system's first process, which here may never wait for it).
    static bool ended(int pid) {
        if (::kill(pid, 0) != 0) return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && (line[close + 2] == 'Z' || line[close + 2] == 'X');
    }
    // Polls the condition every 100 ms until it holds or the bound (in seconds) passes.
    static bool waitFor(const std::function<bool()>& condition, double bound = 90) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound);
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(100)))
            if (condition()) return true;
        return false;
    }

    OBTemporaryDeviceRoot root;
    // Set before SetUp: the launcher also starts the daemon for its due background-task jobs.
    bool wakesOnBackgroundTasks = false;
    std::string good, evil;
    std::unique_ptr<OBTestServiceLauncher> launcher;
    // After the launcher: the store ends before the daemon.
    std::unique_ptr<OBTestProcess> store;
    int storePort = 0;
    std::string storeFirstLine;
};
