// A real movie on a canvas of the real document view, on the fake engine: stopped it is a button that plays;
// pressed, it starts and the reader's attention moves by a layout change; playing, it is no element.
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetTesting.h"

#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/media/HXWMediaTesting.h"
#include "app/textbook/widgets/media/HXWVynMovieRep.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;
using namespace hxwmediatest;

// Follows a movie rep from stopped to playing on a fake media engine and checks its accessibility
// answers on both sides. The fixture registers the classes, opens a document and puts a canvas in
// its window; showMovie() then lays out one movie there and returns its rep. The test reads the
// answers by selector, activates the rep, waits for playback and reads them again. Teardown
// empties the canvas first, then takes down the view controller, the canvas controller and the
// document.
void obRegisterLibrary_app_textbook_documentview(OBRegistry&);

namespace {

class HXWVynMovieRepAccessibility : public DocumentViewTest {
protected:
    void SetUp() override {
        // A function static is set up once, so the library is registered a single time however
        // many tests use the fixture. The comma expression just supplies a value to store.
        static const bool once = (obRegisterLibrary_app_textbook_documentview(OBRegistry::shared()), true);
        (void)once;
        hxaxLoadWidgetSupportForTesting();
        DocumentViewTest::SetUp();
        open({false, true, false, {{3}}, {700, 500}});
        ASSERT_TRUE(HXCanvasCreateWithClass(vc.get(), &icc, &cvc, obClassOf<HXInteractiveCanvasController>(), nullptr));
        cvc->view()->setFrame(window->bounds());
        window->addSubview(cvc->view());
        context = RVPObjectContext::make();
    }
    void TearDown() override {
        // The ASSERT in SetUp can stop it before the canvas exists, and TearDown still runs then,
        // hence the null tests here and below.
        if (icc) {
            icc->setInfosToDisplay({});
            icc->layoutIfNeeded();
        }
        // Runs what emptying the canvas queued while both controllers are still up; the second
        // drain does the same for work queued by their teardown.
        OBTestPump::drain();
        if (cvc) cvc->teardown();
        if (icc) icc->teardown();
        OBTestPump::drain();
        DocumentViewTest::TearDown();
    }
    HXWVynMovieRep* showMovie() {
        info = movie(context.get(), package, package.media("m.mp4", 10), {{100, 50}, {320, 180}});
        icc->setInfosToDisplay({info});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        // A missing rep or one of another class gives null, which the test catches with its
        // ASSERT.
        return dynamic_cast<HXWVynMovieRep*>(icc->repForInfo(info.get()));
    }
    static bool says(OBObject* rep, const char* selector) { return obSend<bool>(rep, obSel(selector)); }

    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    Ref<RVPObjectContext> context;
    FakeEngineScope fake;
    // Built from the base fixture's root, which exists by then because base classes are
    // constructed before members.
    Package package{root.path()};
    Ref<HXWMovieInfo> info;
};

}  // namespace

TEST_F(HXWVynMovieRepAccessibility, StoppedItIsAButtonThatPlaysAndPlayingItIsNoElement) {
    HXAXAssistiveScope scope(true, false);
    HXWVynMovieRep* rep = showMovie();
    ASSERT_TRUE(rep);
    EXPECT_TRUE(says(rep, "isAccessibilityElement"));
    EXPECT_TRUE(says(rep, "hxaxIsRepPressable"));
    EXPECT_TRUE(says(rep, "hxaxShouldHideChildReps"));
    EXPECT_EQ(obSend<std::string>(rep, obSel("accessibilityLabel")), "movie") << "no description, no display name";
    EXPECT_EQ(obSend<std::string>(rep, obSel("accessibilityHint")), "Double tap to play.");
    // Compares the whole mask, so an extra trait would fail just as a missing one would.
    EXPECT_EQ(obSend<uint64_t>(rep, obSel("accessibilityTraits")), UXAccessibilityTraitButton | UXAccessibilityTraitStartsMediaSession);

    int layoutChanges = 0;
    // Added only now, so the count starts with the activation and leaves out anything posted while
    // the movie was laid out.
    const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue&) {
        if (n == UXAccessibilityLayoutChangedNotification) ++layoutChanges;
    });
    // The movie category defines no accessibilityActivate of its own, so this also checks that
    // activation finds its way to the press.
    EXPECT_TRUE(says(rep, "accessibilityActivate"));
    OBTestPump::runFor(0.5);
    // An ASSERT, because the three answers below are expected to be false only if playback has
    // really started.
    ASSERT_TRUE(rep->isPlaying());
    // At least one is asked for, not exactly one, so further layout changes during the half second
    // do no harm.
    EXPECT_GE(layoutChanges, 1);
    UXAccessibility::removeObserver(token);
    EXPECT_FALSE(says(rep, "isAccessibilityElement"));
    EXPECT_FALSE(says(rep, "hxaxIsRepPressable"));
    EXPECT_FALSE(says(rep, "hxaxShouldHideChildReps"));

    // Opened after the activation, which was a proper press, so what it logs comes from the direct
    // call below.
    RVAccessibilityValidationCapture capture;
    // Calling the selector directly passes over hxaxIsRepPressable, which is now false. The answer
    // is still true, since pressRep reports the misuse and carries on.
    EXPECT_TRUE(says(rep, "hxaxPressRep"));
    EXPECT_TRUE(capture.logged("The user should not be able to press on this rep while playing."));
}
