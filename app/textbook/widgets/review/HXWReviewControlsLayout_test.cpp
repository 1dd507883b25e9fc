/*
 * Checks where the buttons are placed and what the row falls back on. The first test shows a whole
 * review at three stage widths and compares the laid-out frames and tags with worked values, so it
 * covers the layout pass as well as the formulas. The second makes a row with no delegate and no
 * canvas and reads its defaults directly.
 */
#include "app/textbook/widgets/review/HXWReviewControlsLayout.h"

#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/review/HXWReviewRepTesting.h"

#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

#include <gtest/gtest.h>

namespace {

using Tag = HXWReviewControlsLayout::HXWReviewControlTag;

class HXWReviewControlsLayoutTest : public HXWReviewCanvasTest {
protected:
    // A review whose stage, and so its row of buttons, is the width given.
    HXWReviewControlsLayout* showWithWidth(GFFloat width) {
        // The widget stays 400 by 300 and only the stage's width varies, so a row that took its
        // width from the widget would fail for 301 and 120.
        widget = HXWReviewInfo::makeWithContext_geometry_style_stageGeometry(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {400, 300}), nullptr,
            HXWStageGeometry::makeWithFrame_cornerRadius({{0, 0}, {width, 250}}, 6));
        for (int i = 0; i < 2; ++i) widget->addQuestion(choices({1, 0}));
        // The width is part of the ID, so each case shows a widget with an ID of its own, such as
        // "w301".
        widget->updateWithUniqueID_contentNodeGUID("w" + std::to_string(int(width)), "G");
        icc->canvas()->setUnscaledSize({400, 300});
        icc->setInfosToDisplay({widget});
        settle();
        return dynamic_cast<HXWReviewControlsLayout*>(rep()->reviewLayout()->controlsLayout());
    }
    static GFRect placed(HXWButtonControlLayout* button) { return button->geometry()->frame(); }
};

}  // namespace

// The arrows sit at the ends and the check-answer button in the middle, rounded to a whole point.
TEST_F(HXWReviewControlsLayoutTest, ButtonFramesFollowTheRowsWidth) {
    struct Case {
        GFFloat width;
        GFFloat checkX, nextX;
    };
    // The check button is at (width - 107) / 2, rounded, and the next arrow at width - 31. So 301
    // gives 97 and 270; 400 gives 146.5, rounded to 147, and 369; 120 gives 6.5, rounded to 7, and
    // 89.
    for (const Case c : {Case{301, 97, 270}, Case{400, 147, 369}, Case{120, 7, 89}}) {
        SCOPED_TRACE(c.width);
        HXWReviewControlsLayout* row = showWithWidth(c.width);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->tag(), 1u);
        ASSERT_NE(row->checkAnswerButton(), nullptr);
        EXPECT_EQ(placed(row->prevButton()), (GFRect{{0, 2}, {31, 31}}));
        EXPECT_EQ(placed(row->nextButton()), (GFRect{{c.nextX, 2}, {31, 31}}));
        EXPECT_EQ(placed(row->checkAnswerButton()), (GFRect{{c.checkX, 2}, {107, 31}}));
        EXPECT_EQ(row->prevButton()->tag(), uint64_t(Tag::kPrevButtonTag));
        EXPECT_EQ(row->nextButton()->tag(), uint64_t(Tag::kNextButtonTag));
        EXPECT_EQ(row->checkAnswerButton()->tag(), uint64_t(Tag::kCheckAnswerButtonTag));
        // Clears the canvas and lays it out, so the next width starts without this widget.
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
    }
}

// Without a delegate the colours are black and black at 0.4; the font is the system font at 12 points.
TEST_F(HXWReviewControlsLayoutTest, AloneItHasPlainColoursAndTheSystemFont) {
    Ref<HXWReviewControlsLayout> row = HXWReviewControlsLayout::make();
    EXPECT_EQ(row->primaryColor()->gfColor()->rgba().alpha, 1);
    EXPECT_NEAR(row->disabledPrimaryColor()->gfColor()->rgba().alpha, 0.4, 1e-6);
    EXPECT_FALSE(row->buttonFontName().empty());
    EXPECT_EQ(row->buttonFontSize(), 12);
    EXPECT_EQ(row->buttonCornerRadius(), 3);
    // Half of -107 is -53.5, and std::round takes halves away from zero.
    EXPECT_EQ(row->checkAnswerButtonFrame().origin.x, -54) << "no width yet";
}
