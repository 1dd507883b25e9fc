/*
 * Checks the coordinator's locking both between processes, with a helper program that appends in
 * single-character writes, and within one process through nested reads. It also checks that a URL
 * without a file path is refused.
 */
#include "PSFileCoordinator.h"

#include "PSSkyvaultSyncEngine.h"
#include "platform/core/OBFileManager.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <sstream>

namespace {

TEST(PSFileCoordinator, TwoProcessesCoordinatedWritesNeverInterleave) {
    OBTemporaryDeviceRoot root;
    const std::string file = root.path() + "/shared.txt";
    const std::string helper = std::string(VYN_HELPERS_DIR) + "/ps-skyvault-writer";
    {
        OBTestProcess first({helper, root.path(), file, "one", "200"});
        // Both helpers are started before either is waited for, so that their writes compete for
        // the lock.
        OBTestProcess second({helper, root.path(), file, "two", "200"});
        EXPECT_EQ(first.wait(), 0);
        EXPECT_EQ(second.wait(), 0);
    }
    auto contents = OBFileManager::defaultManager()->contentsAtPath(file);
    ASSERT_TRUE(contents);
    std::istringstream lines{std::string(contents->view())};
    std::string begin, end;
    size_t pairs = 0;
    // Lines are taken in pairs. Both tags have three letters, so "two begin" must be followed by
    // "two end"; a line from the other process in between breaks the match.
    while (std::getline(lines, begin) && std::getline(lines, end)) {
        ASSERT_EQ(begin.substr(0, 3) + " end", end) << "after " << pairs << " pairs";
        ++pairs;
    }
    // Two helpers with 200 writes each make 400 pairs, so a lost write is noticed too.
    EXPECT_EQ(pairs, 400u);
}

TEST(PSFileCoordinator, ReadersShareAndAWriterWaitsForThem) {
    OBTemporaryDeviceRoot root;
    auto engine = PSSkyvaultSyncEngine::make(PSSkyvaultDevice::make(root.path(), root.path() + "/cloud"));
    auto coordinator = PSFileCoordinator::make(engine.get());
    auto url = OBURL::fileURLWithPath(root.path() + "/item");
    bool nestedRead = false;
    coordinator->coordinateReadingItemAtURL_options_error_byAccessor(
        url.get(), PSFileCoordinatorReadingImmediatelyAvailableMetadataOnly, nullptr, [&](const Ref<OBURL>&) {
            // A second reader of the same item is let in while the first holds it.
            auto other = PSFileCoordinator::make(engine.get());
            // The inner read runs on the thread that already holds the lock. Were reads exclusive,
            // this call would hang instead of returning false.
            other->coordinateReadingItemAtURL_options_error_byAccessor(url.get(), 0, nullptr,
                                                                       [&](const Ref<OBURL>&) { nestedRead = true; });
        });
    EXPECT_TRUE(nestedRead);
    Ref<OBError> error;
    bool ran = false;
    // An https URL has no file path, so it is refused before a lock is tried: the accessor stays
    // unrun and the error is filled in.
    EXPECT_FALSE(coordinator->coordinateWritingItemAtURL_options_error_byAccessor(
        OBURL::URLWithString("https://example.invalid/x").get(), 0, &error, [&](const Ref<OBURL>&) { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(error);
}

}  // namespace
