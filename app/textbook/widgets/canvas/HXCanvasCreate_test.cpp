/*
 * Runs the creating functions for a canvas view controller alone, for one with its scroll view,
 * and for a clipping-layer host. Successful calls are judged by the links between the objects
 * given out: delegate, layer host and scroll view. Refused calls are judged by the captured
 * report, where one is due, and by controller and host slots that stay empty. Each test that makes
 * a canvas ends by tearing down its hosts first and then the controller.
 */
#include "HXCanvasCreate.h"

#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/app/RVWPVynCanvasViewController.h"
#include "platform/frameworks/rvreading/app/RWACanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

class HXCanvasCreateTest : public UXToolkitTest {};

TEST_F(HXCanvasCreateTest, MakesTheTextPairOrThePairOfTheGivenClasses) {
    // A plain object will do as the delegate, since the test only compares its address.
    Ref<OBObject> owner = adopt(new OBObject());
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    HXCanvasCreate(owner.get(), &icc, &cvc);
    ASSERT_TRUE(icc && cvc);
    // The slots are typed by the base classes, so a cast is needed to see that null class
    // arguments gave the text types.
    EXPECT_TRUE(dynamic_cast<RVWPInteractiveCanvasController*>(icc.get()));
    EXPECT_TRUE(dynamic_cast<RVWPVynCanvasViewController*>(cvc.get()));
    EXPECT_EQ(icc->delegate(), owner.get());
    EXPECT_EQ(icc->layerHost(), cvc.get());
    EXPECT_EQ(cvc->interactiveCanvasController(), icc.get());

    // A controller passed in is kept; only the host is new.
    Ref<RVDInteractiveCanvasController> given = icc;
    Ref<RVDVynCanvasViewController> other;
    // The null delegate and null controller class must have no effect on a controller passed in.
    // The view controller class does count, since a host is made on each call.
    EXPECT_TRUE(HXCanvasCreateWithClass(nullptr, &given, &other, nullptr, obClassOf<RWACanvasViewController>()));
    EXPECT_EQ(given, icc);
    EXPECT_TRUE(dynamic_cast<RWACanvasViewController*>(other.get()));
    // The controller has one layer host at a time, so the new one takes the place of cvc. Both
    // hosts still need a teardown of their own.
    EXPECT_EQ(icc->layerHost(), other.get());
    cvc->teardown();
    other->teardown();
    icc->teardown();
}

TEST_F(HXCanvasCreateTest, AClassOfTheWrongKindIsReportedAndMakesNothing) {
    // A null class stands for the default, so the first two rows have one wrong argument each. The
    // third has both wrong and looks for the controller's report, whatever else is captured.
    struct Case {
        const char* what;
        OBClass* icc;
        OBClass* cvc;
        const char* report;
    } cases[] = {
        {"not a canvas controller", obClassOf<OBObject>(), nullptr, "bogus ICC class"},
        {"not a canvas view controller", nullptr, obClassOf<OBObject>(), "bogus CVC class"},
        {"not a canvas controller, with a canvas view controller of the wrong kind too", obClassOf<OBObject>(),
         obClassOf<OBObject>(), "bogus ICC class"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each row keeps one row's report from satisfying the next.
        OBAssertionCapture capture;
        Ref<RVDInteractiveCanvasController> icc;
        Ref<RVDVynCanvasViewController> cvc;
        EXPECT_FALSE(HXCanvasCreateWithClass(nullptr, &icc, &cvc, c.icc, c.cvc));
        EXPECT_TRUE(capture.contains(c.report));
        EXPECT_FALSE(icc);
        EXPECT_FALSE(cvc);
    }
    // Only the view controller's slot is missing here; the controller's slot is good and must
    // still stay empty.
    Ref<RVDInteractiveCanvasController> icc;
    EXPECT_FALSE(HXCanvasCreateWithClass(nullptr, &icc, nullptr, nullptr, nullptr)) << "a missing out pointer makes nothing";
    EXPECT_FALSE(icc);
}

// The scroll view given out is the one the canvas view scrolls in, the controller its delegate; a controller
// passed in is kept with its delegate and editor.
TEST_F(HXCanvasCreateTest, TheScrollViewHoldsTheCanvasViewWithTheControllerItsDelegate) {
    Ref<OBObject> owner = adopt(new OBObject());
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    Ref<RVKScrollView> scroll;
    ASSERT_TRUE(HXCanvasAndScrollViewCreateWithClass(owner.get(), &icc, &cvc, &scroll, nullptr, nullptr, nullptr));
    EXPECT_EQ(scroll.get(), icc->scrollView());
    EXPECT_EQ(icc->canvasView()->superview(), scroll.get());
    // The cast picks the controller's delegate base, so that both sides have the same pointer
    // type. With several base classes, that base may lie at another address than the object
    // itself.
    EXPECT_EQ(scroll->delegate(), static_cast<UXScrollViewDelegate*>(icc.get()));
    EXPECT_EQ(icc->layerHost(), cvc.get());

    Ref<RVDInteractiveCanvasController> same = icc;
    Ref<RVDVynCanvasViewController> second;
    Ref<RVKScrollView> again;
    // Called again with the controller from above and a null delegate: the delegate must still be
    // the owner, and the scroll view the same object, as it belongs to the controller. Only the
    // layer host changes.
    ASSERT_TRUE(HXCanvasAndScrollViewCreateWithClass(nullptr, &same, &second, &again, nullptr, nullptr, obClassOf<RVDScrollView>()));
    EXPECT_EQ(same, icc);
    EXPECT_EQ(same->delegate(), owner.get());
    EXPECT_EQ(again, scroll);
    EXPECT_EQ(icc->layerHost(), second.get());

    // The slot is part of the row so that one row can pass none. A null report marks a refusal for
    // which no report is looked for.
    struct Case {
        const char* what;
        OBClass* scrollClass;
        Ref<RVKScrollView>* slot;
        const char* report;
    } cases[] = {
        {"not a scroll view class", obClassOf<OBObject>(), &again, "bogus scroll view class"},
        {"a plain scroll view: not the engine's", obClassOf<UXScrollView>(), &again, "bogus scroll view class"},
        {"no scroll-view slot", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OBAssertionCapture capture;
        Ref<RVDInteractiveCanvasController> none;
        Ref<RVDVynCanvasViewController> host;
        EXPECT_FALSE(HXCanvasAndScrollViewCreateWithClass(nullptr, &none, &host, c.slot, nullptr, nullptr, c.scrollClass));
        if (c.report) {
            EXPECT_TRUE(capture.contains(c.report));
        }
        // The scroll view slot isn't checked for emptiness, because again still holds the one
        // given out above.
        EXPECT_FALSE(none);
        EXPECT_FALSE(host);
    }
    cvc->teardown();
    second->teardown();
    icc->teardown();
}

// A clipping-layer host is the controller's layer host and draws its canvas layer; it has no view.
TEST_F(HXCanvasCreateTest, TheClippingLayerHostHostsTheControllerWithoutAView) {
    Ref<OBObject> owner = adopt(new OBObject());
    Ref<RVDInteractiveCanvasController> icc;
    Ref<HXWClippingLayerHost> host;
    ASSERT_TRUE(HXCanvasAndClippingLayerHostCreateWithClass(owner.get(), &icc, &host, nullptr));
    EXPECT_TRUE(dynamic_cast<RVWPInteractiveCanvasController*>(icc.get()));
    EXPECT_EQ(icc->delegate(), owner.get());
    EXPECT_EQ(icc->layerHost(), host.get());
    EXPECT_EQ(host->interactiveCanvasController(), icc.get());
    // A null answer here tells this host from one that is a canvas view controller.
    EXPECT_EQ(host->asVynCVC(), nullptr);

    OBAssertionCapture capture;
    Ref<RVDInteractiveCanvasController> none;
    Ref<HXWClippingLayerHost> other;
    EXPECT_FALSE(HXCanvasAndClippingLayerHostCreateWithClass(nullptr, &none, &other, obClassOf<OBObject>()));
    EXPECT_TRUE(capture.contains("bogus ICC class"));
    EXPECT_FALSE(none || other);
    // The default class is a good one, so it is the missing host slot that must stop the call
    // before a controller is made.
    EXPECT_FALSE(HXCanvasAndClippingLayerHostCreateWithClass(nullptr, &none, nullptr, nullptr));
    EXPECT_FALSE(none);
    host->teardown();
    icc->teardown();
}
