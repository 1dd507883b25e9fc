#include "arkivo/engine/RKDriveScript.h"

#include "arkivo/drive/RKProgressDelegate.h"
#include "arkivo/engine/RKDriveOperation.h"
#include "arkivo/engine/RKProgress.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Op = RKDriveOperation;

class TProgressListener : public OBObject, public RKProgressDelegate {
public:
    void progressUpdatedWithPercentage_size(double percentage, uint64_t size) override {
        heard.emplace_back(percentage, size);
    }
    std::vector<std::pair<double, uint64_t>> heard;
};

}  // namespace

TEST(RKDriveScriptTest, ChecksEachReportAgainstThePlan) {
    struct Step {
        const char* what;
        std::function<void(RKDriveScript*)> act;
        const char* report;  // the assertion expected, or nullptr
        uint64_t index;
        double current;
    };
    const Step steps[] = {
        {"ignored before the start", [](RKDriveScript* s) { s->performingOperation(Op::operationToRemoveItem().get()); }, nullptr, 0, 0},
        {"begin", [](RKDriveScript* s) { s->beginPerforming(); }, nullptr, 0, 0},
        {"no adding once begun", [](RKDriveScript* s) { s->addOperation(Op::operationToMoveItem().get()); }, "Invalid state", 0, 0},
        {"expected", [](RKDriveScript* s) { s->performingOperation(Op::operationToCreateDirectory().get()); }, nullptr, 1, 0.01},
        {"removal for a move",
         [](RKDriveScript* s) { s->performingOperation(Op::operationToRemoveItem().get()); },
         "Deviating from script (expecting MoveItems, got RemoveItems)", 2, 0.0215},
        {"finished early", [](RKDriveScript* s) { s->finishedPerforming(); }, "Script not finished", 2, 0.0215},
    };
    auto progress = RKProgress::make();
    auto listener = adopt(new TProgressListener);
    progress->setDelegate(listener.get());
    auto script = RKDriveScript::make(progress.get());
    script->addOperations({Op::operationToCreateDirectory(), Op::operationToMoveItem(),
                           Op::operationWithType_count_size_duration(Op::TypeUploadFiles, 3, 700, 0.02)});
    EXPECT_NEAR(progress->total(), 0.0415, 1e-12);
    for (const Step& step : steps) {
        OBAssertionCapture capture;
        step.act(script.get());
        auto reports = capture.reports();
        if (step.report) {
            ASSERT_FALSE(reports.empty()) << step.what;
            EXPECT_NE(reports[0].message.find(step.report), std::string::npos) << reports[0].message;
        } else {
            EXPECT_TRUE(reports.empty()) << step.what;
        }
        EXPECT_EQ(script->index(), step.index) << step.what;
        EXPECT_NEAR(progress->current(), step.current, 1e-12) << step.what;
    }
}

TEST(RKDriveScriptTest, NeverReadsPastThePlanAndFinishesOnlyWhenDone) {
    auto progress = RKProgress::make();
    auto listener = adopt(new TProgressListener);
    progress->setDelegate(listener.get());
    auto script = RKDriveScript::make(progress.get());
    script->addOperation(Op::operationToUploadFilesWithCount_size(10, 10485760).get());
    script->insertOperation_atIndex(Op::operationToCreateDirectory().get(), 0);
    script->beginPerforming();
    // A report carries its own count and size; the progress takes the plan's.
    script->performingOperation(Op::operationToCreateDirectory().get());
    script->performingOperation(Op::operationToUploadFilesWithCount_size(3, -1).get());
    ASSERT_EQ(listener->heard.size(), 2u);
    EXPECT_EQ(listener->heard[0].second, UINT64_MAX);
    EXPECT_EQ(listener->heard[1], std::make_pair(100.0, uint64_t(10485760)));
    {
        OBAssertionCapture capture;
        script->performingOperation(Op::operationToMoveItem().get());
        EXPECT_EQ(capture.reports().size(), 1u);
        EXPECT_EQ(script->index(), 2u);
        EXPECT_EQ(listener->heard.size(), 2u);
        EXPECT_FALSE(script->operationAtIndex(2));
        EXPECT_EQ(capture.reports().size(), 2u);
    }
    script->finishedPerforming();
    EXPECT_EQ(script->state(), RKDriveScript::StateFinished);
    OBAssertionCapture capture;
    script->performingOperation(Op::operationToMoveItem().get());
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].message, "Invalid state");
}

