#include "HXDocumentViewController.h"

#include "app/mediacore/configuration/UXTraitCollection+FLReadingModeAdditions.h"
#include "app/mediacore/configuration/VXConfigurationPredicate+FLReadingModeAdditions.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXTransitionCoordinator.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;

namespace {

class HXDocumentViewControllerSizeTransitionsTest : public DocumentViewTest {
protected:
    // The window takes the size the way the device turns it: the controller hears the size first, the views
    // take it, and the transition's animations and completion run on the clock.
    void transition(GFSize size, bool rotation, double settle = 0.6) {
        // A quarter turn between portrait and landscape, a half turn between two sizes of the same shape.
        const bool wasLandscape = window->bounds().size.width > window->bounds().size.height;
        const int64_t from = wasLandscape ? UXInterfaceOrientationLandscapeLeft : UXInterfaceOrientationPortrait;
        int64_t to = size.width > size.height ? UXInterfaceOrientationLandscapeLeft : UXInterfaceOrientationPortrait;
        if (to == from) to = UXInterfaceOrientationPortraitUpsideDown;
        Ref<UXTransitionCoordinator> coordinator = rotation ? UXTransitionCoordinator::makeForRotation(window.get(), from, to)
                                                            : UXTransitionCoordinator::makeForSizeChange(window.get(), 0.3);
        vc->viewWillTransitionToSize_withTransitionCoordinator(size, coordinator.get());
        duringTransition();
        window->setFrame(GFRectMake(0, 0, size.width, size.height));
        window->layoutIfNeeded();
        coordinator->runAnimationsAndCompleteAfterDuration();
        OBTestPump::runFor(settle);
        commit();
    }
    virtual void duringTransition() {}
    void showPage(uint64_t chapter, uint64_t page) {
        vc->setCurrentNavigationUnit_withRelativePageIndex_animated(vc->navigationUnitForChapterIndex(chapter), page, false);
        commit();
    }
    size_t count(const std::vector<std::string>& reasons, const std::string& reason) const {
        return size_t(std::count(reasons.begin(), reasons.end(), reason));
    }
};

}  // namespace

// The rotation's zoom aims at the centre of what was shown: moved left by half the new width from two pages to
// one, by the old visible width from one to two on a right-hand page, and not at all on a left-hand one.
TEST_F(HXDocumentViewControllerSizeTransitionsTest, ARotationKeepsTheCentreOfWhatWasShown) {
    enum Shift { kNone, kHalfNewWidth, kOldVisibleWidth };
    struct Case {
        GFSize from, to;
        uint64_t page;
        Shift shift;
    } cases[] = {
        {{1366, 1024}, {1024, 1366}, 2, kHalfNewWidth},
        {{1024, 1366}, {1366, 1024}, 1, kOldVisibleWidth},
        {{1024, 1366}, {1366, 1024}, 2, kNone},
        {{1024, 1366}, {768, 1024}, 1, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.width << "→" << c.to.width << " page " << c.page);
        open({false, true, false, {{4}, {1}}, {512, 700}}, c.from);
        showPage(0, c.page);
        vc->setLastAbsolutePageIndex(OBNotFound);
        transition(c.to, true);
        const GFRect before = vc->visibleUnscaledRectBeforeRotation();
        const GFSize max = vc->p_maxScrollViewSizeForViewSize(c.to);
        const double s = vc->zoomedOutViewScale();
        double cx = GFRectGetMidX(before);
        if (c.shift == kHalfNewWidth) cx -= max.width / 2;
        if (c.shift == kOldVisibleWidth) cx -= before.size.width;
        EXPECT_NEAR(vc->rotationTargetCentre().x, cx, 0.5);
        EXPECT_NEAR(vc->rotationTargetCentre().y, before.origin.y + (max.height / s) / 2, 0.5);
        EXPECT_FALSE(vc->isRotating());
        EXPECT_FALSE(vc->isTransitioning());
        EXPECT_EQ(count(bookView->wills, "HXVantageChangeReasonRotation"), 1u);
        EXPECT_EQ(count(bookView->dids, "HXVantageChangeReasonRotation"), 1u);
        vc->teardown();
        vc = nullptr;
        bookView->wills.clear();
        bookView->dids.clear();
    }
}

// Under a modal view the canvas is laid out only half a second after the rotation ends, once however quickly
// rotations follow one another, and for the last size.
TEST_F(HXDocumentViewControllerSizeTransitionsTest, UnderAModalViewTwoQuickRotationsLeaveOneLayoutForTheLastSize) {
    open({false, true, false, {{4}, {1}}, {512, 700}}, {768, 1024});
    showPage(0, 1);
    vc->presentViewController_animated_completion(UXViewController::make().get(), false, nullptr);
    commit();
    ASSERT_TRUE(vc->presentedViewController());
    transition({1024, 768}, true, 0.45);
    EXPECT_TRUE(vc->deferCanvasLayoutToAfterRotationHasCompleted());
    EXPECT_TRUE(vc->isRotating()) << "the rotation finishes with the delayed layout";
    EXPECT_TRUE(GFSizeEqualToSize(vc->previousTransitionSize(), {1024, 768}));
    transition({768, 1024}, true, 0.45);
    EXPECT_TRUE(GFSizeEqualToSize(vc->previousTransitionSize(), {768, 1024}));
    EXPECT_EQ(vc->delayedLayoutCount(), 0u);
    OBTestPump::runFor(0.6);
    EXPECT_EQ(vc->delayedLayoutCount(), 1u);
    OBTestPump::runFor(1.0);
    EXPECT_EQ(vc->delayedLayoutCount(), 1u) << "the first rotation's layout was called off";
    EXPECT_TRUE(GFSizeEqualToSize(vc->previousTransitionSize(), GFSizeZero));
    EXPECT_FALSE(vc->deferCanvasLayoutToAfterRotationHasCompleted());
    EXPECT_FALSE(vc->isRotating());
    EXPECT_EQ(vc->currentAbsolutePageIndex(), 1u) << "the page kept";
    EXPECT_FALSE(vc->canvasScrollView()->isDecelerating());
    // Without the modal view the layout is not put off.
    vc->dismissViewControllerAnimated_completion(false, nullptr);
    commit();
    transition({1024, 768}, true, 0.45);
    EXPECT_FALSE(vc->deferCanvasLayoutToAfterRotationHasCompleted());
    EXPECT_FALSE(vc->isRotating());
    OBTestPump::runFor(1.0);
    EXPECT_EQ(vc->delayedLayoutCount(), 1u);
}

// A plain size change keeps the page and is told as a window resize: an animated one by its own steps, one
// without animation by the layout that follows; an EPUB document takes its new size through its presentation.
TEST_F(HXDocumentViewControllerSizeTransitionsTest, APlainSizeChangeKeepsThePageAndIsToldAsAWindowResize) {
    struct Case {
        bool epub, animated;
        size_t resizes;
    } cases[] = {{false, true, 1}, {false, false, 1}, {true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "epub " << c.epub << " animated " << c.animated);
        open({c.epub, true, false, {{4}, {2}}, {512, 700}}, {768, 1024});
        showPage(0, 2);
        const uint64_t page = vc->currentAbsolutePageIndex();
        bookView->wills.clear();
        Ref<UXTransitionCoordinator> coordinator = UXTransitionCoordinator::makeForSizeChange(window.get(), c.animated ? 0.3 : 0);
        vc->viewWillTransitionToSize_withTransitionCoordinator({700, 1024}, coordinator.get());
        EXPECT_EQ(vc->isTransitioning(), c.animated && !c.epub);
        EXPECT_EQ(vc->lastAbsolutePageIndex(), page) << "the place is noted first";
        window->setFrame(GFRectMake(0, 0, 700, 1024));
        window->layoutIfNeeded();
        coordinator->runAnimationsAndCompleteAfterDuration();
        OBTestPump::runFor(0.5);
        commit();
        EXPECT_FALSE(vc->isTransitioning());
        EXPECT_EQ(count(bookView->wills, "HXVantageChangeReasonWindowResize"), c.resizes);
        if (!c.epub) {
            EXPECT_EQ(vc->currentAbsolutePageIndex(), page);
        }
        vc->teardown();
        vc = nullptr;
    }
}

namespace {

// Looks at the flow canvas while the rotation runs.
class HXDocumentViewControllerFlowRotationTest : public HXDocumentViewControllerSizeTransitionsTest {
protected:
    void duringTransition() override {
        backdrop = vc->whiteBackground();
        scrollParent = vc->canvasScrollView()->superview();
    }
    Ref<UXView> backdrop;
    UXView* scrollParent = nullptr;
};

}  // namespace

// In flow the canvas turns inside a white 1024-point backdrop below the status bar, gone once the rotation ends.
TEST_F(HXDocumentViewControllerFlowRotationTest, TheFlowCanvasRotatesInAWhiteBackdrop) {
    OBUserDefaults::standardUserDefaults()->setInteger(2, HXEpubLayoutDefaultsKey);
    open({false, true, true, {{2}, {1}}}, {768, 1024});
    ASSERT_TRUE(vc->inFlowMode());
    transition({1024, 768}, true);
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(scrollParent, backdrop.get());
    EXPECT_TRUE(GFSizeEqualToSize(backdrop->bounds().size, {1024, 1024}));
    EXPECT_TRUE(backdrop->clipsToBounds());
    EXPECT_FALSE(vc->whiteBackground());
    EXPECT_FALSE(backdrop->superview());
    EXPECT_EQ(vc->canvasScrollView()->superview(), vc->view()) << "the scroll view is back";
    EXPECT_FALSE(vc->isRotating());
}

// Stacked widgets in flow keep inside the scroll view's height less two margins of 10.
TEST_F(HXDocumentViewControllerSizeTransitionsTest, StackedWidgetsInFlowStayWithinTheScrollViewsHeight) {
    open({false, true, true, {{2}}}, {768, 1024});
    ASSERT_TRUE(vc->inPaginatedMode());
    EXPECT_TRUE(GFSizeEqualToSize(vc->widgetStackMaxContainerSizeForSize({500, 2000}), {500, 2000}));
    vc->toggleFlowPresentation();
    OBTestPump::runFor(0.3);
    ASSERT_TRUE(vc->inFlowMode());
    const double height = vc->p_maxScrollViewSize().height - 20;
    EXPECT_TRUE(GFSizeEqualToSize(vc->widgetStackMaxContainerSizeForSize({500, 2000}), {500, GFFloat(height)}));
    EXPECT_TRUE(GFSizeEqualToSize(vc->widgetStackMaxContainerSizeForSize({500, 10}), {500, 10}));
}

// Once the view is loaded its traits carry the reading mode of its presentation over the window's own.
TEST_F(HXDocumentViewControllerSizeTransitionsTest, TheTraitsCarryTheReadingModeOfThePresentation) {
    open({false, true, true, {{2}}}, {768, 1024});
    ASSERT_TRUE(vc->inPaginatedMode());
    EXPECT_EQ(vc->traitCollection()->valueForClientTrait(FLClientTraitReadingModeKey).longLongValue(), 1);
    EXPECT_EQ(vc->traitCollection()->horizontalSizeClass(), vc->baseTraitCollection()->horizontalSizeClass());
    EXPECT_TRUE(vc->baseTraitCollection()->valueForClientTrait(FLClientTraitReadingModeKey).isNull());
    // The configuration predicates choose by it.
    Ref<VXConfigurationPredicate> paged = VXReadingModePagedPredicate(), vertical = VXReadingModeVerticalScrollPredicate();
    EXPECT_TRUE(paged->evaluateWithContext(vc.get()));
    EXPECT_FALSE(vertical->evaluateWithContext(vc.get()));
    vc->toggleFlowPresentation();
    OBTestPump::runFor(0.3);
    EXPECT_EQ(vc->traitCollection()->valueForClientTrait(FLClientTraitReadingModeKey).longLongValue(), 2);
    EXPECT_FALSE(paged->evaluateWithContext(vc.get()));
    EXPECT_TRUE(vertical->evaluateWithContext(vc.get()));
    EXPECT_FALSE(VXReadingModeHorizontalScrollPredicate()->evaluateWithContext(vc.get()));
}
