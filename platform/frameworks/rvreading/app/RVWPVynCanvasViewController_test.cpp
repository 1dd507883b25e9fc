/*
 * Drives taps and holds over a laid-out text with one link and checks what reaches the canvas view
 * controller. Registered subclasses, picked by class name through the document view controller,
 * swap the link interface for a recorder whose static lists the tests read. A second set of
 * subclasses turns the link recognizer off and lets the text gestures take links. The last two
 * tests cover delayed tap actions and what teardown removes from the undo steps. Classes are
 * registered before a view controller is made, and the gesture tests drain the pump before they
 * read the lists.
 */
#include "RVWPVynCanvasViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUndoManager.h"
#include "platform/ui/UXResponder+OBUndoManager.h"
#include "platform/frameworks/rvreading/app/RVAAppTesting.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/app/RWACanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVWPTwoPartAction.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"

#include <string>
#include <vector>

namespace {

// Hears the links its hyperlink recognizer reaches, in place of opening them.
class TLinkCanvasViewController : public RWACanvasViewController {
public:
    // Registered below for "showHyperlinkInfoForField:inRep:", so it answers instead of the
    // parent's method. A null field is recorded as an empty string, so such a call still counts.
    void impl_show(RVWPHyperlinkField* field, RVWPRep* rep) {
        shown.push_back(field ? field->url()->absoluteString() : "");
        reps.push_back(rep);
    }
    // Static, so a test can read them without reaching the controller that was made by name. They
    // outlive each test, which is why SetUp clears them.
    static inline std::vector<std::string> shown;
    static inline std::vector<RVWPRep*> reps;

protected:
    friend class UXViewController;
    TLinkCanvasViewController() = default;
};

class TLinkDocumentViewController : public RVADocumentViewController {
public:
    static Ref<TLinkDocumentViewController> make(RWADocument* d) { return makeDocumentViewController<TLinkDocumentViewController>(d); }
    // The name has to match the one registerOnce defines, or the recorder is not the class that
    // gets made.
    std::string impl_cvc() { return "TLinkCanvasViewController"; }

protected:
    friend class UXViewController;
    TLinkDocumentViewController() = default;
};

// A host without a link recognizer over a canvas whose text gestures take links.
class TTextLinkCanvasViewController : public TLinkCanvasViewController {
protected:
    friend class UXViewController;
    TTextLinkCanvasViewController() = default;
};

class TTextLinkCanvasController : public RVWPInteractiveCanvasController {
public:
    static Ref<TTextLinkCanvasController> make() {
        Ref<TTextLinkCanvasController> c = adopt(new TTextLinkCanvasController());
        c->setUp();
        return c;
    }
};

// Names both classes because the switch has two halves: the view controller declines its link
// recognizer, and the canvas controller says its text gestures handle links.
class TTextLinkDocumentViewController : public RVADocumentViewController {
public:
    static Ref<TTextLinkDocumentViewController> make(RWADocument* d) { return makeDocumentViewController<TTextLinkDocumentViewController>(d); }
    std::string impl_cvc() { return "TTextLinkCanvasViewController"; }
    std::string impl_icc() { return "TTextLinkCanvasController"; }

protected:
    friend class UXViewController;
    TTextLinkDocumentViewController() = default;
};

// SetUp calls this before each test, but the static initializer runs its body once per process, so
// no class is defined twice.
void registerOnce() {
    static bool once = [] {
        auto& r = OBRegistry::shared();
        r.def<TLinkCanvasViewController, RWACanvasViewController>("TLinkCanvasViewController")
            .factory([] { return Ref<OBObject>(UXViewController::makeController<TLinkCanvasViewController>()); })
            .dispatched("showHyperlinkInfoForField:inRep:", &TLinkCanvasViewController::impl_show);
        // The factory is left empty because this controller is made through make, which needs a
        // document.
        r.def<TLinkDocumentViewController, RVADocumentViewController>("TLinkDocumentViewController")
            .factory({})
            .dispatched("canvasViewControllerClassName", &TLinkDocumentViewController::impl_cvc);
        // Inherits the recording answer from its parent, so both set-ups write to the same lists;
        // only the question about the recognizer gets a new answer.
        r.def<TTextLinkCanvasViewController, TLinkCanvasViewController>("TTextLinkCanvasViewController")
            .factory([] { return Ref<OBObject>(UXViewController::makeController<TTextLinkCanvasViewController>()); })
            .method<bool(OBObject*)>("wantsHyperlinkGestureRecognizer", [](OBObject*) { return false; });
        r.def<TTextLinkCanvasController, RVWPInteractiveCanvasController>("TTextLinkCanvasController")
            .factory([] { return Ref<OBObject>(TTextLinkCanvasController::make()); })
            .method<bool(OBObject*)>("handleHyperlinksWithTextGRs", [](OBObject*) { return true; });
        r.def<TTextLinkDocumentViewController, RVADocumentViewController>("TTextLinkDocumentViewController")
            .factory({})
            .dispatched("canvasViewControllerClassName", &TTextLinkDocumentViewController::impl_cvc)
            .dispatched("interactiveCanvasControllerClassName", &TTextLinkDocumentViewController::impl_icc);
        return true;
    }();
    (void)once;
}

class RVWPVynCanvasViewControllerTest : public RVAAppTest {
protected:
    void SetUp() override {
        registerOnce();
        RVAAppTest::SetUp();
        useViewController(TLinkDocumentViewController::make(document.get()));
        showText("see the atlas page or the index");
        // Location 8 and length 5 cover characters 8 to 12, "atlas". A tap at character 10 is
        // therefore on the link, and one at 2, the last letter of "see", is not.
        text->addSmartField_toRange(
            RVWPHyperlinkField::makeWithContext_url(context(), OBURL::URLWithString("https://example.org/atlas")).get(), {8, 5});
        // The link changed the text, so the layout is brought up to date before a test asks where
        // a character lies.
        icc()->layoutIfNeeded();
        TLinkCanvasViewController::shown.clear();
        TLinkCanvasViewController::reps.clear();
    }
    // Null when the canvas view controller is of another class, hence the assertions before the
    // first use in the link tests.
    RVWPVynCanvasViewController* cvc() const { return dynamic_cast<RVWPVynCanvasViewController*>(vc->canvasViewController()); }
};

TEST_F(RVWPVynCanvasViewControllerTest, ATapOnALinkReachesTheHyperlinkHandlerAndOthersDoNot) {
    ASSERT_NE(cvc(), nullptr);
    ASSERT_NE(cvc()->hyperlinkGestureRecognizer(), nullptr);
    touch->tap(windowPointOfChar(10));  // inside "atlas"
    OBTestPump::drain();
    ASSERT_EQ(TLinkCanvasViewController::shown, std::vector<std::string>{"https://example.org/atlas"});
    EXPECT_EQ(TLinkCanvasViewController::reps.front(), rep);
    EXPECT_FALSE(cvc()->hyperlinkGestureRecognizer()->wasTapHold());

    touch->wait(1);
    touch->tap(windowPointOfChar(2));  // "see"
    touch->longPress(windowPointOfChar(10), 1.0);  // held on the link: still the link, as a tap-hold
    OBTestPump::drain();
    // Two and not three: the first tap and the hold are recorded, the tap on "see" is not.
    EXPECT_EQ(TLinkCanvasViewController::shown.size(), 2u);
    EXPECT_TRUE(cvc()->hyperlinkGestureRecognizer()->wasTapHold());

    // Torn down, the canvas view has none of its recognizers any more.
    Ref<RVWPVynCanvasViewController> kept(cvc());
    // Read before teardown, while the controller still has its view; the Ref above keeps the
    // controller itself alive through the call.
    RVDCanvasView* canvas = kept->canvasView();
    // Holding the recognizer keeps its address valid for the search below, even if teardown drops
    // the controller's own reference.
    Ref<UXGestureRecognizer> link(kept->hyperlinkGestureRecognizer());
    kept->teardown();
    const auto& left = canvas->gestureRecognizers();
    EXPECT_EQ(std::find(left.begin(), left.end(), link), left.end());
}

// Without a link recognizer, a canvas whose text gestures take links hands a tap on one to the host, once, as
// the finger lifts; a tap beside the link is no link.
TEST_F(RVWPVynCanvasViewControllerTest, TextGesturesTakeLinksWhenTheCanvasSaysSo) {
    // Takes the place of the controller SetUp installed, so the text, the link and the layout are
    // set up again for the new one.
    useViewController(TTextLinkDocumentViewController::make(document.get()));
    showText("see the atlas page or the index");
    text->addSmartField_toRange(
        RVWPHyperlinkField::makeWithContext_url(context(), OBURL::URLWithString("https://example.org/atlas")).get(), {8, 5});
    icc()->layoutIfNeeded();
    ASSERT_NE(cvc(), nullptr);
    // Null shows that the overridden answer was heeded, so the tap recorded below can only have
    // come through the text gestures.
    EXPECT_EQ(cvc()->hyperlinkGestureRecognizer(), nullptr);
    touch->tap(windowPointOfChar(10));
    OBTestPump::drain();
    ASSERT_EQ(TLinkCanvasViewController::shown, std::vector<std::string>{"https://example.org/atlas"});
    EXPECT_EQ(TLinkCanvasViewController::reps.front(), rep);
    touch->wait(1);
    touch->tap(windowPointOfChar(2));
    touch->wait(1);
    OBTestPump::drain();
    // Still the one entry from the first tap: neither a late repeat of it nor the tap on "see"
    // added another.
    EXPECT_EQ(TLinkCanvasViewController::shown.size(), 1u);
}

TEST_F(RVWPVynCanvasViewControllerTest, ADelayedTapStartsAtOnceAndFinishesOrIsCancelled) {
    std::vector<std::string> parts;
    // Builds a new action for each half of the test; the closures write to parts by reference, so
    // its order is the order of the calls.
    auto action = [&] {
        return RVWPTwoPartAction::actionWithStartAction_cancelAction_finishAction(
            [&] { parts.push_back("start"); }, [&] { parts.push_back("cancel"); }, [&] { parts.push_back("finish"); });
    };
    // The temporary Ref is gone after this statement, so the later finish relies on the controller
    // holding the action itself.
    cvc()->startDelayedTapAction(action().get());
    EXPECT_EQ(parts, std::vector<std::string>{"start"});
    // The extra hundredth of a second carries the run past the interval, so the finish is due by
    // the next check.
    OBTestPump::runFor(RVDInteractiveCanvasController::kDelayedTapInterval + 0.01);
    EXPECT_EQ(parts, (std::vector<std::string>{"start", "finish"}));

    parts.clear();
    cvc()->startDelayedTapAction(action().get());
    touch->tap(windowPointOfChar(2), 2);  // a double tap the canvas takes, before the finish
    OBTestPump::runFor(1);
    // An exact match, so a finish arriving after the cancel would fail here too.
    EXPECT_EQ(parts, (std::vector<std::string>{"start", "cancel"}));
}

class TUndone : public OBObject {
public:
    void undone(OBObject*) { ++count; }
    int count = 0;
};

TEST_F(RVWPVynCanvasViewControllerTest, TeardownForgetsTheUndoStepsOfTheControllerAndItsCanvas) {
    // The comma expression defines the class and yields true. "undone:" has to be registered
    // before the undo manager sends it by name.
    static bool once = (OBRegistry::shared().def<TUndone, OBObject>("TCVCUndone").exposed("undone:", &TUndone::undone), true);
    (void)once;
    OBUndoManager* um = UXResponderUndoManager(cvc());
    // The steps go to the document's undo manager, which is still there to be used after the
    // controller is torn down.
    ASSERT_EQ(um, vc->documentUndoManager());
    Ref<TUndone> kept = adopt(new TUndone());
    // One group, so a single undo would run all three steps. The third target is not torn down;
    // its count of 1 shows that teardown removed only the other steps and not the whole group.
    um->beginUndoGrouping();
    um->registerUndoWithTarget_handler(cvc(), [](OBObject*) { ADD_FAILURE() << "a torn-down controller was called"; });
    um->registerUndoWithTarget_handler(icc(), [](OBObject*) { ADD_FAILURE() << "a torn-down canvas was called"; });
    um->registerUndoWithTarget_selector_object(kept.get(), obSel("undone:"), nullptr);
    um->endUndoGrouping();
    cvc()->teardown();
    um->undo();
    EXPECT_EQ(kept->count, 1);
}

}  // namespace
