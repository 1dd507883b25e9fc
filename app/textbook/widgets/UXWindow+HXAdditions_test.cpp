/*
 * Checks the round trip of raising views over the status bar, through the window's own root view
 * or the shared effects window, and back by each view's restore step. The fixture's one content
 * view holds two views, and the tests compare on-screen rectangles, superviews, layer order and
 * window level around the moves. Two rules recur: raising a view already on screen must not shift
 * it there, and the return must put the hierarchy and the window back. Misuse goes through an
 * assertion capture, so reports can be matched as text.
 */
#include "UXWindow+HXAdditions.h"

#include "UXView+HXStateStateRestoreBlock.h"

#include "app/textbook/model/additions/UXApplication+RVAAdditions.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/app/RVWPEffectsWindow.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

namespace {

// A window holding one content view, turned a little, with two views on it to raise.
class UXWindowHXAdditions : public UXToolkitTest {
protected:
    void SetUp() override {
        app->launchWithOptions({});
        window = makeVisibleWindow({400, 600});
        window->setBackgroundColor(UXColor::whiteColor());
        content = UXView::make({{0, 0}, {400, 600}});
        // A transform other than identity lets the first test see it pass from the content view to
        // the new root view and back; with identity, both states would look alike.
        content->setTransform(GFAffineTransformMakeScale(0.5, 0.5));
        window->addSubview(content.get());
        // Both start as 100 by 50 at (40, 80). The second then gets a frame of its own, so the two
        // don't overlap: a ends at y 130, b begins at y 300.
        for (Ref<UXView>* v : {&a, &b}) {
            *v = UXView::make({{40, 80}, {100, 50}});
            content->addSubview(v->get());
        }
        b->setFrame({{200, 300}, {60, 60}});
    }
    // Converts to the view's window first and from there to the screen, so that rectangles stay
    // comparable when the view moves to another window. The view must be in a window, as window()
    // is dereferenced.
    GFRect onScreen(UXView* v) { return v->window()->convertRect_toWindow(v->convertRect_toView(v->bounds(), nullptr), nullptr); }

    Ref<UXApplication> app = UXApplication::make();
    Ref<UXWindow> window;
    Ref<UXView> content, a, b;
};

// Compares within 0.01, since scales and conversions between views are floating-point sums that
// needn't come back bit for bit.
void expectRect(GFRect got, GFRect want) {
    EXPECT_NEAR(got.origin.x, want.origin.x, 0.01);
    EXPECT_NEAR(got.origin.y, want.origin.y, 0.01);
    EXPECT_NEAR(got.size.width, want.size.width, 0.01);
    EXPECT_NEAR(got.size.height, want.size.height, 0.01);
}

}  // namespace

TEST_F(UXWindowHXAdditions, RaisingTwoViewsAndMovingThemBackRestoresTheWindow) {
    // Taken before any move: both rectangles are what raising must keep, and a's is also what the
    // return must give.
    const GFRect aBefore = onScreen(a.get()), bBefore = onScreen(b.get());
    moveViewAboveStatusBar_zPosition_hostView(window.get(), a.get(), 5, nullptr);
    moveViewAboveStatusBar_zPosition_hostView(window.get(), b.get(), 6, nullptr);
    // Two moves but one raise: the level is one above the status bar, not two, so the second call
    // must find the window already raised.
    EXPECT_EQ(window->windowLevel(), UXWindowLevelStatusBar + 1);
    EXPECT_TRUE(window->backgroundColor()->isEqual(UXColor::clearColor().get()));
    ASSERT_EQ(window->subviews().size(), 1u) << "one root view";
    UXView* root = hx_rootView(window.get());
    ASSERT_EQ(root->subviews().size(), 3u) << "the clip view, then the raised views";
    UXView* clip = root->subviews()[0].get();
    EXPECT_TRUE(clip->clipsToBounds());
    // Checked first, because with a strip of no height the next line would also pass for a clip
    // view at y 0.
    EXPECT_GT(statusBarMinDimension(app.get()), 0);
    EXPECT_EQ(clip->frame().origin.y, statusBarMinDimension(app.get())) << "below the status-bar strip";
    EXPECT_EQ(content->superview(), clip);
    // The raised views leave the content view, so they keep their scale only if the root carries
    // it. Left on both, the content would show at 0.5 × 0.5 = 0.25.
    EXPECT_TRUE(GFAffineTransformIsIdentity(content->transform()));
    EXPECT_EQ(root->transform(), GFAffineTransformMakeScale(0.5, 0.5)) << "the root view carries the content's turn";
    EXPECT_EQ(a->superview(), root);
    EXPECT_EQ(a->layer()->zPosition(), 5);
    expectRect(onScreen(a.get()), aBefore);
    expectRect(onScreen(b.get()), bBefore);

    // The raised window serves both views, so the first return must leave its level alone; level
    // and background come back with the last one.
    moveViewBackBelowStatusBar_preserveCurrentFrame(window.get(), a.get(), false);
    EXPECT_TRUE(hx_hasRaisedViews(window.get())) << "b is still up";
    EXPECT_EQ(window->windowLevel(), UXWindowLevelStatusBar + 1);
    moveViewBackBelowStatusBar_preserveCurrentFrame(window.get(), b.get(), false);
    EXPECT_EQ(window->windowLevel(), UXWindowLevelNormal);
    EXPECT_TRUE(window->backgroundColor()->isEqual(UXColor::whiteColor().get()));
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews()[0].get(), content.get());
    EXPECT_EQ(content->transform(), GFAffineTransformMakeScale(0.5, 0.5));
    for (UXView* v : {a.get(), b.get()}) {
        EXPECT_EQ(v->superview(), content.get());
        EXPECT_EQ(v->layer()->zPosition(), 0);
        EXPECT_FALSE(isViewAboveStatusBar(v));
    }
    expectRect(onScreen(a.get()), aBefore);
    // The raised window has a restore step of its own, beside those of the views, and it must be
    // gone once the last view is home.
    EXPECT_FALSE(hx_hasStateRestoreBlock(window.get()));
}

TEST_F(UXWindowHXAdditions, MovingBackCanKeepWhereTheViewWasMovedTo) {
    content->setTransform(GFAffineTransformIdentity);  // the effects window takes a centre, not a turn
    struct Case {
        bool effects, preserve;
    } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    // The four cases share one view and window, so each must leave them as it found them. That is
    // why the frame is set again at the end: a preserving return leaves it shifted.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effects " << c.effects << " preserve " << c.preserve);
        const GFRect before = onScreen(a.get());
        if (c.effects) moveViewToEffectsWindowAboveStatusBar_zPosition_hostView(a.get(), 5, nullptr);
        else moveViewAboveStatusBar_zPosition_hostView(window.get(), a.get(), 5, nullptr);
        // Checks both directions at once: in the effects window when that route was taken, and not
        // in it otherwise.
        EXPECT_EQ(a->window() == RVWPEffectsWindow::sharedEffectsWindowAboveStatusBar(), c.effects);
        expectRect(onScreen(a.get()), before);
        // With the content's transform at identity, the shift keeps its size on the way back. The
        // frame goes from (40, 80) to (70, 90), which a preserving return must keep and the other
        // must undo.
        a->setCenter({a->center().x + 30, a->center().y + 10});  // the gesture moves it
        const GFRect moved = onScreen(a.get());
        moveViewBackBelowStatusBar_preserveCurrentFrame(window.get(), a.get(), c.preserve);
        EXPECT_EQ(a->superview(), content.get());
        expectRect(onScreen(a.get()), c.preserve ? moved : before);
        a->setFrame({{40, 80}, {100, 50}});
        EXPECT_EQ(window->windowLevel(), UXWindowLevelNormal);
    }
}

TEST_F(UXWindowHXAdditions, AViewWithoutASuperviewLeavesTheEffectsWindowWithNone) {
    Ref<UXView> loose = UXView::make({{0, 0}, {10, 10}});
    // The fractions tell rounding from truncation: 25.4 becomes 25 either way, but 30.6 must
    // become 31, not 30.
    loose->setCenter({25.4, 30.6});
    moveViewToEffectsWindowAboveStatusBar_zPosition_hostView(loose.get(), 3, nullptr);
    UXWindow* effects = RVWPEffectsWindow::sharedEffectsWindowAboveStatusBar();
    EXPECT_EQ(loose->superview(), effects);
    EXPECT_EQ(loose->center().x, 25) << "whole points";
    EXPECT_EQ(loose->center().y, 31);
    // Preserving is asked for, yet a view that had no superview is expected to get its exact
    // centre back, fraction included, and to end with no superview again.
    moveViewBackBelowStatusBar_preserveCurrentFrame(window.get(), loose.get(), true);
    EXPECT_FALSE(loose->superview());
    EXPECT_EQ(loose->center().x, 25.4);
    EXPECT_EQ(loose->layer()->zPosition(), 0);
    EXPECT_EQ(window->windowLevel(), UXWindowLevelNormal) << "an effects move leaves the window alone";
}

TEST_F(UXWindowHXAdditions, MisuseIsReportedAndASecondMoveStillFindsItsWayHome) {
    OBAssertionCapture capture;
    // The last two rows both use b, which was never raised and so has no restore step. Moving it
    // back and running the step directly are reported in different words.
    struct Case {
        std::function<void()> act;
        const char* report;
    } cases[] = {
        {[&] { moveViewAboveStatusBar_zPosition_hostView(window.get(), nullptr, 1, nullptr); }, "invalid nil value"},
        {[&] { moveViewToEffectsWindowAboveStatusBar_zPosition_hostView(nullptr, 1, nullptr); }, "invalid nil value"},
        {[&] { moveViewBackBelowStatusBar_preserveCurrentFrame(window.get(), nullptr, false); }, "invalid nil value"},
        {[&] { moveViewBackBelowStatusBar_preserveCurrentFrame(window.get(), b.get(), false); }, "view is not above status bar"},
        {[&] { hx_restoreState(b.get()); }, "invalid nil value"},
    };
    for (const Case& c : cases) {
        // Four of the five rows expect the same text, so a report left over from one row would
        // satisfy a later one.
        capture.clear();
        c.act();
        EXPECT_TRUE(capture.contains(c.report)) << c.report;
    }
    EXPECT_EQ(b->superview(), content.get()) << "nothing moved";

    capture.clear();
    moveViewAboveStatusBar_zPosition_hostView(window.get(), a.get(), 5, nullptr);
    // The repeated move is reported but still sets the new z position, 7 in place of 5. It must
    // not record a new restore step: by now the superview is the root view, and the way back to
    // the content view would be lost.
    moveViewAboveStatusBar_zPosition_hostView(window.get(), a.get(), 7, nullptr);
    EXPECT_TRUE(capture.contains("view has already been moved above status bar"));
    EXPECT_EQ(a->layer()->zPosition(), 7);
    moveViewBackBelowStatusBar_preserveCurrentFrame(window.get(), a.get(), false);
    EXPECT_EQ(a->superview(), content.get()) << "the first restore step is kept";
    EXPECT_EQ(window->windowLevel(), UXWindowLevelNormal);

    capture.clear();
    // A second subview beside the content leaves no single candidate for the root. The report
    // doesn't end the call, which still answers the last subview.
    window->addSubview(UXView::make(GFRectZero).get());
    UXView* root = hx_rootView(window.get());
    EXPECT_TRUE(capture.contains("can't pick a root view if there's more than one subview"));
    EXPECT_EQ(root, window->subviews().back().get());
}
