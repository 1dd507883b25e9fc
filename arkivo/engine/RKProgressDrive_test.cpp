#include "arkivo/engine/RKProgressDrive.h"

#include "arkivo/drive/RKDeviceLinkDrive.h"
#include "arkivo/drive/RKDriveTestHost.h"
#include "arkivo/engine/RKDriveOperation.h"
#include "arkivo/engine/RKDriveScript.h"
#include "arkivo/engine/RKProgress.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using Op = RKDriveOperation;

TEST(RKProgressDriveTest, ReportsEachCallAndPassesResultsAndErrorsThrough) {
    OBTemporaryDeviceRoot root;
    root.makeFolder("/var/mobile/up");
    for (const char* name : {"a", "b", "c"}) std::ofstream(RKFileSystemRepresentation(std::string("/var/mobile/up/") + name)) << name;
    RKDriveTestHost host;
    auto hostDrive = RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection);
    auto progress = RKProgress::make();
    auto script = RKDriveScript::make(progress.get());
    script->addOperations({Op::operationToCreateDirectory(), Op::operationToUploadFilesWithCount_size(3, 3),
                           Op::operationForContentsOfDirectory(), Op::operationToMoveItemsWithCount(1),
                           Op::operationToRemoveItemsWithCount(2), Op::operationToCreateDirectory()});
    auto drive = RKProgressDrive::make(script.get(), hostDrive.get());
    script->beginPerforming();

    Ref<OBError> error;
    ASSERT_TRUE(drive->createDirectoryAtPath_options_error("B", {}, &error));
    OBDictionary uploads{{"/var/mobile/up/a", OBValue("B/a")},
                         {"/var/mobile/up/b", OBValue("B/b")},
                         {"/var/mobile/up/c", OBValue("B/c")}};
    OBDictionary results;
    ASSERT_TRUE(drive->uploadFilesAtPaths_options_results_error(uploads, {}, &results, &error));
    auto listing = drive->contentsOfDirectoryAtPath_options_error("B", {}, &error);
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->size(), 3u);
    ASSERT_TRUE(drive->moveItemAtPath_toPath_options_error("B/a", "B/d", {}, &error));
    // Failures come back as the host's drive gave them.
    EXPECT_FALSE(drive->removeItemsAtPaths_options_results_error(OBArray{OBValue("B/b"), OBValue("B/missing")}, {},
                                                                 &results, &error));
    Ref<OBError> direct;
    OBDictionary directResults;
    EXPECT_FALSE(hostDrive->removeItemsAtPaths_options_results_error(OBArray{OBValue("B/missing")}, {}, &directResults,
                                                                     &direct));
    EXPECT_EQ(error->code(), direct->code());
    EXPECT_EQ(results["B/missing"].objectAs<OBError>()->code(), directResults["B/missing"].objectAs<OBError>()->code());
    EXPECT_FALSE(drive->createDirectoryAtPath_options_error("B/d/under-a-file", {}, &error));
    EXPECT_FALSE(hostDrive->createDirectoryAtPath_options_error("B/d/under-a-file", {}, &direct));
    EXPECT_EQ(error->code(), direct->code());
    uint64_t free = 0;
    EXPECT_TRUE(drive->freeSpace_error(&free, &error));

    struct stat st;
    EXPECT_EQ(::stat(host.drivePath("B/d").c_str(), &st), 0);
    EXPECT_EQ(script->index(), 6u);
    EXPECT_TRUE(progress->isFinished());
    OBAssertionCapture capture;
    script->finishedPerforming();
    EXPECT_TRUE(capture.reports().empty());
    EXPECT_EQ(host.finish(), 0);
}
