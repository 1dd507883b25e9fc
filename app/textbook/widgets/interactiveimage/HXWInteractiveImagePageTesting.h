#pragma once
// Test support: a headless 800 × 800 window showing a text canvas (the page),
// on which an interactive image is shown; its rep, layout and stage.

#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/canvas/HXWOverlayableZoomableCanvasController.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageTesting.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetLayout.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetRep.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

namespace hxwtest {

class InteractiveImageOnPageTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({800, 800});
        HXCanvasCreate(nullptr, &icc, &cvc);
        cvc->view()->setFrame({{0, 0}, {800, 800}});
        window->addSubview(cvc->view());
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    void TearDown() override {
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        cvc->teardown();
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    // The four quadrants of a 400 × 300 picture on a stage of its size at the page's top left: callout n zooms
    // twice into quadrant n (top left, top right, bottom left), its placard inside the picture.
    static std::vector<Ref<HXWInteractiveImageCalloutInfo>> quadrants(RVPObjectContext* context) {
        return {hxwTestCallout(context, 2, {0, 0}, {{20, 20}, {100, 50}}, {100, 75}, "Top left"),
                hxwTestCallout(context, 2, {400, 0}, {{220, 20}, {100, 50}}, {300, 75}, "Top right"),
                hxwTestCallout(context, 2, {0, 300}, {{20, 170}, {100, 50}}, {100, 225}, "Bottom left")};
    }
    HXWInteractiveImageWidgetRep* show(Ref<HXWInteractiveImageWidgetInfo> shown) {
        info = std::move(shown);
        icc->setInfosToDisplay({info});
        icc->layoutIfNeeded();
        layout = dynamic_cast<HXWInteractiveImageWidgetLayout*>(icc->layoutForInfo(info.get()));
        rep = dynamic_cast<HXWInteractiveImageWidgetRep*>(icc->repForInfo(info.get()));
        return rep;
    }
    HXWInteractiveImageWidgetRep* showQuadrants(bool sidebar = false) {
        return show(hxwTestInteractiveImage(context.get(), {400, 300}, {{0, 0}, {400, 300}}, quadrants(context.get()), sidebar));
    }
    HXWOverlayableZoomableCanvasController* stage() const { return rep ? rep->stageCanvasController() : nullptr; }
    double stageScale() const { return stage()->scrollContentICC()->canvas()->viewScale(); }

    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<UXWindow> window;
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    Ref<UXTouchDriver> driver;
    Ref<HXWInteractiveImageWidgetInfo> info;
    HXWInteractiveImageWidgetLayout* layout = nullptr;
    HXWInteractiveImageWidgetRep* rep = nullptr;
};

}  // namespace hxwtest
