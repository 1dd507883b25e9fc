// The no-results panel: its texts for the message and footer types and the result counts, the note icon on a
// tall panel, and the sizes of its faces and steps.
#include "HXNotesNoSearchResultsViewController.h"

#include "platform/core/OBAssertion.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Empty on purpose: it gives the tests a suite name of their own and takes its set-up from
// UXToolkitTest.
class HXNotesNoSearchResultsViewControllerTest : public UXToolkitTest {};
}  // namespace

TEST_F(HXNotesNoSearchResultsViewControllerTest, TheTextsFollowTheMessageTypeAndTheCount) {
    auto panel = HXNotesNoSearchResultsViewController::make();
    panel->setMessageType(HXNotesNoSearchResultsViewController::SearchFoundNothing);
    panel->setResults(2);  // before the view loads: applied when it does
    panel->loadViewIfNeeded();
    EXPECT_EQ(panel->percentFoundLabel()->text(), "2 results found total");
    // The message is a plain int32_t, as the setter takes it: 0 is SearchFoundNothing and 1 is
    // ChapterHasNoNotes. For 1 the count label is expected to be hidden, so its text is not
    // compared and the empty count is only a filler.
    struct Case {
        int32_t message;
        uint64_t results;
        std::string header, count;
        bool countShown;
    };
    const Case cases[] = {
        {0, 0, "No Results", "No results found total", true},
        {0, 1, "No Results", "1 result found total", true},
        {0, 12, "No Results", "12 results found total", true},
        {1, 5, "No Highlights or Notes in this Chapter", "", false},
    };
    // One panel goes through all the cases in order, so each case also checks that the texts of
    // the one before are replaced. The last one has 5 results and must hide a count label that the
    // case with 12 had showing.
    for (const Case& c : cases) {
        panel->setMessageType(c.message);
        panel->setChapterIndex(3);
        panel->setResults(c.results);
        EXPECT_EQ(panel->noResultsViewHeader()->text(), c.header) << c.results;
        EXPECT_EQ(!panel->percentFoundLabel()->isHidden(), c.countShown);
        if (c.countShown) {
            EXPECT_EQ(panel->percentFoundLabel()->text(), c.count);
        }
    }
    panel->setFooterType(HXNotesNoSearchResultsViewController::GlossaryHint);
    EXPECT_FALSE(panel->footerLabel()->isHidden());
    panel->setFooterType(HXNotesNoSearchResultsViewController::NoFooter);
    EXPECT_TRUE(panel->footerLabel()->isHidden());
    // Made before the two bad calls so that it catches their reports. The last valid footer type
    // was NoFooter, so a footer that is still hidden afterwards shows that type 7 changed nothing.
    OBAssertionCapture capture;
    panel->setFooterType(7);
    panel->setMessageType(9);
    EXPECT_TRUE(capture.contains("Unknown No Results footer type: 7"));
    EXPECT_TRUE(capture.contains("Unknown No Results message type: 9"));
    EXPECT_TRUE(panel->footerLabel()->isHidden()) << "left as it was";
}

namespace {

// The panel laid out at a size.
Ref<HXNotesNoSearchResultsViewController> panelOfSize(GFSize size) {
    // The frame is set before the forced layout pass, because the icon's visibility and the sizes
    // of the faces depend on the panel's height and width. The caller gets a panel that is already
    // laid out.
    auto panel = HXNotesNoSearchResultsViewController::make();
    panel->view()->setFrame({{0, 0}, size});
    panel->view()->setNeedsLayout();
    panel->view()->layoutIfNeeded();
    return panel;
}

GFFloat heightOf(UXView* v) { return v->intrinsicContentSize().height; }

}  // namespace

TEST_F(HXNotesNoSearchResultsViewControllerTest, TheNoteIconShowsOnlyOnAPanelTallerThan524Points) {
    struct Case {
        GFFloat height;
        bool icon;
        GFFloat headerSpace;
    };
    // The limit itself is tested from both sides: 524 is not taller than 524, so the icon stays
    // hidden, while 525 shows it. The heights 300 and 900 lie well away from the limit.
    const Case cases[] = {{524, false, 0}, {525, true, 158}, {300, false, 0}, {900, true, 158}};
    for (const Case& c : cases) {
        auto panel = panelOfSize({600, c.height});
        EXPECT_EQ(!panel->noteIcon()->isHidden(), c.icon) << c.height;
        EXPECT_EQ(panel->p_constantForConstraintWithIdentifier_inView("FirstLaunchViewHeaderVerticalSpace", panel->firstLaunchViewHeader()),
                  c.headerSpace)
            << c.height;
        // The face: its parts and spacings, the icon's own height replaced by the header's distance.
        const GFFloat expected = heightOf(panel->firstLaunchViewHeader()) + heightOf(panel->instructionsView()) + 20 + c.headerSpace;
        // At 525 the sum is the header, the steps, 20 and 158; at 524 the last term is 0.
        EXPECT_FLOAT_EQ(heightOf(panel->firstLaunchView()), expected) << c.height;
        // A face gives -1, which means no width of its own; the panel decides how wide it is.
        EXPECT_EQ(panel->firstLaunchView()->intrinsicContentSize().width, -1);
        if (c.icon) {
            EXPECT_EQ(panel->firstLaunchViewHeader()->frame().origin.y, 158) << "the header under the icon";
        }
    }
}

TEST_F(HXNotesNoSearchResultsViewControllerTest, TheContainersAreAsHighAsTheirPartsAndSpacings) {
    auto panel = panelOfSize({600, 500});
    panel->setMessageType(HXNotesNoSearchResultsViewController::SearchFoundNothing);
    panel->setResults(3);
    // With this message and the default glossary footer all three labels are shown, so all three
    // heights count, together with the spacings of 12 and 20.
    const GFFloat noResults =
        heightOf(panel->noResultsViewHeader()) + heightOf(panel->percentFoundLabel()) + heightOf(panel->footerLabel()) + 12 + 20;
    EXPECT_FLOAT_EQ(heightOf(panel->noResultsView()), noResults);
    EXPECT_EQ(panel->noResultsView()->intrinsicContentSize().width, -1);
    const GFFloat steps = heightOf(panel->stepOneLabel()) + heightOf(panel->stepTwoLabel()) + heightOf(panel->stepThreeLabel()) + 0 + 10 + 10;
    EXPECT_FLOAT_EQ(heightOf(panel->instructionsView()), steps);
    // Unlike the faces, the container of the steps does have a width of its own, the one worked
    // out from its widest step.
    EXPECT_EQ(panel->instructionsView()->intrinsicContentSize().width, panel->instructionsViewWidth());
    // The faces stand centred in the panel.
    const GFRect face = panel->noResultsView()->frame();
    // The position is rounded to whole points: a face 101 high would stand at round(399 / 2) =
    // 200.
    EXPECT_EQ(face.origin.y, std::round((500 - noResults) / 2));
    EXPECT_EQ(face.origin.x, 10);
    // The panel's 600 less a margin of 10 on either side.
    EXPECT_EQ(face.size.width, 580);
}

TEST_F(HXNotesNoSearchResultsViewControllerTest, TheWidestStepSetsTheInstructionsWidthWithTheInlineIcon) {
    auto panel = panelOfSize({600, 500});
    const GFFloat icon = panel->inlineNoteIcon()->image()->size().width;
    ASSERT_GT(icon, 0);
    // Clearing the preferred width gives the width of the text on one line. It also changes the
    // label, so the widths are taken before p_prepForFirstLaunchViewLayout, which sets the
    // preferred width of the third step again.
    auto natural = [](UXLabel* l) {
        l->setPreferredMaxLayoutWidth(0);
        return l->intrinsicContentSize().width;
    };
    struct Case {
        std::string one, two, three;
        int widest;  // 1, 2 or 3
    };
    const Case cases[] = {
        {"1. A rather long first step of the three.", "2. Short.", "3. Short.", 1},
        {"1. Short.", "2. A rather long second step of them all.", "3. Short.", 2},
        {"1. Short.", "2. Short.", "3. A third step that is longer than the other two.", 3},
    };
    for (const Case& c : cases) {
        panel->stepOneLabel()->setText(c.one);
        panel->stepTwoLabel()->setText(c.two);
        panel->stepThreeLabel()->setText(c.three);
        // The third step shares its row with the inline icon, so the icon's width counts towards
        // it. With an icon of 20 and a text of 300 the row needs 320, and the label is then given
        // 320 - 20 = 300.
        const GFFloat widths[] = {natural(panel->stepOneLabel()), natural(panel->stepTwoLabel()), icon + natural(panel->stepThreeLabel())};
        panel->p_prepForFirstLaunchViewLayout();
        EXPECT_FLOAT_EQ(panel->instructionsViewWidth(), widths[c.widest - 1]) << c.widest;
        EXPECT_FLOAT_EQ(panel->stepThreeLabel()->preferredMaxLayoutWidth(), panel->instructionsViewWidth() - icon);
    }
    // A step wider than the panel wraps at the panel's width less its margins.
    panel->stepThreeLabel()->setText(std::string(400, 'w'));
    panel->p_prepForFirstLaunchViewLayout();
    // Only an upper limit is checked, since a wrapped text may come out narrower than the 580 it
    // was allowed.
    EXPECT_LE(panel->instructionsViewWidth(), 580);
}

TEST_F(HXNotesNoSearchResultsViewControllerTest, AMissingSpacingIsReportedAndCountsAsNothing) {
    auto panel = panelOfSize({600, 500});
    OBAssertionCapture capture;
    EXPECT_EQ(panel->p_constantForConstraintWithIdentifier_inView("NoSuchSpacing", panel->stepOneLabel()), 0);
    EXPECT_TRUE(capture.contains("Constraint not found: NoSuchSpacing"));
    // A spacing is found from the parts inside its container, not from outside it.
    Ref<UXView> outside = UXView::make();
    EXPECT_EQ(panel->p_constantForConstraintWithIdentifier_inView("FirstLaunchViewStepTwoVerticalSpace", panel->stepTwoLabel()), 10);
    // This view has no parent, so the search has no ancestor to climb to. The failed call must
    // leave the spacing at 10, which the last line reads back through the label inside the
    // container.
    panel->p_setConstant_forConstraintWithIdentifier_inView(5, "FirstLaunchViewStepTwoVerticalSpace", outside.get());
    EXPECT_TRUE(capture.contains("Constraint not found: FirstLaunchViewStepTwoVerticalSpace"));
    EXPECT_EQ(panel->p_constantForConstraintWithIdentifier_inView("FirstLaunchViewStepTwoVerticalSpace", panel->stepTwoLabel()), 10);
}
