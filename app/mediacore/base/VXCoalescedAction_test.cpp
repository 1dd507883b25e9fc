/*
 * Checks the number and order of runs around the limit of 50.
 */
#include "VXCoalescedAction.h"

#include <gtest/gtest.h>

#include <string>

TEST(VXCoalescedAction, RunsEveryActionInOrderOncePerBatchAndOnceMoreAtTheEnd) {
    struct Case { int triggers; int expectedRuns; };
    // 120 triggers run at 50 and at 100, and the 20 left over cause the third run on release; 50
    // leave nothing over.
    const Case cases[] = {{0, 0}, {1, 1}, {49, 1}, {50, 1}, {51, 2}, {100, 2}, {120, 3}};
    for (const Case& c : cases) {
        std::string log;
        {
            // This is the only reference, so the end of the scope triggers the final run before
            // the log is compared.
            Ref<VXCoalescedAction> action = VXCoalescedAction::initWithAction([&] { log += "a"; });
            action->addAction([&] { log += "b"; });
            EXPECT_EQ(action->maxCount(), 50);
            for (int i = 0; i < c.triggers; ++i) action->increaseCount();
        }
        std::string expected;
        for (int i = 0; i < c.expectedRuns; ++i) expected += "ab";
        EXPECT_EQ(log, expected) << c.triggers;
    }
}
