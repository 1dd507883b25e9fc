/*
 * Shows a two-question review and checks the first page's divider twice over: its layout's place
 * between prompt and answers, then the fill and least height of the layer its rep draws.
 */
#include "app/textbook/widgets/review/HXWReviewDividerRep.h"

#include "app/textbook/widgets/canvas/HXWStackedControlContainerLayout.h"
#include "app/textbook/widgets/review/HXWReviewDividerLayout.h"
#include "app/textbook/widgets/review/HXWReviewRepTesting.h"

#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"

#include <gtest/gtest.h>

namespace {
class HXWReviewDividerRepTest : public HXWReviewCanvasTest {};
}  // namespace

// The rule lies between the prompt and the answers, as wide as the page less its sides, drawn black at 15 %.
TEST_F(HXWReviewDividerRepTest, TheRuleLiesBetweenPromptAndAnswers) {
    show({choices({1, 0}), choices({0, 1})});
    HXWReviewLayout* review = rep()->reviewLayout();
    auto* divider = dynamic_cast<HXWReviewDividerLayout*>(review->dividerLayoutAtPage(0));
    ASSERT_NE(divider, nullptr);
    // The prompt is looked up through the divider's own parent, the stack that places both.
    auto* stack = dynamic_cast<HXWStackedControlContainerLayout*>(divider->parent());
    ASSERT_NE(stack, nullptr);
    const GFRect rule = divider->geometry()->frame();
    const GFRect prompt = stack->textLayoutForStorage(widget->questionAtIndex(0)->prompt())->geometry()->frame();
    // The rule runs from x 15 to 385.
    EXPECT_EQ(rule.size, (GFSize{370, 1}));
    EXPECT_EQ(rule.origin.x, 15);
    EXPECT_GE(rule.origin.y, GFRectGetMaxY(prompt)) << "below the prompt";
    auto* question = dynamic_cast<RVDLayout*>(review->questionLayoutAtPage(0));
    ASSERT_NE(question, nullptr);
    EXPECT_LE(GFRectGetMaxY(rule), question->geometry()->frame().origin.y) << "above the answers";

    // Each page has a canvas of its own inside its scrollable controller, so the divider's rep is
    // looked up there and not on the book's canvas.
    RVDCanvas* page = rep()->scrollableCanvasControllerForPage(0)->interactiveCanvasController()->canvas();
    auto* drawn = dynamic_cast<HXWReviewDividerRep*>(page->repForLayout(divider));
    ASSERT_NE(drawn, nullptr);
    const GFRGBA fill = drawn->layer()->backgroundColor()->rgba();
    // Components are not negative, so a sum of 0 means all three are 0.
    EXPECT_EQ(fill.red + fill.green + fill.blue, 0);
    EXPECT_NEAR(fill.alpha, 0.15, 1e-6);

    // A line thinner than a point on the canvas is drawn one point high.
    struct Case {
        GFFloat height, drawn;
    };
    // At view scale 1 the least height is 1: 0.25 is raised to it, while 1 and 3 stay as they are.
    for (const Case c : {Case{0.25f, 1}, Case{1, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.height);
        // The height is forced on the layer and didUpdateLayer() called directly, so no layout
        // pass can replace it in between.
        drawn->layer()->setBounds({{0, 0}, {370, c.height}});
        drawn->didUpdateLayer(drawn->layer());
        EXPECT_FLOAT_EQ(drawn->layer()->bounds().size.height, c.drawn);
    }
    EXPECT_GE(drawn->layerFrameInScaledCanvas().size.height, 1);
}
