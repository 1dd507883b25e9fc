/*
 * Drives the static progress calls and checks the percentages a parent context hears. Most tests
 * hold a Listening, which installs a fresh context on the thread and records each percentage in
 * order, so the expected lists show the number of reports as well as their values. The root stage
 * counts 100 steps, which makes a stage's worth directly under it a percentage. Messages are
 * checked separately, through notification observers.
 */
#include "app/import/reader/QCProgressContext.h"

#include "app/import/reader/QCProgressStage.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUProgressContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

// The utility framework's context, recording what it hears.
struct Listening {
    std::vector<double> heard;
    // The callback captures this, so a Listening must stay where it was constructed. The list is
    // declared first and therefore outlives the member that writes to it.
    Ref<RVUProgressContext> parent = RVUProgressContext::make([this](double p) { heard.push_back(p); });
    Listening() { QCProgressContext::createContextForCurrentThreadWithParentContext(parent); }
    // Removes whatever context the thread has by then, including one a test put in place of the
    // first.
    ~Listening() { QCProgressContext::removeContextForCurrentThread(); }
};

class MessageListener : public OBObject {
public:
    void heard(Ref<OBNotification> note) {
        messages.push_back(note->userInfo()[std::string(QCProgressMessage)].string());
    }
    std::vector<std::string> messages;
    static void obRegister(OBRegistry& r) {
        // The selector name has to match the one given to addProgressObserver_selector below.
        r.def<MessageListener, OBObject>("TQCProgressListener").factory(nullptr).exposed("heard:", &MessageListener::heard);
    }
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(QCProgressContext, WithoutAContextEverythingIsQuiet) {
    // Clears the thread's slot first, so the test does not depend on what ran before it.
    QCProgressContext::removeContextForCurrentThread();
    QCProgressContext::createStageWithSteps_takingSteps(50, 10);
    QCProgressContext::advanceProgress(25);
    QCProgressContext::setProgress(40);
    QCProgressContext::endStage();
    EXPECT_FALSE(QCProgressContext::createBranchWithSteps_takingSteps_name(10, 10, "b"));
    QCProgressContext::pushBranch(nullptr);
    QCProgressContext::popBranch();
    EXPECT_EQ(QCProgressContext::currentPosition(), 0);
    EXPECT_FALSE(QCProgressContext::stageForCurrentThread());
    EXPECT_FALSE(QCProgressContext::contextForCurrentThread());
}

TEST(QCProgressContext, StagesScaleTheirStepsIntoTheRootPercentage) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> stages;  // steps, worth, outermost first
        double advance;
        std::vector<double> heard;
    };
    // One stage: 25 of 50 steps is half of its worth of 10, so 5. Nested: 100 of 200 steps is half
    // of 2, one step of the outer stage, and 1 of 4 steps of a worth of 20 is again 5. An empty
    // list means no report at all, not a report of 0.
    const Case cases[] = {
        {"one stage", {{50, 10}}, 25, {5}},
        {"nested", {{4, 20}, {200, 2}}, 100, {5}},
        {"advancing by nothing", {{50, 10}}, 0, {}},
        {"a stage of no steps", {{0, 10}}, 5, {}},
        {"a worth that is not a number", {{50, kNaN}}, 5, {}},
        {"an infinite worth", {{50, kInf}}, 5, {}},
        {"infinite steps", {{kInf, 10}}, 5, {}},
        {"an advance that is not a number", {{50, 10}}, kNaN, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew in each round, so neither stages nor recorded values carry over to the next
        // case.
        Listening listening;
        for (auto [steps, worth] : c.stages) QCProgressContext::createStageWithSteps_takingSteps(steps, worth);
        QCProgressContext::advanceProgress(c.advance);
        EXPECT_EQ(listening.heard, c.heard);
        // Checked apart from the list, since a value that is not a number could also settle in the
        // parent's state.
        EXPECT_FALSE(std::isnan(listening.parent->percentComplete()));
    }
}

TEST(QCProgressContext, EndingHandsTheWholeShareUpAndSettingMovesBack) {
    Listening listening;
    QCProgressContext::createStageWithSteps_takingSteps_name(50, 10, "chapter");
    EXPECT_EQ(QCProgressContext::stageForCurrentThread()->name(), "chapter");
    QCProgressContext::advanceProgress(25);
    QCProgressContext::setProgress(10);
    // This 10 is in the steps of the chapter, a fifth of its 50.
    EXPECT_EQ(QCProgressContext::currentPosition(), 10);
    QCProgressContext::endStage();
    // 25 of 50 steps gives 5, going back to 10 gives 2, and ending hands over the full worth of
    // 10.
    EXPECT_EQ(listening.heard, (std::vector<double>{5, 2, 10}));
    EXPECT_EQ(QCProgressContext::stageForCurrentThread(), QCProgressContext::contextForCurrentThread()->rootStage());
    // The same number in another unit: the root is current again and stands at 10 of its own 100
    // steps.
    EXPECT_EQ(QCProgressContext::currentPosition(), 10);
    // A stray end leaves the root in place.
    QCProgressContext::endStage();
    EXPECT_TRUE(QCProgressContext::stageForCurrentThread());
}

TEST(QCProgressContext, BranchesReportToTheRootBesideTheNesting) {
    Listening listening;
    QCProgressContext::createStageWithSteps_takingSteps(10, 50);
    QCProgressStage* nested = QCProgressContext::stageForCurrentThread();
    Ref<QCProgressStage> branch = QCProgressContext::createBranchWithSteps_takingSteps_name(4, 20, "side");
    ASSERT_TRUE(branch);
    // Creating a branch must not make it current; only the push does.
    EXPECT_EQ(QCProgressContext::stageForCurrentThread(), nested);
    QCProgressContext::pushBranch(branch.get());
    QCProgressContext::advanceProgress(2);
    QCProgressContext::popBranch();
    EXPECT_EQ(QCProgressContext::stageForCurrentThread(), nested);
    // Ended after the pop, when the nested stage is current again: ending reaches the branch
    // through its pointer.
    QCProgressContext::endBranch(branch.get());
    QCProgressContext::advanceProgress(1);
    // Half of the branch's 4 steps gives 10 of its worth of 20, and ending it gives the full 20.
    // One of the nested stage's 10 steps then adds 5 of its 50, making 25.
    EXPECT_EQ(listening.heard, (std::vector<double>{10, 20, 25}));
    QCProgressContext::advanceProgressInContext_progress(QCProgressContext::contextForCurrentThread(), 1);
    EXPECT_EQ(listening.heard.back(), 30);
}

TEST(QCProgressContext, MessagesPostEvenWithoutAContextButReachOnlyTheirContextsObservers) {
    static bool once = [] {
        MessageListener::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)once;
    auto listener = adopt(new MessageListener());
    // The contexts are gone when these pointers are examined, so they are only compared with null
    // and must not be dereferenced.
    std::vector<OBObject*> objects;
    // With no object to filter by, this observer hears messages from whichever context posts them,
    // and from none.
    Ref<OBObject> any = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        QCProgressNotification, nullptr, nullptr, [&](OBNotification* note) { objects.push_back(note->object()); });
    {
        Listening listening;
        QCProgressContext::addProgressObserver_selector(listener.get(), obSel("heard:"));
        QCProgressContext::setMessage("Reading chapter 1");
        // The listener stays tied to the removed context, so neither the message without a context
        // nor the one from the replacement reaches it.
        QCProgressContext::removeContextForCurrentThread();
        QCProgressContext::setMessage("Nobody's");
        QCProgressContext::createContextForCurrentThreadWithParentContext(listening.parent);
        QCProgressContext::setMessage("Another context's");
        // Another thread's context is not this one's either.
        std::thread([] {
            // The slot is thread local, so this context does not disturb the one on the outer
            // thread, and the thread has to remove it itself.
            QCProgressContext::createContextForCurrentThreadWithParentContext(nullptr);
            QCProgressContext::setMessage("Elsewhere");
            QCProgressContext::removeContextForCurrentThread();
        }).join();
    }
    // The block refers to a local vector, so the observer has to go before the test returns.
    OBNotificationCenter::defaultCenter()->removeObserver(any.get());
    OBNotificationCenter::defaultCenter()->removeObserver(listener.get());
    EXPECT_EQ(listener->messages, (std::vector<std::string>{"Reading chapter 1"}));
    // One for each setMessage call above, the one on the other thread included; the join has
    // finished before the list is read.
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_TRUE(objects[0]);
    EXPECT_FALSE(objects[1]);
}

TEST(QCProgressContext, TheClassOperationsAnswerByName) {
    Listening listening;
    OBClass* progress = obClassNamed("QCProgressContext");
    ASSERT_TRUE(progress);
    // The arguments are written as doubles because the registered method takes doubles.
    obSend<void>(progress, obSel("createStageWithSteps:takingSteps:"), 101.0, 100.0);
    obSend<void>(progress, obSel("setProgress:"), 50.5);
    obSend<void>(progress, obSel("endStage"));
    // 50.5 of 101 steps is half of a worth of 100, so 50; ending the stage gives the whole 100.
    EXPECT_EQ(listening.heard, (std::vector<double>{50, 100}));
}
