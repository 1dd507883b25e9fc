#pragma once
// Test support: a flow page shown on a canvas. The canvas and its controller
// are doubles answering by name what the flow page layout asks (where the
// reader looks, whether the canvas scrolls, a layout asked for in the
// background); the page's section sits in a layout controller with that canvas.

#include "app/textbook/layout/HXFlowPageLayout.h"
#include "app/textbook/layout/HXFlowTesting.h"
#include "app/textbook/layout/HXSectionInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"

namespace hxflowtest {

// What the layout asks of a canvas, by name: where the reader looks and whether the canvas scrolls.
class TFlowCanvasController : public OBObject {
public:
    GFRect visible{{0, 0}, {600, 800}};
    bool scrolling = false;
    int backgroundRequests = 0;
    GFRect visibleUnscaledRect() const { return visible; }
    bool currentlyScrolling() const { return scrolling; }
    void invalidateLayoutInBackground(OBObject*) { ++backgroundRequests; }
};
class TFlowCanvas : public OBObject {
public:
    Ref<TFlowCanvasController> controller = adopt(new TFlowCanvasController());
    OBObject* canvasController() const { return controller.get(); }
};
inline void registerCanvas() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TFlowCanvasController, OBObject>("TFlowCanvasController")
            .exposed("visibleUnscaledRect", &TFlowCanvasController::visibleUnscaledRect)
            .exposed("currentlyScrolling", &TFlowCanvasController::currentlyScrolling)
            .exposed("invalidateLayoutInBackground:", &TFlowCanvasController::invalidateLayoutInBackground);
        r.def<TFlowCanvas, OBObject>("TFlowCanvas").exposed("canvasController", &TFlowCanvas::canvasController);
        return true;
    }();
    (void)once;
}

// The flow page shown on a canvas: a section of the one page in a layout controller with a canvas.
struct OnScreen {
    FlowBook& book;
    Ref<TFlowCanvas> canvas = adopt(new TFlowCanvas());
    Ref<HXSectionInfo> section = HXSectionInfo::make();
    Ref<RVDLayoutController> layouts;
    explicit OnScreen(FlowBook& b) : book(b) {
        registerCanvas();
        layouts = RVDLayoutController::makeWithCanvas(canvas.get());
        section->setPageController(book.controller.get());
        section->setPages({book.page});
        layouts->setInfos({section});
        layouts->validateLayouts();
    }
    ~OnScreen() { remove(); }
    void remove() {
        layouts->setInfos({});
        layouts->validateLayouts();
        section->setPageController(nullptr);
    }
    HXFlowPageLayout* layout() const { return dynamic_cast<HXFlowPageLayout*>(layouts->layoutForInfo(book.page.get())); }
    TFlowCanvasController& view() const { return *canvas->controller; }
};

}  // namespace hxflowtest
