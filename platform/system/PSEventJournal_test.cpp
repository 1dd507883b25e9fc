/*
 * Runs journals and their observers against temporary device roots with the in-process hub. Events
 * arrive on a dispatch queue, so the tests pump until the expected number has been heard and read
 * the words through a lock. Journal objects are made anew for each use, since what they share is
 * the file and the notification name.
 */
#include "platform/system/PSEventJournal.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const Path = "/var/db/vyn/test/Journal.plist";
const char* const Name = "com.orivane.test.journal";

// What an observation has handed over, read from the test's thread.
struct Heard {
    std::mutex lock;
    std::vector<std::string> words;
    void add(const OBDictionary& event) {
        std::lock_guard hold(lock);
        words.push_back(event["Word"].string());
    }
    std::vector<std::string> copy() {
        std::lock_guard hold(lock);
        return words;
    }
};

class PSEventJournalTest : public ::testing::Test {
protected:
    // Switched on before a test registers or posts anything, and off again afterwards so that
    // other tests in the process get the usual hub.
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }
    static void append(const char* word) { PSEventJournal(Path, Name).append(OBDictionary{{"Word", std::string(word)}}); }
};

TEST_F(PSEventJournalTest, AnObservationHearsWhatIsAppendedAfterItInOrder) {
    OBTemporaryDeviceRoot root;
    // This event gets number 1 before the observation starts, so the observation begins at 1 and
    // hands over only numbers 2 and 3.
    append("before");
    Heard heard;
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("journal-test");
    auto observation = PSEventJournal(Path, Name).observe(queue.get(), [&](const OBDictionary& e) { heard.add(e); });
    append("one");
    append("two");
    EXPECT_TRUE(OBTestPump::runUntil([&] { return heard.copy().size() == 2; }));
    EXPECT_EQ(heard.copy(), (std::vector<std::string>{"one", "two"}));
    // Ended while the list of words that the handler refers to still exists.
    observation.reset();
}

// A shared object keeps its observation from one test's root to the next: it hears the new root's
// journal, whose numbers start again, not the old root's file.
TEST_F(PSEventJournalTest, AnObservationKeptAcrossADeviceRootReadsTheNewRootsJournal) {
    Heard heard;
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("journal-test");
    std::shared_ptr<PSEventJournal::Observation> observation;
    {
        OBTemporaryDeviceRoot first;
        observation = PSEventJournal(Path, Name).observe(queue.get(), [&](const OBDictionary& e) { heard.add(e); });
        append("first-1");
        append("first-2");
        // Both events must be handed over before the first root goes, which leaves the observation
        // at number 2.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return heard.copy().size() == 2; }));
    }
    OBTemporaryDeviceRoot second;
    // Number 1 in the new root, below the 2 already seen, so it is heard only if the observation
    // starts again from 0.
    append("second-1");
    EXPECT_TRUE(OBTestPump::runUntil([&] { return heard.copy().size() == 3; }));
    EXPECT_EQ(heard.copy().back(), "second-1");
    observation.reset();
}

}  // namespace
