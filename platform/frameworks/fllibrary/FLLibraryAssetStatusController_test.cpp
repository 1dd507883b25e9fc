/*
 * Walks the status controller through a run of upload states and checks, after each step, the
 * combined upload status and how often a filtered observer has been called. The second test checks
 * that a download status keeps its progress within 0 and 1 and announces only real changes.
 */
#include "FLLibraryAssetStatusController.h"

#include "FLLibraryAssetStatus.h"
#include "FLLibraryDownloadStatus.h"

#include "platform/core/OBKeyValueObservation.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FLLibraryAssetStatusController, UploadStatusAndFilteredObserversFollowTheStates) {
    auto controller = FLLibraryAssetStatusController::make();
    std::vector<std::pair<std::set<std::string>, std::set<std::string>>> heard;
    Ref<OBObject> token = controller->addStatusObserverWithFilter_notify(
        [](FLLibraryAssetStatus* s) { return s->state() == 9 || s->state() == 11; },
        [&](const std::set<std::string>& added, const std::set<std::string>& removed) { heard.emplace_back(added, removed); });
    struct Step { const char* id; int64_t state; int64_t uploadStatus; size_t heardAfter; };
    // The combined value follows the whole set, not the latest change: with "a" at 9, adding "b"
    // at 10 leaves it at 1, and it becomes 2 once "a" moves to 11. The observer is called when "a"
    // enters the filter; going from 9 to 11 stays inside it, so the count remains 1.
    const Step steps[] = {{"a", 10, 2, 0}, {"a", 9, 1, 1}, {"b", 10, 1, 1}, {"a", 11, 2, 1}, {"b", 3, 3, 1}};
    for (const auto& s : steps) {
        controller->setStatus(FLLibraryAssetStatus::makeWithAssetID_state(s.id, s.state).get());
        EXPECT_EQ(controller->uploadStatus(), s.uploadStatus) << s.id << s.state;
        EXPECT_EQ(heard.size(), s.heardAfter) << s.id << s.state;
    }
    EXPECT_EQ(controller->statusForAssetID("a")->state(), 11);
    EXPECT_TRUE(controller->hasUploads());
    // State 11 still passes the filter, so only this removal brings the second call, with "a" in
    // the removed set.
    controller->removeCompletedUploads();
    EXPECT_FALSE(controller->statusForAssetID("a"));
    EXPECT_EQ(controller->uploadStatus(), 0);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].second, std::set<std::string>{"a"});
    token = nullptr;  // the observer ends with its token
    controller->setStatus(FLLibraryAssetStatus::makeWithAssetID_state("c", 9).get());
    EXPECT_EQ(heard.size(), 2u);
}

TEST(FLLibraryDownloadStatus, ProgressStaysAFractionAndIsObservable) {
    auto status = FLLibraryDownloadStatus::initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize(
        "7", 4, 1.5, 10, 50, 100);
    EXPECT_EQ(status->progressValue(), 1.0);
    EXPECT_TRUE(status->isInProgress());
    int changes = 0;
    auto token = obObserve(status.get(), "progressValue", 0, [&](OBObject*, const OBDictionary&) { ++changes; });
    status->setProgressValue(0.25);
    status->setProgressValue(0.25);
    // NaN is stored as 0, which differs from 0.25 and so is the second change; the repeated 0.25
    // is none.
    status->setProgressValue(std::nan(""));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(status->progressValue(), 0.0);
}
