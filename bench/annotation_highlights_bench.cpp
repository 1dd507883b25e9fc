// 2,000 highlights on one page laid out and drawn through the rendering controller (a container layer each,
// stacked by kind and date, filled in the annotation theme's colour), beside the same rectangles filled into
// shape layers by a plain loop; both pages are rendered into a bitmap. The ratio is ours over the loop's.
#include "VynRatioReport.h"
#include "app/reader/annotations/views/DXHighlight.h"
#include "app/reader/annotations/views/DXHighlightContainerLayer.h"
#include "app/reader/annotations/views/DXHighlightLine.h"
#include "app/reader/annotations/views/DXHighlightRenderingController.h"
#include "platform/core/OBError.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTransaction.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <unistd.h>

namespace {
constexpr int kHighlights = 2000;
constexpr GFSize kPage{768, 1024};

// The input both benchmarks share: one annotation and one rectangle per highlight, matched by
// index, so the two vectors must stay the same length.
struct Page {
    std::filesystem::path folder;
    Ref<DXAnnotationProvider> provider;
    Ref<OBManagedObjectContext> context;
    std::vector<Ref<DXAnnotation>> annotations;
    std::vector<GFRect> rects;
    Page() {
        // The process id in the name keeps two runs at the same time from sharing a store.
        folder = std::filesystem::temp_directory_path() / ("vyn-highlights-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        Ref<OBError> error;
        provider = DXAnnotationProvider::makeWithStorePath((folder / "annotations.sqlite").string(), &error);
        context = provider->newManagedObjectContext();
        // A fixed seed gives the same rectangles on every run with the same standard library, so
        // ratios can be compared between runs.
        std::mt19937 random(7);
        // The ranges keep each rectangle on the page: x stays below 568 and the width below 200,
        // so the right edge is under 768; y stays below 1004, so with a height of 18 the bottom is
        // under 1022.
        std::uniform_real_distribution<GFFloat> x(0, kPage.width - 200), y(0, kPage.height - 20), w(20, 200);
        for (int i = 0; i < kHighlights; ++i) {
            Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(context.get());
            // Styles cycle through 1 to 6 (i = 5 gives 6, i = 6 gives 1 again) and every seventh
            // annotation is an underline. As 6 and 7 share no factor, each style turns up both
            // with and without the underline.
            a->setAnnotationStyle(1 + i % 6);
            a->setAnnotationIsUnderline(i % 7 == 0);
            annotations.push_back(a);
            // Braces evaluate left to right, so the draws come in the order x, y, width;
            // reordering them would change the whole page.
            rects.push_back({{x(random), y(random)}, {w(random), 18}});
        }
    }
    ~Page() {
        // The context goes before the provider that made it, and the folder with the store file
        // goes last.
        context = nullptr;
        provider = nullptr;
        std::filesystem::remove_all(folder);
    }
};

// Built on the first call. Both benchmarks call this before their timed body, so creating the
// store and annotations is never measured.
Page& page() {
    static Page p;
    return p;
}

void render(UXLayer* root) {
    Ref<GFContext> c = GFContext::makeBitmap(kPage, 1, GFBitmapFormat::RGBA, true);
    root->renderInContext(c.get());
    benchmark::DoNotOptimize(c->data());
}

void HighlightsThroughTheRenderingController(benchmark::State& state) {
    Page& p = page();
    vynTimed(state, "controller", [&] {
        // Controller, lines, highlights and root layer are made anew in each iteration, so the
        // time covers layout as well as drawing and no layers pile up from one iteration to the
        // next.
        Ref<DXHighlightRenderingController> controller = DXHighlightRenderingController::make();
        controller->setPageTheme(4);
        Ref<UXLayer> root = UXLayer::make();
        root->setBounds({{0, 0}, kPage});
        for (int i = 0; i < kHighlights; ++i) {
            Ref<DXHighlightLine> line = DXHighlightLine::make();
            line->setCurrentLineRect(p.rects[size_t(i)]);
            // The identifiers run from h0 to h1999, so no two highlights share one.
            controller->addHighlight_forData(DXHighlight::make(p.annotations[size_t(i)], {line}).get(),
                                             "h" + std::to_string(i));
        }
        UXTransaction::begin();
        // Actions are switched off inside the transaction, before the layers are added; the plain
        // loop does the same, so neither side pays for them.
        UXTransaction::setDisableActions(true);
        for (const auto& layer : controller->highlightLayers()) root->addSublayer(layer.get());
        UXTransaction::commit();
        render(root.get());
    });
}
BENCHMARK(HighlightsThroughTheRenderingController)->Unit(benchmark::kMillisecond)->Iterations(5);

void RectanglesFilledByAPlainLoop(benchmark::State& state) {
    Page& p = page();
    Ref<GFColor> colour = GFColor::makeRGB(1, 0.9, 0.3, 0.5);
    vynTimed(state, "plain loop", [&] {
        Ref<UXLayer> root = UXLayer::make();
        root->setBounds({{0, 0}, kPage});
        UXTransaction::begin();
        UXTransaction::setDisableActions(true);
        for (const GFRect& r : p.rects) {
            Ref<UXShapeLayer> layer = UXShapeLayer::make();
            layer->setFrame(r);
            // The path is in the layer's own coordinates, hence the zero origin: a rectangle at
            // (100, 200) is placed by the frame alone, and using r itself here would shift it
            // twice.
            layer->setPath(GFPath::makeWithRect({{0, 0}, r.size}));
            layer->setFillColor(colour);
            root->addSublayer(layer.get());
        }
        UXTransaction::commit();
        render(root.get());
    });
    // Repeated calls add the pair once, and the ratio is printed at exit only if both times were
    // recorded.
    VynRatioReport::shared().compare("controller", "plain loop");
}
BENCHMARK(RectanglesFilledByAPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
