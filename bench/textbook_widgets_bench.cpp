// A page of 500 widgets, each with an exterior wrap and a child stage: made, laid
// out by the widget container layout, each wrap polygon computed, and 500 points
// hit-tested through the widget container reps, against a plain loop over the
// same rectangles (each outset by its margin, then the front-most under each
// point). Only the ratio holds.
#include "VynPeerTimer.h"

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/HXWWidgetTesting.h"
#include "app/textbook/widgets/reps/HXContainerRep.h"

#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDWrapPolygon.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Turns one fixed set of random rectangles and points into two equal workloads, timed side by side
// in each iteration. One side builds widget infos from the rectangles, lays them out on a canvas
// and hit-tests the points there; the other does the arithmetic directly on the rectangles. Both
// add to running hit totals, and a difference between them marks the benchmark as failed.
constexpr size_t kWidgets = 500;
constexpr double kMargin = 6;

struct Page {
    std::vector<GFRect> frames;
    std::vector<GFPoint> points;
};

Page& page() {
    static Page* p = [] {
        auto* p = new Page;
        // The fixed seed gives the same page on each run, so timings can be compared.
        std::mt19937 rng(157);
        auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
        // Braced initialisers are evaluated left to right, so the draws always go x, y, width,
        // height.
        for (size_t i = 0; i < kWidgets; ++i) p->frames.push_back({{uniform(0, 560), uniform(0, 760)}, {uniform(20, 60), uniform(20, 60)}});
        for (size_t i = 0; i < kWidgets; ++i) p->points.push_back({uniform(0, 600), uniform(0, 800)});
        return p;
    }();
    return *p;
}

std::vector<Ref<RVDInfo>> widgets(RVPObjectContext* context) {
    std::vector<Ref<RVDInfo>> out;
    for (const GFRect& frame : page().frames) {
        Ref<THXWWidgetInfo> widget = THXWWidgetInfo::make(context, frame);
        Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
        adornment->setExteriorTextWrap(RVDExteriorTextWrap::makeWithType_direction_fitType_margin(1, 0, 0, kMargin));
        widget->setAdornmentInfo(adornment);
        // Leaves 5 units free on each side: a 30 by 24 frame gets a 20 by 14 stage. The smallest
        // frame side is 20, so the stage never falls below 10.
        const GFSize stage{frame.size.width - 10, frame.size.height - 10};
        widget->addChild(RVDShapeInfo::makeWithContext_geometry_style_pathSource(
            context, RVDInfoGeometry::makeWithPosition_size_angle({5, 5}, stage), nullptr,
            RVDPathSource::pathSourceForShapeType_naturalSize(0, stage)));
        // Keeps the order of the frames, which the peer relies on when it takes later ones as
        // being in front.
        out.push_back(widget);
    }
    return out;
}

void BM_WidgetPageLayoutWrapsAndHitsAgainstAPlainLoop(benchmark::State& state) {
    Page& p = page();
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    size_t oursHits = 0, peerHits = 0;
    double oursArea = 0, peerArea = 0;
    for (auto _ : state) {
        timer.ours([&] {
            // Declared before the canvas, so the canvas reference is released first. Making both
            // here puts construction and release inside the timing.
            Ref<RVPObjectContext> context = RVPObjectContext::make();
            Ref<RVDCanvas> canvas = RVDCanvas::make();
            canvas->setInfosToDisplay(widgets(context.get()));
            // Layouts and reps come from this pass, so it has to run before the wrap polygons are
            // read and the points are tested.
            canvas->layoutIfNeeded();
            for (const Ref<RVDInfo>& info : canvas->layoutController()->infos())
                if (auto* layout = dynamic_cast<HXWContainerLayout*>(canvas->layoutController()->layoutForInfo(info.get())))
                    if (Ref<RVDWrapPolygon> polygon = layout->wrapPolygon()) oursArea += polygon->bounds().size.width;
            // Adds 1 for a point that hits some rep and 0 for a miss; which rep it was is not
            // recorded.
            for (const GFPoint& point : p.points) oursHits += canvas->hitRep(point) != nullptr;
            if (!dynamic_cast<HXContainerRep*>(canvas->topLevelReps().front().get())) state.SkipWithError("no widget reps");
        });
        timer.peer([&] {
            std::vector<GFRect> wraps;
            wraps.reserve(p.frames.size());
            // A negative inset grows the rectangle on all sides: with a margin of 6, a width of 40
            // becomes 52.
            for (const GFRect& frame : p.frames) wraps.push_back(GFRectInset(frame, -kMargin, -kMargin));
            for (const GFRect& wrap : wraps) peerArea += wrap.size.width;
            // Tests the bare frames, not the outset wraps, so a point in the margin alone is no
            // hit. Walking backwards finds the front-most frame first, and the break keeps
            // overlapping frames from counting one point twice.
            for (const GFPoint& point : p.points)
                for (auto it = p.frames.rbegin(); it != p.frames.rend(); ++it)
                    if (GFRectContainsPoint(*it, point)) {
                        ++peerHits;
                        break;
                    }
        });
    }
    if (oursHits != peerHits) state.SkipWithError("the widgets and the rectangles disagree on what was hit");
    // Using both sums keeps the compiler from dropping the wrap work as unused.
    benchmark::DoNotOptimize(oursArea + peerArea);
    timer.report(state, 1, 1e3);
}

}  // namespace

BENCHMARK(BM_WidgetPageLayoutWrapsAndHitsAgainstAPlainLoop)->Iterations(10)->Unit(benchmark::kMillisecond);
