/*
 * Drives an SNView in a real window through its public calls and simulated touches, and checks the
 * camera, the geometries, the animations and the pixels that result. Time moves only as far as the
 * tests advance the shared clock or the touch driver plays out its strokes, which makes angles and
 * frame counts predictable. The camera tests reduce a node's world transform to yaw, pitch,
 * distance and roll about the centre of the scene, and compare those before and after a gesture.
 */
#include "platform/scene/SNView.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/scene/SNCamera.h"
#include "platform/scene/SNCameraControlEventHandler.h"
#include "platform/scene/SNGeometry.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNRenderer.h"
#include "platform/scene/SNScene.h"
#include "platform/scene/SNSceneSource.h"
#include "platform/scene/SNTestScenes.h"
#include "platform/scene/SNTransaction.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// Where the camera sits about the pivot, and how far it has rolled.
struct Pose {
    // Yaw and pitch are in radians. Roll is the height of the camera's unit right vector, so it is
    // 0 while the horizon is level and reaches 1 or -1 at a quarter roll.
    double yaw, pitch, distance, roll;
};

// The matrix holds the position in elements 12 to 14 and the right axis in 0 to 2. Yaw is 0 on the
// +z side of the pivot and grows towards +x: an offset of (5, 0, 0) gives yaw pi / 2, pitch 0 and
// distance 5. The camera must not sit on the pivot, since the pitch divides by the distance.
Pose poseOf(SNNode* camera, SNVector3 pivot) {
    SNMatrix4 w = camera->worldTransform();
    SNVector3 offset = SNVector3{w.m[12], w.m[13], w.m[14]} - pivot;
    double distance = SNVector3Length(offset);
    SNVector3 right = SNVector3Normalize({w.m[0], w.m[1], w.m[2]});
    return {std::atan2(offset.x, offset.z), std::asin(offset.y / distance), distance, right.y};
}

// Records how many frames were reported and the time of the last one.
class TRendererDelegate : public OBObject, public SNSceneRendererDelegate {
public:
    int frames = 0;
    double lastTime = 0;
    void renderer_didRenderScene_atTime(OBObject*, SNScene*, double time) override {
        ++frames;
        lastTime = time;
    }
};

// Runs from every SetUp, but the static makes the registration happen once per process. The view
// asks whether the delegate responds to the selector before calling it, so the method has to be
// exposed here to be heard.
void registerTestClasses() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TRendererDelegate, OBObject>("TRendererDelegate")
            .exposed("renderer:didRenderScene:atTime:", &TRendererDelegate::renderer_didRenderScene_atTime);
        return true;
    }();
    (void)once;
}

// Gives each test a visible window with a 200 by 200 view showing a box scene, and a touch driver
// for that window.
class SNViewTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerTestClasses();
        std::string folder = root.path() + "/scene";
        std::filesystem::create_directories(folder);
        SNTestBoxScene(1).write(folder + "/box.gltf");
        Ref<OBError> error;
        scene = SNSceneSource::sceneSourceWithURL_options(OBURL::fileURLWithPath(folder + "/box.gltf").get(), {})
                    ->sceneWithOptions_error(SNTestAllLoadOptions(), &error);
        ASSERT_TRUE(scene);
        window = makeVisibleWindow({320, 480});
        view = UXView::makeWithFrame<SNView>({{0, 0}, {200, 200}});
        window->addSubview(view.get());
        // Also sets the point of view to the scene's first camera, which the tests below start
        // from.
        view->setScene(scene);
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    // Installing a control replaces and detaches the one before, so a test may call this
    // repeatedly.
    Ref<SNCameraControlEventHandler> installControl() {
        Ref<SNCameraControlEventHandler> h = SNCameraControlEventHandler::make();
        view->setEventHandler(h);
        return h;
    }

    Ref<SNScene> scene;
    Ref<UXWindow> window;
    Ref<SNView> view;
    Ref<UXTouchDriver> driver;
};

}  // namespace

TEST_F(SNViewTest, PointOfViewIsTheScenesCameraAndObservable) {
    ASSERT_TRUE(view->pointOfView());
    EXPECT_EQ(view->pointOfView()->name(), "camera");  // made by the loader
    std::vector<Ref<SNNode>> seen;
    Ref<OBKeyValueObservation> watch =
        obObserve(view.get(), "pointOfView", OBKeyValueObservingOptionNew,
                  [&](OBObject*, const OBDictionary& change) { seen.push_back(change[OBKeyValueChangeNewKey].objectAs<SNNode>()); });
    // A node without a camera will do, as the view accepts any node as its point of view.
    Ref<SNNode> other = SNNode::node();
    view->setPointOfView(other);
    view->setPointOfView(other);  // no change, no news
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], other);
}

// Follows a hand-over in the middle of an animation: the observer of the point of view freezes the
// turning group at the angle shown, and neither the old camera nor the control's own may jump.
TEST_F(SNViewTest, IdleRotationAboutTheCentreStopsWhereItIsWhenTheControlTakesTheCamera) {
    // The camera copy in a group at the centre, turning endlessly about y.
    SNNode* camera = view->pointOfView().get();
    SNVector3 centre = scene->rootNode()->subtreeBoundingBox().centre();
    Ref<SNNode> group = SNNode::node();
    group->setPosition(centre);
    Ref<SNNode> copy = camera->clone();
    SNMatrix4 w = camera->worldTransform();
    // Makes the position relative to the group, which sits at the centre with no rotation yet.
    // Group and copy together then give the world transform the camera had.
    w.m[12] -= centre.x;
    w.m[13] -= centre.y;
    w.m[14] -= centre.z;
    ASSERT_TRUE(copy->setTransform(w));
    group->addChildNode(copy.get());
    scene->rootNode()->addChildNode(group.get());
    Ref<UXBasicAnimation> turn = UXBasicAnimation::animationWithKeyPath("rotation");
    // The vector is an axis in x, y, z and an angle in w, here a whole turn about y.
    turn->setFromValue(obBox(SNVector4{0, 1, 0, 0}));
    turn->setToValue(obBox(SNVector4{0, 1, 0, float(2 * pi)}));
    turn->setDuration(15);
    turn->setRepeatCount(HUGE_VALF);
    group->addAnimation_forKey(turn.get(), "continuous");
    view->setPointOfView(copy);
    // The copy sits where the camera was.
    SNMatrix4 placed = copy->worldTransform();
    for (int i = 12; i < 15; ++i) EXPECT_NEAR(placed.m[i], camera->worldTransform().m[i], 1e-5);

    // Whoever changes the point of view stops the turn, keeping the orientation it shows.
    Ref<OBKeyValueObservation> watch = obObserve(view.get(), "pointOfView", 0, [&](OBObject*, const OBDictionary&) {
        // Read before the animation is removed: the group's own rotation never changed during the
        // turn, so reading it afterwards would lose the angle shown.
        SNVector4 shown = group->presentationNode()->rotation();
        group->removeAnimationForKey("continuous");
        group->setRotation(shown);
    });
    OBClock::shared().advance(2.5);  // a sixth of a turn
    // Taken before the control is installed, as the reference for both cameras below.
    SNMatrix4 before = copy->presentationWorldTransform(UXCurrentMediaTime());
    // 2.5 of 15 seconds is a sixth of 2 pi, which is pi / 3.
    EXPECT_NEAR(group->presentationNode()->rotation().w, pi / 3, 1e-4);
    Ref<SNCameraControlEventHandler> control = installControl();
    // The control sets the view's point of view when it takes the camera, and that change runs the
    // observer above.
    control->rotateBy(0, 0);  // takes the camera without moving it
    EXPECT_EQ(view->pointOfView().get(), control->cameraNode());
    EXPECT_TRUE(group->animationKeys().empty());
    // The plain transform, not the presentation one: it matches only if the observer wrote the
    // shown angle into the group.
    SNMatrix4 after = copy->worldTransform();
    SNMatrix4 taken = control->cameraNode()->worldTransform();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(after.m[i], before.m[i], 1e-4) << i;  // no jump
        EXPECT_NEAR(taken.m[i], before.m[i], 1e-4) << i;
    }
}

TEST_F(SNViewTest, WarmUpPreparesOnceAndStopsWhenTheAbortHandlerSaysSo) {
    for (int i = 0; i < 2; ++i) {
        Ref<SNNode> more = scene->rootNode()->childNodeWithName_recursively("box", true)->clone();
        // Each clone gets a geometry of its own. Sharing the box's, all three nodes would count as
        // one piece of work.
        more->setGeometry(SNGeometry::geometryWithPositions_indices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}));
        scene->rootNode()->addChildNode(more.get());
    }
    int asked = 0;
    // The first ask answers false, as 1 is not above 1, and one geometry is prepared. The second
    // answers true and stops the walk before the next.
    EXPECT_FALSE(view->prepareObject_shouldAbortBlock(scene.get(), [&] { return ++asked > 1; }));
    EXPECT_EQ(asked, 2);
    size_t prepared = 0;
    scene->rootNode()->enumerateHierarchy([&](SNNode* n) {
        // The condition adds 1 for each node whose geometry is prepared and 0 for the others.
        prepared += n->geometry() && n->geometry()->isPrepared();
        return true;
    });
    EXPECT_EQ(prepared, 1u);
    asked = 0;
    EXPECT_TRUE(view->prepareObject_shouldAbortBlock(scene.get(), [&] { return ++asked > 100; }));
    EXPECT_EQ(asked, 2);  // only the two left
    asked = 0;
    EXPECT_TRUE(view->prepareObject_shouldAbortBlock(scene.get(), [&] { return ++asked > 100; }));
    EXPECT_EQ(asked, 0);  // nothing left to do
    Ref<SNNode> boxNode = scene->rootNode()->childNodeWithName_recursively("box", true);
    SNGeometry* box = boxNode->geometry().get();
    // The prepared array holds six values for each entry of positions().
    EXPECT_EQ(box->interleaved().size(), box->positions().size() * 6);
}

TEST_F(SNViewTest, PlayAndPauseRunTheScenesOwnAnimations) {
    std::string folder = root.path() + "/scene";
    SNTestAnimatedScene().writeBinary(folder + "/animated.glb");
    Ref<SNScene> animated = SNSceneSource::sceneSourceWithURL_options(OBURL::fileURLWithPath(folder + "/animated.glb").get(), {})
                                ->sceneWithOptions_error(SNTestAllLoadOptions(), nullptr);
    ASSERT_TRUE(animated);
    view->setScene(animated);
    // Setting the new scene replaced the box scene's camera with the first one found in this
    // scene.
    EXPECT_EQ(view->pointOfView()->name(), "front");
    SNNode* box = animated->rootNode()->childNodeWithName_recursively("box", true).get();
    view->play();
    EXPECT_TRUE(view->isPlaying());
    OBClock::shared().advance(1);
    view->pause();
    // Time that passes after the pause must not turn the box any further.
    OBClock::shared().advance(3);
    EXPECT_FALSE(view->isPlaying());
    // This is the angle after the one second of play, read from the presentation node because the
    // animation does not write to the box itself.
    EXPECT_NEAR(box->presentationNode()->rotation().w, pi / 4, 1e-4);
}

// Runs the same strokes under three settings. The first stroke shows which axes may turn, and the
// longer series shows whether roll builds up.
TEST_F(SNViewTest, PansTurnTheCameraWithinTheConstraints) {
    struct Case {
        const char* name;
        int64_t sticky;
        bool gimbal;
        // Whether a diagonal stroke is expected to change the yaw and the pitch.
        bool yaws, pitches;
    };
    const Case cases[] = {{"free", 0, false, true, true}, {"sticky axis 2", 2, false, true, false}, {"gimbal lock", 0, true, true, true}};
    SNVector3 pivot = scene->rootNode()->subtreeBoundingBox().centre();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<SNCameraControlEventHandler> control = installControl();
        control->setStickyAxis(c.sticky);
        control->setGimbalLockMode(c.gimbal);
        // Moves 70 points across and 50 down, so both axes get input and one that stays still was
        // held by the constraint.
        driver->pan({50, 60}, {120, 110}, 0.3, 10);
        driver->wait(1);
        ASSERT_TRUE(control->cameraNode());
        EXPECT_EQ(view->pointOfView().get(), control->cameraNode());
        Pose p = poseOf(control->cameraNode(), pivot);
        // Comparing with the flag checks both directions: an axis that should turn has to pass 0.1
        // radians, and one that should not has to stay below.
        EXPECT_EQ(std::abs(p.yaw) > 0.1, c.yaws) << p.yaw;
        EXPECT_EQ(std::abs(p.pitch) > 0.1, c.pitches) << p.pitch;
        // Several diagonal strokes: only the free camera ends up rolled.
        for (int i = 0; i < 3; ++i) {
            driver->pan({40, 150}, {150, 40}, 0.3, 10);
            driver->wait(1);
            driver->pan({150, 150}, {60, 90}, 0.3, 10);
            driver->wait(1);
        }
        p = poseOf(control->cameraNode(), pivot);
        // The std::string makes this compare the text; two plain character pointers would compare
        // addresses.
        if (c.name == std::string("free")) {
            EXPECT_GT(std::abs(p.roll), 1e-3);
        } else {
            EXPECT_LT(std::abs(p.roll), 1e-5);
        }
        if (c.sticky == 2) {
            EXPECT_NEAR(p.pitch, 0, 1e-5);
        }
        // Back to the loader's camera for the next case.
        view->setEventHandler(nullptr);
        // The point of view was the last control's camera, turned and perhaps rolled, and the next
        // case has to begin from a level one. The search is not recursive, so the camera has to be
        // a direct child of the root.
        view->setPointOfView(scene->rootNode()->childNodeWithName_recursively("camera", false));
    }
}

// Samples the yaw frame by frame after the finger lifts, then checks that the turn ends and that
// switching inertia off prevents it.
TEST_F(SNViewTest, InertiaWithFrictionSlowsTheTurnToAStop) {
    SNVector3 pivot = scene->rootNode()->subtreeBoundingBox().centre();
    Ref<SNCameraControlEventHandler> control = installControl();
    // Leaves only the yaw free, so a single number describes the whole motion.
    control->setStickyAxis(2);
    control->setInertiaEnabled(true);
    control->setFriction(0.05);
    driver->pan({20, 100}, {120, 100}, 0.2, 10);
    ASSERT_TRUE(control->isInertiaRunning());
    std::vector<double> yaws;
    for (int frame = 0; frame < 4; ++frame) {
        // Sampled before each advance, so four samples give the three steps compared below.
        yaws.push_back(poseOf(control->cameraNode(), pivot).yaw);
        OBClock::shared().advance(SNCameraControlEventHandler::frameInterval);
    }
    // Each frame turns 0.95 of the one before.
    double first = yaws[1] - yaws[0], second = yaws[2] - yaws[1], third = yaws[3] - yaws[2];
    EXPECT_LT(first, 0);  // a drag to the right turns the camera to the left about the pivot
    // A friction of 0.05 leaves 1 - 0.05 of the speed. The ratio is checked and not the speed
    // itself, which depends on the stroke.
    EXPECT_NEAR(second / first, 0.95, 1e-3);
    EXPECT_NEAR(third / second, 0.95, 1e-3);
    OBClock::shared().advance(10);
    EXPECT_FALSE(control->isInertiaRunning());
    double rest = poseOf(control->cameraNode(), pivot).yaw;
    OBClock::shared().advance(1);
    // Compared exactly, because once the inertia has ended nothing may move the camera at all.
    EXPECT_EQ(poseOf(control->cameraNode(), pivot).yaw, rest);

    // Without inertia the camera stops with the finger.
    control->setInertiaEnabled(false);
    driver->pan({20, 100}, {120, 100}, 0.2, 10);
    EXPECT_FALSE(control->isInertiaRunning());
}

TEST_F(SNViewTest, PinchZoomsAndLongPressResetsUnlessTheirRecognizersAreDisabled) {
    SNVector3 pivot = scene->rootNode()->subtreeBoundingBox().centre();
    double start = poseOf(view->pointOfView().get(), pivot).distance;
    Ref<SNCameraControlEventHandler> control = installControl();
    // One each for pan, pinch and long press; the next line checks that the view received them as
    // well.
    ASSERT_EQ(control->gestureRecognizers().size(), 3u);
    EXPECT_EQ(view->gestureRecognizers().size(), 3u);
    driver->pinch({100, 100}, 40, 80, 0.3, 10);
    driver->wait(1);
    ASSERT_TRUE(control->cameraNode());
    // The fingers go from 40 to 80 apart, a ratio of 2, so the distance halves. The tolerance is 5
    // percent of the starting distance.
    EXPECT_NEAR(poseOf(control->cameraNode(), pivot).distance, start / 2, start * 0.05);
    driver->longPress({100, 100});
    driver->wait(1);
    // The long press undoes the zoom, which also gives the second half of the test a known
    // distance to start from.
    EXPECT_NEAR(poseOf(control->cameraNode(), pivot).distance, start, 1e-4);

    for (const auto& r : control->gestureRecognizers())
        if (obCast<UXPinchGestureRecognizer>(r) || obCast<UXLongPressGestureRecognizer>(r)) r->setEnabled(false);
    driver->pinch({100, 100}, 40, 80, 0.3, 10);
    driver->wait(1);
    // With its recognizer disabled, the same pinch leaves the distance where the reset put it.
    EXPECT_NEAR(poseOf(control->cameraNode(), pivot).distance, start, 1e-4);
    driver->pan({50, 100}, {150, 100}, 0.3, 10);  // the pan still works
    driver->wait(1);
    driver->longPress({100, 100});
    driver->wait(1);
    // The yaw from the pan is still there, so the disabled long press did not reset the camera.
    EXPECT_GT(std::abs(poseOf(control->cameraNode(), pivot).yaw), 0.1);
}

// Checks the picture by its lit pixels: where they lie, that they fit in the view, and that both
// ways of drawing a frame reach the delegate.
TEST_F(SNViewTest, DrawsTheBoxFromItsCreatedCameraCentredInTheView) {
    // Fails where GL is missing instead of skipping, so that a broken setup is noticed.
    ASSERT_TRUE(SNRenderer::shared().isAvailable()) << "the GL layer needs EGL (scripts/setup installs it)";
    Ref<TRendererDelegate> delegate = adopt(new TRendererDelegate());
    view->setDelegate(delegate.get());
    view->setBackgroundColor(UXColor::colorWithRed_green_blue_alpha(0, 0, 0, 1));
    // At scale 1 a point is a pixel, which makes the image 200 pixels wide and the positions below
    // easy to state.
    view->layer()->setContentsScale(1);
    Ref<GFImage> image = view->renderAtTime(UXCurrentMediaTime());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width(), 200u);
    // Six faces of two triangles each.
    EXPECT_EQ(SNRenderer::shared().lastTriangleCount(), 12u);
    // The minimums start at the largest value and the maximums at 0, so the first lit pixel sets
    // all four.
    size_t minX = SIZE_MAX, maxX = 0, minY = SIZE_MAX, maxY = 0, lit = 0;
    for (size_t y = 0; y < image->height(); ++y)
        for (size_t x = 0; x < image->width(); ++x) {
            GFPixel p = GFPixel::read(image->bytes(), image->bytesPerRow(), image->format(), x, y);
            // The background is black, so a pixel whose channels sum to less than 30 is taken as
            // not part of the box.
            if (p.red + p.green + p.blue < 30) continue;
            ++lit;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    ASSERT_GT(lit, 100u);
    // Pixels run from 0 to 199, so the middle is 99.5.
    EXPECT_NEAR((minX + maxX) / 2.0, 99.5, 1.5);
    EXPECT_NEAR((minY + maxY) / 2.0, 99.5, 1.5);
    EXPECT_LT(maxX - minX, 200u);  // the whole box is in view
    EXPECT_EQ(view->layer()->contents().get(), image.get());
    EXPECT_EQ(delegate->frames, 1);

    // Displayed as part of the tree, the view draws the frame of the moment, and tells its delegate.
    view->layer()->setContents(nullptr);
    // Playing adds the display link, which marks the view for display as the clock advances. The
    // contents were cleared first, so the pixel read below cannot come from the earlier image.
    view->play();
    OBClock::shared().advance(0.1);
    Ref<GFImage> shown = GFImage::makeByDrawing({200, 200}, 1, true, [&](GFContext& c) { view->layer()->renderInContext(&c); });
    view->pause();
    GFPixel centre = GFPixel::read(shown->bytes(), shown->bytesPerRow(), shown->format(), 100, 100);
    EXPECT_GT(centre.red + centre.green + centre.blue, 30);
    // One frame from renderAtTime and one from being displayed: marking the view for display does
    // not render by itself.
    EXPECT_EQ(delegate->frames, 2);
    EXPECT_DOUBLE_EQ(delegate->lastTime, UXCurrentMediaTime());
}

// The overlay counts the frames drawn in the last second of the media clock.
TEST_F(SNViewTest, TheStatisticsOverlayCountsTheFramesOfTheLastSecond) {
    EXPECT_FALSE(view->showsStatistics());
    view->setShowsStatistics(true);
    ASSERT_TRUE(view->statisticsLayer());
    EXPECT_EQ(view->statisticsLayer()->superlayer(), view->layer());
    // Skips only here, because the label can be added and checked without GL.
    if (!SNRenderer::shared().isAvailable()) GTEST_SKIP() << "no EGL";
    // Thirty frames at 60 a second cover half a second, so none has left the window when they are
    // counted.
    for (int i = 0; i < 30; ++i) {
        view->renderAtTime(UXCurrentMediaTime());
        OBClock::shared().advance(1.0 / 60);
    }
    EXPECT_EQ(view->framesPerSecond(), 30);
    OBClock::shared().advance(2);
    view->renderAtTime(UXCurrentMediaTime());
    // After two seconds all thirty earlier frames are too old, and only the one just drawn is
    // left.
    EXPECT_EQ(view->framesPerSecond(), 1);
    view->setShowsStatistics(false);
    EXPECT_FALSE(view->statisticsLayer());
}
