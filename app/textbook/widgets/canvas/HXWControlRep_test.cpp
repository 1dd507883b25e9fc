/*
 * Checks the control reps' reports, the order of a container's children and the invalidation of a
 * control layout. The fixture shows a widget whose own rep hosts controls; inside it sits a
 * control container, whose children come from a delegate the test fills. Showing or laying out the
 * canvas makes and drops the reps, which report to the host rep, and the test compares the shared
 * list of reports with the layouts it expects. Test types are registered by name first, because
 * the layouts and infos name their rep classes by string.
 */
#include "HXWControlRep.h"

#include "HXCanvasCreate.h"
#include "HXWControlContainer.h"
#include "HXWControlContainerLayout.h"
#include "HXWControlContainerRep.h"
#include "HXWControlHosting.h"
#include "HXWControlLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Reports = std::vector<std::pair<std::string, OBObject*>>;

// A widget's rep that hosts controls: it writes down every report with the layout it names.
class THostInfo : public RVDGroupInfo {
public:
    // Public so that the fixture can build the info directly, with no maker of its own.
    THostInfo(RVPObjectContext* ctx, Ref<RVDInfoGeometry> g) : RVDGroupInfo(ctx, std::move(g)) {}
    // The name must match the one registerOnce gives THostRep, as the canvas finds the rep class
    // through it.
    OBClass* impl_repClass() { return obClassNamed("THXWControlHostRep"); }
};

class THostRep : public RVDContainerRep {
public:
    // Static because the canvas makes the rep through its factory, so the fixture has no instance
    // at hand; being shared by all tests, it is emptied in SetUp.
    static inline Reports reports;
    // Keeps the bare layout pointer for comparison only; the tests hold the controls they compare.
    void added(OBObject* control, OBObject*) { reports.emplace_back("added", control); }
    void removed(OBObject* control, OBObject*) { reports.emplace_back("removed", control); }
};

// A control that counts how often it is invalidated and shows through a control rep.
class TControlLayout : public HXWControlLayout {
public:
    // Follows the steps of the other control makers, init without an info and then the numbers,
    // but with this subclass, so that its overrides take part.
    static Ref<TControlLayout> makeWithTag(uint64_t tag) {
        Ref<TControlLayout> l = adopt(new TControlLayout());
        l->initWithInfo(nullptr);
        l->setTag_index(tag, 0);
        return l;
    }
    int invalidations = 0;
    // Dispatched by name, so it sees the invalidate that invalidateControl leads to; the super
    // send keeps the engine's own invalidation working while it is counted.
    void impl_invalidate() {
        ++invalidations;
        obSendSuper<void>(this, obClassOf<HXWControlLayout>(), OB_SEL("invalidate"));
    }
    OBClass* impl_repClassOverride() { return obClassNamed("HXWControlRep"); }
};

// The container's delegate: a mixed list of children.
class TContainerDelegate : public OBObject {
public:
    std::vector<Ref<OBObject>> children;
    // The same list is given whichever container asks, and it is read anew at each call, so a test
    // changes the children by assigning to it and laying out again.
    std::vector<Ref<OBObject>> childrenForLayout(OBObject*) { return children; }
};

void registerOnce() {
    // A static local runs the lambda on the first call alone, so the classes are registered once
    // though SetUp runs for every test.
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<THostInfo, RVDGroupInfo>("THXWControlHostInfo").dispatched("repClass", &THostInfo::impl_repClass);
        r.def<THostRep, RVDContainerRep>("THXWControlHostRep")
            .factory([] { return Ref<OBObject>(adopt(new THostRep())); })
            .adopts(HXWControlHostingProtocol)
            .exposed(HXWControlRepWasAdded, &THostRep::added)
            .exposed(HXWControlRepWillBeRemoved, &THostRep::removed);
        r.def<TControlLayout, HXWControlLayout>("THXWControlLayout")
            .dispatched("invalidate", &TControlLayout::impl_invalidate)
            .dispatched("repClassOverride", &TControlLayout::impl_repClassOverride);
        r.def<TContainerDelegate, OBObject>("THXWControlContainerDelegate")
            .exposed("controlContainerChildrenForLayout:", &TContainerDelegate::childrenForLayout);
        return true;
    }();
    (void)once;
}

Ref<RVDInfoGeometry> box(GFFloat y) { return RVDInfoGeometry::makeWithPosition_size_angle({0, y}, {100, 40}); }

class HXWControlRepTest : public UXToolkitTest {
protected:
    // Registration comes first, since the host info and the delegate are used by their registered
    // names as soon as the canvas lays out. Nothing is displayed yet, so a test can still fill the
    // delegate or change the canvas before show.
    void SetUp() override {
        registerOnce();
        window = makeVisibleWindow({300, 300});
        HXCanvasCreate(nullptr, &icc, &cvc);
        cvc->view()->setFrame({{0, 0}, {300, 300}});
        window->addSubview(cvc->view());
        host = adopt(new THostInfo(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {300, 300})));
        container = HXWControlContainer::makeWithContext_delegate(context.get(), delegate.get());
        host->addChildInfo(container);
        THostRep::reports.clear();
    }
    void TearDown() override {
        // Both controllers are torn down before the toolkit's own teardown, while the window and
        // the context still exist.
        cvc->teardown();
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    // Layout makes the reps; draining the pump then runs work queued by it, so that the reports
    // are complete when the test reads them.
    void show() {
        icc->setInfosToDisplay({host});
        icc->layoutIfNeeded();
        OBTestPump::drain();
    }
    RVDLayout* layoutOf(const RVDInfo* info) { return icc->canvas()->layoutController()->layoutForInfo(info); }
    void relayoutContainer() {
        // Marks the container's children as out of date, so the next layout asks the delegate for
        // them again; changing the delegate's list alone tells the layout nothing.
        layoutOf(container.get())->invalidateChildren();
        icc->layoutIfNeeded();
        OBTestPump::drain();
    }

    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<UXWindow> window;
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    Ref<TContainerDelegate> delegate = adopt(new TContainerDelegate());
    Ref<THostInfo> host;
    Ref<HXWControlContainer> container;
};

}  // namespace

// The container and its control report to the host as they join; a control taken out reports once, and so does the
// container when the widget drops it.
TEST_F(HXWControlRepTest, ControlsReportJoiningAndLeavingOnceToTheirHost) {
    Ref<TControlLayout> dots = TControlLayout::makeWithTag(7);
    delegate->children = {dots};
    show();
    RVDLayout* containerLayout = layoutOf(container.get());
    ASSERT_TRUE(containerLayout);
    // The host rep is above both, so both report to it, the container before the control it holds.
    EXPECT_EQ(THostRep::reports, (Reports{{"added", containerLayout}, {"added", dots.get()}}));
    // Held: the canvas lets the rep go when its layout leaves.
    Ref<HXWControlRep> rep(dynamic_cast<HXWControlRep*>(icc->canvas()->repForLayout(dots.get())));
    ASSERT_TRUE(rep);
    EXPECT_TRUE(dynamic_cast<THostRep*>(rep->controlHostRep()));
    // Called on the rep directly, where the override answers true whatever the layer holds.
    EXPECT_TRUE(rep->directlyManagesLayerContent());

    THostRep::reports.clear();
    // The container itself stays, so one removal is expected, that of the control.
    delegate->children = {};
    relayoutContainer();
    // A single entry also shows that willBeRemoved and willBeRemovedFromParent did not both
    // report.
    EXPECT_EQ(THostRep::reports, (Reports{{"removed", dots.get()}}));
    EXPECT_TRUE(rep->repIsBeingRemoved());

    THostRep::reports.clear();
    host->removeChildInfo(container.get());
    // Dropping the info is followed by invalidating the host's children, so that the layout pass
    // lets the container's layout go.
    layoutOf(host.get())->invalidateChildren();
    icc->layoutIfNeeded();
    // The control left in the step before, so it does not appear again here.
    EXPECT_EQ(THostRep::reports, (Reports{{"removed", containerLayout}}));
}

// On a canvas that only shows, the container says nothing; its controls still report.
TEST_F(HXWControlRepTest, AContainerOnACanvasThatOnlyShowsReportsNothing) {
    // Set before show, since the reports on joining are sent while the canvas is first laid out.
    icc->canvas()->setCanvasInteractive(false);
    Ref<TControlLayout> button = TControlLayout::makeWithTag(1);
    delegate->children = {button};
    show();
    EXPECT_EQ(THostRep::reports, (Reports{{"added", button.get()}}));
    THostRep::reports.clear();
    // An empty display list takes the whole widget away, and the control has to report although
    // its host is leaving too.
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    EXPECT_EQ(THostRep::reports, (Reports{{"removed", button.get()}}));
}

// A delegate's mixed list gives all its infos (in order) before all its layouts; none answered gives no children.
TEST_F(HXWControlRepTest, AMixedListGivesTheInfosFirst) {
    Ref<RVDGroupInfo> caption = RVDGroupInfo::makeWithContext_geometry(context.get(), box(0));
    Ref<RVDGroupInfo> title = RVDGroupInfo::makeWithContext_geometry(context.get(), box(50));
    Ref<TControlLayout> dots = TControlLayout::makeWithTag(2);
    delegate->children = {caption, dots, title};
    show();
    std::vector<OBObject*> seen;
    for (const Ref<RVDAbstractLayout>& child : layoutOf(container.get())->children()) {
        auto* l = dynamic_cast<RVDLayout*>(child.get());
        // A child made from an info is compared by that info, as its layout is made by the engine;
        // a control has no info and stands for itself.
        seen.push_back(l && l->info() ? static_cast<OBObject*>(l->info()) : static_cast<OBObject*>(l));
    }
    // Given caption, dots, title, the container yields caption, title, dots: the infos keep their
    // order and the layout moves behind them.
    EXPECT_EQ(seen, (std::vector<OBObject*>{caption.get(), title.get(), dots.get()}));

    // With no delegate there is nobody to ask, so validating must end with no children, an unset
    // tag and no parent for a layout.
    Ref<HXWControlContainer> silent = HXWControlContainer::makeWithContext_delegate(context.get(), nullptr);
    Ref<HXWControlContainerLayout> empty = HXWControlContainerLayout::makeWithInfo(silent.get());
    // Validated by hand, as this container is not shown on a canvas.
    empty->validate();
    EXPECT_TRUE(empty->children().empty());
    EXPECT_EQ(empty->tag(), OBNotFound);
    EXPECT_EQ(empty->wpLayoutParentForLayout(nullptr), nullptr);
}

// A control starts invalid with unset numbers; invalidating it twice before validation invalidates it once.
TEST_F(HXWControlRepTest, InvalidatingAControlTwiceInvalidatesItOnce) {
    Ref<HXWControlLayout> plain = HXWControlLayout::make();
    EXPECT_EQ(plain->tag(), OBNotFound);
    EXPECT_EQ(plain->index(), OBNotFound);
    EXPECT_TRUE(plain->invalidControlFlag());
    // The shorter maker leaves the index unset rather than 0, which would be a valid index.
    EXPECT_EQ(HXWControlLayout::makeWithTag(3)->index(), OBNotFound);
    EXPECT_EQ(HXWControlLayout::makeWithTag_index(3, 4)->index(), 4u);

    Ref<TControlLayout> control = TControlLayout::makeWithTag(5);
    control->invalidateControl();
    // The flag starts true, so the call finds the control already invalid and the count stays 0.
    EXPECT_EQ(control->invalidations, 0) << "already invalid";
    // Validation clears the flag, which arms the next invalidateControl.
    control->validate();
    EXPECT_FALSE(control->invalidControlFlag());
    control->invalidateControl();
    control->invalidateControl();
    // The first call sets the flag and raises the count from 0 to 1; the second finds the flag set
    // and adds nothing.
    EXPECT_EQ(control->invalidations, 1);
    EXPECT_TRUE(control->invalidControlFlag());
}
