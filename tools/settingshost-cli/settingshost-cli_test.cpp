/*
 * Runs settingshost-cli as a child process against a sample settings bundle and checks its exit
 * status and printed text. Each test first creates a temporary device root. Settings pass between
 * the test process and the runs it starts through that root, so a value written in one step is
 * seen by the next. The last test also starts a simulator of the paired device and reads back what
 * reached it.
 */
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/peerlink/PeerlinkService.h"
#include "platform/frameworks/pemtopreferencessync/PPSDomainAccessor.h"
#include "platform/frameworks/pemtopreferencessync/PPSManager.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

namespace {

const std::string Bin = std::string(VYN_BINARY_DIR) + "/bin";
const std::string Sample = Bin + "/SettingsSample.bundle";

// Runs "load" on the sample bundle with the options appended after it; an empty list is a plain
// load.
OBTestProcess::Result host(std::vector<std::string> options) {
    std::vector<std::string> words{Bin + "/settingshost-cli", "load", Sample};
    words.insert(words.end(), options.begin(), options.end());
    return OBTestProcess::run(words);
}

// The added newline pins the end of the match, so "reloads 1" does not match "reloads 10". The
// start is not pinned, and the text may itself span several lines.
bool has(const std::string& output, const std::string& line) { return output.find(line + "\n") != std::string::npos; }

}  // namespace

TEST(SettingsHostCli, PrintsTheHooksAndEachSpecifierListWithTitles) {
    OBTemporaryDeviceRoot root;
    OBTestProcess::Result pane = host({});
    ASSERT_EQ(pane.status, 0);
    // The whole output is compared, so a new, missing or reordered line fails here. With nothing
    // stored yet in this root, the footer shows a count of 2 and the dictation mode is 0.
    EXPECT_EQ(pane.output,
              "title: Sample Pane\n"
              "footer: Alerts repeat 2 times.\n"
              "alert type: 2\n"
              "group specifiers:\n"
              "  DICTATION_GROUP: Dictation\n"
              "  DICTATION_MODE: Dictate as [Transcript, Audio, Transcript or Audio] = 0\n"
              "notification specifiers:\n"
              "  PLAY_ALERT_TONE: Repeat Alerts [Alert 1 times, Alert 2 times, Alert 3 times]\n"
              "mirrored specifiers:\n"
              "  MIRRORED_NOTE: Mirroring the phone (Change these on the phone.)\n"
              "reloads 1\n");

    // Stored by the test process and read by the next run: the footer goes from 2 times to 4.
    OBUserDefaults::makeWithSuiteName("com.orivane.Sample")->setInteger(4, "AlertCount");
    OBTestProcess::Result modeOne = host({"--mode", "1", "--mirror", "on"});
    ASSERT_EQ(modeOne.status, 0);
    EXPECT_TRUE(has(modeOne.output, "footer: Alerts repeat 4 times."));
    // The headings follow one another directly, which proves that all three lists are empty in
    // this mode.
    EXPECT_TRUE(has(modeOne.output, "group specifiers:\nnotification specifiers:\nmirrored specifiers:\nreloads 1"))
        << modeOne.output;
    // The two failures have different statuses: 1 for a bundle that cannot be loaded, 2 for an
    // option value that is not accepted.
    EXPECT_EQ(OBTestProcess::run({Bin + "/settingshost-cli", "load", "com.orivane.NoSuchBundle"}).status, 1);
    EXPECT_EQ(OBTestProcess::run({Bin + "/settingshost-cli", "load", Sample, "--mirror", "maybe"}).status, 2);
}

TEST(SettingsHostCli, TheMirrorSwitchSyncsEachWay) {
    OBTemporaryDeviceRoot root;
    struct Case {
        const char* turned;
        const char* sync;
    };
    // Turning the switch on syncs the user defaults, turning it off syncs the pemto domain, both
    // for the same key. Each change adds one reload to the one a plain load reports.
    for (const Case& c : {Case{"on", "sync user-defaults com.orivane.Sample AlertCount"},
                          Case{"off", "sync pemto com.orivane.Sample AlertCount"}}) {
        OBTestProcess::Result run = host({"--mirror-changed", c.turned});
        ASSERT_EQ(run.status, 0);
        EXPECT_TRUE(has(run.output, c.sync)) << run.output;
        EXPECT_TRUE(has(run.output, "reloads 2")) << run.output;
    }
}

TEST(SettingsHostCli, DictationIsKeptInThePersistentWristCopy) {
    OBTemporaryDeviceRoot root;
    OBTestProcess::Result set = host({"--set-dictation", "2"});
    ASSERT_EQ(set.status, 0);
    EXPECT_TRUE(has(set.output, "sync pemto com.orivane.Sample DictationMode")) << set.output;
    EXPECT_TRUE(has(set.output, "reloads 2")) << set.output;
    // Read in the test process after the child has exited, so the value must have been stored and
    // not just held in memory.
    EXPECT_EQ(PPSDomainAccessor::makeWithDomain("com.orivane.Sample")->objectForKey("DictationMode").longLongValue(), 2);
    // A fresh run without options picks up the stored mode: the line ends in 2 where an untouched
    // root gives 0.
    EXPECT_TRUE(has(host({}).output, "  DICTATION_MODE: Dictate as [Transcript, Audio, Transcript or Audio] = 2"));
}

TEST(SettingsHostCli, ComingBackToTheForegroundReloadsThePane) {
    OBTemporaryDeviceRoot root;
    EXPECT_TRUE(has(host({}).output, "reloads 1"));
    EXPECT_TRUE(has(host({"--foreground"}).output, "reloads 2"));
}

TEST(SettingsHostCli, SyncsReachThePairedDevice) {
    OBTemporaryDeviceRoot root;
    OBDictionary entitlements;
    entitlements.set(std::string(PeerlinkServicesEntitlement), OBValue(OBArray{OBValue(std::string(PPSManagerServiceIdentifier))}));
    auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
    // The registry's folder lies under the temporary root, so this must come after the root is
    // made and before the host runs and syncs.
    ASSERT_TRUE(registry->registerExecutable(Bin + "/settingshost-cli", "com.orivane.settingshost", "1.0", entitlements, nullptr));
    OBTestProcess simulator({Bin + "/wrist-sim", "serve"});
    // Waiting for this line keeps the sync from being sent before the simulator is serving.
    ASSERT_EQ(simulator.readLine(), "ready");
    ASSERT_EQ(host({"--set-dictation", "1"}).status, 0);
    std::string log = OBTestProcess::run({Bin + "/wrist-sim", "log"}).output;
    // Matches the logged message as exact text, so key order, spacing and the number 1 (not a
    // string) all count.
    EXPECT_NE(log.find("{\"domain\":\"com.orivane.Sample\",\"keys\":[\"DictationMode\"],"
                       "\"service\":\"com.orivane.pemtopreferencessync\",\"sync\":\"pemto\",\"values\":{\"DictationMode\":1}}"),
              std::string::npos) << log;
}
