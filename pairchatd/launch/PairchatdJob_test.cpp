// pairchatd's shipped job end to end: the real launcher on a manual clock, the real pairchatd, a real
// wrist-sim, and the salt in the device's keychain.
#include "pairchatd/sync/DVPairchatTestSupport.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSLockState.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestServiceLauncher.h"

using namespace pairchattest;

namespace {

const std::string Label = "com.orivane.pairchatd";
const std::string SaltActivity = "com.orivane.pairchatd.DeviceSaltSync";
const std::string AnswerlyActivity = "com.orivane.pairchatd.AnswerlySync";
const std::string Removal = "com.orivane.TextInput.RemoveAllDynamicDictionariesNotification";

// Splits on runs of whitespace, so an empty line gives an empty vector rather than one empty word.
// status() leans on this: its callers check the word count before they index.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> all;
    for (std::string word; in >> word;) all.push_back(word);
    return all;
}

// Loads the property list that ships and changes nothing but the program, so the activities and
// notifications under test are the shipped ones. The shipped path is checked before it is
// replaced, because afterwards it is gone. The check is an EXPECT since gtest's ASSERT macros need
// a function that returns void.
OBValue shippedJob() {
    OBValue job = OBPropertyListSerialization::propertyListWithContentsOfFile(
        std::string(VYN_SOURCE_DIR) + "/pairchatd/launch/com.orivane.pairchatd.plist", 0, nullptr, nullptr);
    EXPECT_EQ(job["ProgramArguments"][0].string(), "/usr/local/bin/pairchatd");
    job.set("ProgramArguments", OBArray{Bin + "pairchatd"});
    return job;
}

// Each test drives pairchatd from outside, through the launcher's control commands and the
// wrist-sim's, and judges it by three traces: the launcher's status line, the two logs and the
// messages that arrived.
class PairchatdJob : public ::testing::Test {
protected:
    void SetUp() override {
        grantPairchatServices(Bin + "pairchatd");
        ASSERT_TRUE(launcher.isReady());
    }
    // "OK running pid transactions launches last-exit-status"
    std::vector<std::string> status() const { return words(launcher.control({"status", Label}).output); }
    // Both helpers read the status line by position. For a line such as "OK 1 412 1 1 0", word 1
    // says the job is running and word 3 gives one open transaction.
    bool running() const { return status().size() == 6 && status()[1] == "1"; }
    // An answer of another shape gives -1, which cannot be mistaken for the 0 or 1 the tests wait
    // for.
    int64_t transactions() const { return status().size() == 6 ? std::stoll(status()[3]) : -1; }
    // A failed ASSERT leaves only this helper: the failure is recorded, but the test that called
    // it goes on.
    void fire(const std::string& activity) { ASSERT_EQ(launcher.control({"activity", Label, activity}).status, 0); }
    static std::string log() { return messagingLog("pairchatd"); }
    static bool logged(const std::string& text, size_t times = 1) { return occurrences(log(), text) >= times; }
    // Counts add up over the whole test, and a count above the one asked for also passes. After a
    // first run has left its line, a wait for a second run must therefore ask for 2, or it would
    // be met at once.
    static bool eventLogged(const std::string& text, size_t times = 1) { return occurrences(messagingEvents(), text) >= times; }
    static std::vector<OBValue> arrivalsWhere(const char* key, const OBValue& value) {
        std::vector<OBValue> found;
        for (const auto& line : WristSim::arrivals())
            if (line[key] == value) found.push_back(line);
        return found;
    }
    static std::string answerlyFolder() { return OBDeviceRoot::mobileHome() + "/Library/Answerly"; }
    // Exactly one file goes in, so the archive's listing can be compared as a whole.
    static void makeAnswerly() {
        std::filesystem::create_directories(answerlyFolder());
        std::ofstream(answerlyFolder() + "/Replies.plist") << "replies";
    }
    // Turns the hex of an arrival back into bytes, two digits at a time ("0a10" becomes 0x0a,
    // 0x10), and lets protoc print the fields without a schema. The bytes travel through a file
    // because a payload may hold zeros or quotes that a shell command line could not carry.
    static std::string decodeRaw(const std::string& hex) {
        std::string path = OBDeviceRoot::hostPath("/tmp/payload.bin");
        std::filesystem::create_directories(OBDeviceRoot::hostPath("/tmp"));
        std::ofstream out(path, std::ios::binary);
        for (size_t i = 0; i + 1 < hex.size(); i += 2) out.put(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
        // The child process reads the file next, so the buffered bytes have to be on disk first.
        out.close();
        return OBTestProcess::run({"/bin/sh", "-c", std::string(VYN_PROTOC) + " --decode_raw < " + path}).output;
    }

    // Declaration order matters: the root is built first and destroyed last, so the wrist-sim and
    // the launcher both start and stop while the temporary device root exists.
    OBTemporaryDeviceRoot root;
    WristSim sim;
    OBTestServiceLauncher launcher{Bin, {shippedJob()}};
};

}  // namespace

TEST_F(PairchatdJob, TheDeviceSaltActivitySendsTheSaltAndEndsDone) {
    // Without the item first (a salt once read stays with the process): the failure line, then finished.
    EXPECT_FALSE(running());
    fire(SaltActivity);
    // The finish line is written after the failure line and after any send, so once it is there
    // the checks below need no waiting of their own.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return eventLogged("[DeviceSaltSync] Finished syncing device salt"); }, 60));
    EXPECT_TRUE(eventLogged("[DeviceSaltSync] Failed to read device salt, or one hasn't been created yet"));
    EXPECT_TRUE(arrivalsWhere("type", OBValue(int64_t(0))).empty());
    // Check-in only logged the criteria the launcher holds, for both activities.
    EXPECT_TRUE(logged("[pairchatd] Starting up…"));
    EXPECT_TRUE(logged("[DeviceSaltSync] Check-in, criteria: "));
    EXPECT_TRUE(logged("[AnswerlySync] Check-in, criteria: "));
    EXPECT_NE(log().find("Maintenance"), std::string::npos);
    // A check-in returns before the "Syncing" line, so its absence shows that firing one activity
    // did not run the other.
    EXPECT_FALSE(logged("Syncing Answerly data"));

    addSalt(OBData::fromString("salt-of-the-day!"));
    fire(SaltActivity);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return eventLogged("[DeviceSaltSync] Finished syncing device salt", 2); }, 60));
    auto salts = arrivalsWhere("type", OBValue(int64_t(0)));
    ASSERT_EQ(salts.size(), 1u);
    EXPECT_EQ(salts[0]["service"].string(), "com.orivane.private.corrix.tapdeck.classa");
    EXPECT_TRUE(salts[0]["options"]["PeerlinkSendMessageOptionFireAndForgetKey"].boolValue());
    EXPECT_EQ(salts[0]["priority"].longLongValue(), 200);
    EXPECT_EQ(salts[0]["destination"].string(), "PeerlinkDefaultPairedDevice");
    // The message has a single field, number 1, holding the 16 bytes of the salt.
    EXPECT_EQ(decodeRaw(salts[0]["payload"].string()), "1: \"salt-of-the-day!\"\n");
    EXPECT_EQ(log().find("salt-of-the-day"), std::string::npos);
    EXPECT_EQ(messagingEvents().find("salt-of-the-day"), std::string::npos);

    // Done: the repeating activity waits for its next interval, and nothing keeps pairchatd.
    // (The launcher hears of the move over its link, so it may take a moment to show it.)
    std::string listed;
    // The listing is kept outside the lambda so that a timeout prints the last answer seen. Both
    // activities must be listed and both must show the state before the wait ends.
    EXPECT_TRUE(OBTestPump::runUntil([&] {
        listed = launcher.control({"activities", Label}).output;
        OBValue activities = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(listed), 0, nullptr);
        if (activities.array().size() != 2) return false;
        for (const auto& activity : activities.array())
            if (activity["State"].longLongValue() != 1) return false;
        return true;
    }, 60)) << listed;
}

TEST_F(PairchatdJob, TheAnswerlyActivitySendsTheFolderAsAZip) {
    makeAnswerly();
    fire(AnswerlyActivity);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return eventLogged("[AnswerlySync] Finished syncing Answerly data"); }, 60));
    auto files = arrivalsWhere("fileName", OBValue("Answerly.zip"));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]["service"].string(), "com.orivane.private.corrix.messages");
    // The entry has no folder in front of it: the archive holds the contents of the Answerly
    // folder, not the folder itself.
    EXPECT_EQ(OBTestProcess::run({"/bin/sh", "-c", "unzip -Z1 " + WristSim::keptFile(files[0])}).output, "Replies.plist\n");
    EXPECT_TRUE(logged("[AnswerlySync] Syncing Answerly data"));

    // With the folder gone the run still ends as done, so the finish line appears a second time
    // while the number of archives stays at one.
    std::filesystem::remove_all(answerlyFolder());
    fire(AnswerlyActivity);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return eventLogged("[AnswerlySync] Finished syncing Answerly data", 2); }, 60));
    EXPECT_TRUE(eventLogged("[AnswerlySync] No Answerly data yet; nothing to sync"));
    EXPECT_EQ(arrivalsWhere("fileName", OBValue("Answerly.zip")).size(), 1u);
}

TEST_F(PairchatdJob, TheRemovalNotificationStartsPairchatdAndReachesEveryDevice) {
    ASSERT_EQ(WristSim::control({"devices", "add", "Spare", "--inactive"}).status, 0);
    ASSERT_EQ(WristSim::control({"devices", "add", "Third"}).status, 0);
    auto removals = [] { return arrivalsWhere("type", OBValue(int64_t(3))).size(); };
    EXPECT_FALSE(running());
    ASSERT_EQ(launcher.control({"post", Removal}).status, 0);
    // Three removals for three devices: the one the wrist-sim starts with, the inactive Spare and
    // Third.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return removals() == 3; }, 60));
    EXPECT_TRUE(eventLogged("[pairchatd] Requesting removal of dynamic dictionaries"));

    // The second send fails: the third is not tried. A name pairchatd does not take changes nothing.
    ASSERT_EQ(WristSim::control({"fail-next-send", "2"}).status, 0);
    ASSERT_EQ(launcher.control({"post", Removal}).status, 0);
    ASSERT_EQ(launcher.control({"post", "com.orivane.TextInput.SomethingElse"}).status, 0);
    ASSERT_EQ(launcher.control({"post", Removal}).status, 0);
    // pairchatd writes the event line before it sends, so the third line alone would not prove
    // that the last three messages had arrived. The count is tested with >= here and exactly
    // below, so a surplus message fails the test instead of stalling the wait.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return eventLogged("Requesting removal of dynamic dictionaries", 3) && removals() >= 7; }, 60));
    EXPECT_EQ(removals(), 7u);  // 3, then 1 of 3, then 3
    EXPECT_EQ(occurrences(messagingEvents(), "Requesting removal of dynamic dictionaries"), 3u);
    for (const auto& line : arrivalsWhere("type", OBValue(int64_t(3)))) {
        EXPECT_EQ(line["payload"].string(), "");
        EXPECT_EQ(line["service"].string(), "com.orivane.private.corrix.messages");
    }
}

TEST_F(PairchatdJob, APairedSyncWhileLockedWaitsForTheUnlockUnderOneTransaction) {
    addSalt(OBData::fromString("salt-of-the-day!"));
    makeAnswerly();
    // The lock has to be set before the sync begins, since the daemon looks at it once, at the
    // start of the sync, to choose between sending the salt and waiting.
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    ASSERT_EQ(WristSim::control({"begin-sync"}).status, 0);
    // The sync's end reached the wrist device; what stays open is the wait's one transaction.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        for (const auto& line : WristSim::arrivals())
            if (line["syncDidComplete"].isString()) return transactions() == 1;
        return false;
    }, 60));
    EXPECT_TRUE(eventLogged("[Duomirror] Waiting for unlock"));
    auto lines = WristSim::arrivals();
    // This order is fixed by the daemon: the archive's completion sends the file first and only
    // then reports the session complete.
    ASSERT_EQ(lines.size(), 2u);  // the archive, then the sync's end; no salt
    EXPECT_EQ(lines[0]["fileName"].string(), "Answerly.zip");
    EXPECT_TRUE(lines[1]["syncDidComplete"].isString());

    // Past the idle interval pairchatd stays: the wait holds its transaction.
    ASSERT_EQ(launcher.control({"advance", "30"}).status, 0);
    // Gives an exit that should not happen the chance to show before the check.
    OBTestPump::runUntilIdle();
    EXPECT_TRUE(running());

    // A second sync during the wait must not open a second transaction. The single unlock further
    // down ends just one, so the count could not fall back to 0 if this sync had added another.
    ASSERT_EQ(WristSim::control({"begin-sync"}).status, 0);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return eventLogged("[Duomirror] Already awaiting unlock"); }, 60));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return eventLogged("Finished syncing Answerly data during Duomirror", 2); }, 60));
    EXPECT_EQ(arrivalsWhere("type", OBValue(int64_t(0))).size(), 0u);

    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateUnlocked));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return eventLogged("[Duomirror] Unlocked. Finished syncing device salt for Duomirror"); }, 60));
    // Two syncs asked for the salt while the device was locked, yet one unlock sends it once.
    EXPECT_EQ(arrivalsWhere("type", OBValue(int64_t(0))).size(), 1u);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return transactions() == 0; }, 60));

    // With the wait over, the idle interval ends pairchatd.
    ASSERT_EQ(launcher.control({"advance", "30"}).status, 0);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return !running(); }, 60));
}
