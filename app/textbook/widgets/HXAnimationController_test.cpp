/*
 * Drives whole runs of the animation controller against real layers in a visible window and checks
 * the layer tree, the animations attached and the messages sent. Small doubles stand in for
 * source, destination and observer; the controller is wired to them in the fixture, and a run is
 * started with the clock stopped, so a test can inspect the first moment before it pumps time. A
 * run lasts 0.475 s, so the tests pump 0.5 s to pass its end. Observers and completion block write
 * into one log, which makes their order comparable.
 */
#include "HXAnimationController.h"

#include "HXAnimatableDestination.h"
#include "HXAnimatableSource.h"
#include "HXAnimationControllerObserver.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTransform3D.h"
#include "platform/ui/UXWindow+InterfaceAutorotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Answers the controller from plain fields, so a test picks a case by assigning them before the
// run. With the defaults there is no overlay or shadow, no free turn and no cross fade; the shadow
// animation layer is null in every test.
class TSource : public OBObject, public HXAnimatableSource {
public:
    Ref<UXLayer> layer, overlay, shadow;
    // Closes the loop that the ownership test needs: a strong reference from source to controller,
    // which would leak both if the controller held its source or observer strongly outside a run.
    Ref<OBObject> controller;  // a rep owns its controller
    GFAffineTransform free = GFAffineTransformIdentity;
    bool animateTarget = false, fadeOut = false;

    bool shouldAnimateTargetLayer(OBObject*) override { return animateTarget; }
    bool shouldFadeOutAnimationLayer(OBObject*) override { return fadeOut; }
    UXLayer* animationLayer() override { return layer.get(); }
    UXLayer* shadowAnimationLayer() override { return nullptr; }
    GFAffineTransform freeTransform() override { return free; }
    UXLayer* sourceOverlayLayer() override { return overlay.get(); }
    UXLayer* sourceShadowLayer() override { return shadow.get(); }
};

// The place to move to. The controller holds it weakly between runs, so the fixture's own
// reference is what keeps it alive.
class TDestination : public OBObject, public HXAnimatableDestination {
public:
    Ref<UXLayer> layer, shadow;
    bool fadeIn = false;
    bool shouldFadeInTargetLayer(OBObject*) override { return fadeIn; }
    UXLayer* targetLayer() override { return layer.get(); }
    UXLayer* targetShadowLayer() override { return shadow.get(); }
};

// Writes what it hears, by name, to a shared log.
class TObserver : public OBObject, public HXAnimationControllerObserver {
public:
    // Borrowed from the fixture and shared by several observers and the completion block, so one
    // vector shows the order across them. Null is allowed: the observer then records nothing but
    // still calls its hooks.
    std::vector<std::string>* log = nullptr;
    std::string name;
    // Hooks that let a test change the controller from inside a notification, which is when
    // removing an observer or supplying a destination matters.
    std::function<void(OBObject*)> onWillPresent, onSetupTarget;
    bool setsDestination = false;
    // Written only by the will-present message. Until then it is the default id, which equals no
    // running thread, so a comparison with the main thread also proves that the message arrived.
    std::thread::id heardOn;

    // Entries read "name:message", for example "first:willPresent", so observers sharing a log can
    // be told apart.
    void note(const char* what) { if (log) log->push_back(name + ":" + what); }
    void animationControllerSetupTarget(OBObject* c) override {
        note("setup");
        if (onSetupTarget) onSetupTarget(c);
    }
    void animationControllerTeardownTarget(OBObject*) override { note("teardown"); }
    bool animationControllerSetsDestination(OBObject*) override { return setsDestination; }
    void animationControllerWillPresent(OBObject* c) override {
        heardOn = std::this_thread::get_id();
        note("willPresent");
        if (onWillPresent) onWillPresent(c);
    }
    void animationControllerWillAddContentAnimations(OBObject*) override { note("willAdd"); }
    void animationControllerDidAddContentAnimations_uniformTargetScale(OBObject*, double) override { note("didAdd"); }
    void animationControllerDidPresent(OBObject*) override { note("didPresent"); }
    void animationControllerDidPresentPostCommit(OBObject*) override { note("postCommit"); }
};

// Makes the doubles known to the runtime under their selectors. The controller picks observers by
// the selectors they answer, so overriding a virtual method here is not enough: a new override
// must also be exposed below, or its message is not sent.
void registerOnce() {
    // The function-local static runs its initialiser a single time, however many doubles are made,
    // so no class name is defined twice.
    static bool done = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TSource, OBObject>("THXAnimationSource")
            .adopts("HXAnimatableSource")
            .exposed("shouldAnimateTargetLayer:", &TSource::shouldAnimateTargetLayer)
            .exposed("shouldFadeOutAnimationLayer:", &TSource::shouldFadeOutAnimationLayer)
            .exposed("animationLayer", &TSource::animationLayer)
            .exposed("shadowAnimationLayer", &TSource::shadowAnimationLayer)
            .exposed("freeTransform", &TSource::freeTransform)
            .exposed("sourceOverlayLayer", &TSource::sourceOverlayLayer)
            .exposed("sourceShadowLayer", &TSource::sourceShadowLayer);
        r.def<TDestination, OBObject>("THXAnimationDestination")
            .adopts("HXAnimatableDestination")
            .exposed("shouldFadeInTargetLayer:", &TDestination::shouldFadeInTargetLayer)
            .exposed("targetLayer", &TDestination::targetLayer)
            .exposed("targetShadowLayer", &TDestination::targetShadowLayer);
        r.def<TObserver, OBObject>("THXAnimationObserver")
            .adopts("HXAnimationControllerObserver")
            .exposed("animationControllerSetupTarget:", &TObserver::animationControllerSetupTarget)
            .exposed("animationControllerTeardownTarget:", &TObserver::animationControllerTeardownTarget)
            .exposed("animationControllerSetsDestination:", &TObserver::animationControllerSetsDestination)
            .exposed("animationControllerWillPresent:", &TObserver::animationControllerWillPresent)
            .exposed("animationControllerWillAddContentAnimations:", &TObserver::animationControllerWillAddContentAnimations)
            .exposed("animationControllerDidAddContentAnimations:uniformTargetScale:",
                     &TObserver::animationControllerDidAddContentAnimations_uniformTargetScale)
            .exposed("animationControllerDidPresent:", &TObserver::animationControllerDidPresent)
            .exposed("animationControllerDidPresentPostCommit:", &TObserver::animationControllerDidPresentPostCommit);
        return true;
    }();
    (void)done;
}

// Registers before constructing, so no double exists before its class is known. Create doubles
// through this and not with a bare new.
template <class T>
Ref<T> makeTest() {
    registerOnce();
    return adopt(new T());
}

// A solid background is the whole content, so a single pixel read from the screen tells which
// layer is on top there.
Ref<UXLayer> coloured(GFRect frame, Ref<UXColor> colour) {
    Ref<UXLayer> l = UXLayer::make();
    l->setFrame(frame);
    l->setBackgroundColor(colour->gfColor());
    return l;
}

// The motion's keyframe animation on a layer.
Ref<UXKeyframeAnimation> motionOf(UXLayer* layer) {
    // The motion is the first animation in the group stored under this key. A missing group, an
    // empty one or another kind of first animation gives null, which is why callers assert the
    // result before reading values.
    auto group = dynamic_cast<UXAnimationGroup*>(layer->animationForKey("animationLayerCurveAndOvershoot").get());
    if (!group || group->animations().empty()) return nullptr;
    return Ref<UXKeyframeAnimation>(dynamic_cast<UXKeyframeAnimation*>(group->animations()[0].get()));
}

// Index 0 is the start, 1 the overshoot (equal to the end when there is none) and 2 the end.
UXTransform3D valueAt(const UXKeyframeAnimation& a, size_t i) { return obUnbox<UXTransform3D>(a.values().at(i)); }

class HXAnimationControllerTest : public UXToolkitTest {
protected:
    // Source and destination get different parents on purpose: the source sits in the page, the
    // target directly in the host. The page's origin is the window's origin, so frames in either
    // can be compared without conversion. The commit comes last so that a run starts from a tree
    // already on display.
    void SetUp() override {
        window = makeVisibleWindow({400, 600});
        window->layer()->addSublayer(page.get());
        page->addSublayer(source->layer.get());
        window->layer()->addSublayer(destination->layer.get());
        source->layer->setZPosition(2);
        controller->setSource(source.get());
        controller->setDestination(destination.get());
        controller->setHostLayer(window->layer());
        commit();
    }
    // Starts a run that records its completion; the clock is still at its start.
    void present(bool overshoot = false) {
        // The block captures the fixture, so a test that starts a run must pump past its end
        // before it returns.
        controller->presentAnimationWithCompletionBlock_overshoot([this] { log.push_back("completion"); }, overshoot);
    }
    // Taken at scale 1, so pixel coordinates equal points in the window.
    Ref<GFImage> screen() { return UXWindow::screenImage(1)->gfImage(); }

    Ref<UXWindow> window;
    Ref<UXLayer> page = coloured({{0, 0}, {400, 300}}, UXColor::whiteColor());
    Ref<TSource> source = [] {
        Ref<TSource> s = makeTest<TSource>();
        s->layer = coloured({{50, 50}, {100, 100}}, UXColor::redColor());
        return s;
    }();
    Ref<TDestination> destination = [] {
        Ref<TDestination> d = makeTest<TDestination>();
        d->layer = coloured({{100, 300}, {200, 200}}, UXColor::blueColor());
        return d;
    }();
    Ref<HXAnimationController> controller = HXAnimationController::make();
    std::vector<std::string> log;
};

TEST_F(HXAnimationControllerTest, MovesTheSourceOntoTheTargetAndPutsEverythingBack) {
    // An opacity other than 1 shows that the end of the run restores the layer's own value and not
    // a default.
    destination->layer->setOpacity(0.7f);
    Ref<TObserver> observer = makeTest<TObserver>();
    observer->log = &log;
    observer->name = "o";
    controller->addObserver(observer.get());
    controller->addObserver(observer.get());  // once only
    present();

    // During the run: wrapped in the host, the target hidden, touches and turns held off.
    UXLayer* wrapper = controller->wrapperLayer();
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->superlayer(), window->layer());
    EXPECT_EQ(source->layer->superlayer(), wrapper);
    EXPECT_FALSE(controller->interiorWrapperLayer()) << "no cross fade asked for";
    EXPECT_TRUE(destination->layer->isHidden());
    EXPECT_TRUE(isIgnoringInteractionEvents());
    EXPECT_TRUE(isInterfaceAutorotationDisabled(window.get()));

    // No overshoot, no turn: start, end, end; the end reached after D and held for 0.9 D.
    Ref<UXKeyframeAnimation> motion = motionOf(wrapper);
    ASSERT_TRUE(motion);
    ASSERT_EQ(motion->values().size(), 3u);
    EXPECT_TRUE(UXTransform3DIsIdentity(valueAt(*motion, 0)));
    EXPECT_EQ(valueAt(*motion, 1), valueAt(*motion, 2));
    // The factor is a float widened to double, which differs slightly from 0.9 written as a
    // double, so the expectation must be computed the same way. It comes to about 0.475 s: 0.25 s
    // of motion and 0.225 s of holding.
    EXPECT_DOUBLE_EQ(motion->duration(), 0.25 + 0.25 * double(0.9f));
    // The key time is the moving share of the whole, 0.25 / 0.475, about 0.526, rounded through
    // float as well.
    EXPECT_DOUBLE_EQ(motion->keyTimes().at(1).doubleValue(), double(float(0.25 / (0.25 + 0.25 * double(0.9f)))));
    // The target is 200 wide and the source 100, hence 2.
    EXPECT_DOUBLE_EQ(controller->uniformTargetScale(), 2);
    EXPECT_EQ(controller->targetFrame(), (GFRect{{100, 300}, {200, 200}}));

    // At D the red source covers the target's place; where it started, the page shows.
    OBTestPump::runFor(0.25);
    Ref<GFImage> atEnd = screen();
    // (200, 400) is the centre of the target frame and (100, 100) the centre of the source's
    // starting frame. Red and not blue at the first shows that the moving source is seen while the
    // real target stays hidden.
    EXPECT_EQ(atEnd->pixelAt(200, 400), (GFPixel{255, 0, 0, 255}));
    EXPECT_EQ(atEnd->pixelAt(100, 100), (GFPixel{255, 255, 255, 255}));
    // The motion has arrived, but the run still holds its end until 0.475 s, so the completion
    // must not have been called yet.
    EXPECT_EQ(std::count(log.begin(), log.end(), "completion"), 0);

    OBTestPump::runFor(0.25);
    const std::vector<std::string> expected = {"o:willPresent", "o:setup", "o:willAdd", "o:didAdd", "o:teardown",
                                               "completion", "o:didPresent", "o:postCommit"};
    // Comparing the whole log fixes the order as well as the count: teardown comes before the
    // completion block, the block before did-present, and the doubly added observer is heard once
    // for each message.
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(controller->wrapperLayer());
    EXPECT_EQ(source->layer->superlayer(), page.get());
    EXPECT_EQ(source->layer->frame(), (GFRect{{50, 50}, {100, 100}}));
    EXPECT_FALSE(destination->layer->isHidden());
    EXPECT_FLOAT_EQ(destination->layer->opacity(), 0.7f);
    EXPECT_FALSE(isIgnoringInteractionEvents());
    EXPECT_FALSE(isInterfaceAutorotationDisabled(window.get()));
    // The end of a run empties the observer list, so a client that wants to follow the next run
    // has to add itself again.
    EXPECT_TRUE(controller->observers().empty());
}

TEST_F(HXAnimationControllerTest, OvershootScaleIsClampedBetween96And104Percent) {
    // Targets are square like the source, so width and height give the same ratio. The unclamped
    // overshoot is 1 + 0.05 × (ratio − 1): ratio 2 gives 1.05, held to 1.04; ratio 1/2 gives
    // 0.975, kept; ratio 1/6 gives about 0.958, raised to 0.96.
    struct Case { GFFloat targetSide; double scale; };
    // Ratio 2 would give 1.05, ratio 1/2 gives 0.975, ratio 1/6 would give about 0.958.
    for (const Case& c : {Case{200, 1.04}, Case{50, 0.975}, Case{100.0 / 6, 0.96}}) {
        destination->layer->setFrame({{100, 300}, {c.targetSide, c.targetSide}});
        present(true);
        Ref<UXKeyframeAnimation> motion = motionOf(controller->wrapperLayer());
        ASSERT_TRUE(motion) << c.targetSide;
        const UXTransform3D overshot = valueAt(*motion, 1), end = valueAt(*motion, 2);
        // With no turn, m11 is the horizontal scale. Dividing by the end value removes the
        // source-to-target scale and leaves the overshoot factor alone.
        EXPECT_NEAR(overshot.m11 / end.m11, c.scale, 1e-9) << c.targetSide;
        // m41 is the horizontal travel. The source's centre is at x = 100 and the targets' centres
        // at 200, 125 and about 108, so each case has some travel to overshoot.
        EXPECT_NE(overshot.m41, end.m41) << "the position overshoots too";
        OBTestPump::runFor(0.5);
        EXPECT_FALSE(controller->wrapperLayer()) << c.targetSide;
    }
}

TEST_F(HXAnimationControllerTest, AFreeTransformTurnsBackUprightPastUprightByAShare) {
    struct Case { double turn; double share; };
    // 5 % of the turn travelled, less for turns near a half turn, and negative past 3.14059… radians.
    const double limit = 3.1405926535897932;
    // The share is the smaller of 0.05 and limit / |turn| − 1, so turn plus overshoot does not
    // exceed the limit. For 3.0 the share is about 0.047, an overshoot of about 0.141 radians. For
    // 3.1415 it is slightly negative, so the middle value stops about 0.0009 short of upright.
    for (const Case& c : {Case{0.5, 0.05}, Case{-1.0, 0.05}, Case{3.0, limit / 3.0 - 1}, Case{3.1415, limit / 3.1415 - 1}}) {
        // The turn is set twice because both are used: the source reports it as its free
        // transform, and its layer really carries it, as a widget turned by a pinch would.
        source->free = GFAffineTransformMakeRotation(c.turn);
        source->layer->setAffineTransform(source->free);
        present();
        UXLayer* wrapper = controller->wrapperLayer();
        ASSERT_TRUE(wrapper);
        EXPECT_TRUE(GFAffineTransformIsIdentity(source->layer->affineTransform())) << "the turn moved to the wrapper";
        Ref<UXKeyframeAnimation> motion = motionOf(wrapper);
        ASSERT_TRUE(motion);
        // The measured angle has the opposite sign to the rotation: for a rotation by t, c is −sin
        // t and d is cos t, so atan2 gives −t. That is why a turn of 0.5 is expected to start at
        // −0.5.
        const double start = HXAnimationController::p_rotationAngleFromTransform(UXTransform3DGetAffineTransform(valueAt(*motion, 0)));
        const double over = HXAnimationController::p_rotationAngleFromTransform(UXTransform3DGetAffineTransform(valueAt(*motion, 1)));
        const double end = HXAnimationController::p_rotationAngleFromTransform(UXTransform3DGetAffineTransform(valueAt(*motion, 2)));
        EXPECT_NEAR(start, -c.turn, 1e-9) << c.turn;
        EXPECT_NEAR(end, 0, 1e-12) << c.turn;
        // For a turn of 0.5 the angles run −0.5, 0.025, 0: past upright by 5 % of the way, then
        // back. For −1.0 they run 1.0, −0.05, 0.
        EXPECT_NEAR(over, -(-c.turn * c.share), 1e-9) << c.turn;
        OBTestPump::runFor(0.5);
        source->layer->setAffineTransform(GFAffineTransformIdentity);
    }
}

TEST_F(HXAnimationControllerTest, ObserversMayLeaveDuringANotificationAndMustRejoinForTheNextRun) {
    Ref<TObserver> first = makeTest<TObserver>(), second = makeTest<TObserver>(), setter = makeTest<TObserver>();
    first->name = "first";
    second->name = "second";
    setter->name = "setter";
    for (TObserver* o : {first.get(), second.get(), setter.get()}) o->log = &log;
    Ref<TDestination> chosen = destination;
    // With no destination set beforehand, the right target frame can only come from the setter's
    // set-up message.
    controller->setDestination(nullptr);
    // The observer that sets the destination is set up first, before the destination is read.
    setter->setsDestination = true;
    setter->onSetupTarget = [&](OBObject* c) { dynamic_cast<HXAnimationController*>(c)->setDestination(chosen.get()); };
    // Removes the observer while the controller is still sending this very message. The other two
    // must still hear it, which requires sending from a copy of the list and not from the list
    // being changed.
    first->onWillPresent = [&](OBObject* c) { dynamic_cast<HXAnimationController*>(c)->removeObserver(first.get()); };
    controller->addObserver(first.get());
    controller->addObserver(second.get());
    controller->addObserver(setter.get());
    present();
    EXPECT_EQ(controller->targetFrame(), (GFRect{{100, 300}, {200, 200}}));
    EXPECT_EQ(log[0], "first:willPresent");
    EXPECT_EQ(log[1], "second:willPresent");
    EXPECT_EQ(log[2], "setter:willPresent");
    // The setter was added last yet is set up first, because it says that it sets the destination.
    // The observer that left gets no set-up, so the second follows directly.
    EXPECT_EQ(log[3], "setter:setup");
    EXPECT_EQ(log[4], "second:setup");
    OBTestPump::runFor(0.5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "first:didPresent"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "second:postCommit"), 1);
    EXPECT_TRUE(controller->observers().empty());

    log.clear();
    present();
    OBTestPump::runFor(0.5);
    // Nobody joined again, so the block's entry is the only one. The block belongs to a single run
    // and is not affected by the emptied list.
    EXPECT_EQ(log, (std::vector<std::string>{"completion"}));
}

TEST_F(HXAnimationControllerTest, ARunAskedForOffTheMainThreadIsReportedAndRunsOnTheMainQueue) {
    Ref<TObserver> observer = makeTest<TObserver>();
    observer->log = &log;
    controller->addObserver(observer.get());
    OBAssertionCapture reports;
    std::thread worker([&] { present(); });
    // Joining first means that the request has returned and that the main thread can read the log
    // without racing the worker.
    worker.join();
    EXPECT_TRUE(reports.contains("Manipulating UI outside main thread."));
    EXPECT_TRUE(log.empty()) << "nothing ran on the worker";
    EXPECT_FALSE(controller->wrapperLayer());
    // Runs what was queued for the main thread. Only now is the wrapper built, which shows that
    // the request was moved and not dropped.
    OBTestPump::drain();
    EXPECT_EQ(observer->heardOn, std::this_thread::get_id());
    EXPECT_TRUE(controller->wrapperLayer());
    OBTestPump::runFor(0.5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "completion"), 1);
}

TEST_F(HXAnimationControllerTest, CrossFadeHoldsBothContentsInTheInteriorWrapper) {
    // Both answers are needed for a cross fade: the target layer must take part in the motion, and
    // the source must ask to be faded out.
    source->animateTarget = true;
    source->fadeOut = true;
    present();
    UXLayer* interior = controller->interiorWrapperLayer();
    ASSERT_TRUE(interior);
    EXPECT_EQ(interior->superlayer(), controller->wrapperLayer());
    ASSERT_EQ(interior->sublayers().size(), 2u);
    // Order is stacking: the source lies below and the target above it, both inside the interior
    // wrapper, so they share the motion of the outer one.
    EXPECT_EQ(interior->sublayers()[0].get(), source->layer.get());
    EXPECT_EQ(interior->sublayers()[1].get(), destination->layer.get());
    EXPECT_TRUE(source->layer->isHidden());
    EXPECT_FALSE(destination->layer->isHidden());
    OBTestPump::runFor(0.5);
    // Each layer returns to its own former parent, the page for the source and the window's layer
    // for the target, with frame and visibility as before.
    EXPECT_EQ(source->layer->superlayer(), page.get());
    EXPECT_EQ(destination->layer->superlayer(), window->layer());
    EXPECT_FALSE(source->layer->isHidden());
    EXPECT_EQ(destination->layer->frame(), (GFRect{{100, 300}, {200, 200}}));
}

TEST_F(HXAnimationControllerTest, FadingOutTheSourceWithoutMovingTheTargetIsReported) {
    // Sets only one half of a cross fade. The controller reports the combination but carries on,
    // so the completion must still arrive.
    source->fadeOut = true;
    OBAssertionCapture reports;
    present();
    EXPECT_TRUE(reports.contains("When fading out source animation layer, we should animate in the target layer."));
    OBTestPump::runFor(0.5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "completion"), 1);
}

TEST_F(HXAnimationControllerTest, ForegroundFadesInBackgroundFadesOutAndOverlayRidesAbove) {
    Ref<UXLayer> foreground = coloured({{0, 0}, {400, 40}}, UXColor::greenColor());
    Ref<UXLayer> background = coloured({{0, 560}, {400, 40}}, UXColor::greenColor());
    // Left without a parent, so after the run it must have none again. During the run the
    // controller places it in the host.
    source->overlay = coloured({{0, 0}, {10, 10}}, UXColor::blackColor());
    window->layer()->addSublayer(foreground.get());
    window->layer()->addSublayer(background.get());
    controller->setForegroundLayer(foreground.get());
    controller->setBackgroundLayer(background.get());
    commit();
    present();
    EXPECT_TRUE(foreground->animationForKey("HXForegroundFadeAnimation"));
    EXPECT_TRUE(background->animationForKey("HXBackgroundFadeAnimation"));
    // The layer's own opacity is already the final 1 while the presentation, which includes the
    // animation, starts at 0. Once the animation is removed, the layer therefore stays visible
    // without a jump.
    EXPECT_FLOAT_EQ(foreground->opacity(), 1);
    EXPECT_FLOAT_EQ(foreground->presentationLayer()->opacity(), 0);
    EXPECT_EQ(source->overlay->superlayer(), window->layer());
    OBTestPump::runFor(0.5);
    EXPECT_FALSE(foreground->animationForKey("HXForegroundFadeAnimation"));
    EXPECT_FALSE(background->animationForKey("HXBackgroundFadeAnimation"));
    // The fade-out lasts only as long as its animation. With that gone, the background shows its
    // own opacity of 1 again.
    EXPECT_FLOAT_EQ(background->presentationLayer()->opacity(), 1);
    EXPECT_FALSE(source->overlay->superlayer());
}

TEST_F(HXAnimationControllerTest, ShadowsFadeOutAtOnceAndTheTargetsFadeInAfterTheMotion) {
    source->shadow = coloured({{50, 150}, {100, 10}}, UXColor::grayColor());
    destination->shadow = coloured({{100, 500}, {200, 10}}, UXColor::grayColor());
    // Differs from 1 so that fading in to the shadow's own opacity can be told from fading in to
    // full.
    destination->shadow->setOpacity(0.6f);
    page->addSublayer(source->shadow.get());
    window->layer()->addSublayer(destination->shadow.get());
    commit();
    present();
    auto* out = dynamic_cast<UXBasicAnimation*>(source->shadow->animationForKey("fadeOutAnimation").get());
    ASSERT_TRUE(out);
    // 0.15 of the 0.25 s motion, about 0.0375 s: the source's shadow is gone long before the
    // content arrives.
    EXPECT_DOUBLE_EQ(out->duration(), double(0.15f) * 0.25);
    auto* in = dynamic_cast<UXBasicAnimation*>(destination->shadow->animationForKey("fadeInAnimation").get());
    ASSERT_TRUE(in);
    EXPECT_DOUBLE_EQ(in->toValue().doubleValue(), double(0.6f)) << "back to the opacity it had";
    // About 0.225 s, starting after the 0.25 s motion, so it ends together with the run at 0.475
    // s.
    EXPECT_DOUBLE_EQ(in->duration(), double(0.9f) * 0.25);
    // The layer's own value is set to 0 for the run, so the shadow stays invisible during the
    // delay. The value it had must be put back at the end, as the last check confirms.
    EXPECT_FLOAT_EQ(destination->shadow->opacity(), 0);
    OBTestPump::runFor(0.2);
    EXPECT_FLOAT_EQ(destination->shadow->presentationLayer()->opacity(), 0) << "waits for the motion";
    OBTestPump::runFor(0.3);
    EXPECT_FLOAT_EQ(destination->shadow->opacity(), 0.6f);
}

TEST_F(HXAnimationControllerTest, ALayerAlreadyInTheHostMovesItselfAndHoldsItsEnd) {
    // Moves the layer out of the page into the host. Since it is there already, the controller
    // needs no wrapper and attaches the motion to the layer itself.
    window->layer()->addSublayer(source->layer.get());
    commit();
    present();
    EXPECT_FALSE(controller->wrapperLayer());
    EXPECT_TRUE(motionOf(source->layer.get()));
    OBTestPump::runFor(0.5);
    Ref<UXKeyframeAnimation> motion = motionOf(source->layer.get());
    ASSERT_TRUE(motion) << "kept until the next run removes it";
    // The animation outlives the run, so the layer is still shown at the target's frame. Code that
    // reads its position after such a run has to expect this.
    EXPECT_EQ(source->layer->presentationLayer()->frame(), (GFRect{{100, 300}, {200, 200}}));
}

TEST_F(HXAnimationControllerTest, ARepThatOwnsItsControllerIsFreedWithIt) {
    Weak<TSource> gone;
    {
        // The references form the loop rep, controller, rep. When the two locals go at the end of
        // the block, the rep can be freed only if both the source and the observer link back to it
        // are weak. No run is started, because a run holds them strongly.
        Ref<TSource> rep = makeTest<TSource>();
        rep->layer = coloured({{0, 0}, {10, 10}}, UXColor::redColor());
        Ref<HXAnimationController> own = HXAnimationController::make();
        own->setSource(rep.get());
        own->addObserver(rep.get());
        rep->controller = own;
        gone = Weak<TSource>(rep.get());
    }
    EXPECT_TRUE(gone.expired()) << "source and observer do not keep the rep that owns the controller";
}

}  // namespace
