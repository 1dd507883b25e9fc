/*
 * Checks how the review layout arranges its pages, labels, control bar and summary styles, both on
 * the page and expanded. A test puts a widget on the canvas first, through show() or by hand when
 * the widget needs an adornment, and then reads results from the layout that the rep hands out.
 * The expanded state comes from giving that layout a TExpandedHost as its delegate and laying out
 * again. The expected numbers are tied to a widget 400 wide, so a different display size in the
 * fixture shifts many of them.
 */
#include "app/textbook/widgets/review/HXWReviewLayout.h"

#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"
#include "app/textbook/widgets/HXWWidgetTextTesting.h"
#include "app/textbook/widgets/canvas/HXWControlContainer.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainerLayout.h"
#include "app/textbook/widgets/review/HXWReviewRepTesting.h"

#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

namespace {

// The helpers reach everything through rep(), so a widget has to be displayed before layout() is
// called.
class HXWReviewLayoutTest : public HXWReviewCanvasTest {
protected:
    // Asked of the rep on each call and never cached, so a test can show another widget and go on
    // using layout().
    HXWReviewLayout* layout() const { return rep()->reviewLayout(); }
    std::vector<Ref<HXWReviewQuestion>> questions(size_t n) {
        std::vector<Ref<HXWReviewQuestion>> out;
        for (size_t i = 0; i < n; ++i) out.push_back(choices({1, 0}));
        return out;
    }
    GFRect frameOf(RVDLayout* l) { return l->geometry() ? l->geometry()->frame() : GFRectNull; }
    // Expanded in the host's bounds, laid out again.
    void expand(TExpandedHost* host) {
        // The delegate has to be in place before the layout pass, because the checks after
        // expand() read what that pass produced.
        layout()->setDelegate(host);
        icc->layoutIfNeeded();
    }
    // A null storage becomes "(none)", which lets a case table compare a missing label as plain
    // text and tells it apart from an empty one.
    std::string text(RVWPStorage* s) { return s ? s->string() : std::string("(none)"); }
};

}  // namespace

TEST_F(HXWReviewLayoutTest, PagesContainersAndLabelsByQuestionCount) {
    struct Case {
        size_t questions;
        uint64_t pages;
        const char* firstLabel;
    };
    // A single question has one page and no number label. Three questions get a page each plus the
    // summary, hence 4 pages and "Question 1 of 3".
    for (Case c : {Case{1, 1, "(none)"}, Case{3, 4, "Question 1 of 3"}}) {
        SCOPED_TRACE(c.questions);
        show(questions(c.questions));
        EXPECT_EQ(layout()->numberOfStagePages(), c.pages);
        EXPECT_EQ(layout()->stagePages().size(), c.pages);
        EXPECT_EQ(text(layout()->questionNumberStorageAtPageIndex(0)), c.firstLabel);
        for (uint64_t p = 0; p < c.pages; ++p) {
            // The page containers are laid out in the stage's own nested canvas, so the lookup
            // goes through its controller and not through icc.
            RVDLayout* container = rep()->stageCanvasController()->interactiveCanvasController()->canvas()->layoutController()->layoutForInfo(
                layout()->stagePages()[p].get());
            Ref<RVDLayoutGeometry> g = container ? layout()->layoutGeometryForLayout(container) : nullptr;
            // Only the first two pages must have geometry. A later page may have none yet, and its
            // frame is checked just when it exists.
            if (p < 2) {
                ASSERT_NE(g, nullptr) << "the shown pages are laid out";
            }
            if (g) {
                // Page p starts at p * 400, so the second page begins at 400, where the first one
                // ends.
                EXPECT_EQ(g->frame().origin.x, GFFloat(p) * 400) << "page containers side by side";
                EXPECT_EQ(g->frame().size.width, 400);
            }
        }
        // A range that runs past the last page gives an empty list, not the part that fits. Even
        // {0, 5} with four pages returns nothing.
        EXPECT_TRUE(layout()->infosForStagePages({0, c.pages + 1}).empty()) << "past the pages";
        EXPECT_TRUE(layout()->infosForScrollablePage(c.pages).empty());
        // Takes the widget off the canvas so that the next case starts from an empty display.
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
    }
    // The loop ended with nothing displayed, so the three questions are shown again before the
    // layout is asked for more.
    show(questions(3));
    EXPECT_EQ(text(layout()->questionNumberStorageAtPageIndex(2)), "Question 3 of 3");
    EXPECT_EQ(layout()->questionNumberStorageAtPageIndex(3), nullptr) << "the summary page has none";
    EXPECT_EQ(text(layout()->summaryTitleStorage()), "Summary");
    const GFRect bar = layout()->controlsFrame();
    EXPECT_EQ(bar.origin.y, 260);
    EXPECT_EQ(bar.size.height, 34);
    EXPECT_EQ(bar.size.width, 400);
    // The bar is 24 narrower than the panel it is given: 500 - 24 = 476.
    EXPECT_EQ(layout()->controlsSizeWithPanelWidth(500).width, 476);
}

TEST_F(HXWReviewLayoutTest, TheQuestionStackIsPlacedAndTheQuestionTakesWhatIsLeft) {
    show(questions(2));
    // Containers and pages share the question's index, so container 0 is looked up in the canvas
    // of page 0.
    auto* stackInfo = layout()->questionStackedContainers()[0].get();
    HXWScrollableCanvasController* page = rep()->scrollableCanvasControllerForPage(0);
    ASSERT_NE(page, nullptr);
    auto* stack = dynamic_cast<HXWStackedControlContainerLayout*>(
        page->interactiveCanvasController()->canvas()->layoutController()->layoutForInfo(stackInfo));
    // The cast gives null for a layout of another type, and the assertion then ends the test
    // before the pointer is used.
    ASSERT_NE(stack, nullptr);
    auto* question = dynamic_cast<RVDLayout*>(layout()->questionLayoutAtPage(0));
    ASSERT_NE(question, nullptr);
    const GFRect placed = stack->frameForChild(question);
    ASSERT_FALSE(GFRectIsNull(placed));
    EXPECT_EQ(placed.origin.x, 15);
    // The page is 250 high with a vertical inset of 13, so the question's lower edge is due at
    // 237. Half a point of slack allows for rounding in the text heights above it.
    EXPECT_NEAR(placed.origin.y + placed.size.height, 250 - 13, 0.5) << "down to the bottom inset";
    // The side insets of 15 come off both edges: 400 - 30 = 370. The height below loses 13 at the
    // top and bottom: 250 - 26 = 224.
    EXPECT_EQ(layout()->questionLayoutSize(question).width, 370);
    EXPECT_EQ(layout()->questionLayoutSize(question).height, 250 - 26);
    // The full question size ignores the number and prompt above. The answers get only the height
    // the stack has left, which is that of the placed frame.
    EXPECT_EQ(layout()->questionAnswersLayoutSize(question).height, placed.size.height);
    EXPECT_EQ(layout()->questionLayoutMode(question), HXWReviewLayout::kRegular);
    // Number, prompt, question: the paddings after each.
    RVWPLayout* number = stack->textLayoutForStorage(layout()->questionNumberStorageAtPageIndex(0));
    RVWPLayout* prompt = stack->textLayoutForStorage(widget->questionAtIndex(0)->prompt());
    ASSERT_NE(number, nullptr);
    ASSERT_NE(prompt, nullptr);
    // The padding depends on which child it follows: 5 between number and prompt, 14 between
    // prompt and question.
    EXPECT_EQ(layout()->stackedControlContainer_verticalPaddingAfter(stack, static_cast<RVDLayout*>(number)), 5);
    EXPECT_EQ(layout()->stackedControlContainer_verticalPaddingAfter(stack, static_cast<RVDLayout*>(prompt)), 14);
}

// Runs the four size class combinations through one expanded widget, so each pass also shows that
// the layout follows a change from the pass before.
TEST_F(HXWReviewLayoutTest, InsetsPaddingsAndModesBySizeClassWhenExpanded) {
    struct Case {
        bool compactWidth, compactHeight;
        GFFloat vertical, afterPrompt;
        bool numberInStack;
        int64_t mode;
    };
    // Either compact class takes the number out of the stack. The tighter spacing of 7 needs both,
    // and with both set compact height decides the mode.
    const Case cases[] = {
        {false, false, 13, 14, true, HXWReviewLayout::kRegular},
        {true, false, 13, 14, false, HXWReviewLayout::kCompactWidth},
        {false, true, 13, 14, false, HXWReviewLayout::kCompactHeight},
        {true, true, 7, 7, false, HXWReviewLayout::kCompactHeight},
    };
    show(questions(2));
    Ref<TExpandedHost> host = adopt(new TExpandedHost());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.compactWidth << c.compactHeight);
        // Both flags are set before expand(), so that its layout pass runs with this case's size
        // classes.
        controller()->compactWidth = c.compactWidth;
        controller()->compactHeight = c.compactHeight;
        expand(host.get());
        EXPECT_TRUE(layout()->isExpanded());
        // Insets are asked for with a null container, and so is the mode below. Both have to
        // answer from the size classes alone, without touching the argument.
        const GFEdgeInsets insets = layout()->stackedControlContainerInsets(nullptr);
        EXPECT_EQ(insets.top, c.vertical);
        EXPECT_EQ(insets.bottom, c.vertical);
        EXPECT_EQ(insets.left, 15);
        const std::vector<Ref<OBObject>> stack = layout()->controlContainerChildInfosForLayout(layout()->questionStackedContainers()[0].get());
        // Two children are the number and the prompt, one is the prompt alone.
        EXPECT_EQ(stack.size(), c.numberInStack ? 2u : 1u) << "the number label leaves the stack in phone layout";
        EXPECT_EQ(layout()->questionLayoutMode(nullptr), c.mode);
    }
    // The stage fills the expanded bounds between the panels, the bottom one at least 54 high.
    EXPECT_EQ(layout()->stageFrame().origin.y, 40);
    // These checks see the state of the last case, with both classes compact. The top panel takes
    // 40 and the bottom one 54, which leaves 206 of the 300.
    EXPECT_EQ(layout()->stageFrame().size.height, 300 - 40 - 54);
    EXPECT_EQ(layout()->stageCornerRadius(), 0);
    EXPECT_EQ(layout()->controlsLayout() != nullptr, true);
}

// The same widget is read twice: on the page its dark fill calls for white controls, while
// expanded the fill no longer counts and they are black.
TEST_F(HXWReviewLayoutTest, ControlsContrastWithADarkBackgroundOnThePageOnly) {
    // Built step by step instead of with show(), because the adornment has to be on the widget
    // before it is displayed.
    widget = hxwReviewTestWidget(context.get(), questions(2));
    Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Fill", nullptr, false);
    style->setValue_forProperty(
        OBValue(RVDColorFill::colorWithColor(RVUColor::colorWithGFColor(GFColor::makeWithHexValue(0x202040)).get())), 516);
    Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
    adornment->setBackground(HXWWidgetBackgroundInfo::makeWithContext_geometry_style_pathSource(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {400, 300}), style,
        RVDPathSource::pathSourceForShapeType_naturalSize(0, {400, 300})));
    widget->setAdornmentInfo(adornment);
    icc->canvas()->setUnscaledSize({400, 300});
    icc->setInfosToDisplay({widget});
    settle();
    ASSERT_NE(rep(), nullptr);
    EXPECT_TRUE(layout()->primaryColor()->isAlmostEqualToColor(RVUColor::whiteColor().get()));
    // The disabled colour is told apart by its alpha of 0.4, compared with a tolerance because it
    // is a floating-point component.
    EXPECT_NEAR(layout()->disabledPrimaryColor()->alphaComponent(), 0.4, 1e-6);
    Ref<TExpandedHost> host = adopt(new TExpandedHost());
    expand(host.get());
    EXPECT_TRUE(layout()->primaryColor()->isAlmostEqualToColor(RVUColor::blackColor().get()));
}

TEST_F(HXWReviewLayoutTest, SummaryStylesVaryTheNumberStyle) {
    show(questions(2));
    struct Case {
        Ref<RVSStyle> style;
        double size;
        bool bold;
        double indent;
    };
    // The indent of 12 is passed in by the caller and has to come back unchanged in the style. The
    // other three styles have none.
    const Case cases[] = {
        {layout()->reviewSummaryResultsParagraphStyle(), 28, true, 0},
        {layout()->reviewSummaryCheckingParagraphStyleWithIndent(12), 24, false, 12},
        {layout()->reviewSummaryInstructionalParagraphStyle(), 21, false, 0},
        {layout()->reviewSummaryTitleParagraphStyle(), 14, true, 0},
    };
    for (const Case& c : cases) {
        // A missing style ends the test here, before the lines below call through it.
        ASSERT_NE(c.style, nullptr);
        // Properties 17, 19 and 80 are read against the case's size, bold flag and indent.
        // Property 86 is 2 in all four styles.
        EXPECT_EQ(c.style->valueForProperty(17).doubleValue(), c.size);
        EXPECT_EQ(c.style->valueForProperty(19).boolValue(), c.bold);
        EXPECT_EQ(c.style->valueForProperty(80).doubleValue(), c.indent);
        EXPECT_EQ(c.style->valueForProperty(86).intValue(), 2);
    }
    // Counts questions and not pages, so the summary page does not add to the 2.
    EXPECT_EQ(layout()->reviewSummaryQuestionCount(), 2u);
    EXPECT_EQ(layout()->reviewSummaryContext(), context.get());
    EXPECT_EQ(layout()->minimumContentSize().width, 768);
}

TEST_F(HXWReviewLayoutTest, TheAdornmentGoesRoundTheStageOnThePageOnly) {
    widget = hxwReviewTestWidget(context.get(), questions(2));
    Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
    // The title is set while the widget is still off the canvas, so the first layout pass already
    // includes it.
    adornment->setTitle(hxwTestTextBox(context.get(), "Quiz"));
    widget->setAdornmentInfo(adornment);
    icc->canvas()->setUnscaledSize({400, 300});
    icc->setInfosToDisplay({widget});
    settle();
    EXPECT_EQ(layout()->childInfosForLayout().size(), 1u) << "the title once";
    EXPECT_TRUE(layout()->hasTitle());
    Ref<TExpandedHost> host = adopt(new TExpandedHost());
    expand(host.get());
    EXPECT_TRUE(layout()->childInfosForLayout().empty()) << "expanded, the title is the top panel's";
    EXPECT_TRUE(layout()->additionalLayouts().size() == 1u) << "the stage only: the bar goes to the bottom panel";
}
