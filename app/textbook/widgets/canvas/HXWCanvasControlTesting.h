/*
 * Runs a sub-canvas control inside a working canvas: show() puts a container info under a group
 * info, lays the canvas out and returns the rep made for the given control layout. The container's
 * layout asks TOwner for its children by selector name, so the runtime registration is what ties
 * TOwner's C++ methods to those questions. When the control's rep joins, TOwner makes itself
 * delegate of the rep's sub-canvas controller, which can then ask it for sizes and infos. A test
 * looks at the returned rep and at the owner's reports.
 */
#pragma once
// For the sub-canvas controls' tests: a widget on a real canvas in a headless
// window whose control container holds one control placed at a fixed frame,
// and the widget itself as control host and as the sub-canvas's delegate.

#include "HXCanvasCreate.h"
#include "HXWControlContainer.h"
#include "HXWControlContainerRep.h"
#include "HXWControlHosting.h"
#include "HXWPagedCanvasControlRep.h"
#include "HXWPagedCanvasController.h"
#include "HXWScrollableCanvasControlRep.h"
#include "HXWScrollableCanvasController.h"
#include "HXWZoomableCanvasControlRep.h"
#include "HXWZoomableCanvasController.h"
#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXTesting.h"

#include <string>
#include <vector>

namespace hxwtest {

// Spans x 40 to 240 and y 60 to 160, so it lies wholly inside the 400 × 300 canvas.
inline const GFRect kControlFrame{{40, 60}, {200, 100}};

// A control layout at the fixed frame.
template <class L>
class TPlaced : public L {
public:
    static Ref<TPlaced> make() {
        Ref<TPlaced> layout = adopt(new TPlaced());
        layout->initWithInfo(nullptr);
        return layout;
    }
    Ref<RVDLayoutGeometry> frame() { return RVDLayoutGeometry::makeWithFrame(kControlFrame); }
    // frame() is a plain method: it replaces the layout's own geometry only through this
    // dispatched entry, so each TPlaced<L> has to be registered before a layout of that type is
    // laid out.
    static void registerAs(const char* name) { OBRegistry::shared().def<TPlaced, L>(name).dispatched("computeLayoutGeometry", &TPlaced::frame); }
};

// The widget: it hosts the control, becomes its sub-canvas's delegate when it hears of the rep, and gives the
// sub-canvas's content (three pages; a 400 × 200 zoomable canvas; a 200 × 600 scrolling one), one group each.
class TOwner : public OBObject {
public:
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    std::vector<Ref<OBObject>> children;
    // Holds "added" and "removed" in the order the messages arrive.
    std::vector<std::string> reports;
    // Makes a new info on each call, so asking twice for the same page gives two distinct objects.
    Ref<RVDInfo> group(GFRect r) { return RVDGroupInfo::makeWithContext_geometry(context.get(), RVDInfoGeometry::makeWithPosition_size_angle(r.origin, r.size)); }
    std::vector<Ref<OBObject>> childrenForLayout(OBObject*) { return children; }
    // The container's own rep reports too; only the control's are written down.
    static bool isContainer(OBObject* rep) { return dynamic_cast<HXWControlContainerRep*>(rep); }
    // The delegate is set here because the sub-canvas controller is reached through the rep. A
    // control of another kind passes all three casts by and is only written down.
    void added(OBObject*, OBObject* rep) {
        if (isContainer(rep)) return;
        reports.push_back("added");
        if (auto* r = dynamic_cast<HXWPagedCanvasControlRep*>(rep)) r->pagedCanvasController()->setDelegate(this);
        if (auto* r = dynamic_cast<HXWZoomableCanvasControlRep*>(rep)) r->zoomableCanvasController()->setDelegate(this);
        if (auto* r = dynamic_cast<HXWScrollableCanvasControlRep*>(rep)) r->scrollableCanvasController()->setDelegate(this);
    }
    void removed(OBObject*, OBObject* rep) {
        if (!isContainer(rep)) reports.push_back("removed");
    }
    // The protocols adopted in registerOwnerOnce() decide this answer; one the class does not
    // conform to gets null.
    OBObject* conforming(OBObject*, const std::string& protocol, OBObject*) { return obConformsToProtocol(this, protocol) ? this : nullptr; }
    uint64_t pageCount(OBObject*) { return 3; }
    // Cuts the range off at three pages, laid edge to edge and each as large as the control's
    // frame. Range {1, 5} gives pages 1 and 2 at x 200 and 400; a range starting at 3 gives an
    // empty list.
    std::vector<Ref<OBObject>> pages(OBObject*, OBRange range) {
        std::vector<Ref<OBObject>> out;
        for (uint64_t i = range.location; i < range.location + range.length && i < 3; ++i) out.emplace_back(group({{GFFloat(i) * 200, 0}, {200, 100}}));
        return out;
    }
    GFSize zoomSize(OBObject*) { return {400, 200}; }
    std::vector<Ref<OBObject>> zoomInfos(OBObject*, GFRect) { return {group({{0, 0}, {400, 200}})}; }
    // As wide as the control but 600 tall against its 100, which leaves 500 to scroll, vertically
    // only.
    GFSize scrollSize(OBObject*) { return {200, 600}; }
    std::vector<Ref<RVDInfo>> scrollInfos(OBObject*, GFRect) { return {group({{0, 0}, {200, 600}})}; }
    // The scrolling content is the same group for every viewport, so a viewport change never calls
    // for new infos.
    bool no(OBObject*) { return false; }
    GFEdgeInsets insets(OBObject*) { return {}; }
};

// The static's initializer runs on the first call only, so every test's SetUp can call this
// without defining the class again.
inline void registerOwnerOnce() {
    static const bool once = [] {
        OBRegistry::shared()
            .def<TOwner, OBObject>("THXWCanvasControlOwner")
            .adopts(HXWControlHostingProtocol)
            .exposed(HXWControlRepWasAdded, &TOwner::added)
            .exposed(HXWControlRepWillBeRemoved, &TOwner::removed)
            .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:", &TOwner::conforming)
            .exposed("controlContainerChildrenForLayout:", &TOwner::childrenForLayout)
            .exposed("pageCountForPagedCanvasController:", &TOwner::pageCount)
            .exposed("pagedCanvasController:infosToDisplayForPageRange:", &TOwner::pages)
            .exposed("sizeOfCanvasForZoomableCanvasController:", &TOwner::zoomSize)
            .exposed("zoomableCanvasController:infosToDisplayForViewport:", &TOwner::zoomInfos)
            .exposed("sizeOfCanvasForScrollableCanvasController:", &TOwner::scrollSize)
            .exposed("scrollableCanvasController:infosToDisplayForViewport:", &TOwner::scrollInfos)
            .exposed("infosChangeForViewportChangeInScrollableCanvasController:", &TOwner::no)
            .exposed("contentInsetsForScrollableCanvasController:", &TOwner::insets);
        return true;
    }();
    (void)once;
}

// The page canvas, its controller's delegate the widget, showing the widget with one control.
class CanvasControlTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // Has to come before the canvas is created, since the owner is questioned by selector name
        // from then on.
        registerOwnerOnce();
        window = makeVisibleWindow({400, 300});
        HXCanvasCreate(owner.get(), &icc, &cvc);
        cvc->view()->setFrame({{0, 0}, {400, 300}});
        window->addSubview(cvc->view());
    }
    void TearDown() override {
        // Emptying the canvas and laying it out lets the reps leave while the controller, the view
        // and the owner still exist. Only then is the drawing side torn down, and the controller
        // after it.
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        if (cvc) cvc->teardown();
        if (clip) clip->teardown();
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    // The page canvas drawn in bare layers (a sub-canvas's own, say): nothing asks its reps for views.
    void useBareLayers() {
        // Call this before show(): it replaces the controller, and infos given to the old one do
        // not carry over. Clearing cvc also makes TearDown skip it and tear down the clip host
        // instead.
        cvc->teardown();
        cvc = nullptr;
        icc->teardown();
        icc = nullptr;
        HXCanvasAndClippingLayerHostCreateWithClass(owner.get(), &icc, &clip, nullptr);
        clip->setFrame({{0, 0}, {400, 300}});
    }
    template <class Rep>
    Rep* show(RVDLayout* control) {
        // Set before layout, because the container's layout asks the owner for its children while
        // the canvas is laid out.
        owner->children = {Ref<OBObject>(control)};
        container = HXWControlContainer::makeWithContext_delegate(owner->context.get(), owner.get());
        // The widget and the container both sit at the origin, so the control's frame in its
        // container can be read as canvas coordinates, which frameInBounds() relies on.
        widget = RVDGroupInfo::makeWithContext_geometry(owner->context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {400, 300}));
        widget->addChildInfo(container);
        icc->setInfosToDisplay({widget});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        // Null when the canvas has no rep for the control or the rep is not a Rep, so a test
        // should check it before use.
        return dynamic_cast<Rep*>(icc->canvas()->repForLayout(control));
    }
    void hide() {
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        OBTestPump::drain();
    }
    GFRect frameInBounds() const { return icc->canvas()->convertUnscaledToBoundsRect(kControlFrame); }

    // Declared first so that it is destroyed last: the container below refers to it only weakly.
    Ref<TOwner> owner = adopt(new TOwner());
    Ref<UXWindow> window;
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    Ref<HXWClippingLayerHost> clip;
    Ref<HXWControlContainer> container;
    Ref<RVDGroupInfo> widget;
};

}  // namespace hxwtest
