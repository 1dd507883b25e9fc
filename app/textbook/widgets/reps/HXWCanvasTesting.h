#pragma once
// Test support: an engine canvas filling a visible 400 by 300 window (its
// view controller, controller and scroll view real), shapes of a rep class of
// the test's own on it, and a finger on the window, on the manual clock.

#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <string>

namespace hxwtest {

// A shape whose rep is of a class the test names.
class TShapeInfo : public RVDShapeInfo {
public:
    static Ref<TShapeInfo> make(RVPObjectContext* context, GFRect frame, std::string repClass) {
        Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Fill", nullptr, false);
        Ref<TShapeInfo> info = adopt(new TShapeInfo(context, frame, style));
        info->repClassName = std::move(repClass);
        return info;
    }
    std::string repClassName;
    OBClass* impl_repClass() { return obClassNamed(repClassName); }
    static void obRegister(OBRegistry& r) {
        r.def<TShapeInfo, RVDShapeInfo>("THXWShapeInfo").dispatched("repClass", &TShapeInfo::impl_repClass);
    }

protected:
    TShapeInfo(RVPObjectContext* context, GFRect frame, Ref<RVDShapeStyle> style)
        : RVDShapeInfo(context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), std::move(style),
                       RVDPathSource::pathSourceForShapeType_naturalSize(0, frame.size)) {}
};

// A shape that owns a pop-up (itself a shape, of the pop-up kind).
class TPopUpOwnerInfo : public TShapeInfo {
public:
    static Ref<TPopUpOwnerInfo> make(RVPObjectContext* context, GFRect frame, std::string repClass, Ref<RVDInfo> popUp) {
        Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Fill", nullptr, false);
        Ref<TPopUpOwnerInfo> info = adopt(new TPopUpOwnerInfo(context, frame, style));
        info->repClassName = std::move(repClass);
        info->popUp = std::move(popUp);
        return info;
    }
    Ref<RVDInfo> popUp;
    OBObject* popUpInfo() const { return popUp.get(); }
    static void obRegister(OBRegistry& r) {
        r.def<TPopUpOwnerInfo, TShapeInfo>("THXWPopUpOwnerInfo").adopts("RVWPopUpOwner").exposed("popUpInfo", &TPopUpOwnerInfo::popUpInfo);
    }

private:
    using TShapeInfo::TShapeInfo;
};

// The textbook canvas controller as far as a widget's rep asks it: it carries out presses (recording the
// pressed reps) and tells its size class.
class TPressingController : public RVDInteractiveCanvasController {
public:
    static Ref<TPressingController> make() {
        Ref<TPressingController> icc = adopt(new TPressingController());
        icc->setUp();
        return icc;
    }
    OBObject* pressHandlerForPressableReps() { return this; }
    void pressableRepWasPressed_atPoint(OBObject* rep, GFPoint) { pressed.push_back(rep); }
    bool isCompactWidth() const { return compactWidth; }
    bool isCompactHeight() const { return compactHeight; }
    std::vector<OBObject*> pressed;
    bool compactWidth = false, compactHeight = false;
    static void obRegister(OBRegistry& r) {
        using C = TPressingController;
        r.def<C, RVDInteractiveCanvasController>("THXWPressingController")
            .adopts("HXWPressableRepPressHandler")
            .exposed("pressHandlerForPressableReps", &C::pressHandlerForPressableReps)
            .exposed("pressableRepWasPressed:atPoint:", &C::pressableRepWasPressed_atPoint)
            .exposed("isCompactWidth", &C::isCompactWidth)
            .exposed("isCompactHeight", &C::isCompactHeight);
    }

private:
    TPressingController() = default;
};

class CanvasTest : public UXToolkitTest {
protected:
    void SetUp() override {
        static const bool once = [] {
            TShapeInfo::obRegister(OBRegistry::shared());
            TPopUpOwnerInfo::obRegister(OBRegistry::shared());
            TPressingController::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)once;
        context = RVPObjectContext::make();
        window = makeVisibleWindow({400, 300});
        vc = RVDVynCanvasViewController::make();
        icc = makeController();
        vc->setInteractiveCanvasController(icc.get());
        vc->view()->setFrame(window->bounds());
        window->addSubview(vc->view());
        touch = UXTouchDriver::driverForWindow(window.get());
    }
    void TearDown() override {
        vc->teardown();
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    // The controller the canvas runs on; a test may give its own kind.
    virtual Ref<RVDInteractiveCanvasController> makeController() { return RVDInteractiveCanvasController::make(); }

    template <class Rep>
    Rep* show(const std::vector<Ref<TShapeInfo>>& infos, GFSize canvasSize = {400, 300}) {
        std::vector<Ref<RVDInfo>> all(infos.begin(), infos.end());
        icc->canvas()->setUnscaledSize(canvasSize);
        icc->setInfosToDisplay(all);
        icc->layoutIfNeeded();
        OBTestPump::drain();
        return infos.empty() ? nullptr : dynamic_cast<Rep*>(icc->repForInfo(infos[0].get()));
    }
    Ref<TShapeInfo> shape(GFRect frame, const char* repClass) { return TShapeInfo::make(context.get(), frame, repClass); }
    // A whole tap at a point of the canvas, held until the immediate press has begun, then let settle.
    void tapOnCanvas(GFPoint unscaled) {
        const GFPoint at = icc->canvasView()->convertPoint_toView(icc->convertUnscaledToBoundsPoint(unscaled), nullptr);
        const size_t finger = touch->touchDown(at);
        touch->wait(0.25);
        touch->touchUp(finger);
        OBTestPump::runFor(0.5);
    }

    Ref<RVPObjectContext> context;
    Ref<UXWindow> window;
    Ref<RVDVynCanvasViewController> vc;
    Ref<RVDInteractiveCanvasController> icc;
    Ref<UXTouchDriver> touch;
};

// A canvas whose controller takes presses, as the document view's does: a press is
// recognised while the scroll view pans, and the canvas itself does not scroll.
class PressingCanvasTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        RVDGestureDispatcher* dispatcher = icc->gestureDispatcher();
        dispatcher->allowSimultaneousRecognitionByRecognizers(
            {dispatcher->gestureRecognizerWithKind(RVWPImmediatePress), icc->scrollView()->panGestureRecognizer()});
        icc->scrollView()->setScrollEnabled(false);
    }
    Ref<RVDInteractiveCanvasController> makeController() override { return TPressingController::make(); }
    TPressingController* controller() const { return static_cast<TPressingController*>(icc.get()); }
};

}  // namespace hxwtest
