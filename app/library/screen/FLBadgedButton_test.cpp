// The badged toolbar button laid out in a window: the badge's size by count, its removal at 0,
// and its place in landscape.
#include "app/library/screen/FLBadgedButton.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

namespace {

class BadgeTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({375, 667});
        button = FLBadgedButton::make({{20, 20}, {44, 44}});
        window->addSubview(button.get());
    }
    void TearDown() override {
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
        UXToolkitTest::TearDown();
    }
    void count(uint64_t value) {
        button->setValue(value);
        button->layoutIfNeeded();
    }
    Ref<UXWindow> window;
    Ref<FLBadgedButton> button;
};

}  // namespace

TEST_F(BadgeTest, TheBadgeFitsItsCount) {
    for (uint64_t value : {1, 9}) {
        count(value);
        ASSERT_TRUE(button->badgeBackground());
        EXPECT_EQ(button->badgeBackground()->frame(), (GFRect{{-5, 0}, {18, 18}})) << value;
        EXPECT_EQ(button->badgeLabel()->text(), std::to_string(value));
        EXPECT_EQ(button->sizeThatFits({100, 100}), (GFSize{18, 18}));
    }
    count(100);
    const GFFloat label = button->badgeLabel()->frame().size.width;
    EXPECT_GT(label + 10, 18) << button->badgeLabel()->text();
    // The label's frame is made integral after the badge is sized: within a point.
    EXPECT_NEAR(button->badgeWidth(), label + 10, 1);
    EXPECT_NEAR(button->badgeBackground()->frame().size.width, label + 10, 1);
    EXPECT_TRUE(button->badgeBackground()->image());
    // The label sits centred in the badge, a pixel up.
    const GFRect l = button->badgeLabel()->frame();
    EXPECT_NEAR(l.origin.x + l.size.width / 2, -5 + (label + 10) / 2, 1);
}

TEST_F(BadgeTest, ZeroTakesTheBadgeAwayAndLandscapeRaisesIt) {
    count(3);
    Ref<UXImageView> first(button->badgeBackground());
    ASSERT_TRUE(first);
    count(0);
    EXPECT_FALSE(button->badgeBackground());
    EXPECT_FALSE(button->badgeLabel());
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(button->badgeWidth(), 0);

    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationLandscapeLeft);
    count(4);
    ASSERT_TRUE(button->badgeBackground());
    EXPECT_NE(button->badgeBackground(), first.get());
    EXPECT_EQ(button->badgeBackground()->frame().origin.y, -1);
}
