// Paging through a 500-page chapter of a textbook by margin taps: the document
// view turns each page through its canvas controller (the page's infos shown,
// its page host made and recycled, page numbers kept). The peer is the engine's
// canvas given the same section infos of the same three pages by hand in a
// plain loop, scrolled to each page. Counter: document view ÷ plain canvas.
#include "app/textbook/documentview/HXDocumentViewTestBook.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/layout/HXSectionInfo.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

#include "bench/VynRatioReport.h"

#include <benchmark/benchmark.h>

namespace {

using namespace hxdocumentviewtest;

constexpr uint64_t kPages = 500;

struct Shown {
    PSDeviceModelScope tablet{PSDeviceModel::tablet()};
    Book book{BookSpec{false, true, false, {{kPages}}, kPageSize}};
    Ref<UXWindow> window = UXWindow::make({{0, 0}, UXScreen::mainScreen()->bounds().size});
    Ref<HXDocumentViewController> vc = HXDocumentViewController::makeWithDocument(book.document.get());
    Shown() {
        window->makeKeyAndVisible();
        vc->ensureDocumentIsLoaded();
        window->setRootViewController(vc.get());
        window->layoutIfNeeded();
        vc->interactiveCanvasController()->setAllowLayoutAndRenderOnThread(false);
    }
    ~Shown() { vc->teardown(); }
};

void BM_DocumentViewMarginPaging(benchmark::State& state) {
    Shown shown;
    auto* icc = dynamic_cast<HXInteractiveCanvasController*>(shown.vc->interactiveCanvasController());
    vynTimed(state, "documentview", [&] {
        shown.vc->p_setUnscaledCanvasRect(shown.vc->activeSectionController()->canvasRectForRelativePageIndex(0));
        for (uint64_t page = 1; page < kPages; ++page) {
            icc->pageRight();
            icc->layoutIfNeeded();
        }
        benchmark::DoNotOptimize(shown.vc->currentAbsolutePageIndex());
    });
    state.counters["lastPage"] = double(shown.vc->currentAbsolutePageIndex());
}

void BM_PlainCanvasPaging(benchmark::State& state) {
    Shown shown;
    HXSectionController* sections = shown.vc->activeSectionController();
    // The same canvas, told by hand which section infos to show for each page.
    Ref<RVAInteractiveCanvasController> plain = RVAInteractiveCanvasController::make();
    plain->scrollView()->setFrame(shown.vc->canvasScrollView()->frame());
    shown.window->addSubview(plain->scrollView());
    plain->setViewScale(shown.vc->currentViewScale());
    const double width = kPageSize.width * plain->viewScale();
    vynTimed(state, "plaincanvas", [&] {
        for (uint64_t page = 0; page < kPages; ++page) {
            const OBRange range{page == 0 ? 0 : page - 1, page == 0 || page + 1 == kPages ? 2u : 3u};
            std::vector<Ref<HXSectionInfo>> infos = sections->infosToDisplayForRelativePageRange_forceLoad(range, false);
            plain->setInfosToDisplay(std::vector<Ref<RVDInfo>>(infos.begin(), infos.end()));
            plain->layoutIfNeeded();
            plain->setContentOffset({double(page) * width, 0});
        }
    });
    plain->teardown();
    plain->scrollView()->removeFromSuperview();
}

BENCHMARK(BM_DocumentViewMarginPaging)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCanvasPaging)->Iterations(3)->Unit(benchmark::kMillisecond);

const bool kCompared = (VynRatioReport::shared().compare("documentview", "plaincanvas"), true);

}  // namespace
