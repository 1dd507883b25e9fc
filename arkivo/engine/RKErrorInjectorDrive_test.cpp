/*
 * Checks the failing drive in two stages. The first walks a script's positions without touching
 * any drive, and the second runs real uploads, moves and removals against a test host and looks at
 * which files are left. In the second stage the calls must follow the order of the script's
 * operations, since completing one moves the script on to the next and so decides which call is
 * made to fail.
 */
#include "arkivo/engine/RKErrorInjectorDrive.h"

#include "arkivo/drive/RKDeviceLinkDrive.h"
#include "arkivo/drive/RKDriveTestHost.h"
#include "arkivo/engine/RKDriveOperation.h"
#include "arkivo/engine/RKDriveScript.h"
#include "arkivo/engine/RKProgress.h"
#include "arkivo/engine/RKProgressDrive.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

Ref<RKDriveScript> scriptOf(const std::vector<Ref<RKDriveOperation>>& operations) {
    Ref<RKDriveScript> script = RKDriveScript::make(RKProgress::make().get());
    script->addOperations(operations);
    script->beginPerforming();
    return script;
}

}  // namespace

TEST(RKErrorInjectorDrive, PositionsWalkEverySubstepOfEveryOperationOnce) {
    Ref<RKDriveScript> script = scriptOf({RKDriveOperation::operationToCreateDirectory(),
                                          RKDriveOperation::operationToUploadFilesWithCount_size(3, 30)});
    std::vector<std::pair<uint64_t, uint64_t>> walked;
    uint64_t index = 0, subindex = 0;
    for (;;) {
        // The injector refuses a null delegate, so a progress drive with nothing behind it fills
        // the place; no drive operation is called during the walk.
        Ref<RKErrorInjectorDrive> drive = RKErrorInjectorDrive::driveWithScript_delegate_index_subindex(
            script.get(), RKProgressDrive::make(script.get(), nullptr).get(), index, subindex);
        ASSERT_TRUE(drive);
        walked.emplace_back(index, subindex);
        // Tested before the next position is read, because the position after the last one would
        // make the factory return null.
        if (drive->done()) break;
        index = drive->nextIndex();
        subindex = drive->nextSubindex();
        // Stops the loop if the position ever ceases to advance; the full walk takes 7 steps.
        ASSERT_LT(walked.size(), 10u);
    }
    // One sub-step for the directory and two for each of the 3 files: 1 + 6 = 7 positions.
    std::vector<std::pair<uint64_t, uint64_t>> expected = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}};
    EXPECT_EQ(walked, expected);

    // The rows cover the edges of the rule: type 2 gives 6 for 3 items and 1 for none, type 4
    // gives 5 for 5, and type 6 stays at 1 although its count is 4.
    struct Case {
        int32_t type;
        int64_t count;
        uint64_t subcount;
    } cases[] = {{0, 1, 1}, {1, 1, 1}, {6, 4, 1}, {2, 3, 6}, {2, 0, 1}, {3, 2, 4}, {4, 1, 1}, {4, 5, 5}, {5, 0, 1}, {5, 3, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(RKErrorInjectorDrive::subcountForOperation(
                      RKDriveOperation::operationWithType_count_duration(c.type, c.count, 0).get()),
                  c.subcount)
            << c.type << " " << c.count;
}

namespace {

class RKErrorInjectorDriveTest : public testing::Test {
protected:
    void SetUp() override {
        root.makeFolder("/var/mobile/up");
        for (const char* name : {"A", "B", "C"})
            ASSERT_TRUE(OBData::fromString(name).writeToFile_atomically(
                RKFileSystemRepresentation(std::string("/var/mobile/up/") + name), false));
    }
    // Runs after each test body, so an unclean finish of the host fails a test whose own checks
    // passed.
    void TearDown() override { EXPECT_EQ(host.finish(), 0); }
    // The engine's order: the injector before the progress drive, which moves the script on.
    Ref<RKErrorInjectorDrive> injector(RKDriveScript* script, uint64_t index, uint64_t subindex) {
        Ref<RKDrive> link = RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection);
        return RKErrorInjectorDrive::driveWithScript_delegate_index_subindex(
            script, RKProgressDrive::make(script, link.get()).get(), index, subindex);
    }
    // Uses lstat so that a symbolic link counts as present by itself, without being followed to
    // its target.
    bool onDrive(const std::string& name) const {
        struct stat st;
        return ::lstat(host.drivePath(name).c_str(), &st) == 0;
    }
    // The local paths sort as A, B, C and their drive names as a, b, c, so the order in which the
    // injector takes them can be read off the drive.
    static OBDictionary uploads() {
        return {{"/var/mobile/up/A", OBValue("a")}, {"/var/mobile/up/B", OBValue("b")}, {"/var/mobile/up/C", OBValue("c")}};
    }

    OBTemporaryDeviceRoot root;
    RKDriveTestHost host;
};

}  // namespace

TEST_F(RKErrorInjectorDriveTest, TheCallAtItsPositionIsDoneInPartAndFailsTheOthersPassThrough) {
    // Sub-step 0 uploads nothing. Sub-step 3 is 1 whole file and a remainder, giving "a" and
    // "b.upload". Sub-step 4 is 2 whole files and no remainder, so "c" is the one missing.
    struct Case {
        uint64_t subindex;
        std::vector<std::string> present;
    } cases[] = {
        {0, {}},
        {3, {"a", "b.upload"}},
        {4, {"a", "b"}},
    };
    for (const Case& c : cases) {
        // The cases share one drive folder, so what the previous case left there would be counted
        // as present in this one.
        for (const char* n : {"d", "a", "b", "c", "b.upload"}) OBFileManager::defaultManager()->removeItemAtPath(host.drivePath(n));
        Ref<RKDriveScript> script = scriptOf({RKDriveOperation::operationToCreateDirectory(),
                                              RKDriveOperation::operationToUploadFilesWithCount_size(3, 3)});
        Ref<RKErrorInjectorDrive> drive = injector(script.get(), 1, c.subindex);
        ASSERT_TRUE(drive);
        Ref<OBError> error;
        // This call has to come before the upload: it is operation 0, and completing it brings the
        // script to operation 1, where the injector is waiting.
        ASSERT_TRUE(drive->createDirectoryAtPath_options_error("d", {}, &error)) << "another position passes through";
        OBDictionary results;
        EXPECT_FALSE(drive->uploadFilesAtPaths_options_results_error(uploads(), {}, &results, &error));
        EXPECT_TRUE(RKError::isError_withCode(error.get(), RKErrorCodeIO)) << c.subindex;
        EXPECT_EQ(error->localizedDescription(), "Simulated I/O error");
        std::vector<std::string> present;
        for (const char* n : {"a", "b", "b.upload", "c"})
            if (onDrive(n)) present.push_back(n);
        // The names are looked up in the same order as in the expected lists, so the vectors can
        // be compared directly.
        EXPECT_EQ(present, c.present) << c.subindex;
        EXPECT_TRUE(onDrive("d"));
    }
}

TEST_F(RKErrorInjectorDriveTest, RemovalsAndMovesFailAfterTheirFirstItems) {
    Ref<RKDriveScript> script = scriptOf({RKDriveOperation::operationToRemoveItemsWithCount(0),
                                          RKDriveOperation::operationToMoveItemsWithCount(1)});
    Ref<OBError> error;
    // Neither call below reaches the host: one that does opens the link.
    ASSERT_TRUE(RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection)
                    ->createDirectoryAtPath_options_error("x", {}, &error));
    OBDictionary results;
    // The script declares 0 items, which still counts as one sub-step, so position (0, 0) is
    // accepted.
    EXPECT_TRUE(injector(script.get(), 0, 0)->removeItemsAtPaths_options_results_error({}, {}, &results, &error))
        << "an empty removal succeeds";
    ASSERT_TRUE(OBData::fromString("m").writeToFile_atomically(host.drivePath("m"), false));
    // A new script puts the move at index 0, where the injector can meet it without an earlier
    // operation having to complete.
    Ref<RKDriveScript> moves = scriptOf({RKDriveOperation::operationToMoveItemsWithCount(1)});
    // Sub-step 0 lies before the first entry, so no move is carried out and "m" keeps its name.
    EXPECT_FALSE(injector(moves.get(), 0, 0)->moveItemsAtPaths_options_results_error({{"m", OBValue("n")}}, {}, &results,
                                                                                     &error));
    EXPECT_EQ(error->localizedDescription(), "Simulated I/O error");
    EXPECT_TRUE(onDrive("m"));
    EXPECT_FALSE(onDrive("n"));
}
