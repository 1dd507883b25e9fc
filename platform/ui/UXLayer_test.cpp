/*
 * Drives layers through their public calls and checks what they show: implicit and explicit
 * animations, transactions, layer time, geometry, hit-testing and drawing. The animation tests set
 * the model, move the test clock with OBTestPump and then read the presentation layer, which holds
 * the values shown at that moment. Expected times such as 1000.5 are absolute, on a clock that
 * reads 1000 when the test begins. The drawing tests render a small tree into a bitmap and compare
 * single pixels, chosen away from edges unless the edge is the point.
 */
#include "platform/ui/UXLayer.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXTesting.h"

#include <cmath>
#include <numbers>

namespace {

// Hears an animation's start and stop, in order.
class TAnimationListener : public OBObject {
public:
    // Each entry is the event, "@" and the media time as std::to_string writes it, with six
    // decimals, so expected strings must read like "1001.000000".
    std::vector<std::string> events;
    void animationDidStart(UXAnimation*) { events.push_back("start@" + std::to_string(UXCurrentMediaTime())); }
    void animationDidStop_finished(UXAnimation*, bool finished) {
        events.push_back(std::string(finished ? "stop YES" : "stop NO") + "@" + std::to_string(UXCurrentMediaTime()));
    }
};

// A layer class that wants no implicit animations.
class TStillLayer : public UXLayer {
public:
    // A null action for every key is what turns implicit animation off. It takes effect through
    // its registration as the class method "defaultActionForKey:".
    static Ref<OBObject> noAction(const std::string&) { return nullptr; }
};

void registerTestClasses() {
    // SetUp runs before each test, but the initialiser of a static runs once in the process, so
    // the classes are registered a single time.
    static bool once = [] {
        // The listener derives from OBObject alone and implements no C++ delegate interface, so
        // its methods have to be exposed under their selector names to be found.
        OBRegistry::shared()
            .def<TAnimationListener, OBObject>("TAnimationListener")
            .exposed("animationDidStart:", &TAnimationListener::animationDidStart)
            .exposed("animationDidStop:finished:", &TAnimationListener::animationDidStop_finished);
        OBRegistry::shared().def<TStillLayer, UXLayer>("TStillLayer").classMethod("defaultActionForKey:", &TStillLayer::noAction);
        return true;
    }();
    (void)once;
}

class UXLayerTest : public UXToolkitTest {
protected:
    void SetUp() override { registerTestClasses(); }
    // Asks for the presentation layer anew on each call, so the value belongs to the clock time of
    // that call.
    static double opacityShown(UXLayer* l) { return l->presentationLayer()->opacity(); }
};

}  // namespace

TEST_F(UXLayerTest, ImplicitAnimationOnlyAfterTheLayerWasCommittedAndNotWhenActionsAreOff) {
    Ref<UXLayer> layer = UXLayer::make();
    layer->setOpacity(0.5f);  // a new layer shows its first values at once
    EXPECT_FALSE(layer->hasAnimations());
    // This commit is the turning point: the same setter that changed the layer at once before it
    // starts an animation after it.
    commit();

    layer->setOpacity(1);
    ASSERT_TRUE(layer->animationForKey("opacity"));
    // No time has passed, so the old value is still shown although the model already holds 1.
    EXPECT_DOUBLE_EQ(opacityShown(layer.get()), 0.5);
    OBTestPump::runFor(UXAnimation::defaultDuration / 2);
    // Only the bounds are checked, because the test sets no timing function and so does not fix
    // the exact value half way.
    EXPECT_GT(opacityShown(layer.get()), 0.5);
    EXPECT_LT(opacityShown(layer.get()), 1);
    OBTestPump::runFor(UXAnimation::defaultDuration / 2);
    EXPECT_FALSE(layer->hasAnimations());

    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    layer->setOpacity(0.2f);
    UXTransaction::commit();
    EXPECT_FALSE(layer->hasAnimations());
    EXPECT_FLOAT_EQ(layer->presentationLayer()->opacity(), 0.2f);
}

TEST_F(UXLayerTest, ClassWithoutDefaultActionsChangesAtOnce) {
    Ref<TStillLayer> layer = adopt(new TStillLayer());
    // Committed first, so that the missing animation is due to the class and not to the layer
    // being new.
    commit();
    layer->setPosition({10, 10});
    EXPECT_FALSE(layer->hasAnimations());
}

TEST_F(UXLayerTest, BasicAnimationRunsOnTheClockAndTellsItsDelegate) {
    Ref<UXLayer> layer = UXLayer::make();
    Ref<TAnimationListener> listener = adopt(new TAnimationListener());
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("position.x");
    a->setFromValue(OBValue(0.0));
    a->setToValue(OBValue(100.0));
    a->setDuration(2);
    // Begin times are in the layer's own time, so one second of waiting is counted from localTime.
    a->setBeginTime(layer->localTime() + 1);
    a->setFillMode(std::string(UXFillModeBackwards));
    a->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionLinear));
    a->setDelegate(listener);
    // The model's x of 50 differs from the animated 0 and 25 checked below, so each check shows
    // whether the animation or the model was read.
    layer->setPosition({50, 7});
    layer->addAnimation_forKey(a.get(), "move");

    EXPECT_DOUBLE_EQ(layer->presentationLayer()->position().x, 0);  // filled backwards while it waits
    OBTestPump::runFor(1.5);
    // The first second was spent waiting, so 0.5 of the 2 seconds have run: 100 × 0.25 = 25.
    EXPECT_DOUBLE_EQ(layer->presentationLayer()->position().x, 25);
    // The key path names x alone, so y comes from the model throughout.
    EXPECT_DOUBLE_EQ(layer->presentationLayer()->position().y, 7);
    OBTestPump::runFor(1.5);
    EXPECT_DOUBLE_EQ(layer->presentationLayer()->position().x, 50);  // the model again
    // The start is told when the begin time comes, not when the animation is added: 1000 + 1, and
    // the stop 2 seconds later.
    EXPECT_EQ(listener->events, (std::vector<std::string>{"start@1001.000000", "stop YES@1003.000000"}));
}

TEST_F(UXLayerTest, ReplacedOrRemovedAnimationsStopUnfinished) {
    Ref<UXLayer> layer = UXLayer::make();
    Ref<TAnimationListener> first = adopt(new TAnimationListener()), second = adopt(new TAnimationListener());
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("opacity");
    a->setFromValue(OBValue(0.0));
    a->setDuration(1);
    a->setDelegate(first);
    layer->addAnimation_forKey(a.get(), "fade");
    OBTestPump::runFor(0.25);
    // The running animation still reports to the first listener after this, which shows that the
    // layer works from its own copy and that changes to the object do not reach it.
    a->setDelegate(second);
    layer->addAnimation_forKey(a.get(), "fade");
    // Draining delivers pending messages without moving the clock, so the stop carries the time of
    // the replacement, 1000.25.
    OBTestPump::drain();
    EXPECT_EQ(first->events.back(), "stop NO@1000.250000");
    layer->removeAllAnimations();
    OBTestPump::drain();
    EXPECT_EQ(second->events.back(), "stop NO@1000.250000");
    EXPECT_FALSE(layer->hasAnimations());
}

TEST_F(UXLayerTest, KeptAnimationFillsForwardsAndRepeatsAutoreverse) {
    Ref<UXLayer> layer = UXLayer::make();
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("transform.rotation.z");
    a->setFromValue(OBValue(0.0));
    a->setToValue(OBValue(std::numbers::pi / 2));
    a->setDuration(1);
    a->setAutoreverses(true);
    // A there-and-back cycle takes 2 seconds, so 1.5 of them run for 3 seconds and end at the to
    // value, not back at the from value.
    a->setRepeatCount(1.5f);
    a->setRemovedOnCompletion(false);
    a->setFillMode(std::string(UXFillModeForwards));
    layer->addAnimation_forKey(a.get(), "spin");
    // The first three times lie in the middle of a stroke, going out, coming back and going out
    // again, so each shows half the angle. The last is past the end at 3 and shows the value the
    // fill holds.
    struct Case {
        double at;
        double angle;
    } cases[] = {{0.5, std::numbers::pi / 4}, {1.5, std::numbers::pi / 4}, {2.5, std::numbers::pi / 4}, {4, std::numbers::pi / 2}};
    double now = 0;
    for (const Case& c : cases) {
        // The pump takes a step, not a point in time, so each row advances by its distance from
        // the row before.
        OBTestPump::runFor(c.at - now);
        now = c.at;
        UXAffineDecomposition d = UXAffineTransformDecompose(layer->presentationLayer()->affineTransform());
        EXPECT_NEAR(d.rotation, c.angle, 1e-9) << "at " << c.at;
    }
    // Still there one second after its end, because it is not removed on completion.
    EXPECT_TRUE(layer->animationForKey("spin"));
}

// An auto-reversing half run offset by its duration plays only the way back, from the to value to the from
// value, over its duration from its begin time; held at both ends by the fill mode.
TEST_F(UXLayerTest, TheBackwardHalfOfAReversingRun) {
    Ref<UXLayer> layer = UXLayer::make();
    OBTestPump::runFor(5);
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("opacity");
    a->setFromValue(OBValue(0.0));
    a->setToValue(OBValue(1.0));
    a->setDuration(2);
    a->setBeginTime(layer->localTime() + 1);
    a->setAutoreverses(true);
    a->setTimeOffset(2);
    a->setRepeatCount(0.5f);
    a->setRemovedOnCompletion(false);
    a->setFillMode(std::string(UXFillModeBoth));
    a->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionLinear));
    // The model's 0.5 is none of the values expected below, so falling back to the model at any
    // row would be noticed.
    layer->setOpacity(0.5f);
    layer->addAnimation_forKey(a.get(), "fade");
    // The offset of 2 enters the 4-second cycle at its turning point, and half a cycle runs from
    // second 1 to second 3. At 1.5 the way back is a quarter done: 1 − 0.25 = 0.75. The rows at
    // 0.5 and 4 lie outside the run and show its held ends.
    const struct { double at, opacity; } rows[] = {{0.5, 1.0}, {1.5, 0.75}, {2.5, 0.25}, {4, 0.0}};
    double now = 0;
    for (const auto& row : rows) {
        OBTestPump::runFor(row.at - now);
        now = row.at;
        EXPECT_NEAR(opacityShown(layer.get()), row.opacity, 1e-6) << "at " << row.at;
    }
}

TEST_F(UXLayerTest, TransactionCompletionWaitsForItsAnimations) {
    Ref<UXLayer> layer = UXLayer::make();
    // Without this commit the layer would be new, the position would change at once, and the
    // completion would have no animation to wait for.
    commit();
    double completedAt = 0;
    UXTransaction::begin();
    UXTransaction::setAnimationDuration(0.5);
    UXTransaction::setCompletionBlock([&] { completedAt = UXCurrentMediaTime(); });
    layer->setPosition({10, 10});
    UXTransaction::commit();
    OBTestPump::runFor(0.4);
    // Still its initial 0, since 0.4 of the 0.5 seconds have passed and the block has not run.
    EXPECT_EQ(completedAt, 0);
    OBTestPump::runFor(0.1);
    EXPECT_DOUBLE_EQ(completedAt, 1000.5);

    // A transaction that started no animation must still call its completion block, here by the
    // time the queue is drained and with no clock time passing.
    bool emptyDone = false;
    UXTransaction::begin();
    UXTransaction::setCompletionBlock([&] { emptyDone = true; });
    UXTransaction::commit();
    OBTestPump::drain();
    EXPECT_TRUE(emptyDone);
}

TEST_F(UXLayerTest, PausedLayerHoldsItsAnimation) {
    Ref<UXLayer> parent = UXLayer::make(), child = UXLayer::make();
    parent->addSublayer(child.get());
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("opacity");
    a->setFromValue(OBValue(0.0));
    a->setToValue(OBValue(1.0));
    a->setDuration(1);
    a->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionLinear));
    child->addAnimation_forKey(a.get(), "fade");
    OBTestPump::runFor(0.5);
    // The time has to be read before the speed becomes 0. Local time is the elapsed parent time ×
    // speed + offset, so at speed 0 only the offset is left, and setting it to this reading
    // freezes the layer where it was.
    double paused = parent->localTime();
    parent->setSpeed(0);
    parent->setTimeOffset(paused);
    OBTestPump::runFor(5);
    // The pause is set on the parent, yet the child's animation stands still at 0.5, because the
    // child's time is derived from the parent's.
    EXPECT_NEAR(child->presentationLayer()->opacity(), 0.5, 1e-6);
    EXPECT_TRUE(child->hasAnimations());
}

TEST_F(UXLayerTest, GeometryConvertsThroughTransformsAndHitTestsTheDeepestLayer) {
    Ref<UXLayer> root = UXLayer::make(), box = UXLayer::make(), inner = UXLayer::make();
    root->setFrame({{0, 0}, {200, 200}});  // hit-testing takes points of the superlayer's space
    box->setFrame({{50, 50}, {100, 100}});
    box->setAffineTransform(GFAffineTransformMakeScale(1.5, 1.5));  // about its centre: it covers 25…175
    inner->setFrame({{0, 0}, {10, 10}});
    root->addSublayer(box.get());
    box->addSublayer(inner.get());
    GFPoint p = inner->convertPoint_toLayer({5, 5}, root.get());
    // The point lies 45 left of the box's centre, which is 50 in the box and 100 in the root.
    // Scaled by 1.5 that is 67.5, and 100 − 67.5 = 32.5.
    EXPECT_DOUBLE_EQ(p.x, 32.5);
    EXPECT_DOUBLE_EQ(p.y, 32.5);
    GFPoint back = root->convertPoint_toLayer(p, inner.get());
    EXPECT_DOUBLE_EQ(back.x, 5);
    // The inner layer's 0…10 becomes 25…40 in the root, so 30 falls inside it. 170 is only within
    // the box, and 190 is past the box's edge at 175.
    EXPECT_EQ(root->hitTest({30, 30}), inner.get());
    EXPECT_EQ(root->hitTest({170, 170}), box.get());
    EXPECT_EQ(root->hitTest({190, 190}), root.get());
    inner->setHidden(true);
    // A hidden layer takes no hits, so the same point now goes to the box behind it.
    EXPECT_EQ(root->hitTest({30, 30}), box.get());
}

// A frame set on a layer that is only moved is its new box, size and all; a scaled one keeps its size and
// is centred there, its frame being its bounding box.
TEST_F(UXLayerTest, AFrameSetThroughATranslationKeepsItsSize) {
    Ref<UXLayer> bar = UXLayer::make();
    bar->setFrame({{0, 0}, {768, 44}});
    bar->setAffineTransform(GFAffineTransformMakeTranslation(0, 20));
    EXPECT_EQ(bar->frame(), GFRectMake(0, 20, 768, 44));
    bar->setFrame({{0, 20}, {1024, 44}});
    EXPECT_EQ(bar->frame(), GFRectMake(0, 20, 1024, 44));
    EXPECT_EQ(bar->bounds().size, (GFSize{1024, 44}));
    bar->setAffineTransform(GFAffineTransformIdentity);
    EXPECT_EQ(bar->frame(), GFRectMake(0, 0, 1024, 44)) << "the move was the transform's alone";

    Ref<UXLayer> scaled = UXLayer::make();
    scaled->setFrame({{0, 0}, {100, 100}});
    scaled->setAffineTransform(GFAffineTransformMakeScale(2, 2));
    scaled->setFrame({{0, 0}, {300, 300}});
    EXPECT_EQ(scaled->bounds().size, (GFSize{100, 100}));
    // The new frame's centre is 150, and the size of 100 doubles to 200 around it: 150 − 100 = 50.
    EXPECT_EQ(scaled->frame(), GFRectMake(50, 50, 200, 200));
}

TEST_F(UXLayerTest, RendersBackgroundsCornersOpacityAndContents) {
    Ref<UXLayer> root = UXLayer::make();
    root->setBounds({{0, 0}, {40, 40}});
    root->setBackgroundColor(GFColor::white());
    Ref<UXLayer> rounded = UXLayer::make();
    rounded->setFrame({{0, 0}, {20, 20}});
    rounded->setBackgroundColor(GFColor::makeRGB(1, 0, 0));
    rounded->setCornerRadius(10);
    Ref<UXLayer> faint = UXLayer::make();
    faint->setFrame({{20, 20}, {20, 20}});
    faint->setBackgroundColor(GFColor::makeRGB(0, 0, 1));
    faint->setOpacity(0.5f);
    Ref<UXLayer> picture = UXLayer::make();
    picture->setFrame({{20, 0}, {20, 20}});
    // The 4×8 picture is stretched over the 20×20 frame, which puts the border between green and
    // black at y = 10. The samples at 5 and 15 lie well to either side of it.
    picture->setContents(GFImage::makeByDrawing({4, 8}, 1, true, [](GFContext& c) {
        c.setFillColor(GFColor::makeRGB(0, 1, 0));
        c.fillRect({{0, 0}, {4, 4}});  // the top half of a flipped context
    }));
    for (auto* l : {rounded.get(), faint.get(), picture.get()}) root->addSublayer(l);

    Ref<GFContext> c = GFContext::makeBitmap(GFSize{40, 40}, 1, GFBitmapFormat::RGBA, true);
    root->renderInContext(c.get());
    EXPECT_TRUE(gfPixelNear(*c, 10, 10, {255, 0, 0, 255}));
    EXPECT_TRUE(gfPixelNear(*c, 1, 1, {255, 255, 255, 255}));  // outside the rounded corner
    // Half blue over white: red and green fall to about 255 × 0.5, while blue is full in both and
    // stays at 255.
    EXPECT_TRUE(gfPixelNear(*c, 30, 30, {127, 127, 255, 255}, 3));
    EXPECT_TRUE(gfPixelNear(*c, 30, 5, {0, 255, 0, 255}));   // the image's top half, stretched
    EXPECT_TRUE(gfPixelNear(*c, 30, 15, {0, 0, 0, 255}));    // its black bottom half
}

TEST_F(UXLayerTest, OwnTimingRepeatsReversesAndFills) {
    Ref<UXLayer> parent = UXLayer::make();
    Ref<UXLayer> layer = UXLayer::make();
    parent->addSublayer(layer.get());
    parent->setBeginTime(10);
    parent->setSpeed(2);
    layer->setDuration(4);
    layer->setAutoreverses(true);
    layer->setRepeatCount(1.5f);
    layer->setTimeOffset(1);
    struct Case { double global; double local; };
    // Parent time is 2 × (global − 10); the layer's is that + 1, there and back in 8, for 12 in all.
    for (Case c : {Case{10, 1}, Case{11, 3}, Case{12, 3}, Case{13.5, 0}, Case{14, 1}, Case{15.25, 3.5}}) {
        // At 12 the parent's time is 4 and the layer is 5 into its cycle of 8, on the way back at
        // 8 − 5 = 3. At 13.5 it is at 8, the start of the next cycle, so 0. At 15.25 it is at
        // 11.5, which is 3.5 into the second way out.
        EXPECT_DOUBLE_EQ(layer->convertTime_fromLayer(c.global, nullptr), c.local) << c.global;
    }
    // Global 16 is parent time 12, exactly the active length, so the end itself already counts as
    // outside.
    EXPECT_TRUE(std::isnan(layer->convertTime_fromLayer(16, nullptr)));  // past its end, no fill
    EXPECT_TRUE(std::isnan(layer->convertTime_fromLayer(9, nullptr)));   // before its start
    layer->setFillMode(std::string(UXFillModeBoth));
    // Held at the ends of its active span, which the offset does not move: 12 + 1 and 0 + 1.
    EXPECT_DOUBLE_EQ(layer->convertTime_fromLayer(16, nullptr), 3);
    EXPECT_DOUBLE_EQ(layer->convertTime_fromLayer(9, nullptr), 1);
    // An unbounded layer (duration 0) runs on linearly, even backwards.
    EXPECT_DOUBLE_EQ(parent->convertTime_fromLayer(9, nullptr), -2);
}

TEST_F(UXLayerTest, AnimationsFollowTheRootLayersTimingAlone) {
    // A held root steered by its offset shows its tree's animations at that time.
    Ref<UXLayer> root = UXLayer::make();
    Ref<UXLayer> child = UXLayer::make();
    root->addSublayer(child.get());
    root->setDuration(INFINITY);
    // At speed 0 the root's time is its offset and nothing else, which lets the loop below move
    // the whole tree by hand.
    root->setSpeed(0);
    Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(OBValue(0.0));
    fade->setToValue(OBValue(1.0));
    fade->setBeginTime(1e-100);  // the start of the document, not "now"
    fade->setDuration(2);
    fade->setFillMode(std::string(UXFillModeBoth));
    fade->setRemovedOnCompletion(false);
    child->addAnimation_forKey(fade.get(), "fade");
    for (double offset : {0.0, 0.5, 1.0, 2.0, 3.0}) {
        root->setTimeOffset(offset);
        OBTestPump::runFor(1);  // the clock moves; the held root does not
        // The offset over the duration of 2 is the expected opacity. At 3 the animation is over
        // and its fill holds 1, hence the minimum.
        EXPECT_NEAR(child->presentationLayer()->opacity(), std::min(offset / 2, 1.0), 1e-6) << offset;
    }
    root->setSpeed(1);
    // Elapsed time is counted from the begin time, so the root starts at its offset. Half a second
    // later its time is 0.5 + 0.5 = 1, half of the fade's 2 seconds.
    root->setBeginTime(UXCurrentMediaTime());
    root->setTimeOffset(0.5);
    OBTestPump::runFor(0.5);
    EXPECT_NEAR(child->presentationLayer()->opacity(), 0.5, 1e-6);
}

TEST_F(UXLayerTest, ANaNDurationShowsAndFiresNothing) {
    Ref<UXLayer> layer = UXLayer::make();
    Ref<TAnimationListener> listener = make<TAnimationListener>();
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("opacity");
    // The model's opacity is 1, so any influence of the animation would pull the shown value away
    // from it.
    a->setToValue(OBValue(0.0));
    a->setDuration(NAN);
    a->setDelegate(listener);
    layer->addAnimation_forKey(a.get(), "a");
    OBTestPump::runFor(10);
    EXPECT_FLOAT_EQ(layer->presentationLayer()->opacity(), 1);
    // A search from the back that may begin only at position 0 matches nothing but a prefix, so
    // this asks whether an event begins with "stop".
    for (const auto& e : listener->events) EXPECT_EQ(e.rfind("stop", 0), std::string::npos) << e;
}

TEST_F(UXLayerTest, RotationsAboutXAndYAreTakenApart) {
    Ref<UXLayer> layer = UXLayer::make();
    UXTransform3D perspective = UXTransform3DIdentity;
    perspective.m34 = -1.0 / 500;
    layer->setSublayerTransform(perspective);
    // Starting from a matrix that already holds a perspective and a turn about x makes each write
    // below replace one part of a combined transform, not build one from the identity.
    layer->setTransform(UXTransform3DRotate(perspective, 0.3, 1, 0, 0));
    struct Case { const char* keyPath; double value; };
    for (Case c : {Case{"transform.rotation.y", 0.7}, Case{"transform.rotation.x", -0.4},
                   Case{"transform.scale.xy", 1.5}, Case{"sublayerTransform.rotation.y", 1.0},
                   Case{"sublayerTransform.scale.xy", 0.5}}) {
        // The rounds build on one another: each value goes into the matrix the round before left
        // behind, so a write that spoils another part is caught by the checks after the loop.
        layer->setPresentationValueForKeyPath(c.keyPath, OBValue(c.value));
        EXPECT_NEAR(layer->valueForAnimationKeyPath(c.keyPath).doubleValue(), c.value, 1e-9) << c.keyPath;
    }
    // The other parts stayed: the x turn set last, the y turn, the perspective.
    UXTransform3DDecomposition d = UXTransform3DDecompose(layer->transform());
    // The x turn was written after this one, and the scale after both, so 0.7 must have survived
    // two rebuilds of the matrix.
    EXPECT_NEAR(d.rotationY, 0.7, 1e-9);
    EXPECT_NEAR(d.scaleX, 1.5, 1e-9);
    EXPECT_NEAR(d.perspective, -1.0 / 500, 1e-12);
    EXPECT_NEAR(UXTransform3DDecompose(layer->sublayerTransform()).perspective, -1.0 / 500, 1e-12);
    // A turn about y alone is exactly the rotation the platform makes.
    Ref<UXLayer> plain = UXLayer::make();
    plain->setPresentationValueForKeyPath("transform.rotation.y", OBValue(M_PI / 3));
    UXTransform3D expected = UXTransform3DMakeRotation(M_PI / 3, 0, 1, 0);
    // Reads the matrix as 16 values in a row starting at m11, which relies on the struct holding
    // its elements one after another with no gaps.
    const GFFloat* a = &plain->transform().m11;
    const GFFloat* b = &expected.m11;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-12) << i;
}

TEST_F(UXLayerTest, CompositingFilterBlendsByItsMode) {
    Ref<UXLayer> root = UXLayer::make();
    root->setBounds({{0, 0}, {4, 4}});
    root->setBackgroundColor(GFColor::makeRGB(1, 1, 0));
    Ref<UXLayer> top = UXLayer::make();
    top->setFrame({{0, 0}, {2, 4}});
    top->setBackgroundColor(GFColor::makeRGB(0.5, 0.5, 1));
    root->addSublayer(top.get());
    struct Case { OBValue filter; GFPixel expected; };
    // Multiplying gives 0.5 × 1 in red and green and 1 × 0 in blue, so 128, 128, 0. A filter may
    // be given by name or by integer, and an empty or unknown one paints the layer's plain colour.
    for (const Case& c : {Case{OBValue(), {128, 128, 255, 255}}, Case{OBValue("multiply"), {128, 128, 0, 255}},
                          Case{OBValue(int64_t(27)), {255, 255, 255, 255}}, Case{OBValue("bogus"), {128, 128, 255, 255}}}) {
        top->setCompositingFilter(c.filter);
        Ref<GFContext> ctx = GFContext::makeBitmap(GFSize{4, 4}, 1, GFBitmapFormat::RGBA, true);
        root->renderInContext(ctx.get());
        EXPECT_TRUE(gfPixelNear(*ctx, 1, 1, c.expected, 2)) << c.filter.description();
        // This pixel is to the right of the 2-wide layer, so the root's yellow must stay whatever
        // the filter does.
        EXPECT_TRUE(gfPixelNear(*ctx, 3, 1, {255, 255, 0, 255}));
    }
}

TEST_F(UXLayerTest, ShadowsAreDrawnUnderTheLayer) {
    Ref<UXLayer> root = UXLayer::make();
    root->setBounds({{0, 0}, {20, 20}});
    root->setBackgroundColor(GFColor::white());
    Ref<UXLayer> card = UXLayer::make();
    card->setFrame({{4, 4}, {8, 8}});
    card->setBackgroundColor(GFColor::makeRGB(1, 0, 0));
    card->setShadowOpacity(0.5);
    card->setShadowRadius(0);
    // The card covers 4…12 and its shadow, moved by 4, covers 8…16. So 6 is on the card, 14 on the
    // shadow alone, and 17 on neither.
    card->setShadowOffset({4, 4});
    root->addSublayer(card.get());
    auto render = [&] {
        Ref<GFContext> c = GFContext::makeBitmap(GFSize{20, 20}, 1, GFBitmapFormat::RGBA, true);
        root->renderInContext(c.get());
        return c;
    };
    Ref<GFContext> c = render();
    EXPECT_TRUE(gfPixelNear(*c, 6, 6, {255, 0, 0, 255}));      // the card over its shadow
    EXPECT_TRUE(gfPixelNear(*c, 14, 14, {128, 128, 128, 255}));  // half black over white
    EXPECT_TRUE(gfPixelNear(*c, 17, 17, {255, 255, 255, 255}));
    card->setShadowRadius(4);  // blurred, σ = 2: half a pixel past the edge, 0.5 · Φ(−¼) · Φ(1¼) dark
    c = render();
    // Φ(−¼) ≈ 0.401 and Φ(1¼) ≈ 0.894 make the darkness 0.5 × 0.401 × 0.894 ≈ 0.18, and 255 × 0.82
    // ≈ 209. The second factor comes from the pixel's centre at y = 10.5, which is 2.5 below the
    // shadow's top edge.
    EXPECT_TRUE(gfPixelNear(*c, 16, 10, {209, 209, 209, 255}, 3));
    EXPECT_TRUE(gfPixelNear(*c, 18, 18, {255, 255, 255, 255}, 30));
    // The path is in the card's own space: 8 plus the card's origin 4 plus the offset 4 puts the
    // square at 16…18 in the root. The pixel at 14, shaded before, is white again.
    card->setShadowPath(GFPath::makeWithRect({{8, 8}, {2, 2}}));
    card->setShadowRadius(0);
    c = render();
    EXPECT_TRUE(gfPixelNear(*c, 17, 17, {128, 128, 128, 255}));  // only the path's square, moved by the offset
    EXPECT_TRUE(gfPixelNear(*c, 14, 14, {255, 255, 255, 255}));
}

namespace {

// A white root with a perspective, and a red card turned about y in its middle.
struct PerspectiveScene {
    Ref<UXLayer> root = UXLayer::make();
    Ref<UXLayer> card = UXLayer::make();
    PerspectiveScene(GFSize rootSize, GFSize cardSize, double degrees) {
        root->setBounds({{0, 0}, rootSize});
        root->setPosition({rootSize.width / 2, rootSize.height / 2});  // its space is the one hit-testing takes
        root->setBackgroundColor(GFColor::white());
        UXTransform3D eye = UXTransform3DIdentity;
        // A point z nearer the viewer is enlarged by 1 / (1 − z / 500). The perspective sits on
        // the root, so a test can replace the card's transform without losing it.
        eye.m34 = -1.0 / 500;
        root->setSublayerTransform(eye);
        card->setBounds({{0, 0}, cardSize});
        card->setPosition({rootSize.width / 2, rootSize.height / 2});
        card->setBackgroundColor(GFColor::makeRGB(1, 0, 0));
        card->setTransform(UXTransform3DMakeRotation(degrees * M_PI / 180, 0, 1, 0));
        root->addSublayer(card.get());
    }
    // Draws into a new bitmap on each call, so a later render shows nothing left over from an
    // earlier one.
    Ref<GFContext> render() {
        GFSize size = root->bounds().size;
        Ref<GFContext> c = GFContext::makeBitmap(size, 1, GFBitmapFormat::RGBA, true);
        root->renderInContext(c.get());
        return c;
    }
};

}  // namespace

TEST_F(UXLayerTest, ALayerTurnedInPerspectiveFillsItsProjectedCorners) {
    PerspectiveScene scene({200, 200}, {100, 100}, 60);
    Ref<GFContext> c = scene.render();
    // The near edge grows, the far edge shrinks: x = ±25 / (1 ± 50 sin 60° / 500) + 100.
    GFPoint corners[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    GFPoint projected[4];
    for (int i = 0; i < 4; ++i) projected[i] = scene.card->convertPoint_toLayer(corners[i], scene.root.get());
    // Half the width, 50, shrinks to 50 × cos 60° = 25 and reaches 50 × sin 60° ≈ 43.3 in depth.
    // The near edge lands at about 100 − 27.4 = 72.6 and the far one at about 100 + 23.0 = 123.0.
    EXPECT_NEAR(std::min(projected[0].x, projected[1].x), 100 - 25 / (1 - 0.1 * std::sin(M_PI / 3)), 1e-9);
    EXPECT_NEAR(std::max(projected[0].x, projected[1].x), 100 + 25 / (1 + 0.1 * std::sin(M_PI / 3)), 1e-9);
    GFPoint centre{100, 100};
    for (GFPoint p : projected) {
        GFFloat dx = centre.x - p.x, dy = centre.y - p.y, length = std::hypot(dx, dy);
        // The probes sit 3 pixels inside and outside each corner, along the line to the centre,
        // which keeps them clear of the smoothed edge.
        GFPoint in{p.x + dx / length * 3, p.y + dy / length * 3}, out{p.x - dx / length * 3, p.y - dy / length * 3};
        EXPECT_TRUE(gfPixelNear(*c, size_t(in.x), size_t(in.y), {255, 0, 0, 255})) << in.x << "," << in.y;
        EXPECT_TRUE(gfPixelNear(*c, size_t(out.x), size_t(out.y), {255, 255, 255, 255})) << out.x << "," << out.y;
        // Hit-testing has to agree with the drawing, so the same two points are put to both.
        EXPECT_EQ(scene.root->hitTest(in), scene.card.get());
        EXPECT_EQ(scene.root->hitTest(out), scene.root.get());
    }
}

TEST_F(UXLayerTest, ASingleSidedLayerTurnedPast90DegreesIsNotDrawn) {
    PerspectiveScene scene({40, 40}, {20, 20}, 120);
    EXPECT_TRUE(gfPixelNear(*scene.render(), 20, 20, {255, 0, 0, 255}));  // double-sided: its back shows
    scene.card->setDoubleSided(false);
    EXPECT_TRUE(gfPixelNear(*scene.render(), 20, 20, {255, 255, 255, 255}));
    // A layer whose back is not drawn is not hit either, so the touch goes to the root.
    EXPECT_EQ(scene.root->hitTest({20, 20}), scene.root.get());
    // A mirror reverses the order of the projected corners but still faces the viewer, so judging
    // the side by that order alone would hide the card wrongly.
    scene.card->setTransform(UXTransform3DMakeScale(-1, 1, 1));  // a mirror is not a turn
    EXPECT_TRUE(gfPixelNear(*scene.render(), 20, 20, {255, 0, 0, 255}));
}

TEST_F(UXLayerTest, ALayerThroughTheEyePlaneDrawsNoMirroredPart) {
    // 2000 wide at 80°: past x = −507 in its plane it lies behind the eye.
    PerspectiveScene scene({400, 200}, {2000, 60}, 80);
    // Depth is the distance from the middle × sin 80° ≈ 0.985, so the eye's 500 is reached about
    // 508 to the left, while the layer extends to 1000. Beyond that the perspective divisor is
    // negative, and points would land on the opposite side of the picture.
    Ref<GFContext> c = scene.render();
    EXPECT_TRUE(gfPixelNear(*c, 150, 100, {255, 0, 0, 255}));
    // The far right edge projects to about 200 + 174 / 2.97 ≈ 258, so red from 300 on could only
    // come from the part behind the eye.
    for (size_t x = 300; x < 400; x += 7) EXPECT_TRUE(gfPixelNear(*c, x, 100, {255, 255, 255, 255})) << x;
    EXPECT_EQ(scene.root->hitTest({150, 100}), scene.card.get());
    // Unclipped, the left edge would project to about 200 + 179 = 379, and this point would hit
    // the card through its mirrored part.
    EXPECT_EQ(scene.root->hitTest({380, 100}), scene.root.get());
}
