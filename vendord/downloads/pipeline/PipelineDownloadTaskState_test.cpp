/*
 * Checks the progress arithmetic, the identity and the copying of a transfer's state, using
 * responses built by a small helper. The first test runs ordered steps on one state, so each
 * expected value depends on the steps before it; the second compares states that share or differ
 * in download id.
 */
#include "vendord/downloads/pipeline/PipelineDownloadTaskState.h"

#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "vendord/downloads/database/DownloadHandle.h"
#include "vendord/downloads/pipeline/PrepareDownloadResponse.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fills fields with values other than their defaults, so a field that
// initWithPrepareDownloadResponse or copy() drops would show up as zero, false or empty.
Ref<PrepareDownloadResponse> response(int64_t downloadID, std::string kind, double fraction) {
    auto response = PrepareDownloadResponse::make();
    response->setAutomaticType(2);
    response->setBundleIdentifier("com.example.app");
    response->setKind(std::move(kind));
    response->setDownloadHandle(DownloadHandle::initWithTransactionIdentifier_downloadIdentifier(9, downloadID));
    response->setDownloadIdentifier(downloadID);
    response->setLegacyClient(true);
    response->setMediaAssetIdentifier(40);
    response->setRequiresDownloadHandler(true);
    response->setTransferProgressFraction(fraction);
    return response;
}

}  // namespace

TEST(PipelineDownloadTaskState, TheTransferFillsItsShareAndFinishingTheRest) {
    auto state = PipelineDownloadTaskState::initWithPrepareDownloadResponse(response(7, "VSDownloadKindEBook", 0.8).get());
    struct Step {
        const char* what;
        std::function<void()> apply;
        int64_t value;
    };
    // The transfer owns 0.8 of 1000000 here. Half the bytes therefore give 400000, a full transfer
    // 800000, and half the finishing adds 0.5 of the remaining 200000 to reach 900000.
    const Step steps[] = {
        {"50 of 100 bytes", [&] { state->setTransferProgressWithBytesWritten_totalBytesExpected(50, 100); }, 400000},
        {"no total: counts kept, value stays", [&] { state->setTransferProgressWithBytesWritten_totalBytesExpected(70, 0); }, 400000},
        {"a consumer's own progress", [&] { state->setTransferProgress(1.0); }, 800000},
        {"finishing half way", [&] { state->setFinishProgress(0.5); }, 900000},
        {"finished", [&] { state->setFinishProgress(1.0); }, 1000000},
        {"past the end: not clamped", [&] { state->setFinishProgress(1.5); }, 1100000},
    };
    for (const auto& step : steps) {
        step.apply();
        EXPECT_EQ(state->overallProgress()->currentValue(), step.value) << step.what;
    }
    // The second step's counts remain, since the later steps set progress directly and do not
    // touch bytes.
    EXPECT_EQ(state->transferBytesWritten(), 70);
    EXPECT_EQ(state->transferBytesExpected(), 0);
    EXPECT_EQ(state->overallProgress()->maxValue(), PipelineDownloadTaskState::kOverallProgressMaxValue);
}

TEST(PipelineDownloadTaskState, IdentityIsTheDownloadAndCopiesKeepEveryField) {
    auto state = PipelineDownloadTaskState::initWithPrepareDownloadResponse(response(7, "VSDownloadKindEBook", 1.0).get());
    // Same id but another kind and fraction: the two must still be equal and hash alike.
    auto other = PipelineDownloadTaskState::initWithPrepareDownloadResponse(response(7, "VSDownloadKindMovie", 0.5).get());
    auto third = PipelineDownloadTaskState::initWithPrepareDownloadResponse(response(8, "VSDownloadKindEBook", 1.0).get());
    EXPECT_TRUE(state->isEqual(other.get()));
    EXPECT_EQ(state->hash(), other->hash());
    EXPECT_FALSE(state->isEqual(third.get()));

    state->setTransferProgress(0.25);
    auto copy = state->copy();
    EXPECT_EQ(copy->automaticType(), 2);
    EXPECT_EQ(copy->bundleIdentifier(), "com.example.app");
    EXPECT_TRUE(copy->isLegacyClient());
    EXPECT_TRUE(copy->requiresDownloadHandler());
    EXPECT_EQ(copy->mediaAssetIdentifier(), 40);
    EXPECT_TRUE(copy->downloadHandle()->isEqual(state->downloadHandle()));
    // With a fraction of 1.0, transfer progress 0.25 is 250000 of 1000000.
    EXPECT_EQ(copy->overallProgress()->currentValue(), 250000);
    // Moving the copy to its end must leave the source at 250000.
    copy->setTransferProgress(1.0);
    EXPECT_EQ(state->overallProgress()->currentValue(), 250000) << "the copy's progress is its own";
}
