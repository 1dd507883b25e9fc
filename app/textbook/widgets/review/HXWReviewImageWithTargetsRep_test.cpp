/*
 * Drives a drag-and-drop picture question with a simulated finger and checks what ends up stored,
 * laid out and drawn. A test builds questions with picture(), shows them, then lifts, moves and
 * releases placards, and compares the stored target with the choice's placement and the states of
 * the target and placard reps. Points are worked out in the question's natural coordinates and
 * turned into window points just before a touch. Time runs on a manual clock, so the helpers
 * advance it before a result is read. Placard i belongs on target i, and OBNotFound as a stored
 * target means the placard is in the drawer.
 */
#include "app/textbook/widgets/review/HXWReviewImageWithTargetsRep.h"

#include "app/textbook/widgets/HXWLayerDraggingController.h"
#include "app/textbook/widgets/review/HXWReviewDragTargetLayout.h"
#include "app/textbook/widgets/review/HXWReviewDragTargetRep.h"
#include "app/textbook/widgets/review/HXWReviewDraggablePlacardLayout.h"
#include "app/textbook/widgets/review/HXWReviewDraggablePlacardRep.h"
#include "app/textbook/widgets/review/HXWReviewImageWithTargetsLayout.h"
#include "app/textbook/widgets/review/HXWReviewRepTesting.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/testing/OBTestPNG.h"

#include <gtest/gtest.h>

namespace {

// The helpers look up the rep and its layout again on each call, so they keep working after a test
// has shown the questions a second time.
class HXWReviewImageWithTargetsRepTest : public HXWReviewCanvasTest {
protected:
    // A drag-and-drop question on a 300 × 100 picture with targets at the given points of it.
    Ref<HXWReviewQuestion> picture(const std::vector<GFPoint>& points, std::vector<double> fractions = {}) {
        // Without fractions there is one choice of 1.0 per point; with no points the list stays
        // empty and the question has no choices.
        if (fractions.empty()) fractions.assign(points.size(), 1.0);
        Ref<HXWReviewQuestion> q = hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeImageWithTargets, fractions, false);
        q->setReferenceContentType("RVPData");
        q->setReferenceContentSize({300, 100});
        q->setReferenceContent(RVPData::makeWithData_filename_context(OBTestPNG::twoHalves(30, 10, 0xFFFFFF, 0xCCCCCC), "p.png", context.get()));
        // Each region is a 10-point oval centred on its point: (20, 50) gives the rectangle from
        // (15, 45) to (25, 55).
        for (size_t i = 0; i < points.size(); ++i)
            q->choiceAtIndex(i)->setTargetRegion(RVDBezierPath::bezierPathWithOvalInRect({{points[i].x - 5, points[i].y - 5}, {10, 10}}));
        return q;
    }
    // Null when the page shows another kind of rep or none, so a test that depends on the kind
    // asserts it first.
    HXWReviewImageWithTargetsRep* dnd(uint64_t page = 0) { return dynamic_cast<HXWReviewImageWithTargetsRep*>(anyQuestionRep(page)); }
    HXWReviewImageWithTargetsLayout* layoutOf() { return dnd()->questionLayout(); }
    GFPoint centreOfPlacard(uint64_t i) {
        const GFRect f = layoutOf()->layoutForChoiceIndex(i)->geometry()->frame();
        return {GFRectGetMidX(f), GFRectGetMidY(f)};
    }
    // The origin of the target layout's frame serves as the target's point. Placed placards are
    // measured from it too: they are centred on its x and sit above its y.
    GFPoint target(uint64_t i) { return layoutOf()->layoutForTargetIndex(i)->geometry()->frame().origin; }
    GFPoint plus(GFPoint p, double dx, double dy) { return {p.x + dx, p.y + dy}; }
    RVDInteractiveCanvasController* pageICC() { return dynamic_cast<RVDInteractiveCanvasController*>(dnd()->canvas()->canvasController()); }

    // A point of the question (its natural coordinates) in the window, where the finger goes.
    GFPoint inWindow(GFPoint natural) {
        // The point passes through three spaces: natural to unscaled canvas, then to the canvas
        // view's bounds, where zoom and scrolling count, then to the window.
        return pageICC()->canvasView()->convertPoint_toView(
            pageICC()->convertUnscaledToBoundsPoint(dnd()->convertNaturalPointToUnscaledCanvas(natural)), nullptr);
    }
    // A finger down on the placard's centre, then in steps of a frame to the point.
    size_t lift(uint64_t placard, GFPoint to) {
        // The centre is read before the finger goes down, because the drag may move the placard's
        // layout and the steps must start from a fixed point.
        const GFPoint from = centreOfPlacard(placard);
        const size_t finger = touch->touchDown(inWindow(from));
        touch->wait(0.05);
        // Four equal steps: a lift from y 200 to y 100 passes 175, 150 and 125 on the way. The
        // drag thus sees movement and not one jump, and the finger is still down on return, so the
        // caller must release it.
        for (int s = 1; s <= 4; ++s) moveTo(finger, {from.x + (to.x - from.x) * s / 4, from.y + (to.y - from.y) * s / 4});
        return finger;
    }
    void moveTo(size_t finger, GFPoint natural) {
        // The clock moves on by a sixtieth of a second after the move, so the drag handles this
        // point before the next one comes.
        touch->touchMove(finger, inWindow(natural));
        touch->wait(1.0 / 60);
    }
    // The finger lifts (or the touch is cancelled); the fly home and the drop run out on the manual clock.
    void release(size_t finger, bool cancel = false) {
        if (cancel) touch->touchCancel(finger);
        else touch->touchUp(finger);
        // One second of manual time lets the animations end; settle() then brings the layout and
        // reps up to date before the test reads them.
        OBTestPump::runFor(1);
        settle();
    }
    void drop(uint64_t placard, GFPoint to) { release(lift(placard, to)); }
    // Reads the answer as it is stored, not the drag's own state, so a test can tell a drop that
    // only looks right from one that was kept.
    uint64_t stored(uint64_t placard) { return rep()->reviewQuestion_targetForPlacard(dnd(), placard); }
};

constexpr uint64_t NF = OBNotFound;

// The reach is tested as a squared distance: 120 × 120 = 14,400 is the largest that still lands.
// Both sides of that edge are tried above the target, and a nearer point below it shows that the
// drawer wins over the distance.
TEST_F(HXWReviewImageWithTargetsRepTest, DropsLandWithin120PointsAndGoHomeFartherOrOverTheDrawer) {
    show({picture({{20, 50}, {280, 50}})});
    ASSERT_NE(dnd(), nullptr);
    struct Case {
        // Offsets from target 0 in natural points; a negative dy is above it.
        double dx, dy;
        uint64_t lands;
    } cases[] = {
        {0, -100, 0},   // 10,000 within 14,400
        {0, -120, 0},   // on the edge
        {0, -130, NF},  // 16,900: home to the drawer
        {0, 100, NF},   // 100 below the target is over the drawer, which never selects one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        drop(0, plus(target(0), c.dx, c.dy));
        EXPECT_EQ(stored(0), c.lands);
        // Three records must agree: the stored target, the choice's placement (0 in the drawer, 1
        // on a target) and the target's radio state (0 empty, 2 holding a placard).
        EXPECT_EQ(layoutOf()->layoutForChoiceIndex(0)->placement(), c.lands == NF ? 0 : 1);
        EXPECT_EQ(dnd()->targetRepAtIndex(0)->radioState(), c.lands == NF ? 0 : 2);
        EXPECT_EQ(dnd()->layerDraggingController(), nullptr) << "the drag is over";
        if (c.lands != NF) {
            // Placed above its target (the choice's placement 1), 33 points off, its wedge at the bottom.
            const GFRect f = layoutOf()->layoutForChoiceIndex(0)->geometry()->frame();
            // The placard is centred on the target however far from it the finger let go, so a
            // drop 100 points above ends in the same place as one 120 above.
            EXPECT_NEAR(GFRectGetMidX(f), target(0).x, 0.5);
            EXPECT_NEAR(f.origin.y + f.size.height, target(0).y - 33, 0.5);
            EXPECT_EQ(dnd()->placardRepAtIndex(0)->arrowDirection(), 3);
        }
        drop(0, layoutOf()->drawerFrame().origin);  // back to the drawer for the next case
        ASSERT_EQ(stored(0), NF);
    }
}

// Targets 0 and 1 share one point, so a drop 60 above is 3,600 in squared distance from both, and
// the lower index has to win the tie.
TEST_F(HXWReviewImageWithTargetsRepTest, TwoTargetsAsNearPickTheEarlierChoice) {
    show({picture({{150, 50}, {150, 50}, {250, 50}})});
    drop(2, plus(target(0), 0, -60));
    EXPECT_EQ(stored(2), 0u);
    // Asked from target 1's point the answer is still 0. Above target 2 the answer is 2, since the
    // other two are also off to the side and so farther away.
    EXPECT_EQ(dnd()->targetNearPoint(plus(target(1), 0, -60)), 0u);
    EXPECT_EQ(dnd()->targetNearPoint(plus(target(2), 0, -60)), 2u);
}

// Follows the radio state through a drag: 1 while a placard hovers, then 0 or 2 when it leaves,
// depending on whether the target already holds a placard.
TEST_F(HXWReviewImageWithTargetsRepTest, HoverPulsesTheTargetAndTheDrawerDims) {
    show({picture({{20, 50}, {280, 50}})});
    // Placard 0 stays in the air from here to the release, so the checks in between see the drag
    // under way.
    const size_t finger = lift(0, plus(target(1), 0, -50));
    EXPECT_EQ(dnd()->pressedTargetIndex(), 1u);
    HXWReviewDragTargetRep* t1 = dnd()->targetRepAtIndex(1);
    EXPECT_EQ(t1->radioState(), 1);
    EXPECT_TRUE(t1->buttonLayer()->animationForKey(HXWReviewDragTargetRep::kPulseAnimationKey));
    // Placard 1 has not been moved, so its centre is a point inside the drawer.
    moveTo(finger, centreOfPlacard(1));  // back over the drawer
    EXPECT_EQ(t1->radioState(), 0);
    EXPECT_TRUE(dnd()->wasInDrawer());
    EXPECT_FLOAT_EQ(dnd()->placardRepAtIndex(1)->containerLayer()->opacity(), 0.5f) << "the drawer's placards dim";
    release(finger);
    EXPECT_FLOAT_EQ(dnd()->placardRepAtIndex(1)->containerLayer()->opacity(), 1.0f);
    EXPECT_EQ(stored(0), NF);

    // From one target straight onto another: the first shows the placard it still holds again.
    drop(1, plus(target(0), 0, -50));
    // Target 0 holds placard 1 by now. Hovering over it shows state 1, which must not lose the
    // fact that it is taken.
    const size_t again = lift(0, plus(target(0), 0, -50));
    EXPECT_EQ(dnd()->targetRepAtIndex(0)->radioState(), 1);
    moveTo(again, plus(target(1), 0, -50));
    EXPECT_EQ(dnd()->targetRepAtIndex(0)->radioState(), 2) << "still holds placard 1";
    EXPECT_EQ(dnd()->targetRepAtIndex(1)->radioState(), 1);
    release(again);
    // The drop on target 1 leaves placard 1 where it was: the two placards end up on each other's
    // targets.
    EXPECT_EQ(stored(0), 1u);
    EXPECT_EQ(stored(1), 0u);
}

// Placard 0 is put on its own target while 1 and 2 are swapped, so a single check gives one right
// mark and two wrong ones.
TEST_F(HXWReviewImageWithTargetsRepTest, ACheckedRightPlacardStaysAndAWrongOneClearsTheWrongMarks) {
    show({picture({{20, 50}, {150, 50}, {280, 50}})});
    drop(0, plus(target(0), 0, -50));
    drop(1, plus(target(2), 0, -50));
    drop(2, plus(target(1), 0, -50));
    EXPECT_TRUE(dnd()->reviewQuestionIsAnswerCheckable());
    bar()->press(HXWReviewRep::kCheckButton);
    settle();
    EXPECT_EQ(dnd()->targetRepAtIndex(0)->choiceState(), HXWReviewChoiceStateCorrect);
    EXPECT_EQ(dnd()->targetRepAtIndex(2)->choiceState(), HXWReviewChoiceStateIncorrect);
    EXPECT_EQ(dnd()->targetRepAtIndex(0)->shownImageName(), "QuizButton-ShadowCorrect_N");
    EXPECT_EQ(dnd()->targetRepAtIndex(1)->shownImageName(), "QuizButton-ShadowIncorrect_N");

    EXPECT_FALSE(dnd()->reviewDragAllowDraggingForRep(dnd()->placardRepAtIndex(0))) << "locked on its right target";
    // The lock has to hold at the gesture as well: the placard's rep refuses the press, so no drag
    // begins from it.
    Ref<RVDGesture> tryRight = RVDGesture::makeWithKind(std::string(RVWPImmediatePress));
    EXPECT_FALSE(dnd()->placardRepAtIndex(0)->canHandleGesture(tryRight.get()));

    // Picking up a wrong one clears every wrong mark and sends the other wrong placard home; a drop on the locked
    // target then stores nothing and the placard goes back where its answer has it.
    drop(1, plus(target(0), 0, -50));
    EXPECT_EQ(stored(0), 0u);
    // Placard 1 keeps its wrong target 2 in the store, since the drop on the locked target changed
    // nothing. Placard 2 lost target 1 at the pick-up, and that empty target is why the question
    // can't be checked again yet.
    EXPECT_EQ(stored(1), 2u);
    EXPECT_EQ(stored(2), NF);
    EXPECT_EQ(dnd()->targetRepAtIndex(2)->choiceState(), HXWReviewChoiceStateNeutral);
    EXPECT_EQ(dnd()->targetRepAtIndex(1)->choiceState(), HXWReviewChoiceStateNeutral);
    EXPECT_EQ(dnd()->targetRepAtIndex(0)->choiceState(), HXWReviewChoiceStateCorrect);
    EXPECT_FALSE(dnd()->reviewQuestionIsAnswerCheckable()) << "a target is empty";
}

// The same bar button does both jobs: the first press checks the answer and, once all is right,
// the second clears it.
TEST_F(HXWReviewImageWithTargetsRepTest, ClearingARightAnswerSendsEveryPlacardHome) {
    show({picture({{20, 50}, {280, 50}})});
    drop(0, plus(target(0), 0, -50));
    drop(1, plus(target(1), 0, -50));
    bar()->press(HXWReviewRep::kCheckButton);
    settle();
    EXPECT_EQ(dnd()->questionState(), HXWReviewQuestionStateAllRight);
    EXPECT_EQ(bar()->checkLabel(), "Clear Answer");
    bar()->press(HXWReviewRep::kCheckButton);
    settle();
    EXPECT_EQ(dnd()->questionState(), HXWReviewQuestionStateNotAnswered);
    for (uint64_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The clearing must reach the store, the layout, the target's mark and radio state, and
        // the placard's arrow, which goes back to 0 in the drawer.
        EXPECT_EQ(stored(i), NF);
        EXPECT_EQ(layoutOf()->layoutForChoiceIndex(i)->placement(), 0);
        EXPECT_EQ(dnd()->targetRepAtIndex(i)->choiceState(), HXWReviewChoiceStateNeutral);
        EXPECT_EQ(dnd()->targetRepAtIndex(i)->radioState(), 0);
        EXPECT_EQ(dnd()->placardRepAtIndex(i)->arrowDirection(), 0);
    }
}

// During a drag the placard's layer hangs in a wrapper view placed in the window itself, not in
// the canvas view.
TEST_F(HXWReviewImageWithTargetsRepTest, TheFloatingViewLivesInTheCanvasViewsWindowAndFollowsTheFinger) {
    show({picture({{20, 50}, {280, 50}})});
    const size_t finger = lift(0, plus(target(0), 0, -50));
    HXWLayerDraggingController* c = dnd()->layerDraggingController();
    ASSERT_NE(c, nullptr);
    // The reference keeps the view alive past the release, so that its missing superview can be
    // checked afterwards.
    Ref<UXView> view(c->wrapperView());
    EXPECT_EQ(view->superview(), pageICC()->canvasView()->window());
    // Wrapper frame and finger are compared in window coordinates, with a point of tolerance.
    const GFPoint at = inWindow(plus(target(0), 0, -50));
    EXPECT_NEAR(GFRectGetMidX(view->frame()), at.x, 1);
    EXPECT_NEAR(GFRectGetMidY(view->frame()), at.y, 1);
    EXPECT_EQ(c->layer(), dnd()->placardRepAtIndex(0)->containerLayer()) << "the placard with its text is what is lifted";
    EXPECT_EQ(c->layer()->superlayer(), c->wrapperLayer());
    release(finger);
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(dnd()->layerDraggingController(), nullptr);
}

// A lifted placard is always put back: a cancelled press, its page scrolled away, its rep taken off the canvas.
TEST_F(HXWReviewImageWithTargetsRepTest, AnUnfinishedDragPutsThePlacardBackAndTakesTheFloatingViewAway) {
    // New question objects are made on each call, so an answer found after showing them again must
    // come from the store. The second question gives goTo(1) a page to scroll to.
    auto questions = [&] { return std::vector<Ref<HXWReviewQuestion>>{picture({{20, 50}, {280, 50}}), picture({{20, 50}})}; };
    show(questions());
    // Placard 1 begins on target 1, so putting it back means target 1 and not the drawer.
    drop(1, plus(target(1), 0, -50));
    ASSERT_EQ(stored(1), 1u);

    enum How { kCancelled, kScrolledAway, kRemoved };
    for (How how : {kCancelled, kScrolledAway, kRemoved}) {
        SCOPED_TRACE(how);
        const size_t finger = lift(1, plus(target(0), 0, -50));
        // Strong references hold the controller, view and layers so they can be examined after the
        // drag has let go of them. The question rep is held weakly, because taking it off the
        // canvas may destroy it and the test must not keep it alive.
        Ref<HXWLayerDraggingController> c(dnd()->layerDraggingController());
        ASSERT_NE(c, nullptr);
        Ref<UXView> view(c->wrapperView());
        Ref<UXLayer> lifted(c->layer());
        Ref<UXLayer> wrapper(c->wrapperLayer());
        Weak<HXWReviewImageWithTargetsRep> question(dnd());
        switch (how) {
            case kCancelled: touch->touchCancel(finger); break;
            case kScrolledAway: goTo(1); break;
            case kRemoved:
                icc->setInfosToDisplay({});
                icc->layoutIfNeeded();
                break;
        }
        // A cancelled touch is already over. In the other two cases the finger is still down and
        // is lifted after the page or rep has gone, which must store nothing.
        if (how != kCancelled) touch->touchUp(finger);
        OBTestPump::runFor(1);
        EXPECT_EQ(view->superview(), nullptr) << "the floating view is gone";
        EXPECT_NE(lifted->superlayer(), wrapper.get()) << "the placard left the wrapper";
        EXPECT_EQ(c->delegate(), nullptr) << "the controller no longer names the rep";
        // These checks are skipped after a removal even if the rep still exists, as it is no
        // longer on the canvas then.
        if (Ref<HXWReviewImageWithTargetsRep> q = question.lock(); q && how != kRemoved) {
            EXPECT_EQ(q->layerDraggingController(), nullptr);
            EXPECT_EQ(q->draggingRep(), nullptr);
            EXPECT_EQ(q->questionLayout()->layoutForChoiceIndex(1)->placement(), 1) << "back on the target its answer names";
        }
        // Brings back the first page for the next round; after a removal the whole widget is shown
        // again, and its placement must come from the store.
        if (how == kScrolledAway) goTo(0);
        if (how == kRemoved) {
            widget = nullptr;
            show(questions());
        }
        EXPECT_EQ(stored(1), 1u) << "nothing stored";
    }
}

// Placards 0 and 2 are placed and 1 is left in the drawer, so both kinds of placement have to
// survive the reopening.
TEST_F(HXWReviewImageWithTargetsRepTest, ClosingAndOpeningTheBookRestoresEveryPlacement) {
    auto questions = [&] { return std::vector<Ref<HXWReviewQuestion>>{picture({{20, 50}, {150, 50}, {280, 50}})}; };
    show(questions());
    drop(0, plus(target(1), 0, -50));
    drop(2, plus(target(0), 0, -50));
    const GFRect before = layoutOf()->layoutForChoiceIndex(0)->geometry()->frame();
    // The widget is emptied before the book closes, then the new root is handed to the controller
    // before the questions are shown, because the stored answers are read through it.
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    HXWReviewTestBook::close(root.get());
    root = book.open();
    controller()->root = root;
    widget = nullptr;
    show(questions());
    EXPECT_EQ(stored(0), 1u);
    EXPECT_EQ(stored(2), 0u);
    EXPECT_EQ(stored(1), NF);
    EXPECT_EQ(layoutOf()->layoutForChoiceIndex(0)->placement(), 1);
    EXPECT_EQ(layoutOf()->layoutForChoiceIndex(1)->placement(), 0);
    // The frame must match exactly: the position is worked out again from the stored target, not
    // from where the finger let go.
    EXPECT_EQ(layoutOf()->layoutForChoiceIndex(0)->geometry()->frame(), before);
    EXPECT_EQ(dnd()->targetRepAtIndex(0)->radioState(), 2);
    EXPECT_EQ(dnd()->targetRepAtIndex(1)->radioState(), 2);
    EXPECT_EQ(dnd()->targetRepAtIndex(2)->radioState(), 0);
    EXPECT_EQ(dnd()->placardRepAtIndex(2)->arrowDirection(), 3);
    EXPECT_EQ(dnd()->questionState(), HXWReviewQuestionStateAnswered);
}

// Picture placards: one row of 58-point pictures in 68-point bubbles, each picture shown once.
TEST_F(HXWReviewImageWithTargetsRepTest, PicturePlacardsShowTheirPictures) {
    Ref<HXWReviewQuestion> q = picture({{20, 50}, {150, 50}, {280, 50}});
    for (uint64_t i = 0; i < 3; ++i) {
        q->choiceAtIndex(i)->setContent(RVPData::makeWithData_filename_context(OBTestPNG::twoHalves(40, 20, 0xFF0000, 0x00FF00), "c.png", context.get()));
        q->choiceAtIndex(i)->setContentType(HXWReviewContentTypeData);
    }
    show({q});
    ASSERT_NE(dnd(), nullptr);
    for (uint64_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const GFRect f = layoutOf()->layoutForChoiceIndex(i)->geometry()->frame();
        EXPECT_EQ(f.size, (GFSize{68, 68}));
        EXPECT_EQ(f.origin.y, layoutOf()->layoutForChoiceIndex(0)->geometry()->frame().origin.y) << "one row";
        HXWReviewDraggablePlacardRep* p = dnd()->placardRepAtIndex(i);
        ASSERT_NE(p->imageLayer(), nullptr);
        EXPECT_TRUE(p->imageLayer()->contents());
        EXPECT_EQ(p->imageLayer()->bounds().size, (GFSize{60, 60}));
    }
    // Compared by identity: an equal picture in a new object would also fail, since it would mean
    // the contents were set again.
    OBObject* shown = dnd()->placardRepAtIndex(0)->currentImageContents();
    settle();
    EXPECT_EQ(dnd()->placardRepAtIndex(0)->currentImageContents(), shown) << "the same picture is not put in again";
    drop(0, plus(target(1), 0, -60));
    EXPECT_EQ(stored(0), 1u);
}

// A question without choices shows its picture over an empty drawer and has nothing to check.
TEST_F(HXWReviewImageWithTargetsRepTest, AQuestionWithoutChoicesShowsItsPicture) {
    show({picture({})});
    ASSERT_NE(dnd(), nullptr);
    EXPECT_EQ(layoutOf()->drawerFrame().size.height, 0);
    EXPECT_GT(layoutOf()->imageFrame().size.height, 0);
    EXPECT_TRUE(layoutOf()->placardLayouts().empty());
    EXPECT_EQ(dnd()->questionState(), HXWReviewQuestionStateNotAnswered);
    EXPECT_TRUE(bar()->checkDisabled);
}

}  // namespace

