// The scene widget's idle turn: 600 frames (ten seconds at 60 a second, through
// the ease-in into the endless turn) of a 100,000-triangle scene drawn by
// HXWSceneView, its camera turned by the widget's rotation animations on the
// manual media clock, beside a plain SNView drawing the same scene from the same
// camera path set by hand in a loop. Both draw through the same GL renderer at
// 200 × 150. The last entry prints the ratio.
#include "bench/VynBenchSceneGrid.h"
#include "bench/VynRatioReport.h"

#include "app/textbook/widgets/scene/HXWSceneView.h"
#include "app/textbook/widgets/scene/SNNode+HXAdditions.h"

#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/scene/SNCameraControlEventHandler.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNRenderer.h"
#include "platform/scene/SNScene.h"
#include "platform/scene/SNSceneSource.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int kFrames = 600;
constexpr GFRect kFrame{{0, 0}, {200, 150}};

Ref<SNScene> loadGrid() {
    Ref<OBURL> url = OBURL::fileURLWithPath(VynBenchSceneGrid::shared().path);
    Ref<SNSceneSource> source = SNSceneSource::sceneSourceWithURL_options(url.get(), {});
    return source ? source->sceneWithOptions_error(SNTestAllLoadOptions(), nullptr) : nullptr;
}

// The idle turn's angle at a time since it started: the ease-in's quarter turn, then 24° a second.
double idleAngle(double t) {
    static const Ref<UXMediaTimingFunction> easeIn = UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseIn);
    const double easeEnd = hx_easeInRotationDuration();
    if (t < easeEnd) return easeIn->valueAtTime(t / easeEnd) * std::numbers::pi / 2;
    return std::numbers::pi / 2 + hx_continuousRotationHeadStart + (t - easeEnd) * 2 * std::numbers::pi / hx_continuousRotationDuration;
}

void HXWSceneViewIdleTurn600Frames(benchmark::State& state) {
    if (!SNRenderer::shared().isAvailable()) return state.SkipWithError("no EGL");
    Ref<SNScene> scene = loadGrid();
    if (!scene) return state.SkipWithError("the scene did not load");
    size_t drawn = 0;
    vynTimed(state, "SceneViewIdleTurn", [&] {
        OBManualClockScope clock{1000};
        Ref<HXWSceneView> view = HXWSceneView::makeWithFrame_options(kFrame, {});
        view->setScene(scene);
        view->rotateCameraContinuouslyWithEaseIn();
        for (int i = 0; i < kFrames; ++i) {
            OBClock::shared().advance(1.0 / 60);
            OBTestPump::drain();
            drawn += view->renderAtTime(UXCurrentMediaTime()) != nullptr;
        }
        view->removeCameraAnimation();
        if (SNNode* group = view->p_cameraGroup()) group->removeFromParentNode();
    });
    if (drawn == 0) state.SkipWithError("nothing was drawn");
}

void PlainSNViewSameCameraPath600Frames(benchmark::State& state) {
    if (!SNRenderer::shared().isAvailable()) return state.SkipWithError("no EGL");
    Ref<SNScene> scene = loadGrid();
    if (!scene) return state.SkipWithError("the scene did not load");
    size_t drawn = 0;
    vynTimed(state, "PlainViewSamePath", [&] {
        Ref<SNView> view = UXView::makeWithFrame<SNView>(kFrame);
        view->setScene(scene);
        // The same camera, in a group at the centre of the box, turned by hand.
        SNNode* root = scene->rootNode().get();
        SNNode* camera = view->pointOfView().get();
        const SNVector3 centre = root->subtreeBoundingBox().centre();
        Ref<SNNode> group = SNNode::node();
        group->setPosition(centre);
        Ref<SNNode> copy = camera->clone();
        SNMatrix4 world = camera->worldTransform();
        world.m[12] -= centre.x;
        world.m[13] -= centre.y;
        world.m[14] -= centre.z;
        copy->setTransform(world);
        group->addChildNode(copy.get());
        root->addChildNode(group.get());
        view->setPointOfView(copy);
        for (int i = 0; i < kFrames; ++i) {
            group->setRotation({0, 1, 0, float(idleAngle((i + 1) / 60.0))});
            drawn += view->renderAtTime(1000 + (i + 1) / 60.0) != nullptr;
        }
        group->removeFromParentNode();
    });
    if (drawn == 0) state.SkipWithError("nothing was drawn");
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("SceneViewIdleTurn", "PlainViewSamePath");
}

}  // namespace

BENCHMARK(HXWSceneViewIdleTurn600Frames)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainSNViewSameCameraPath600Frames)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Ratios)->Iterations(1);
