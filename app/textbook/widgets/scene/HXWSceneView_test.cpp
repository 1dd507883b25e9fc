/*
 * Exercises HXWSceneView on small glTF scenes that are written to the test's folder and read back
 * through the scene loader. It covers the choice of field of view, the idle turn and its end, the
 * missing camera, the live view count and the row order of the flipped image. Time moves only when
 * a test advances the shared clock and drains the pump, so the animation needs no real waiting.
 * Tests that compare pixels or contexts skip themselves when the renderer is unavailable.
 */
#include "app/textbook/widgets/scene/HXWSceneView.h"

#include "app/textbook/widgets/scene/SNNode+HXAdditions.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/gl/GLContext.h"
#include "platform/scene/SNCamera.h"
#include "platform/scene/SNCameraControlEventHandler.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNRenderer.h"
#include "platform/scene/SNScene.h"
#include "platform/scene/SNSceneSource.h"
#include "platform/scene/SNTestScenes.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

namespace {

class HXWSceneViewTest : public UXToolkitTest {
protected:
    // Gives null when no source can be made from the file, so callers assert on the scene or on
    // what they find in it.
    Ref<SNScene> load(const SNTestGLTF& gltf, const std::string& name) {
        const std::string folder = root.path() + "/scenes";
        std::filesystem::create_directories(folder);
        SNTestGLTF copy = gltf;
        copy.write(folder + "/" + name + ".gltf", name + ".bin");
        Ref<SNSceneSource> source = SNSceneSource::sceneSourceWithURL_options(OBURL::fileURLWithPath(folder + "/" + name + ".gltf").get(), {});
        return source ? source->sceneWithOptions_error(SNTestAllLoadOptions(), nullptr) : nullptr;
    }
    // The box off the origin, so the centre of the turn is not the origin.
    SNTestGLTF offCentreBox() {
        SNTestGLTF g;
        // The box sits at x = 2, which is where the turn test expects the group. No camera is
        // added; the turn test uses the one that comes with loading.
        g.addNode({{"name", "box"}, {"mesh", g.addBoxMesh(0.5f, 2, 0, 0)}});
        return g;
    }
    Ref<HXWSceneView> makeView() { return HXWSceneView::makeWithFrame_options({{0, 0}, {100, 100}}, {}); }
};

}  // namespace

TEST_F(HXWSceneViewTest, TheVerticalFieldOfViewGovernsWhenTheCameraNamesBoth) {
    Ref<HXWSceneView> view = makeView();
    Ref<SNScene> scene = load(SNTestBoxScene(), "box");
    ASSERT_TRUE(scene && scene->rootNode());
    Ref<SNNode> camera = scene->rootNode()->childNodeWithName_recursively("camera", true);
    ASSERT_TRUE(camera && camera->camera());
    // The scene's camera already has a vertical angle. Adding a horizontal one makes both
    // non-zero, the only case in which setScene changes anything.
    camera->camera()->setXFov(50);
    view->setScene(scene);
    // setScene adjusts just the camera of the point of view, so the checks below mean something
    // only if this node is it.
    EXPECT_EQ(view->pointOfView(), camera);
    EXPECT_EQ(camera->camera()->xFov(), 0);
    EXPECT_GT(camera->camera()->yFov(), 0);
}

// The loader's camera is copied into a group at the centre of the box, where the camera was, and turns there.
TEST_F(HXWSceneViewTest, TheIdleTurnRunsOnACopyOfTheCameraAboutTheSceneCentre) {
    Ref<HXWSceneView> view = makeView();
    Ref<SNScene> scene = load(offCentreBox(), "offcentre");
    ASSERT_TRUE(scene);
    view->setScene(scene);
    Ref<SNNode> camera = view->pointOfView();
    ASSERT_TRUE(camera);
    // Kept from before the turn, because afterwards the view looks through the copy.
    const SNMatrix4 before = camera->worldTransform();
    view->rotateCameraContinuouslyWithEaseIn();
    SNNode* group = view->p_cameraGroup();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->name(), HXRotationGroupName);
    EXPECT_NEAR(group->position().x, 2, 1e-5);
    ASSERT_EQ(group->childNodes().size(), 1u);
    EXPECT_EQ(view->pointOfView(), group->childNodes().front());
    EXPECT_NE(view->pointOfView(), camera);
    const SNMatrix4 copy = view->pointOfView()->worldTransform();
    // Elements 12 to 14 hold the translation. The clock has not moved yet, so the copy must stand
    // where the original stood.
    for (int i = 12; i < 15; ++i) EXPECT_NEAR(copy.m[i], before.m[i], 1e-4) << i;
    EXPECT_TRUE(view->isObservingPointOfView());
    // This reaches the end of the ease-in, and draining lets its completion start the endless
    // turn. The angle shown is then a quarter turn plus the head start, about 1.5708 + 0.0140 =
    // 1.5848.
    OBClock::shared().advance(7.5);
    OBTestPump::drain();
    EXPECT_NEAR(group->presentationNode()->rotation().w, std::numbers::pi / 2 + hx_continuousRotationHeadStart, 1e-3);
    // Once the reader's camera control takes over, the turn stops where it is.
    const SNMatrix4 shown = view->pointOfView()->presentationWorldTransform(UXCurrentMediaTime());
    Ref<SNCameraControlEventHandler> control = SNCameraControlEventHandler::make();
    view->setEventHandler(control);
    // A rotation by nothing still makes the control take the point of view, which ends the turn
    // without moving the camera. The pose it took can therefore be compared with the one shown
    // just before.
    control->rotateBy(0, 0);
    EXPECT_FALSE(hx_hasContinuousRotationAnimation(group));
    EXPECT_FALSE(view->isObservingPointOfView());
    const SNMatrix4 taken = control->cameraNode()->worldTransform();
    // All sixteen elements are compared, so a jump in aim fails as well as a jump in position.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(taken.m[i], shown.m[i], 1e-4) << i;
}

TEST_F(HXWSceneViewTest, ASceneWithoutACameraReportsAndTurnsNothing) {
    Ref<HXWSceneView> view = makeView();
    // A new scene with no nodes added has no camera for the view or for the fallback search in the
    // root.
    Ref<SNScene> scene = SNScene::scene();
    view->setScene(scene);
    // Must exist before the turn is started, as the report is made during that call.
    OBAssertionCapture capture;
    view->rotateCameraContinuouslyWithEaseIn();
    EXPECT_TRUE(capture.contains("SceneView has nil point of view"));
    // The start gave up before adding a group, so the scene is as it was.
    EXPECT_FALSE(view->p_cameraGroup());
}

// Destroying one of two scene views keeps the thread's GL context; destroying the last clears it.
TEST_F(HXWSceneViewTest, TheLastSceneViewToGoClearsTheGLContext) {
    if (!SNRenderer::shared().isAvailable()) GTEST_SKIP() << "no EGL";
    const int64_t start = HXWSceneView::sceneViewCount();
    // The count is shared by the whole process, so a view leaked by an earlier test would upset
    // each number below.
    ASSERT_EQ(start, 0) << "scene views outlived their tests";
    Ref<HXWSceneView> first = makeView(), second = makeView();
    EXPECT_EQ(HXWSceneView::sceneViewCount(), 2);
    first->setScene(load(SNTestBoxScene(), "box"));
    // Drawing is what makes a context current here; without it the later checks would have nothing
    // to see cleared.
    ASSERT_TRUE(first->renderAtTime(UXCurrentMediaTime()));
    ASSERT_TRUE(GLContext::current());
    // Drops the only reference the test holds, so the destructor runs on this line and not at the
    // end of the test.
    first = nullptr;
    EXPECT_EQ(HXWSceneView::sceneViewCount(), 1);
    EXPECT_TRUE(GLContext::current());
    second = nullptr;
    EXPECT_EQ(HXWSceneView::sceneViewCount(), 0);
    EXPECT_FALSE(GLContext::current());
}

// GL's rows run from the bottom: a frame whose top half is the box and whose bottom half is clear comes out upside down.
TEST_F(HXWSceneViewTest, TheFlippedImageKeepsGLsRowOrder) {
    if (!SNRenderer::shared().isAvailable()) GTEST_SKIP() << "no EGL";
    Ref<HXWSceneView> view = makeView();
    view->setScene(load(SNTestBoxScene(), "box"));
    SNNode* camera = view->pointOfView().get();
    ASSERT_TRUE(camera);
    camera->setPosition({0, -0.5f, camera->position().z});  // the box above the centre
    Ref<GFImage> upright = view->renderAtTime(UXCurrentMediaTime());
    Ref<GFImage> flipped = view->flippedImage();
    ASSERT_TRUE(upright && flipped);
    ASSERT_EQ(upright->width(), flipped->width());
    ASSERT_EQ(upright->height(), flipped->height());
    const size_t h = upright->height(), w = upright->width();
    // Row y of one image must equal row h - 1 - y of the other. With a height of 100, rows 0, 25,
    // 50 and 99 are matched with 99, 74, 49 and 0.
    for (size_t y : {size_t(0), h / 4, h / 2, h - 1})
        EXPECT_EQ(upright->argbAt(w / 2, y), flipped->argbAt(w / 2, h - 1 - y)) << "row " << y;
    // Proves that the picture is not the same above and below the middle; otherwise the loop would
    // pass for an image that was never flipped.
    EXPECT_NE(upright->argbAt(w / 2, h / 4), upright->argbAt(w / 2, h - 1 - h / 4));
}
