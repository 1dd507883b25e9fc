// The slide-show widget on a canvas of the real document view: two fingers spreading anywhere on it carry the
// playing show into the document view's expanded view, and closing brings the same show back to the page.

#include "app/textbook/slideshows/HXWShowdeckRep.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/slideshows/HXWShowdeckLayout.h"
#include "app/textbook/slideshows/HXWShowdeckShowRep.h"
#include "app/textbook/slideshows/HXWShowdeckTesting.h"
#include "app/textbook/slideshows/SWXPlayerControllerProtocol.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;

// Declared by hand because the registration function comes from another folder's library; the
// linker supplies the definition.
void obRegisterLibrary_app_textbook_documentview(OBRegistry&);

namespace {

// The document view's classes: its folder is built after this one.
void registerDocumentView() {
    // The registry is shared by the whole process, so the static initializer limits registration
    // to one run however many tests use the fixture. The comma expression only supplies a value to
    // store.
    static const bool once = (obRegisterLibrary_app_textbook_documentview(OBRegistry::shared()), true);
    (void)once;
}

class HXWShowdeckRepDocumentViewTest : public DocumentViewTest {
protected:
    void SetUp() override {
        // Has to precede open(), which needs the document view's classes to be registered.
        registerDocumentView();
        DocumentViewTest::SetUp();
        open({false, true, false, {{3}}, {700, 500}});
        // Fills icc and cvc. A failure here leaves SetUp early, which is why TearDown tests each
        // pointer before using it.
        ASSERT_TRUE(HXCanvasCreateWithClass(vc.get(), &icc, &cvc, obClassOf<HXInteractiveCanvasController>(), nullptr));
        cvc->view()->setFrame(window->bounds());
        window->addSubview(cvc->view());
    }
    // Takes things down from the outside in: the expanded view first, then the page's reps, then
    // the canvas and its controller, and the base fixture last.
    void TearDown() override {
        // After a normal close the cast may give null and the step is skipped; it matters when an
        // assertion ended the test while the widget was still expanded.
        if (vc)
            if (auto* expanded = dynamic_cast<HXWVynExpandedViewController*>(vc->expandedViewController().get())) expanded->teardown();
        if (icc) {
            // The empty list and the layout pass let the reps leave a canvas that still works,
            // before its controllers go.
            icc->setInfosToDisplay({});
            icc->layoutIfNeeded();
        }
        if (cvc) cvc->teardown();
        if (icc) icc->teardown();
        // Runs work still queued by the teardown while the fixture's objects exist.
        OBTestPump::drain();
        DocumentViewTest::TearDown();
    }

    SWXTestFolder folder;
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
};

}  // namespace

TEST_F(HXWShowdeckRepDocumentViewTest, APinchAnywhereOpensThePlayingShowExpandedAndClosingBringsItBack) {
    folder.writeJSON("show/swx.json", hxwLegacySlides(3));
    // The 4:3 show fills the 300 width at 225 high, and the 30 high bar below it makes up the 255.
    Ref<HXWShowdeckInfo> info = hxwShowdeckInfo(book->root->context(), folder.path() + "/show", {{0, 0}, {300, 255}});
    icc->setInfosToDisplay({Ref<RVDInfo>(info)});
    icc->layoutIfNeeded();
    OBTestPump::drain();
    auto* rep = dynamic_cast<HXWShowdeckRep*>(icc->repForInfo(info.get()));
    ASSERT_TRUE(rep && rep->showRep());
    HXWShowdeckShowRep* pageShow = rep->showRep();
    // Strong references keep both objects alive, so the pointer comparisons further down cannot
    // match a new object at a reused address.
    Ref<OBObject> player(pageShow->swxPlayer());
    Ref<UXLayer> layer(pageShow->showLayer());
    ASSERT_TRUE(player && layer);
    rep->p_play();
    // Moves to index 1, so that a show restarted by the hand-over, at index 0, would be noticed.
    pageShow->player()->transportControlSlaveGotoNext();
    OBTestPump::runFor(0.5);

    // Over the show: the show takes taps, the widget the pinch.
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    // (150, 112) is about the middle of the 300 x 225 show, clear of the bar.
    const GFPoint centre = icc->canvasView()->convertPoint_toView(icc->convertUnscaledToBoundsPoint({150, 112}), nullptr);
    const size_t a = touch->touchDown({centre.x - 20, centre.y}), b = touch->touchDown({centre.x + 20, centre.y});
    bool began = false;
    for (int step = 1; step <= 10; ++step) {
        // The half distance grows from 32 to 140, so fingers that began 40 apart end 280 apart, a
        // sevenfold spread.
        const GFFloat d = 20 + 12 * step;
        touch->wait(0.02);
        touch->touchMove(a, {centre.x - d, centre.y});
        touch->touchMove(b, {centre.x + d, centre.y});
        // Sampled at each step, since the transform is in progress only for part of the gesture.
        began = began || rep->isFreeTransformInProgress();
    }
    touch->touchUp(a);
    touch->touchUp(b);
    // Leaves time for the presentation to finish before its state is read.
    OBTestPump::runFor(2.0);
    EXPECT_TRUE(began) << "the pinch is the widget's";
    ASSERT_TRUE(vc->showingExpandedWidgetView());
    auto* expanded = dynamic_cast<HXWVynExpandedViewController*>(vc->expandedViewController().get());
    ASSERT_TRUE(expanded);
    ASSERT_EQ(expanded->expandedRepControllerState32(), 2) << "presented";
    // A second rep of the same class; the page's rep stays in place behind it.
    auto* expandedRep = dynamic_cast<HXWShowdeckRep*>(expanded->expandedRep());
    ASSERT_TRUE(expandedRep && expandedRep->showRep());
    EXPECT_TRUE(expandedRep->showRep()->ownsShow());
    EXPECT_FALSE(pageShow->ownsShow());
    EXPECT_EQ(expandedRep->showRep()->swxPlayer(), player.get());
    EXPECT_EQ(expandedRep->showRep()->showLayer(), layer.get());
    EXPECT_TRUE(expandedRep->showRep()->player()->isPlaying());
    EXPECT_EQ(expandedRep->showRep()->player()->transportControlSlaveIndex(), 1u) << "playing on where it was";
    EXPECT_FALSE(rep->showdeckLayout()->playButtonHidden()) << "the pinch's end shows the page's button again";

    // The completion block is empty because the pump's two seconds do the waiting.
    expanded->dismissExpandedAnimatedWithCompletionBlock([] {});
    OBTestPump::runFor(2.0);
    EXPECT_FALSE(vc->showingExpandedWidgetView()) << "closed";
    EXPECT_TRUE(pageShow->ownsShow());
    EXPECT_EQ(pageShow->swxPlayer(), player.get());
    EXPECT_EQ(pageShow->showLayer(), layer.get());
    EXPECT_TRUE(pageShow->player()->isPlaying());
    // Still 1: nothing stepped the show while it was expanded, and closing did not restart it.
    EXPECT_EQ(pageShow->player()->transportControlSlaveIndex(), 1u);
}
