// A web widget's page against its peer, in one run: a page of 200 pictures of
// its bundle loaded by the web widget's rep through "x-folians-th" (the book's
// file handler, the rep's navigation and resource policy, the blocked
// schemes), over a plain web view loading the same page from "file:". Both
// wait for the load's end; nothing is drawn.
#include "VynRatioReport.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/web/HXWWebRep.h"
#include "app/textbook/widgets/web/HXWWebTesting.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/net/OBURLRequest.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/view/UXWebView.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kPictures = 200;

class BenchPageOwner : public OBObject {
public:
    OBObject* conforming(OBObject*, const std::string& protocol, OBObject*) { return obConformsToProtocol(this, protocol) ? this : nullptr; }
};

// The book, its widget bundle with the page and its pictures; each run writes its own and takes it away after.
struct Bundle {
    THXWWebBook book{"bench"};
    std::string folder;
    Bundle() {
        std::string body;
        for (int i = 0; i < kPictures; ++i) {
            const std::string name = "pic" + std::to_string(i) + ".png";
            hxwWriteFile(book.package + "/Widget.wdgt/" + name,
                         OBTestPNG::twoHalves(32, 32, 0x102030u + uint32_t(i), 0x302010u).toString());
            body += "<img src='" + name + "' width=32 height=32>";
        }
        folder = book.writeBundle("Widget.wdgt", "<html><body>" + body + "</body></html>", hxwInfoPlist("800", "600"));
    }
};

template <class View>
void waitForLoad(View* view) {
    OBTestPump::runUntil([&] { return !view->isLoading(); });
}

void WidgetPage200PicturesThroughTheBookHandler(benchmark::State& state) {
    static bool registered = (OBRegistry::shared()
                                  .def<BenchPageOwner, OBObject>("BenchWebWidgetPageOwner")
                                  .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:", &BenchPageOwner::conforming),
                              true);
    (void)registered;
    Bundle b;
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {1024, 768}});
    window->makeKeyAndVisible();
    Ref<BenchPageOwner> owner = adopt(new BenchPageOwner());
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    HXCanvasCreate(owner.get(), &icc, &cvc);
    cvc->view()->setFrame({{0, 0}, {1024, 768}});
    window->addSubview(cvc->view());
    Ref<HXWWebInfo> info = b.book.webInfo(b.folder, {{100, 100}, {800, 600}}, 0, false);
    icc->setInfosToDisplay({Ref<RVDInfo>(info)});
    icc->layoutIfNeeded();
    auto* rep = dynamic_cast<HXWWebRep*>(icc->repForInfo(info.get()));
    rep->p_play();
    icc->layoutIfNeeded();
    OBTestPump::drain();
    waitForLoad(rep->webView());
    vynTimed(state, "web widget", [&] {
        rep->webView()->loadURL(rep->pageURL());
        waitForLoad(rep->webView());
    });
    state.counters["images"] = benchmark::Counter(double(kPictures));
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    cvc->teardown();
    icc->teardown();
    window->setHidden(true);
    OBTestPump::drain();
}

void SamePageFromAFileInAPlainWebView(benchmark::State& state) {
    Bundle b;
    Ref<UXWebView> view = UXWebView::makeWithFrame({{0, 0}, {800, 600}});
    Ref<OBURL> page = OBURL::fileURLWithPath_isDirectory(b.folder + "/index.html", false);
    view->loadRequest(OBURLRequest::requestWithURL(page));
    waitForLoad(view.get());
    vynTimed(state, "plain web view", [&] {
        view->loadRequest(OBURLRequest::requestWithURL(page));
        waitForLoad(view.get());
    });
    VynRatioReport::shared().compare("web widget", "plain web view");
}

}  // namespace

BENCHMARK(WidgetPage200PicturesThroughTheBookHandler)->Unit(benchmark::kMillisecond);
BENCHMARK(SamePageFromAFileInAPlainWebView)->Unit(benchmark::kMillisecond);
