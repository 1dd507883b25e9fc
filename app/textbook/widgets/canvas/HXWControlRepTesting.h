#pragma once
// For the control reps' tests: a headless 300 × 300 window showing a text canvas, on which a widget whose
// control container holds one control is shown; the test's owner gives the container its children.

#include "HXCanvasCreate.h"
#include "HXWControlContainer.h"

#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

namespace hxwtest {

class ControlOnCanvasTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({300, 300});
        HXCanvasCreate(nullptr, &icc, &cvc);
        cvc->view()->setFrame({{0, 0}, {300, 300}});
        window->addSubview(cvc->view());
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    void TearDown() override {
        cvc->teardown();
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    // Shows the control in a widget filling the canvas, its owner the container's delegate; the control's rep.
    template <class Rep, class Owner>
    Rep* showControl(Owner* owner, Ref<OBObject> control) {
        RVDLayout* layout = dynamic_cast<RVDLayout*>(control.get());
        owner->children = {std::move(control)};
        container = HXWControlContainer::makeWithContext_delegate(context.get(), owner);
        widget = RVDGroupInfo::makeWithContext_geometry(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {300, 300}));
        widget->addChildInfo(container);
        icc->setInfosToDisplay({widget});
        icc->layoutIfNeeded();
        return dynamic_cast<Rep*>(icc->canvas()->repForLayout(layout));
    }

    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<UXWindow> window;
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    Ref<HXWControlContainer> container;
    Ref<RVDGroupInfo> widget;
    Ref<UXTouchDriver> driver;
};

}  // namespace hxwtest
