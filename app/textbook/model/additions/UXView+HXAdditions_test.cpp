/*
 * Exercises the view, scroll view, label and status bar additions together. The first two tests
 * check plain views right after each call. The others run on the UXToolkitTest fixture, and those
 * that wait for an animation pump time past its duration before they look at the completion and
 * the final state.
 */
#include "UXView+HXAdditions.h"

#include "app/textbook/model/additions/UXApplication+RVAAdditions.h"
#include "app/textbook/model/additions/UXLabel+HXAdditions.h"
#include "app/textbook/model/additions/UXScrollView+HXAdditions.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

TEST(UXViewHXAdditions, FramePartsCentringAndFitting) {
    // The odd sides of 301 and 201 leave half coordinates when the view is centred, so the
    // rounding shows.
    auto parent = UXView::makeWithFrame<UXView>({{0, 0}, {301, 201}});
    auto view = UXView::makeWithFrame<UXView>({{5, 5}, {100, 50}});
    parent->addSubview(view.get());
    setFrameX(view.get(), 7);
    setFrameHeight(view.get(), 60);
    offset(view.get(), {1, 2});
    // From {5, 5}: x is set to 7 and then moved by 1, y is moved by 2, and the height went from 50
    // to 60.
    EXPECT_EQ(view->frame(), (GFRect{{8, 7}, {100, 60}}));
    centerHorizontallyInSuperview(view.get());
    EXPECT_EQ(frameX(view.get()), 100);
    centerInSuperview(view.get());
    // (201 - 60) / 2 is 70.5, rounded down to 70.
    EXPECT_EQ(frameOrigin(view.get()), (GFPoint{100, 70}));
    // The ratios are 50/100 and 50/60; fitting takes the smaller and filling the larger.
    EXPECT_DOUBLE_EQ(scaleNeededToFit(view.get(), {{0, 0}, {50, 50}}), 0.5);
    EXPECT_DOUBLE_EQ(scaleNeededToFill(view.get(), {{0, 0}, {50, 50}}), 50.0 / 60);

    bool finished = false;
    // Without animation the completion runs before the call returns, so a local may be captured by
    // reference and read on the next line.
    setHidden_animated_completion(view.get(), false, false, [&](bool done) { finished = done; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(view->alpha(), 1);
    // An empty completion must be accepted, as it is tested before being called.
    hideAnimated_completion(view.get(), false, {});
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->alpha(), 0);
}

TEST(UXViewHXAdditions, ScrollViewPagesAndDragging) {
    auto scroll = UXScrollView::make({{0, 0}, {320, 480}});
    scroll->setContentSize({1000, 480});
    EXPECT_EQ(pageCount(scroll.get()), 0u);  // not paging
    scroll->setPagingEnabled(true);
    // 1000 / 320 is 3.125, and the part page at the end is not counted.
    EXPECT_EQ(pageCount(scroll.get()), 3u);
    EXPECT_TRUE(canScroll(scroll.get()));
    EXPECT_TRUE(isSettledOnFirstOrLastPage(scroll.get()));
    // 1000 - 320 = 680 is the last resting offset, although it is no multiple of the page width;
    // 320 below lies between the two ends.
    scroll->setContentOffset({680, 0});
    EXPECT_TRUE(isSettledOnFirstOrLastPage(scroll.get()));
    scroll->setContentOffset({320, 0});
    EXPECT_FALSE(isSettledOnFirstOrLastPage(scroll.get()));
    auto narrow = UXScrollView::make({{0, 0}, {0, 10}});
    narrow->setPagingEnabled(true);
    narrow->setContentSize({100, 10});
    EXPECT_EQ(pageCount(narrow.get()), 0u);  // a view of no width has no pages

    auto inner = UXView::makeWithFrame<UXView>({{0, 0}, {10, 10}});
    scroll->addSubview(inner.get());
    EXPECT_FALSE(isAncestorScrollViewDragging(inner.get()));
    // The cast chooses between the overloads for views and scroll views, which a bare nullptr
    // would leave ambiguous.
    EXPECT_FALSE(isAncestorScrollViewDragging(static_cast<UXView*>(nullptr)));
}

namespace {

// Adds nothing to UXToolkitTest but a name under which these tests are grouped.
class HXToolkitAdditions : public UXToolkitTest {};

}  // namespace

TEST_F(HXToolkitAdditions, AnimatedHideAndShowFadeRasterisedAtTheScreenScaleAndRestoreRasterising) {
    auto view = UXView::makeWithFrame<UXView>({{0, 0}, {40, 40}});
    commit();
    ASSERT_NE(RVUScreenScale(), 1);  // the scale must show
    // Optional, so that "not called yet" can be told from "called with false".
    std::optional<bool> finished;
    hideAnimated_completion(view.get(), true, [&](bool done) { finished = done; });
    EXPECT_FALSE(view->isHidden()) << "visible while it fades";
    EXPECT_TRUE(view->layer()->shouldRasterize());
    EXPECT_EQ(view->layer()->rasterizationScale(), RVUScreenScale());
    // The view's own alpha takes its end value at once; the fade is only in what is shown.
    EXPECT_EQ(view->alpha(), 0);
    // 0.1 s lies inside the 0.25 s fade; the next 0.2 s bring the total to 0.3 s, past its end.
    OBTestPump::runFor(0.1);
    EXPECT_FALSE(finished.has_value());
    OBTestPump::runFor(0.2);
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(*finished);
    EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(view->layer()->shouldRasterize()) << "rasterising as it was";

    // Showing a hidden view makes it visible at once and fades it in; a layer that rasterised keeps doing so.
    view->layer()->setShouldRasterize(true);
    // Emptied so that the result of the hide cannot pass for that of the show.
    finished.reset();
    showAnimated_completion(view.get(), true, [&](bool done) { finished = done; });
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(view->alpha(), 1);
    OBTestPump::runFor(0.3);
    ASSERT_TRUE(finished.has_value());
    EXPECT_FALSE(view->isHidden());
    EXPECT_TRUE(view->layer()->shouldRasterize());
}

TEST_F(HXToolkitAdditions, ABlockWithActionsAndAnimationsDisabledChangesAtOnce) {
    auto view = UXView::makeWithFrame<UXView>({{0, 0}, {40, 40}});
    // A layer that backs no view, to cover implicit layer actions beside the view's animations.
    Ref<UXLayer> layer = UXLayer::make();
    commit();
    // Both starting states are tried, since a block that simply switched animations on afterwards
    // would pass with the first alone.
    for (bool enabledBefore : {true, false}) {
        UXView::setAnimationsEnabled(enabledBefore);
        bool ran = false;
        performBlockWithActionsAndAnimationsDisabled([&] {
            ran = true;
            EXPECT_FALSE(UXView::areAnimationsEnabled());
            // Asks for a full second, yet with animations off the change is applied directly and
            // leaves no animation key on the view's layer.
            UXView::animateWithDuration_animations_completion(1, [&] { view->setAlpha(0.5); }, nullptr);
            layer->setOpacity(0.25);  // no implicit action either
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(UXView::areAnimationsEnabled(), enabledBefore);
        EXPECT_TRUE(view->layer()->animationKeys().empty());
        EXPECT_TRUE(layer->animationKeys().empty());
        EXPECT_EQ(layer->opacity(), 0.25f);
    }
    // The switch is shared by the whole class and the loop leaves it off, which would carry over
    // into later tests.
    UXView::setAnimationsEnabled(true);
}

TEST_F(HXToolkitAdditions, FittingAndAnimatingFramesAndScalingAroundAPoint) {
    auto view = UXView::makeWithFrame<UXView>({{0, 0}, {100, 50}});
    commit();
    // A new size inside, the old look outside.
    GFSize laidOutAt{};
    setFrameAndScaleToFitCurrentSize_layoutAfterSetFrame(view.get(), {{0, 0}, {200, 100}},
                                                         [&] { laidOutAt = view->bounds().size; });
    EXPECT_EQ(laidOutAt, (GFSize{200, 100}));
    EXPECT_EQ(view->bounds().size, (GFSize{200, 100}));
    // The bounds stay 200 × 100, but scaled by 0.5 around the old centre {50, 25} they cover the
    // old frame again.
    EXPECT_EQ(view->frame(), (GFRect{{0, 0}, {100, 50}}));

    // Animating to a frame: fit scales by the tighter side; the final frame is set when asked.
    view->setTransform(GFAffineTransformIdentity);
    view->setFrame({{0, 0}, {100, 50}});
    struct Case {
        bool fit, setFinalFrame;
        GFAffineTransform transformAfter;
        GFRect frameAfter;
    };
    // Its centre is {125, 120}. Fitting 100 × 50 scales by 0.5 to 50 × 25, so the origin is {100,
    // 107.5}; filling scales by 0.8 to 80 × 40, so it is {85, 100}.
    const GFRect target{{100, 100}, {50, 40}};
    const Case cases[] = {
        {true, false, GFAffineTransformMakeScale(0.5, 0.5), {{100, 107.5}, {50, 25}}},
        {false, false, GFAffineTransformMakeScale(0.8, 0.8), {{85, 100}, {80, 40}}},
        {true, true, GFAffineTransformIdentity, target},
    };
    for (const Case& c : cases) {
        // The previous case may have left a scale behind, so identity is restored before the frame
        // is set.
        view->setTransform(GFAffineTransformIdentity);
        view->setFrame({{0, 0}, {100, 50}});
        std::optional<bool> finished;
        animateToFrame_duration_hasInitialScale_fit_setFinalFrame_completion(view.get(), target, 0.5, false, c.fit,
                                                                             c.setFinalFrame, [&](bool f) { finished = f; });
        OBTestPump::runFor(0.6);
        ASSERT_TRUE(finished.has_value());
        EXPECT_TRUE(*finished);
        EXPECT_EQ(view->transform(), c.transformAfter) << c.fit << c.setFinalFrame;
        EXPECT_EQ(view->frame(), c.frameAfter) << c.fit << c.setFinalFrame;
    }

    // Scaled by 2 around its top-left corner, then moved 10 right.
    view->setTransform(GFAffineTransformIdentity);
    view->setFrame({{0, 0}, {100, 100}});
    // The top-left corner stays put while 100 × 100 grows to 200 × 200; the offset then moves the
    // result unscaled, by 10 and not 20.
    scale_aroundBoundsPoint_afterOffset(view.get(), 2, {0, 0}, {10, 0});
    EXPECT_EQ(view->frame(), (GFRect{{10, 0}, {200, 200}}));
    // The anchor point is in unit coordinates, so {1, 1} is the corner at {100, 100}; keeping it
    // there puts the origin at 100 - 200 = -100. The earlier scale and offset are replaced, not
    // added to.
    scale_aroundAnchorPoint_afterOffset(view.get(), 2, {1, 1}, {0, 0});  // around the bottom-right corner
    EXPECT_EQ(view->frame(), (GFRect{{-100, -100}, {200, 200}}));
}

TEST_F(HXToolkitAdditions, LabelsTakeAParagraphStylesAlignmentColourAndFont) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto styleWith = [&](std::optional<int32_t> alignment) {
        Ref<RVSStyle> style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
        // Without a value the property stays unset, which differs from setting 0: unset keeps the
        // label's alignment, 0 turns it left.
        if (alignment) style->setValue_forProperty(OBValue(*alignment), 86);
        style->setValue_forProperty(OBValue(Ref<OBObject>(RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1))), 18);
        style->setValue_forProperty(OBValue(23.0), 17);
        return style;
    };
    struct Case {
        std::optional<int32_t> alignment;
        UXTextAlignment expected;
    };
    // Without an alignment of its own the style leaves the label's.
    const Case cases[] = {{std::nullopt, UXTextAlignmentRight}, {2, UXTextAlignmentCenter}, {1, UXTextAlignmentRight},
                          {3, UXTextAlignmentLeft}, {0, UXTextAlignmentLeft}};
    auto label = UXLabel::makeWithFrame<UXLabel>({{0, 0}, {100, 20}});
    // Right differs from the left that unmatched values fall back to, so the first case shows that
    // an unset alignment is really skipped. That case must stay first, as the label is reused and
    // later cases change it.
    label->setTextAlignment(UXTextAlignmentRight);
    for (const Case& c : cases) {
        applyParagraphStyle(label.get(), styleWith(c.alignment).get());
        EXPECT_EQ(label->textAlignment(), c.expected) << c.alignment.value_or(-1);
        // Each variable starts at the opposite of the expected red, so a component that is not
        // written fails the comparison.
        GFFloat red = 0, green = 1, blue = 1, alpha = 0;
        ASSERT_TRUE(label->textColor()->getRed_green_blue_alpha(&red, &green, &blue, &alpha));
        EXPECT_EQ(std::make_tuple(red, green, blue, alpha), std::make_tuple(1.0, 0.0, 0.0, 1.0));
        EXPECT_EQ(label->font()->pointSize(), 23);
    }
    // Collects the reported failure so that its text can be checked.
    OBAssertionCapture capture;
    // The loop ended on left, so centre shows that the call without a style changed nothing.
    label->setTextAlignment(UXTextAlignmentCenter);
    applyParagraphStyle(label.get(), nullptr);
    EXPECT_TRUE(capture.contains("invalid nil value for 'paragraphStyle'"));
    EXPECT_EQ(label->textAlignment(), UXTextAlignmentCenter);
}

TEST_F(HXToolkitAdditions, StatusBarDimensionsWhateverItsShape) {
    Ref<UXApplication> application = UXApplication::make();
    const GFRect bar = application->statusBarFrame();
    // The sides must differ, or swapping the smaller and larger would go unnoticed.
    ASSERT_GT(bar.size.width, bar.size.height);
    EXPECT_EQ(statusBarMinDimension(application.get()), bar.size.height);
    EXPECT_EQ(statusBarMaxDimension(application.get()), bar.size.width);
    // With the height at width + 10 the sides trade places: the width is now the smaller one.
    application->deliverStatusBarHeightOverride(bar.size.width + 10);  // taller than wide
    EXPECT_EQ(statusBarMinDimension(application.get()), bar.size.width);
    EXPECT_EQ(statusBarMaxDimension(application.get()), bar.size.width + 10);
}

TEST_F(HXToolkitAdditions, KillingPansCancelsOnlyPansThatCouldStillMove) {
    auto scroll = UXScrollView::make({{0, 0}, {320, 480}});
    Ref<UXPanGestureRecognizer> began = UXPanGestureRecognizer::make(), ended = UXPanGestureRecognizer::make();
    Ref<UXTapGestureRecognizer> tap = UXTapGestureRecognizer::make();
    scroll->addGestureRecognizer(began.get());
    scroll->addGestureRecognizer(ended.get());
    scroll->addGestureRecognizer(tap.get());
    // One pan in a state that is cancelled, one already past it, and a tap that shares the first
    // one's state but is no pan.
    began->setState(UXGestureRecognizerStateBegan);
    ended->setState(UXGestureRecognizerStateEnded);
    tap->setState(UXGestureRecognizerStateBegan);
    hx_killPans(scroll.get());
    EXPECT_EQ(began->state(), UXGestureRecognizerStateCancelled);
    EXPECT_EQ(ended->state(), UXGestureRecognizerStateEnded);
    EXPECT_EQ(tap->state(), UXGestureRecognizerStateBegan);
    // Its own pan had not begun: it can no longer begin.
    EXPECT_EQ(scroll->panGestureRecognizer()->state(), UXGestureRecognizerStateFailed);
}
