// The messages pane as the companion settings host shows it: the bundle loaded into a real settingshost-cli
// (the module links against the host, so the test reaches it only through the host).
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/pemtopreferencessync/PPSDomainAccessor.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

namespace {

const std::string Bin = std::string(VYN_BINARY_DIR) + "/bin";
const std::string Bundle = Bin + "/Pairchatprefs.bundle";

OBTestProcess::Result host(std::vector<std::string> options) {
    std::vector<std::string> words{Bin + "/settingshost-cli", "load", Bundle};
    words.insert(words.end(), options.begin(), options.end());
    OBTestProcess::Result result = OBTestProcess::run(words);
    EXPECT_EQ(result.status, 0) << result.output;
    return result;
}

bool has(const std::string& output, const std::string& line) { return output.find(line + "\n") != std::string::npos; }

size_t count(const std::string& output, const std::string& part) {
    size_t n = 0;
    for (size_t at = output.find(part); at != std::string::npos; at = output.find(part, at + 1)) ++n;
    return n;
}

void storeAlertCount(int64_t count) {
    OBUserDefaults::makeWithSuiteName("com.orivane.Chatterly")->setInteger(count, "IncomingMessageAlertCount");
}

}  // namespace

TEST(DVQSSettingsAppController, ThePaneInModeZero) {
    OBTemporaryDeviceRoot root;
    EXPECT_EQ(host({}).output,
              "title: Messages\n"
              "footer: • Repeat Alerts: Once\n• Don't Send Read Receipts\n"
              "alert type: 2\n"
              "group specifiers:\n"
              "  DICTATION_GROUP: Dictation\n"
              "  DICTATION_MODE: Dictate Messages As [Transcript, Audio, Transcript or Audio] = 0\n"
              "  DEFAULT_REPLIES: Default Replies\n"
              "notification specifiers:\n"
              "  PLAY_ALERT_TONE: Repeat Alerts [Never, Once, 2 Times, 3 Times, 5 Times, 10 Times]\n"
              "mirrored specifiers:\n"
              "  MIRRORED_MESSAGES: Mirroring My Phone (Alerts and read receipts follow the phone's Messages settings.)\n"
              "reloads 1\n");
}

// A stored count maps to a valid one, which picks the title and its number.
TEST(DVQSSettingsAppController, TheAlertCountTable) {
    OBTemporaryDeviceRoot root;
    const struct {
        int64_t stored;
        const char* title;
    } cases[] = {{-1, "Once"},     {0, "Never"},    {1, "Never"},    {2, "Once"},     {3, "2 Times"},
                 {4, "3 Times"},   {5, "5 Times"},  {6, "5 Times"},  {7, "Once"},     {8, "Once"},
                 {9, "Once"},      {10, "10 Times"}, {11, "10 Times"}, {12, "Once"}};
    for (const auto& c : cases) {
        storeAlertCount(c.stored);
        EXPECT_TRUE(has(host({"--mode", "1"}).output, std::string("footer: • Repeat Alerts: ") + c.title)) << c.stored;
    }
}

TEST(DVQSSettingsAppController, TheFooterAndGroupsByModeAndReadReceipts) {
    OBTemporaryDeviceRoot root;
    OBUserDefaults::makeWithSuiteName("com.orivane.varnia")->setBool(true, "ReadReceiptsEnabled");
    storeAlertCount(4);
    EXPECT_TRUE(has(host({"--mode", "0"}).output, "footer: • Repeat Alerts: 3 Times\n• Send Read Receipts"));
    std::string modeOne = host({"--mode", "1"}).output;
    EXPECT_TRUE(has(modeOne, "footer: • Repeat Alerts: 3 Times\nalert type: 2")) << modeOne;
    EXPECT_TRUE(has(modeOne, "group specifiers:\nnotification specifiers:")) << modeOne;
    EXPECT_TRUE(has(modeOne, "mirrored specifiers:\nreloads 1")) << modeOne;
}

TEST(DVQSSettingsAppController, NotificationSpecifiersAreNotLoadedWhileMirroring) {
    OBTemporaryDeviceRoot root;
    std::string mirroring = host({"--mirror", "on"}).output;
    EXPECT_TRUE(has(mirroring, "notification specifiers:\nmirrored specifiers:")) << mirroring;
    EXPECT_EQ(count(mirroring, "PLAY_ALERT_TONE"), 0u);
}

TEST(DVQSSettingsAppController, TheMirrorSwitchSyncsBothDomainsEachWay) {
    OBTemporaryDeviceRoot root;
    std::string on = host({"--mirror-changed", "on"}).output;
    EXPECT_TRUE(has(on, "sync user-defaults com.orivane.Chatterly IncomingMessageAlertCount")) << on;
    EXPECT_TRUE(has(on, "sync user-defaults com.orivane.varnia ReadReceiptsEnabled")) << on;
    EXPECT_EQ(count(on, "sync "), 2u);
    std::string off = host({"--mirror", "on", "--mirror-changed", "off"}).output;
    EXPECT_TRUE(has(off, "sync pemto com.orivane.Chatterly IncomingMessageAlertCount")) << off;
    EXPECT_TRUE(has(off, "sync pemto com.orivane.varnia ReadReceiptsEnabled")) << off;
    EXPECT_EQ(count(off, "sync "), 2u);
}

TEST(DVQSSettingsAppController, SettingTheDictationModeStoresSyncsOneKeyAndReloads) {
    OBTemporaryDeviceRoot root;
    std::string set = host({"--set-dictation", "2"}).output;
    EXPECT_TRUE(has(set, "sync pemto com.orivane.Chatterly DVPemtoDictationMode")) << set;
    EXPECT_EQ(count(set, "sync "), 1u);
    EXPECT_TRUE(has(set, "reloads 2")) << set;
    EXPECT_EQ(PPSDomainAccessor::makeWithDomain("com.orivane.Chatterly")->objectForKey("DVPemtoDictationMode").longLongValue(), 2);
    EXPECT_TRUE(has(host({}).output, "  DICTATION_MODE: Dictate Messages As [Transcript, Audio, Transcript or Audio] = 2"));
}

TEST(DVQSSettingsAppController, ComingBackToTheForegroundReloads) {
    OBTemporaryDeviceRoot root;
    EXPECT_TRUE(has(host({"--foreground"}).output, "reloads 2"));
}

TEST(DVQSSettingsAppController, TheBundleExportsItsSymbols) {
    OBTestProcess::Result symbols =
        OBTestProcess::run({"/bin/sh", "-c", "nm -D --defined-only " + Bundle + "/Pairchatprefs.so"});
    ASSERT_EQ(symbols.status, 0);
    for (const char* name : {"DVQSFrameworkBundle", "kDefaultNumberOfSMSAlerts", "kIncomingMessageAlertCount",
                             "kIncomingMessageAlertFiltration", "kIncomingMessageAlertFiltrationGroup"})
        EXPECT_TRUE(has(symbols.output, std::string(" ") + name)) << name;
}
