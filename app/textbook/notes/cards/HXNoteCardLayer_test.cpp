#include "HXNoteCardLayer.h"

#include "HXNoteCardLayoutContext.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXTesting.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The deck as a card sees it.
class TDeck : public OBObject, public HXNoteCardLayerDelegate {
public:
    // With the default of four cards, index 3 is the top card and index 0 the bottom one.
    uint64_t count = 4;
    bool dragging = false;
    bool topFlipped = false;
    GFPoint drag{0, 0};
    // Plain pointers that own nothing, so an entry may outlive its card; the tests ask only
    // whether the list is empty.
    std::vector<HXNoteCardLayer*> settled;
    int unsettled = 0;
    GFPoint shuffleOffset(bool odd) override { return odd ? GFPoint{-300, 0} : GFPoint{300, 0}; }
    double offscreenNoteDistance() override { return 2000; }
    void noteCardWillUnsettle(HXNoteCardLayer*) override { ++unsettled; }
    void noteCardDidSettle(HXNoteCardLayer* card) override { settled.push_back(card); }
    uint64_t noteCardLayerCount() override { return count; }
    bool topNoteCardIsFlipped() override { return topFlipped; }
    bool isDraggingTopCard() override { return dragging; }
    GFPoint dragOffset() override { return drag; }
};

// Rejects infinities as well as NaN, since isfinite is false for both.
bool finite(const UXTransform3D& t) {
    for (GFFloat v : {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24, t.m31, t.m32, t.m33, t.m34, t.m41, t.m42,
                      t.m43, t.m44})
        if (!std::isfinite(v)) return false;
    return true;
}

// Walks the sixteen elements from the address of m11, so it relies on the struct holding m11 to
// m44 in a row as GFFloat. A failure names the element by its place in that row: element 12 is
// m41.
void expectNear(const UXTransform3D& a, const UXTransform3D& b, const std::string& what) {
    const GFFloat* x = &a.m11;
    const GFFloat* y = &b.m11;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(x[i], y[i], 1e-4) << what << " element " << i;
}

class HXNoteCardLayerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test, but a function's static is initialised once per process, so
        // the deck class is registered a single time, before the first card is made.
        static bool once = [] {
            OBRegistry::shared().def<TDeck, OBObject>("TNoteCardDeck").adopts("HXNoteCardLayerDelegate");
            return true;
        }();
        (void)once;
        deckLayer = UXLayer::make();
        deckLayer->setBounds({{0, 0}, {1200, 900}});
    }
    // Makes a card in the fixture's order: into the deck layer, then its layout context, then its
    // index. The index comes last, so the card already has a superlayer and a size when it takes
    // its place. With sized false it gets no layout context, which is how a test obtains a card
    // with no size.
    Ref<HXNoteCardLayer> card(int64_t index, bool sized = true) {
        Ref<HXNoteCardLayer> c = HXNoteCardLayer::makeWithDelegate(deck.get());
        deckLayer->addSublayer(c.get());
        if (sized) c->setLayoutContext(HXNoteCardLayoutContext::make().get());
        c->setCardIndex(index);
        return c;
    }
    // The middle of the 1200 × 900 deck layer, where an undisturbed card is expected.
    GFPoint centre() const { return {600, 450}; }

    // Cards get the deck as a bare pointer. Members are destroyed in reverse order, so the deck
    // outlives the deck layer declared after it.
    Ref<TDeck> deck = adopt(new TDeck());
    Ref<UXLayer> deckLayer;
};

// At rest each card sits 5 points below the one above it; only the bottom card of a deck of two or more turns
// and shifts, and a deck of one is its own top card.
TEST_F(HXNoteCardLayerTest, RestingPlacementFollowsDepth) {
    Ref<HXNoteCardLayoutContext> ctx = HXNoteCardLayoutContext::make();
    // Angle and offset come from the context rather than from constants, so the expectation holds
    // for whichever size class is in force. The angle is in degrees and the rotation wants
    // radians: 1.5 becomes about 0.026.
    const UXTransform3D bottomTurn = UXTransform3DConcat(
        UXTransform3DMakeRotation(GFFloat(ctx->bottomCardAngle() * kPi / 180), 0, 0, 1),
        UXTransform3DMakeTranslation(ctx->bottomCardOffset().x, ctx->bottomCardOffset().y, 0));
    struct Case { uint64_t count; int64_t index; double z; bool turned; };
    // The depth is -5 × (count - 1 - index): index 0 of 4 gives -15, index 0 of 2 gives -5. Index
    // 0 of 1 is top and bottom at once, and the top card's rule wins: depth 0 and no turn.
    for (Case c : {Case{4, 3, 0, false}, Case{4, 2, -5, false}, Case{4, 1, -10, false}, Case{4, 0, -15, true},
                   Case{2, 0, -5, true}, Case{1, 0, 0, false}}) {
        // Set before the card is made, so each placement during its set-up already sees this
        // count.
        deck->count = c.count;
        Ref<HXNoteCardLayer> k = card(c.index);
        const std::string what = std::to_string(c.index) + " of " + std::to_string(c.count);
        EXPECT_DOUBLE_EQ(k->zPosition(), c.z) << what;
        expectNear(k->transform(), c.turned ? bottomTurn : UXTransform3DIdentity, what);
        EXPECT_EQ(k->position(), centre()) << what;
        EXPECT_EQ(k->isTopCard(), c.index + 1 == int64_t(c.count)) << what;
        k->removeCardFromSuperlayer();
    }
}

// A dragged top card follows the finger at 70 %, turns against the drag and rises by what its lowest corner
// would sink; the cards below rise as it leaves.
TEST_F(HXNoteCardLayerTest, DraggedTopCardTiltsTurnsAndLiftsTheDeck) {
    Ref<HXNoteCardLayer> below = card(2);
    Ref<HXNoteCardLayer> top = card(3);
    deck->dragging = true;
    // The drag is given twice: the deck's copy is what the other cards can ask for, the card's own
    // offset is what moves the top card.
    deck->drag = {150, 0};
    top->setDragOffset({150, 0});
    EXPECT_NEAR(top->position().x, 600 + 150 * 0.7, 1e-3);
    EXPECT_GT(top->zPosition(), 0) << "the tilted card rises";
    // In degrees: atan(0.5) is about 0.464, so a drag to the right turns the card by about -3.5.
    // The half degree of tolerance below leaves room for reading the angle back out of a transform
    // that is also tilted.
    const double zRot = -7.5 * std::atan(150.0 / 300.0);
    const UXTransform3DDecomposition d = UXTransform3DDecompose(top->transform());
    EXPECT_NEAR(d.rotationZ * 180 / kPi, zRot, 0.5);
    // Its own offset stays zero; the call makes the card place itself again, now that the deck
    // reports a drag. It goes from -5 to about 37.4.
    below->setDragOffset({0, 0});
    EXPECT_NEAR(below->zPosition(), -5 + 54 * std::atan(1.0), 1e-3) << "the card below rises with the drag";
}

// A flipped card dragged straight up or down, with and without the flattening key frame, turns about a zero
// axis: no rotation and never a NaN. A card with no size or a zero scale places itself without NaN either.
TEST_F(HXNoteCardLayerTest, DegenerateDragsNeverGiveNaN) {
    Ref<HXNoteCardLayer> top = card(3);
    top->setFlipped(true);
    // A copy, so the cases below change the parameters without moving the card itself.
    HXNoteTransformParameters p = top->transformParams();
    for (bool flatten : {false, true})
        for (double dy : {200.0, -0.001}) {
            // The drag has no sideways part. The tiny upward drag covers a length close to zero,
            // the other an ordinary one.
            p.dragOffset = {0, dy};
            p.flattenFlipped = flatten;
            const HXNoteTransform t = top->noteTransformForParameters(p);
            EXPECT_TRUE(finite(t.xform)) << dy << " " << flatten;
            EXPECT_TRUE(std::isfinite(t.zPosition));
            expectNear(t.xform, UXTransform3DIdentity, "flattened " + std::to_string(flatten));
        }
    // Without a layout context there is no card size to measure a drag against, so the drag must
    // not count as a throw, and the throw target must still be finite.
    Ref<HXNoteCardLayer> unsized = card(3, false);
    unsized->setDragOffset({40, 30});
    EXPECT_TRUE(finite(unsized->transform()));
    EXPECT_FALSE(unsized->draggedPastThreshold());
    const GFPoint e = unsized->extendedDragOffsetInDirection({1, 0});
    EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y));
    p = top->transformParams();
    p.scaleFactor = 0;
    p.dragOffset = {100, 50};
    EXPECT_TRUE(finite(top->noteTransformForParameters(p).xform));
}

TEST_F(HXNoteCardLayerTest, DisplayRuleByPlaceInDeck) {
    struct Case { uint64_t count; int64_t index; HXNoteCardDisplayAttributes expected; };
    // Top, bottom and middle of three, then a deck of one. The lone card gets the top card's
    // attributes, without the fourth one that the bottom card has.
    for (Case c : {Case{3, 2, {true, true, false, false, false}}, Case{3, 0, {true, true, false, true, false}},
                   Case{3, 1, {false, false, false, false, false}}, Case{1, 0, {true, true, false, false, false}}}) {
        deck->count = c.count;
        Ref<HXNoteCardLayer> k = card(c.index);
        EXPECT_EQ(k->frontLayer()->displayAttributes(), c.expected) << c.index << " of " << c.count;
        k->removeCardFromSuperlayer();
    }
}

// Measured in card sizes: the bottom card counts a short drag, any other a long one. A zero direction throws
// to the right; a flipped top card is thrown to the edge of a card twice its height.
TEST_F(HXNoteCardLayerTest, ThrowThresholdAndTarget) {
    Ref<HXNoteCardLayer> bottom = card(0);
    Ref<HXNoteCardLayer> top = card(3);
    struct Case { HXNoteCardLayer* k; GFPoint drag; bool past; };
    // Against the 895-point width, 50 is about 5.6 % and 40 about 4.5 % for the bottom card; for
    // the top card 224 is just over a quarter and 200 about 22 %.
    for (Case c : {Case{bottom.get(), {50, 0}, true}, Case{bottom.get(), {40, 0}, false}, Case{top.get(), {224, 0}, true},
                   Case{top.get(), {200, 0}, false}}) {
        c.k->setDragOffset(c.drag);
        EXPECT_EQ(c.k->draggedPastThreshold(), c.past) << c.drag.x;
    }
    // The target is a finger offset, and the card follows at 70 %, hence the division. An offset
    // of about 1023 moves the card 716 points, which is 1.6 half-widths.
    EXPECT_NEAR(top->extendedDragOffsetInDirection({0, 0}).x, 447.5 / 0.7 * 1.6, 0.01);
    EXPECT_NEAR(top->extendedDragOffsetInDirection({0, 0}).y, 0, 1e-9);
    top->setFlipped(true);
    // The direction {0, -5} is not of unit length, yet the target is one card height of travel:
    // only where it points matters.
    EXPECT_NEAR(top->extendedDragOffsetInDirection({0, -5}).y, -614 / 0.7, 0.01);
    EXPECT_NEAR(bottom->extendedDragOffsetInDirection({-1, 0}).x, -447.5 / 0.7 * 2.2, 0.01);
}

TEST_F(HXNoteCardLayerTest, SettersRebuildAndResetDirections) {
    Ref<HXNoteCardLayer> top = card(3);
    // A direction straight down carries the card the deck's full 2000 points in y.
    top->setFlownOut_direction(true, {0, 1});
    EXPECT_NEAR(top->position().y, 450 + 2000, 1e-6);
    // The setter without a direction goes back to {1, 0} rather than keeping the last one. To the
    // right the card travels 200 points beyond the deck's distance.
    top->setFlownOut(true);
    EXPECT_EQ(top->transformParams().flownOutDirection, (GFPoint{1, 0}));
    EXPECT_NEAR(top->position().x, 600 + 2000 + 200, 1e-6);
    // The card is still flown out to the right here, so the expected x of -1400 shows that being
    // filtered out takes precedence.
    top->setFilteredOut_direction(true, {-1, 0});
    EXPECT_NEAR(top->position().x, 600 - 2000, 1e-6) << "a filtered card leaves by its own direction";
    top->setFilteredOut(false);
    EXPECT_EQ(top->transformParams().filteredOutDirection, (GFPoint{1, 0}));
}

// Popping rises 90 points and rests popped; dropping back rests at 0; a second pop adds nothing.
TEST_F(HXNoteCardLayerTest, PopAndUnpopStates) {
    Ref<HXNoteCardLayer> top = card(3);
    commit();
    top->popAnimated_duration(true, 0.2);
    EXPECT_EQ(top->poppedState(), HXNoteCardLayer::kPopping);
    // The card is still popping, so this call must leave the single running animation alone.
    top->popAnimated_duration(true, 0.2);
    EXPECT_EQ(top->animationKeys().size(), 1u);
    OBTestPump::runFor(0.3);
    EXPECT_EQ(top->poppedState(), HXNoteCardLayer::kPopped);
    EXPECT_NEAR(top->zPosition(), 90, 1e-9);
    top->unpopAnimated_duration(true, 0.2);
    EXPECT_EQ(top->poppedState(), HXNoteCardLayer::kDropping);
    OBTestPump::runFor(0.3);
    EXPECT_EQ(top->poppedState(), HXNoteCardLayer::kResting);
    EXPECT_FALSE(top->hasAnimations());
    EXPECT_FALSE(deck->settled.empty()) << "the top card settles when its last animation stops";
}

// A throw lands the card face up at its new index, runs its completion once and ends resting.
TEST_F(HXNoteCardLayerTest, ThrowsLandAtTheirNewIndex) {
    for (bool flipped : {false, true}) {
        // Each pass throws a new card, once face up and once flipped, because the two cases use
        // different animation keys.
        Ref<HXNoteCardLayer> top = card(3);
        commit();
        top->setFlipped(flipped);
        // The pop is still running when the throw starts, so the throw also has to bring the
        // popped state back to resting.
        top->popAnimated_duration(true, 0.1);
        top->setDragOffset({300, 10});
        int completions = 0;
        top->completeDragInDirection_newCardIndex_animated_duration_completion({1, 0}, 0, true, 0.4, [&] { ++completions; });
        // Checked before the clock moves: the card takes its new index, face and zero drag as soon
        // as the call returns, and the animation only shows the way there.
        EXPECT_EQ(top->cardIndex(), 0);
        EXPECT_FALSE(top->isFlipped());
        EXPECT_EQ(top->dragOffset(), (GFPoint{0, 0}));
        OBTestPump::runFor(0.5);
        EXPECT_EQ(completions, 1) << flipped;
        EXPECT_EQ(top->poppedState(), HXNoteCardLayer::kResting);
        EXPECT_TRUE(top->animationForKey("completeDragAnimation") == nullptr);
        EXPECT_TRUE(top->animationForKey("completeFlippedDragAnimation") == nullptr);
        EXPECT_DOUBLE_EQ(top->zPosition(), -15);
        top->removeCardFromSuperlayer();
    }
}

// A flipped card already dragged past its throw target starts the flight at once: its first segment takes no time.
TEST_F(HXNoteCardLayerTest, AFlippedThrowFromPastItsTargetSkipsTheFirstSegment) {
    Ref<HXNoteCardLayer> top = card(3);
    commit();
    top->setFlipped(true);
    for (double drag : {100.0, 3000.0}) {
        top->setDragOffset({drag, 0});
        top->completeDragInDirection_newCardIndex_animated_duration_completion({1, 0}, 0, true, 0.4, {});
        // The group's first animation holds the depth key frames. Four key times bound three
        // segments, and the second key time is where the first segment ends.
        auto group = obCast<UXAnimationGroup>(top->animationForKey("completeFlippedDragAnimation"));
        ASSERT_TRUE(group);
        auto z = obCast<UXKeyframeAnimation>(group->animations().front());
        ASSERT_TRUE(z);
        ASSERT_EQ(z->keyTimes().size(), 4u);
        if (drag > 1000) {
            EXPECT_EQ(z->keyTimes()[1].doubleValue(), 0) << "already out: no first segment";
        } else {
            EXPECT_GT(z->keyTimes()[1].doubleValue(), 0);
        }
        OBTestPump::runFor(0.5);
        // The throw left the card at index 0 and face up, so both are restored before the next
        // drag.
        top->setCardIndex(3);
        top->setFlipped(true);
    }
}

TEST_F(HXNoteCardLayerTest, FlipShuffleAndFlyKeepTheModelAtTheEnd) {
    Ref<HXNoteCardLayer> top = card(3);
    commit();
    top->flipAnimated_duration(false, 0.3);
    EXPECT_TRUE(top->isFlipped());
    EXPECT_FALSE(top->hasAnimations()) << "a flip not animated only turns the card";
    top->flipAnimated_duration(true, 0.3);
    EXPECT_FALSE(top->isFlipped());
    OBTestPump::runFor(0.4);

    bool shuffled = false;
    // Delay and duration add up to 0.4 seconds, so the pump of 0.5 below reaches the completion.
    // Index 1 of 4 then rests at -10.
    top->shuffleToIndex_animated_delay_duration_completion(1, true, 0.1, 0.3, [&] { shuffled = true; });
    EXPECT_EQ(top->cardIndex(), 1);
    OBTestPump::runFor(0.5);
    EXPECT_TRUE(shuffled);
    EXPECT_DOUBLE_EQ(top->zPosition(), -10);

    top->setCardIndex(3);
    top->setFlownOut_direction_animated_duration(true, {0, -1}, true, 0.2);
    OBTestPump::runFor(0.3);
    EXPECT_TRUE(top->flownOut());
    // The card stays flown out; only the stored direction returns to its default.
    EXPECT_EQ(top->transformParams().flownOutDirection, (GFPoint{1, 0})) << "the fly's end resets the direction";
    top->setFlownOut_animated_duration(false, true, 0.2);
    OBTestPump::runFor(0.3);
    EXPECT_EQ(top->position(), centre());
}

}  // namespace
