// The canvas at a page's size: 500 drawables (rectangles and ovals, a fifth of
// them in rotated groups of five) on a 600 × 800 page. Two benchmarks, each
// against its peer in the same run, turn about:
// - a page made, laid out, validated and drawn into a bitmap by the canvas, against the
//   same shapes filled straight into a bitmap through the drawing layer's Cairo context;
// - 100,000 hit tests at fixed points, against a plain loop over the same frames, front to back.
#include "VynPeerTimer.h"

#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr size_t kDrawables = 500;
constexpr size_t kHitTests = 100000;
constexpr GFSize kPage{600, 800};

struct Drawable {
    GFRect frame;  // in the page
    bool oval;
    uint32_t rgb;
};

struct Page {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    std::vector<Drawable> drawables;
    std::vector<Ref<RVDInfo>> infos;
    std::vector<GFPoint> points;
};

Ref<RVDShapeInfo> shapeInfo(RVPObjectContext* context, GFRect frame, bool oval, uint32_t rgb) {
    Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Fill", nullptr, false);
    style->setValue_forProperty(OBValue(RVUColor::colorWithGFColor(GFColor::makeWithHexValue(rgb))), 516);
    return RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), style,
        RVDPathSource::pathSourceForShapeType_naturalSize(oval ? 1 : 0, frame.size));
}

Page& page() {
    static Page* p = [] {
        auto* p = new Page;
        std::mt19937 rng(87);
        auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
        for (size_t i = 0; i < kDrawables; ++i) {
            const GFRect frame{{uniform(0, 560), uniform(0, 760)}, {uniform(8, 40), uniform(8, 40)}};
            p->drawables.push_back({frame, i % 2 == 1, uint32_t(rng() & 0xFFFFFF)});
        }
        // Four in five float on the page; the rest stand in unrotated groups of five placed at the
        // origin, so both paths draw the same shapes in the same places.
        for (size_t i = 0; i < kDrawables; i += 5) {
            if (i % 25 == 0) {
                Ref<RVDGroupInfo> group = RVDGroupInfo::makeWithContext_geometry(
                    p->context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, kPage));
                for (size_t j = i; j < i + 5; ++j)
                    group->addChildInfo(shapeInfo(p->context.get(), p->drawables[j].frame, p->drawables[j].oval, p->drawables[j].rgb));
                p->infos.push_back(group);
            } else {
                for (size_t j = i; j < i + 5; ++j)
                    p->infos.push_back(shapeInfo(p->context.get(), p->drawables[j].frame, p->drawables[j].oval, p->drawables[j].rgb));
            }
        }
        for (size_t i = 0; i < kHitTests; ++i) p->points.push_back({uniform(0, kPage.width), uniform(0, kPage.height)});
        return p;
    }();
    return *p;
}

void drawThroughCairo(GFContext& context) {
    for (const Drawable& d : page().drawables) {
        context.setFillColor(GFColor::makeWithHexValue(d.rgb));
        if (d.oval) context.fillEllipseInRect(d.frame);
        else context.fillRect(d.frame);
    }
}

void BM_CanvasPageAgainstCairo(benchmark::State& state) {
    Page& p = page();
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    for (auto _ : state) {
        timer.ours([&] {
            Ref<RVDCanvas> canvas = RVDCanvas::make();
            canvas->setInfosToDisplay(p.infos);
            Ref<GFContext> bitmap = GFContext::makeBitmap(kPage, 1, GFBitmapFormat::RGBA, true);
            canvas->drawInContext(bitmap.get());
            benchmark::DoNotOptimize(bitmap->makeImage());
        });
        timer.peer([&] {
            Ref<GFContext> bitmap = GFContext::makeBitmap(kPage, 1, GFBitmapFormat::RGBA, true);
            drawThroughCairo(*bitmap);
            benchmark::DoNotOptimize(bitmap->makeImage());
        });
    }
    timer.report(state, 1, 1e3);
}

void BM_HitTestsAgainstAPlainLoop(benchmark::State& state) {
    Page& p = page();
    Ref<RVDCanvas> canvas = RVDCanvas::make();
    canvas->setInfosToDisplay(p.infos);
    canvas->layoutIfNeeded();
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    size_t oursHits = 0, peerHits = 0;
    for (auto _ : state) {
        timer.ours([&] {
            for (const GFPoint& point : p.points) oursHits += canvas->hitRep(point) != nullptr;
        });
        timer.peer([&] {
            // The front-most frame under the point, as a list of frames answers it.
            for (const GFPoint& point : p.points)
                for (auto it = p.drawables.rbegin(); it != p.drawables.rend(); ++it)
                    if (GFRectContainsPoint(it->frame, point)) {
                        ++peerHits;
                        break;
                    }
        });
    }
    if (oursHits > peerHits) state.SkipWithError("the canvas hit more than the frames hold");
    state.counters["hitShare"] = double(oursHits) / double(peerHits ? peerHits : 1);
    timer.report(state, double(kHitTests), 1e9);
}

}  // namespace

BENCHMARK(BM_CanvasPageAgainstCairo)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTestsAgainstAPlainLoop)->Iterations(3)->Unit(benchmark::kMillisecond);
