/*
 * Checks the HUD's layout for empty, short and very long text, and its release while its label
 * lives on. The HUD fills a 400 by 300 host, so the panel may take at most 360 by 260 and the text
 * 340 by 250.
 */
#include "app/mediacore/views/VXInfoHUD.h"

#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTesting.h"

class VXInfoHUDTest : public UXToolkitTest {
protected:
    void SetUp() override {
        host = UXView::make({{0, 0}, {400, 300}});
        hud = UXView::makeWithFrame<VXInfoHUD>({{0, 0}, {400, 300}});
        host->addSubview(hud.get());
    }
    Ref<UXView> host;
    Ref<VXInfoHUD> hud;
};

TEST_F(VXInfoHUDTest, EmptyTextShowsNothing) {
    hud->layoutIfNeeded();
    // Runs a layout pass directly, whether or not one was pending.
    hud->layoutSubviews();
    EXPECT_TRUE(hud->backgroundView()->isHidden());
    EXPECT_TRUE(hud->textLabel()->isHidden());
    EXPECT_EQ(hud->subviews().front().get(), hud->backgroundView());
}

TEST_F(VXInfoHUDTest, ShortTextIsCentredInItsPanel) {
    hud->textLabel()->setText("Store");
    hud->layoutIfNeeded();
    // The same limits the HUD measures with: 400 - 40 - 20 and 300 - 40 - 10.
    GFSize text = hud->textLabel()->sizeThatFits({340, 250});
    GFRect panel = hud->backgroundView()->frame();
    EXPECT_FALSE(hud->backgroundView()->isHidden());
    EXPECT_DOUBLE_EQ(panel.size.width, text.width + 20);
    EXPECT_DOUBLE_EQ(panel.size.height, text.height + 10);
    // Half a point of tolerance, because layout rounds the panel's origin.
    EXPECT_NEAR(panel.origin.x, (400 - panel.size.width) / 2, 0.5);
    GFRect label = hud->textLabel()->frame();
    EXPECT_DOUBLE_EQ(label.origin.x, panel.origin.x + 10);
    EXPECT_DOUBLE_EQ(label.origin.y, panel.origin.y + 5);
    EXPECT_DOUBLE_EQ(label.size.width, panel.size.width - 20);
}

TEST_F(VXInfoHUDTest, ChangingTheTextLaysOutAgainAndLongTextStaysInsideTheSuperview) {
    hud->textLabel()->setText("x");
    hud->layoutIfNeeded();
    GFFloat shortWidth = hud->backgroundView()->frame().size.width;
    std::string longText;
    for (int i = 0; i < 400; ++i) longText += "word ";
    hud->textLabel()->setText(longText);
    hud->layoutIfNeeded();  // the text change alone marked it for layout
    GFRect panel = hud->backgroundView()->frame();
    EXPECT_GT(panel.size.width, shortWidth);
    EXPECT_LE(panel.size.width, 360);
    EXPECT_LE(panel.size.height, 260);
    // The tallest panel, 260 in 300, starts at (300 - 260) / 2 = 20.
    EXPECT_GE(panel.origin.y, 20);
}

TEST_F(VXInfoHUDTest, ReleasedHUDStopsObservingItsLabel) {
    // This reference keeps the label alive after the HUD. The host's reference has to go too, or
    // the HUD's destructor would not run.
    Ref<UXLabel> label = hud->textLabel();
    hud->removeFromSuperview();
    hud = nullptr;
    label->setText("after");  // no observer left to reach a freed HUD
    EXPECT_EQ(label->text(), "after");
}
