/*
 * Exercises the review rep in its expanded view: the text and bar its panels offer, when a size
 * class change dismisses it, double taps on the stage, the layers the expand animation moves and
 * the hand-over back to the page. The fixture puts a widget on the base fixture's canvas, lets
 * that settle, then presents its rep with a host that serves both as expanded controller and as
 * the layout's delegate. Tests then ask the rep directly, or read what the host recorded. The last
 * test instead builds a second canvas, so that two reps of one widget exist at once.
 */
#include "app/textbook/widgets/review/HXWReviewRep.h"

#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetTextTesting.h"
#include "app/textbook/widgets/review/HXWReviewLayout.h"
#include "app/textbook/widgets/review/HXWReviewRepTesting.h"

#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

#include <gtest/gtest.h>

namespace {

// A widget's parent that says the widget shows expanded only.
class TExpandedOnlyParent : public hxwtest::TShapeInfo {
public:
    static Ref<TExpandedOnlyParent> make(RVPObjectContext* context) {
        Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Fill", nullptr, false);
        Ref<TExpandedOnlyParent> parent = adopt(new TExpandedOnlyParent(context, {{0, 0}, {10, 10}}, style));
        parent->repClassName = "RVDShapeRep";
        return parent;
    }
    bool isExpandedOnly() const { return true; }
    // The static local makes the registration run once per process, however many tests call this.
    // It has to run before the parent is asked by name for isExpandedOnly.
    static void registerOnce() {
        static const bool once = [] {
            OBRegistry::shared()
                .def<TExpandedOnlyParent, hxwtest::TShapeInfo>("THXWReviewExpandedOnlyParent")
                .adopts("HXWExpandedOnlyHosting")
                .exposed("isExpandedOnly", &TExpandedOnlyParent::isExpandedOnly);
            return true;
        }();
        (void)once;
    }

private:
    using TShapeInfo::TShapeInfo;
};

class HXWReviewRepExpandedTest : public HXWReviewCanvasTest {
protected:
    // Three questions, the rep presented expanded with the size classes given.
    HXWReviewRep* showExpanded(bool compactWidth, bool compactHeight, bool title = false) {
        // Three questions make pages 0 to 2, and the summary follows as page 3.
        std::vector<Ref<HXWReviewQuestion>> three{choices({1, 0}), choices({1, 0}), choices({1, 0})};
        widget = hxwReviewTestWidget(context.get(), three);
        if (title) {
            Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
            adornment->setTitle(hxwTestTextBox(context.get(), "Quiz"));
            widget->setAdornmentInfo(adornment);
        }
        icc->canvas()->setUnscaledSize({400, 300});
        icc->setInfosToDisplay({widget});
        settle();
        // The size classes change only after the first settle, so the rep has already been laid
        // out on the page, with its stage layers made, before it turns expanded.
        controller()->compactWidth = compactWidth;
        controller()->compactHeight = compactHeight;
        rep()->expandedWillPresentWithController(host.get());
        // The delegate must be in place before the post-commit call, which invalidates the
        // layouts; the settle after it then lays them out against the host.
        rep()->reviewLayout()->setDelegate(host.get());
        rep()->didPresentExpandedPostCommit();
        settle();
        return rep();
    }
    // Reads the first info only. An empty panel, or a first info that is not text storage, gives
    // "(none)", so a mismatch shows up as a readable string instead of a null dereference.
    std::string panelText(int64_t panel) {
        const std::vector<Ref<OBObject>> infos = rep()->expandedChildInfosForPanel(panel);
        auto* storage = infos.empty() ? nullptr : dynamic_cast<RVWPStorage*>(infos[0].get());
        return storage ? storage->string() : std::string("(none)");
    }
    // The rep keeps its expanded controller weakly, so the fixture owns the host for the length of
    // the test.
    Ref<TExpandedHost> host = adopt(new TExpandedHost());
};

}  // namespace

TEST_F(HXWReviewRepExpandedTest, PhoneLayoutTopPanelFollowsThePage) {
    HXWReviewRep* review = showExpanded(true, false);
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(review->expandedHasContentForPanel(0));
    EXPECT_EQ(panelText(0), "Question 1 of 3");
    // On a compact width the top panel is held to one line whatever default is passed; the regular
    // screen test below gets its 5 back unchanged.
    EXPECT_EQ(review->expandedMaxLineCountForTextLayout_inPanel_withDefault(nullptr, 0, 5), 1);
    // Presenting has already invalidated panels, so the record is emptied to leave only what the
    // paging below causes.
    host->invalidatedPanels.clear();
    EXPECT_EQ(bar(), nullptr) << "expanded, the bar lives in the bottom panel";
    // With no bar on this canvas the press is sent straight to the rep, and null stands in for the
    // controls.
    review->reviewControls_buttonPressed(nullptr, HXWReviewRep::kNextButton);
    settle();
    EXPECT_EQ(panelText(0), "Question 2 of 3");
    EXPECT_FALSE(host->invalidatedPanels.empty()) << "the top panel is laid out again";
    EXPECT_EQ(host->invalidatedPanels.front(), 0);
    EXPECT_FALSE(host->animatedPanels.empty()) << "the reader's paging cross-fades it";
    EXPECT_EQ(host->duration, 0.15);
    // Page 3 is one past the last question's index, 2, so the panel has no question number to
    // show.
    goTo(3);
    EXPECT_EQ(panelText(0), "Summary");
}

TEST_F(HXWReviewRepExpandedTest, RegularScreenPanelsAndTheBarInTheBottomPanel) {
    HXWReviewRep* review = showExpanded(false, false);
    EXPECT_FALSE(review->expandedHasContentForPanel(0)) << "no title";
    EXPECT_EQ(panelText(0), "(none)");
    EXPECT_TRUE(review->expandedHasContentForPanel(1));
    EXPECT_FALSE(review->expandedHasContentForPanel(2));
    EXPECT_EQ(review->expandedMaxLineCountForTextLayout_inPanel_withDefault(nullptr, 0, 5), 5);
    const std::vector<Ref<OBObject>> bottom = review->expandedAdditionalChildLayoutsForPanel(1);
    ASSERT_EQ(bottom.size(), 1u);
    EXPECT_EQ(bottom[0].get(), review->reviewLayout()->controlsLayout());
    Ref<RVDLayoutGeometry> g = review->expandedLayoutGeometryForLayout_inPanel_withWidth_insets(bottom[0].get(), 1, 500, {});
    ASSERT_NE(g, nullptr);
    // A width of 500 with empty insets leaves the bar 476, which is 24 less than the panel.
    EXPECT_EQ(g->frame().size.width, 476);
    EXPECT_EQ(g->frame().size.height, 34);
    EXPECT_EQ(review->expandedAlignmentForLayout_inPanel(bottom[0].get(), 1), 2);
    EXPECT_EQ(review->expandedAlignmentForLayout_inPanel(nullptr, 0), 4);
    EXPECT_EQ(review->expandedAppearance(), 1);
    EXPECT_EQ(review->stageFillLayer() != nullptr, true) << "made on the page before it expanded";
    // Takes the first widget and its rep off the canvas before showExpanded makes a new widget,
    // this time with a title.
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    showExpanded(false, false, true);
    EXPECT_EQ(panelText(0), "Quiz") << "the title on a regular screen";
}

TEST_F(HXWReviewRepExpandedTest, SizeClassChangesDismissOnlyOutsideFlowAndPhoneLayouts) {
    struct Case {
        bool compactWidth, flowMode, dismisses;
    };
    showExpanded(false, false);
    for (Case c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.compactWidth << c.flowMode);
        // Nothing is presented again between cases: the rep reads the width when it is asked, so
        // changing the controller is enough.
        controller()->compactWidth = c.compactWidth;
        EXPECT_EQ(rep()->expandedShouldDismissOnChangeFromSizeClassPairWithController_flowMode(nullptr, c.flowMode), c.dismisses);
    }
    TExpandedOnlyParent::registerOnce();
    Ref<TExpandedOnlyParent> parent = TExpandedOnlyParent::make(context.get());
    widget->setParentInfo(parent.get());
    // The last case left the width compact, which alone prevents dismissal. Back on a regular
    // width without flow mode, the parent is the only reason left for the false below.
    controller()->compactWidth = false;
    EXPECT_TRUE(rep()->reviewLayout()->isExpandedOnly());
    EXPECT_FALSE(rep()->expandedShouldDismissOnChangeFromSizeClassPairWithController_flowMode(nullptr, false)) << "expanded only";
    // The widget belongs to the fixture and outlives the local parent, so the two are parted
    // before the test ends.
    widget->setParentInfo(nullptr);
}

TEST_F(HXWReviewRepExpandedTest, ADoubleTapOnTheStageIsTakenWithoutEffect) {
    show({choices({1, 0})});
    struct Case {
        GFPoint at;
        bool taken;
    };
    // The stage is 250 high here, so a tap at y 100 lands on it and one at y 280 falls below it.
    for (Case c : {Case{{100, 100}, true}, Case{{100, 280}, false}}) {
        Ref<RVDGesture> tap = RVDGesture::makeWithKind(std::string(RVWPImmediateDoubleTap));
        tap->setBoundsLocation(c.at);
        EXPECT_EQ(rep()->canHandleGesture(tap.get()), c.taken);
        EXPECT_EQ(rep()->handleGesture(tap.get()), c.taken);
    }
    // Same point as the accepted tap, so only the gesture's kind can make the rep refuse it.
    Ref<RVDGesture> other = RVDGesture::makeWithKind("RVWPImmediatePress");
    other->setBoundsLocation({100, 100});
    EXPECT_FALSE(rep()->canHandleGesture(other.get()));
    EXPECT_TRUE(rep()->shouldRecognizePressOnRep(nullptr));
    EXPECT_EQ(rep()->pressableAction(), 2);
    EXPECT_EQ(rep()->pressableNaturalBounds().size.height, 250);
}

TEST_F(HXWReviewRepExpandedTest, TheCurrentPageIsWhatTheExpandAnimationMoves) {
    HXWReviewRep* review = showExpanded(false, false);
    HXWScrollableCanvasController* page = review->scrollableCanvasControllerForPage(0);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->mainView(), nullptr);
    EXPECT_EQ(review->animationLayer(), page->mainView()->layer());
    EXPECT_EQ(review->targetLayer(), review->animationLayer());
    EXPECT_EQ(review->transformLayer(), review->animationLayer());
    EXPECT_EQ(review->shadowAnimationLayer(), nullptr);
    EXPECT_TRUE(review->shouldFadeOutAnimationLayer(nullptr));
    EXPECT_FALSE(review->shouldAnimateTargetLayer(nullptr));
    EXPECT_TRUE(GFRectIsNull(review->ftcTargetFrame()));
    EXPECT_TRUE(review->isExpanded());
    EXPECT_EQ(review->rectForCompletion().size.width, 400);
    // The free-transform handler asks for the shadow by name, as a plain object.
    auto* shadow = dynamic_cast<GFPath*>(obSend<OBObject*>(review, obSel("shadowPath")));
    // The pointer is not owned here; the rep holds the path until the shadow is next asked for.
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->pathBoundingBox().size.width, review->transformLayer()->bounds().size.width);
    review->freeTransformWillBegin();
    EXPECT_NE(page->mainView()->backgroundColor(), nullptr);
    EXPECT_EQ(review->expandedMinimumContentSize().height, 704);
    EXPECT_EQ(review->expandedContentDrawableToPresent(), widget.get());
}

TEST_F(HXWReviewRepExpandedTest, ThePageRepTakesOverWhatWasAnsweredExpanded) {
    HXWReviewRep* page = show({choices({1, 0}), choices({1, 0}), choices({1, 0})});
    ASSERT_NE(page, nullptr);
    // The expanded view's own canvas of the same widget.
    Ref<TReviewController> expandedICC = TReviewController::make();
    // Both canvases share one document root, where responses are kept, so an answer given through
    // the expanded rep is there for the page rep to read.
    expandedICC->root = root;
    Ref<RVDVynCanvasViewController> expandedVC = RVDVynCanvasViewController::make();
    expandedVC->setInteractiveCanvasController(expandedICC.get());
    expandedVC->view()->setFrame(window->bounds());
    window->addSubview(expandedVC->view());
    expandedICC->canvas()->setUnscaledSize({400, 300});
    expandedICC->setInfosToDisplay({widget});
    expandedICC->layoutIfNeeded();
    OBTestPump::drain();
    auto* expanded = dynamic_cast<HXWReviewRep*>(expandedICC->repForInfo(widget.get()));
    ASSERT_NE(expanded, nullptr);
    expanded->expandedWillPresentWithController(host.get());
    expanded->reviewLayout()->setDelegate(host.get());
    expandedICC->layoutIfNeeded();
    OBTestPump::drain();
    ASSERT_NE(expanded->stageCanvasController(), nullptr);
    expanded->stageCanvasController()->setPageIndex_animated(2, true);
    // The move to page 2 is animated and the canvases are nested, so each round runs the pump and
    // then lays out from the outside in: the expanded canvas, its stage, then the page. The page's
    // controller may not exist in the early rounds, hence the null checks.
    for (int i = 0; i < 3; ++i) {
        OBTestPump::runFor(1);
        expandedICC->layoutIfNeeded();
        if (auto* stage = expanded->stageCanvasController()->interactiveCanvasController()) stage->layoutIfNeeded();
        if (auto* p = expanded->scrollableCanvasControllerForPage(2); p && p->interactiveCanvasController())
            p->interactiveCanvasController()->layoutIfNeeded();
    }
    ASSERT_EQ(expanded->reviewLayout()->questionIndex(), 2u);
    OBObject* answered = expanded->p_repForQuestion(widget->questionAtIndex(2));
    ASSERT_NE(answered, nullptr);
    expanded->reviewQuestion_selectChoice(answered, 0);

    // Until this call the page rep is still on page 0 and has not heard of the answer. It takes
    // over the page index, for layout and stage alike, and its question reps read their state
    // again.
    page->willReplaceContentsFromRep(expanded);
    settle();
    EXPECT_EQ(page->reviewLayout()->questionIndex(), 2u);
    EXPECT_EQ(page->stageCanvasController()->pageIndex(), 2u);
    ASSERT_NE(questionRep(2), nullptr);
    EXPECT_EQ(stateOf(questionRep(2)), HXWReviewQuestionStateAnswered) << "asked again for its state";

    // The second canvas is local to this test, so its reps are removed first, while its
    // controllers still work, and the controllers are torn down after.
    expandedICC->setInfosToDisplay({});
    expandedICC->layoutIfNeeded();
    expandedVC->teardown();
    expandedICC->teardown();
}
