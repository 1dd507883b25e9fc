// A widget's paged sub-canvas against its peer, in one run: 200 pages, scrolled
// one page a frame from the first to the last, the canvas asking for the pages
// in sight and one on each side and laying them out; the peer moves the same
// three page views by hand in a plain view tree, a frame each. Time is the
// manual clock's, so only the work counts.
#include "VynRatioReport.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr uint64_t kPages = 200;
constexpr GFFloat kWidth = 300, kHeight = 200;

// The widget: 200 pages, one group each, side by side.
class BenchPages : public OBObject {
public:
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    std::vector<Ref<RVDInfo>> pages;
    uint64_t asked = 0;
    BenchPages() {
        for (uint64_t i = 0; i < kPages; ++i)
            pages.push_back(RVDGroupInfo::makeWithContext_geometry(
                context.get(), RVDInfoGeometry::makeWithPosition_size_angle({GFFloat(i) * kWidth, 0}, {kWidth, kHeight})));
    }
    uint64_t count(OBObject*) { return pages.size(); }
    std::vector<Ref<OBObject>> infos(OBObject*, OBRange range) {
        ++asked;
        std::vector<Ref<OBObject>> out;
        for (uint64_t i = range.location; i < pages.size() && i - range.location < range.length; ++i) out.emplace_back(pages[i]);
        return out;
    }
};

Ref<BenchPages> makePages() {
    static bool registered = [] {
        OBRegistry::shared()
            .def<BenchPages, OBObject>("BenchWidgetCanvasPages")
            .exposed("pageCountForPagedCanvasController:", &BenchPages::count)
            .exposed("pagedCanvasController:infosToDisplayForPageRange:", &BenchPages::infos);
        return true;
    }();
    (void)registered;
    return adopt(new BenchPages());
}

struct Scene {
    OBManualClockScope clock{1000};
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {400, 600}});
    Scene() { window->makeKeyAndVisible(); }
    void frame() {
        UXTransaction::flush();
        OBTestPump::drain();
    }
    ~Scene() {
        window->setHidden(true);
        frame();
    }
};

void PagedCanvas200PagesOnePageAFrame(benchmark::State& state) {
    Scene scene;
    Ref<BenchPages> pages = makePages();
    Ref<HXWPagedCanvasController> paged = HXWPagedCanvasController::makeWithDocumentRoot(nullptr);
    paged->setDelegate(pages.get());
    paged->createViewIfNeededWithFrame_viewScale({{0, 0}, {kWidth, kHeight}}, 1);
    scene.window->addSubview(paged->view());
    scene.frame();
    vynTimed(state, "paged canvas", [&] {
        for (uint64_t page = 1; page < kPages; ++page) {
            paged->setPageIndex(page);
            paged->interactiveCanvasController()->layoutIfNeeded();
            scene.frame();
        }
        paged->setPageIndex(0);
        paged->interactiveCanvasController()->layoutIfNeeded();
        scene.frame();
    });
    state.counters["asked"] = double(pages->asked);
    paged->teardownView();
    paged->teardownController();
}

// The peer: a clip with a content view, and the three page views in sight (one each side) moved by hand.
void SameVisiblePagesInAPlainViewTree(benchmark::State& state) {
    Scene scene;
    Ref<UXView> clip = UXView::make({{0, 0}, {kWidth, kHeight}});
    clip->setClipsToBounds(true);
    Ref<UXView> content = UXView::make({{0, 0}, {kWidth * kPages, kHeight}});
    clip->addSubview(content.get());
    std::vector<Ref<UXView>> shown;
    for (int i = 0; i < 3; ++i) {
        shown.push_back(UXView::make({{kWidth * GFFloat(i), 0}, {kWidth, kHeight}}));
        shown.back()->setBackgroundColor(UXColor::whiteColor());
        content->addSubview(shown.back().get());
    }
    scene.window->addSubview(clip.get());
    scene.frame();
    auto showPage = [&](uint64_t page) {
        content->setFrame({{-kWidth * GFFloat(page), 0}, {kWidth * kPages, kHeight}});
        const uint64_t first = page == 0 ? 0 : page - 1;
        for (uint64_t i = 0; i < shown.size(); ++i) shown[i]->setFrame({{kWidth * GFFloat(first + i), 0}, {kWidth, kHeight}});
        content->layoutIfNeeded();
        scene.frame();
    };
    vynTimed(state, "plain views", [&] {
        for (uint64_t page = 1; page < kPages; ++page) showPage(page);
        showPage(0);
    });
    VynRatioReport::shared().compare("paged canvas", "plain views");
}

}  // namespace

BENCHMARK(PagedCanvas200PagesOnePageAFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(SameVisiblePagesInAPlainViewTree)->Unit(benchmark::kMillisecond);
