/*
 * Checks that an event stamps the clock's time, and that the status bar override lasts until the
 * outermost block returns.
 */
#include "app/mediacore/base/VXApplication.h"

#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

class VXApplicationTest : public UXToolkitTest {};

TEST_F(VXApplicationTest, EveryEventStampsTheClocksTime) {
    auto app = VXApplication::make();
    EXPECT_EQ(app->lastEventDate(), 0);
    OBClock::shared().advance(12.5);
    app->sendEvent(UXEvent::make(UXEventTypeMotion, 0, 0).get());
    // The clock was advanced by 12.5, so the expected value implies that it stood at 1000 before.
    EXPECT_DOUBLE_EQ(app->lastEventDate(), 1012.5);
    app->setLastEventDate(5);
    EXPECT_EQ(app->lastEventDate(), 5);
}

TEST_F(VXApplicationTest, StatusBarReadsAsShownInsideNestedToolbarBlocksWhateverTheFlag) {
    auto app = VXApplication::make();
    // The bar starts out really hidden; otherwise the false answers inside the blocks would prove
    // nothing.
    app->setStatusBarHidden(true);
    ASSERT_TRUE(app->isStatusBarHidden());
    std::vector<bool> seen;
    app->withToolbarHidden_performBlock(true, [&] {
        seen.push_back(app->isStatusBarHidden());
        app->withToolbarHidden_performBlock(false, [&] { seen.push_back(app->isStatusBarHidden()); });
        // The inner block has ended and the count is back at 1, so the override still holds.
        seen.push_back(app->isStatusBarHidden());
        EXPECT_EQ(app->statusBarHeightOverrideCount(), 1u);
    });
    EXPECT_EQ(seen, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(app->isStatusBarHidden());
    EXPECT_EQ(app->statusBarHeightOverrideCount(), 0u);
    // A null block is allowed: the count just goes up and down again.
    app->withToolbarHidden_performBlock(false, nullptr);
}
