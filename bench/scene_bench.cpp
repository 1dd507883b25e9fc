// The scene kit: reading a 100,000-triangle glTF file through the scene source
// (parse, checks, conversion, the widget's load options) beside tinygltf's own
// read of the same file; and the presented transforms of 10,000 nodes each
// turned by a running animation, one frame's worth, beside a plain loop of the
// same interpolations and matrix products. The last entry prints the ratios.
#include "bench/VynBenchSceneGrid.h"
#include "bench/VynRatioReport.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBURL.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNScene.h"
#include "platform/scene/SNSceneSource.h"
#include "platform/scene/SNTestScenes.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"

#include <benchmark/benchmark.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// At 10,000 the nodes fill a square of 100 by 100 positions; both frame benchmarks walk the same
// set, so a change here changes both sides of the ratio.
constexpr int animatedNodes = 10000;

const VynBenchSceneGrid& grid() { return VynBenchSceneGrid::shared(); }

// The URL and options are made before the timed lambda, so their cost is left out, while a new
// scene source is made on each call of it.
void SceneSourceLoad100kTriangles(benchmark::State& state) {
    Ref<OBURL> url = OBURL::fileURLWithPath(grid().path);
    OBDictionary options = SNTestAllLoadOptions();
    bool ok = true;
    vynTimed(state, "SceneSourceLoad", [&] {
        Ref<SNScene> scene = SNSceneSource::sceneSourceWithURL_options(url.get(), {})->sceneWithOptions_error(options, nullptr);
        // One failed load keeps ok false for the rest of the run, whatever later loads return.
        ok = ok && scene;
    });
    if (!ok) state.SkipWithError("the scene did not load");
}

void TinygltfLoad100kTriangles(benchmark::State& state) {
    bool ok = true;
    vynTimed(state, "TinygltfLoad", [&] {
        tinygltf::TinyGLTF loader;
        tinygltf::Model model;
        std::string err, warn;
        // Once ok is false the && skips the load itself, so later passes would time almost
        // nothing; the run is then marked as an error below.
        ok = ok && loader.LoadASCIIFromFile(&model, &err, &warn, grid().path);
    });
    if (!ok) state.SkipWithError("tinygltf did not load the file");
}

// 10,000 children of one parent, each turning about its own axis over four seconds.
struct Turning {
    Ref<SNNode> parent = SNNode::node();
    std::vector<SNNode*> nodes;
    std::vector<SNVector4> axes;
    Turning() {
        parent->setPosition({1, 2, 3});
        // Rotations are an axis in x, y, z and an angle in radians in w, here half a radian about
        // y.
        parent->setRotation({0, 1, 0, 0.5f});
        for (int i = 0; i < animatedNodes; ++i) {
            Ref<SNNode> n = SNNode::node();
            n->setPosition({float(i % 100), float(i / 100), 0});
            // Exactly one component is 1, picked by the remainder: i = 4 gives 4 % 3 = 1, the y
            // axis.
            SNVector4 axis{float(i % 3 == 0), float(i % 3 == 1), float(i % 3 == 2), 0};
            Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("rotation");
            // The start value is the same axis with angle 0, so only w differs between the two
            // ends.
            a->setFromValue(obBox(axis));
            a->setToValue(obBox(SNVector4{axis.x, axis.y, axis.z, 6.2831853f}));
            a->setDuration(4);
            // The plain loop writes this start time and the four-second duration out again as
            // numbers, so a change to either must be made there too.
            a->setBeginTime(1);
            a->setRepeatCount(HUGE_VALF);
            n->addAnimation_forKey(a.get(), "turn");
            parent->addChildNode(n.get());
            nodes.push_back(n.get());
            axes.push_back(axis);
        }
    }
};

// Built once on the first call and kept for the whole process. Both callers fetch it before timing
// starts, so the set-up is not counted.
Turning& turning() {
    static Turning* t = new Turning();
    return *t;
}

void PresentationOf10000AnimatedNodes(benchmark::State& state) {
    Turning& t = turning();
    double time = 2;
    float sink = 0;
    vynTimed(state, "PresentationFrame", [&] {
        // Moving on by a sixtieth of a second makes each call ask for a new moment. Starting from
        // 2 keeps it past the animations' begin time of 1.
        time += 1.0 / 60;
        for (SNNode* n : t.nodes) sink += n->presentationWorldTransform(time).m[12];
    });
    benchmark::DoNotOptimize(sink);
}

void PlainLoopOf10000MatrixProducts(benchmark::State& state) {
    Turning& t = turning();
    double time = 2;
    float sink = 0;
    // The parent has no parent of its own, so its local transform is also its world transform and
    // can be taken once, outside the timing.
    SNMatrix4 parent = t.parent->transform();
    vynTimed(state, "PlainFrame", [&] {
        time += 1.0 / 60;
        // At time 7, fmod(6, 4) is 2 and progress is 0.5, which gives an angle of about 3.14, half
        // a turn.
        double progress = std::fmod(time - 1, 4) / 4;
        for (size_t i = 0; i < t.nodes.size(); ++i) {
            SNVector4 r = t.axes[i];
            r.w = float(6.2831853 * progress);
            SNMatrix4 local = SNMatrix4MakeTRS(t.nodes[i]->position(), r, {1, 1, 1});
            sink += SNMatrix4Multiply(parent, local).m[12];
        }
    });
    // Using the sum keeps the compiler from dropping the products as unused work.
    benchmark::DoNotOptimize(sink);
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    // The names must match the labels given to vynTimed exactly.
    VynRatioReport::shared().compare("SceneSourceLoad", "TinygltfLoad");
    VynRatioReport::shared().compare("PresentationFrame", "PlainFrame");
}

}  // namespace

BENCHMARK(SceneSourceLoad100kTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(TinygltfLoad100kTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(PresentationOf10000AnimatedNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoopOf10000MatrixProducts)->Unit(benchmark::kMillisecond);
// Registered last because benchmarks run in this order and the ratios need the earlier timings;
// one iteration is enough for an empty loop.
BENCHMARK(Ratios)->Iterations(1);
