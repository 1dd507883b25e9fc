/*
 * Drives the textbook's canvas view controller inside a hosted document window and checks what the
 * reader would see and what the controller still remembers. Small classes registered under the
 * names the controller asks for answer as the glossary, its pop-over and the open book, and record
 * what reaches them. A test calls openBook first, which fills the controller, canvas and touch
 * driver pointers, then presents or taps, calls settle, and compares the document view's presented
 * controller with the remembered one. Two tests need less: the size class table calls a static
 * method, and the registration test reads the class registry without a window.
 */
#include "app/textbook/documentview/HXVynCanvasViewController.h"

#include "app/reader/pageturning/FLLookupViewController.h"
#include "app/textbook/documentview/FLReferenceLibraryViewController.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/documentview/HXShortTapGestureRecognizer.h"
#include "app/textbook/layout/reps/HXWPRep.h"
#include "app/textbook/widgets/HXWFreeTransformGestureRecognizer.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXMailComposeViewController.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTouchType.h"
#include "platform/ui/UXTraitCollection.h"

using namespace hxdocumentviewtest;

namespace {

// Stand-ins for the glossary of the book, its pop-over and the plug-in's open book, which the glossary and the
// book view build.
class TGlossaryEntry : public OBObject {
public:
    // Kept so that TOpenBook can tell which entry it was handed.
    std::string term;
};

// Makes a new entry for whatever term it is asked for, so a look-up here cannot miss and a test
// may use a word the book does not contain.
class TGlossaryModel : public OBObject {
public:
    Ref<OBObject> entryForTerm(std::string term) {
        Ref<TGlossaryEntry> entry = adopt(new TGlossaryEntry());
        entry->term = term;
        return entry;
    }
};

// The initializer ignores both arguments and the model exists from construction, so model()
// answers non-null whatever document root the canvas passes.
class TGlossaryController : public OBObject {
public:
    void initWithModel_documentRoot(OBObject*, OBObject*) {}
    Ref<OBObject> model() { return _model; }
    Ref<TGlossaryModel> _model = adopt(new TGlossaryModel());
};

// The glossary screen as the canvas needs it: it keeps its term and presenter, and
// showDictionaryEntry() plays the reader's "Look Up" by sending the term back to that presenter.
class TGlossaryPopover : public UXViewController {
public:
    static Ref<TGlossaryPopover> make() { return makeController<TGlossaryPopover>(); }
    void initWithTerm_glossaryController(std::string t, OBObject*) {
        term = t;
        // The size is fixed here so that a test can find the same width, 300, on the navigation
        // controller that wraps this screen.
        setPreferredContentSize({300, 200});
    }
    // Held weakly because the presenter, the canvas view controller, holds this pop-over strongly;
    // a strong reference back would keep both alive.
    void setGlossaryPresenting(OBObject* p) { presenter = Weak<OBObject>(p); }
    void showGlossaryIndex() {}
    void showDictionaryEntry() {
        // The presenter forgets this pop-over while handling the message below, which may drop the
        // last other reference; without this one the object could be destroyed inside its own
        // method.
        Ref<TGlossaryPopover> keep(this);
        // The lock keeps the presenter alive for the length of the send; when it is already gone
        // nothing is sent.
        if (Ref<OBObject> p = presenter.lock())
            obSend<void>(p.get(), obSel("replaceGlossaryPopoverWithDictionaryForTerm:"), term);
    }
    // Registered below as a class method, so it can be asked for by name before a pop-over exists.
    static double toolbarButtonHInset() { return 8; }
    std::string term;
    Weak<OBObject> presenter;

protected:
    // The constructor is protected, and this lets the base class's factory reach it; make() is the
    // way to create one.
    friend class UXViewController;
    TGlossaryPopover() = default;
};

// The book's own glossary screen, reduced to a list of the terms it was told to show, in order.
class TOpenBook : public OBObject {
public:
    void showGlossaryEntry(OBObject* entry) {
        // An object of another class leaves no trace, so a term in the list proves that the entry
        // came from TGlossaryModel.
        if (auto* e = dynamic_cast<TGlossaryEntry*>(entry)) shown.push_back(e->term);
    }
    // Tests compare the whole list, so showing an entry twice would fail as surely as not showing
    // it.
    std::vector<std::string> shown;
};

class TPlugin : public OBObject {
public:
    // The first call makes the one instance and later calls return it. It outlives the tests, so
    // what the book recorded in one test is still there in the next unless it is cleared.
    static TPlugin* shared() {
        static TPlugin* plugin = [] {
            static Ref<TPlugin> held = adopt(new TPlugin());  // for the process
            return held.get();
        }();
        return plugin;
    }
    Ref<OBObject> currentBook() { return book; }
    // One book for the plug-in's whole life: a test can clear and read the same list that the
    // canvas writes through currentBook.
    Ref<TOpenBook> book = adopt(new TOpenBook());
};

// Carries nothing, as the share test looks at the sheet and not at what is shared.
class TItem : public OBObject {};

// Called from each SetUp, but the static's initializer runs on the first call alone, so the names
// are registered once per process.
void registerStandIns() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TGlossaryEntry, OBObject>("THXCanvasGlossaryEntry");
        r.def<TGlossaryModel, OBObject>("THXCanvasGlossaryModel").exposed("entryForTerm:", &TGlossaryModel::entryForTerm);
        // This class and the pop-over below get a factory because the canvas creates them by name;
        // the entry, the model and the book are made directly by the code above and need none.
        r.def<TGlossaryController, OBObject>("HXGlossaryController")
            .factory([] { return Ref<OBObject>(adopt(new TGlossaryController())); })
            .exposed("initWithModel:documentRoot:", &TGlossaryController::initWithModel_documentRoot)
            .exposed("model", &TGlossaryController::model);
        r.def<TGlossaryPopover, UXViewController>("HXGlossaryPopoverViewController")
            .factory([] { return Ref<OBObject>(TGlossaryPopover::make()); })
            .exposed("initWithTerm:glossaryController:", &TGlossaryPopover::initWithTerm_glossaryController)
            .exposed("setGlossaryPresenting:", &TGlossaryPopover::setGlossaryPresenting)
            .exposed("showGlossaryIndex", &TGlossaryPopover::showGlossaryIndex)
            .exposed("showDictionaryEntry", &TGlossaryPopover::showDictionaryEntry)
            .classMethod("toolbarButtonHInset", &TGlossaryPopover::toolbarButtonHInset);
        r.def<TOpenBook, OBObject>("THXCanvasOpenBook").exposed("showGlossaryEntry:", &TOpenBook::showGlossaryEntry);
        // The plug-in is reached through its class method, so it has no factory either. The plus
        // sign turns the lambda into a plain function pointer.
        r.def<TPlugin, OBObject>("HXOrivanePubAssetPlugin")
            .classMethod("sharedPlugin", +[] { return Ref<OBObject>(TPlugin::shared()); })
            .exposed("currentBook", &TPlugin::currentBook);
        r.def<TItem, OBObject>("THXCanvasShareItem");
        // The value has no meaning; it only gives the static something to be initialized with.
        return true;
    }();
    (void)once;
}

class HXVynCanvasViewControllerTest : public DocumentViewTest {
protected:
    void SetUp() override {
        DocumentViewTest::SetUp();
        // Done before the test body runs, so the names resolve by the time a glossary is
        // presented.
        registerStandIns();
    }
    // Paginated pages show through their hosts; the flow presentation lays its text out on the canvas.
    void openBook(bool flow = false) {
        BookSpec spec;
        // The two presentations exclude each other: openBook() gives paginated pages to turn,
        // openBook(true) gives text reps on the canvas to anchor a term to.
        spec.paginated = !flow;
        spec.flow = flow;
        open(spec);
        // A plain pointer into what the document view controller owns. It is good until that
        // controller is torn down, after which openBook has to run again.
        cvc = dynamic_cast<HXVynCanvasViewController*>(vc->canvasViewController());
        ASSERT_TRUE(cvc) << "the document view hosts its canvas in the textbook's canvas view controller";
        icc = cvc->hxInteractiveCanvasController();
        ASSERT_TRUE(icc);
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    // A laid-out text rep of the canvas (the flow presentation shows its text in them).
    HXWPRep* textRep() const {
        // Walks the rep tree depth first with its own stack. The last rep pushed is looked at
        // first, so with several text reps the answer need not be the first in reading order.
        std::vector<RVDRep*> stack;
        for (const Ref<RVDRep>& rep : icc->canvas()->topLevelReps()) stack.push_back(rep.get());
        while (!stack.empty()) {
            RVDRep* rep = stack.back();
            stack.pop_back();
            // Being a text rep is not enough: the range at location 0 with length 4 must have a
            // rectangle of some width, which proves the text is laid out. A rep that fails is
            // passed over and its children are still searched.
            if (auto* text = dynamic_cast<HXWPRep*>(rep); text && text->popoverPresentationRectForRange({0, 4}).size.width > 0) return text;
            for (const Ref<RVDRep>& child : rep->childReps()) stack.push_back(child.get());
        }
        // No laid-out text was found, as can happen in the paginated presentation; callers assert
        // on the result before using it.
        return nullptr;
    }
    // Time passes first so that timed recognizers and transitions can finish, then the queued work
    // runs, and layout comes last so that the frames a test reads reflect both.
    void settle() {
        driver->wait(1);
        OBTestPump::drain();
        window->layoutIfNeeded();
    }
    // What the window's root presents now.
    UXViewController* shown() const { return vc->presentedViewController(); }

    // Null until openBook fills them; neither pointer keeps its object alive.
    HXVynCanvasViewController* cvc = nullptr;
    HXInteractiveCanvasController* icc = nullptr;
    Ref<UXTouchDriver> driver;
};

}  // namespace

TEST_F(HXVynCanvasViewControllerTest, TheTextbooksTapsStandInForTheEnginesAndOnlyTheSingleTapTakesAPencil) {
    // Paginated, because the taps below are checked by the page they turn to.
    openBook();
    RVDGestureDispatcher* gd = icc->gestureDispatcher();
    HXShortTapGestureRecognizer* single = cvc->singleTFTapGestureRecognizer();
    HXShortTapGestureRecognizer* delayed = cvc->delayedTFTapGestureRecognizer();
    ASSERT_TRUE(single && delayed);
    // Asking the dispatcher by kind and comparing pointers shows that the textbook's recognizer is
    // the one that answers for the kind, not merely that it was made.
    EXPECT_EQ(gd->gestureRecognizerWithKind(RVDShortTap), single) << "the engine's short tap is gone";
    EXPECT_EQ(gd->gestureRecognizerWithKind(RVDDelayedShortTap), delayed);
    EXPECT_EQ(single->view(), icc->canvasView());
    EXPECT_FALSE(cvc->view()->isExclusiveTouch());
    EXPECT_TRUE(cvc->takeFirstResponderOnTap());
    EXPECT_EQ(cvc->hyperlinkGestureRecognizer(), nullptr);
    auto* transform = dynamic_cast<HXWFreeTransformGestureRecognizer*>(gd->gestureRecognizerWithKind(RVDFreeTransform));
    ASSERT_TRUE(transform);
    // The document's view, not the canvas, is the fixed frame of reference for dragging a widget.
    EXPECT_EQ(transform->unmovingParentView(), vc->view());

    struct Case {
        UXTouchType type;
        size_t single, delayed;  // the touches each recognizer follows while the finger is down
    } cases[] = {{UXTouchTypeDirect, 1, 1}, {UXTouchTypeStylus, 1, 0}};
    const GFRect bounds = window->bounds();
    // Taken from the window so that it holds on any device: a window 768 wide and 1024 high gives
    // the point (758, 512).
    const GFPoint rightMargin{bounds.size.width - 10, bounds.size.height / 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        uxSetTouchDriverTouchType(driver.get(), c.type);
        // Read anew for each touch type, since the tap before has already turned a page. The book
        // therefore needs at least two pages after the one it opens at.
        const uint64_t before = vc->currentAbsolutePageIndex();
        const size_t finger = driver->touchDown(rightMargin);
        // The counts have to be read while the finger is down, before touchUp ends the touch.
        EXPECT_EQ(single->numberOfTouches(), c.single);
        EXPECT_EQ(delayed->numberOfTouches(), c.delayed);
        // A short hold, so that the touch still counts as a short tap.
        driver->wait(0.05);
        driver->touchUp(finger);
        settle();
        // This holds for the pencil too, which the delayed recognizer did not follow, so turning
        // the page cannot depend on that recognizer.
        EXPECT_EQ(vc->currentAbsolutePageIndex(), before + 1) << "a tap in the right margin turns the page";
    }
}

// In a compact width the book's glossary screen opens at the entry; in regular size classes the glossary's pop-over
// with its toolbar points at the term.
TEST_F(HXVynCanvasViewControllerTest, AGlossaryTermOpensTheBooksGlossaryWhenCompactAndAPopoverOtherwise) {
    struct Case {
        PSDeviceModel model;
        bool popover;
    } cases[] = {{PSDeviceModel::phone(), false}, {PSDeviceModel::tablet(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popover);
        // Set before openBook so that the document opens on this device, and in force until the
        // end of the pass.
        PSDeviceModelScope device{c.model};
        // The plug-in lives as long as the process, so terms from an earlier pass or test would
        // otherwise be counted here.
        TPlugin::shared()->book->shown.clear();
        openBook(true);
        HXWPRep* rep = textRep();
        ASSERT_TRUE(rep);
        // Type 0 is the glossary. The range and the rep say where the term stands, and the rep's
        // info is what the controller remembers as the hit.
        cvc->presentGlossaryPopoverOfType_withTerm_rangeInRep_rep(0, "quire", {0, 4}, rep);
        settle();
        EXPECT_EQ(cvc->glossaryHitInfo(), rep->info());
        if (!c.popover) {
            // The term has gone all the way round: the glossary controller's model made an entry
            // for it, and the plug-in's current book was told to show that entry.
            EXPECT_EQ(TPlugin::shared()->book->shown, std::vector<std::string>{"quire"});
            EXPECT_EQ(shown(), nullptr) << "no pop-over in a compact width";
            EXPECT_EQ(cvc->glossaryPopoverViewController(), nullptr);
        } else {
            EXPECT_TRUE(TPlugin::shared()->book->shown.empty());
            UXNavigationController* nav = cvc->glossaryPopoverNavController();
            ASSERT_TRUE(nav);
            // What is presented is the navigation controller around the glossary, as the toolbar
            // belongs to it.
            ASSERT_EQ(shown(), nav);
            ASSERT_TRUE(nav->popoverPresentationController());
            // The document's view is the source, so the rectangle the pop-over points at is in
            // that view's coordinates.
            EXPECT_EQ(nav->popoverPresentationController()->sourceView(), vc->view());
            EXPECT_EQ(nav->preferredContentSize().width, 300);
            EXPECT_TRUE(nav->isNavigationBarHidden());
            EXPECT_FALSE(nav->isToolbarHidden());
            auto* glossary = dynamic_cast<TGlossaryPopover*>(cvc->glossaryPopoverViewController());
            ASSERT_TRUE(glossary);
            EXPECT_EQ(glossary->presenter.lock().get(), cvc);
            ASSERT_TRUE(glossary->navigationItem()->rightBarButtonItem());
            EXPECT_EQ(glossary->navigationItem()->rightBarButtonItem()->systemItem(), UXBarButtonSystemItemDone);
            std::vector<std::string> titles;
            // Items without a title, such as spacers, and values that are not bar button items are
            // skipped, so the comparison below covers the labelled buttons and their order.
            for (const OBValue& item : glossary->toolbarItems())
                if (Ref<UXBarButtonItem> button = item.objectAs<UXBarButtonItem>(); button && !button->title().empty()) titles.push_back(button->title());
            EXPECT_EQ(titles, (std::vector<std::string>{"Glossary Index", "Look Up"}));
            EXPECT_FALSE(cvc->isGlossaryPresented()) << "without a dictionary held too";
            // The sender plays no part, so null will do. Done must both take the pop-over down and
            // forget the hit.
            cvc->doneButtonPressed(nullptr);
            settle();
            EXPECT_EQ(shown(), nullptr);
            EXPECT_EQ(cvc->glossaryHitInfo(), nullptr);
        }
        // The next pass opens a new document on another device. The canvas pointers are stale from
        // here until openBook fills them again.
        vc->teardown();
        vc = nullptr;
    }
}

// "Look Up" in the glossary pop-over: the look-up panel takes its place at the same term; closing the panel by
// tapping outside leaves nothing behind.
TEST_F(HXVynCanvasViewControllerTest, LookUpReplacesTheGlossaryPopoverAtTheSameTermAndClosingItLeavesNoneBehind) {
    openBook(true);
    HXWPRep* rep = textRep();
    ASSERT_TRUE(rep);
    // A range that does not start at 0 gives an anchor inside the line, so a panel that fell back
    // to the start of the text would be noticed.
    cvc->presentGlossaryPopoverOfType_withTerm_rangeInRep_rep(0, "quire", {2, 5}, rep);
    settle();
    ASSERT_TRUE(cvc->glossaryPopoverNavController());
    // Copied now, because the navigation controller it comes from is forgotten once the panel
    // takes over.
    const GFRect anchor = cvc->glossaryPopoverNavController()->popoverPresentationController()->sourceRect();
    // Follows the reader's path: the pop-over sends its term to its presenter, the canvas view
    // controller, which closes the glossary and raises the panel.
    dynamic_cast<TGlossaryPopover*>(cvc->glossaryPopoverViewController())->showDictionaryEntry();
    settle();
    FLLookupViewController* lookup = cvc->lookupController();
    ASSERT_TRUE(lookup);
    ASSERT_EQ(shown(), lookup);
    EXPECT_EQ(lookup->string(), "quire");
    EXPECT_EQ(cvc->glossaryPopoverViewController(), nullptr);
    EXPECT_EQ(cvc->glossaryPopoverNavController(), nullptr);
    EXPECT_EQ(cvc->glossaryHitInfo(), rep->info()) << "the hit info stays for the panel";
    ASSERT_TRUE(lookup->popoverPresentationController());
    // Just the origins are compared; the sizes of the two rectangles are left open.
    const GFRect panelAnchor = lookup->popoverPresentationController()->sourceRect();
    EXPECT_EQ(panelAnchor.origin.x, anchor.origin.x);
    EXPECT_EQ(panelAnchor.origin.y, anchor.origin.y);

    // A point by the window's corner, outside the panel. The close comes from the reader's touch
    // and not from a call to the controller, which must still notice it and forget the panel.
    driver->tap({2, 2});
    settle();
    EXPECT_EQ(cvc->lookupController(), nullptr);
    EXPECT_EQ(shown(), nullptr) << "no glossary pop-over behind the panel";
}

// After a layout that moved the canvas (a rotation, say) the glossary pop-over points at the term where it is now.
TEST_F(HXVynCanvasViewControllerTest, ALayoutThatMovesTheCanvasPointsTheGlossaryPopoverAtTheTermAgain) {
    openBook(true);
    HXWPRep* rep = textRep();
    ASSERT_TRUE(rep);
    cvc->presentGlossaryPopoverOfType_withTerm_rangeInRep_rep(0, "quire", {0, 4}, rep);
    settle();
    ASSERT_TRUE(cvc->glossaryPopoverNavController());
    // The same presentation controller is read before and after the move, so the test shows that
    // the open pop-over is pointed anew and not replaced by another.
    UXPopoverPresentationController* popover = cvc->glossaryPopoverNavController()->popoverPresentationController();
    const GFRect before = popover->sourceRect();
    EXPECT_GT(before.size.width, 0) << "the term's own rectangle ";
    // Moves the canvas inside the document's view, which stays put. The term's rectangle is
    // measured in the document's view, so it must follow: a y of 120 becomes 150 and x stays.
    GFRect frame = cvc->view()->frame();
    frame.origin.y += 30;
    cvc->view()->setFrame(frame);
    // Makes sure the window's layout pass below reaches this view, since repositioning hangs on
    // the canvas having been laid out.
    cvc->view()->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(popover->sourceRect().origin.y, before.origin.y + 30);
    EXPECT_DOUBLE_EQ(popover->sourceRect().origin.x, before.origin.x);
}

// The dictionary comes on white in a pop-over; a term with no rep, or another type, shows nothing.
TEST_F(HXVynCanvasViewControllerTest, TheDictionaryIsAWhitePopoverAndTermsWithoutARepOrTypeShowNothing) {
    openBook(true);
    // Type 1, the dictionary, is valid, so the missing rep alone must stop it. The next call turns
    // this round: a good rep with a type that is not known.
    cvc->presentGlossaryPopoverOfType_withTerm_rangeInRep_rep(1, "quire", {0, 5}, nullptr);
    cvc->presentGlossaryPopoverOfType_withTerm_rangeInRep_rep(7, "quire", {0, 5}, textRep());
    settle();
    EXPECT_EQ(shown(), nullptr);
    cvc->presentGlossaryPopoverOfType_withTerm_rangeInRep_rep(1, "quire", {0, 5}, textRep());
    settle();
    // The same type and term as in the first call, now with a rep, so the rep is what made the
    // difference.
    FLReferenceLibraryViewController* dictionary = cvc->referenceLibraryViewController();
    ASSERT_TRUE(dictionary);
    ASSERT_EQ(shown(), dictionary);
    EXPECT_EQ(dictionary->modalPresentationStyle(), UXModalPresentationStylePopover);
    EXPECT_TRUE(dictionary->view()->backgroundColor()->isEqual(UXColor::whiteColor().get()));
    // Must clear the dictionary as well as the glossary, both the presented controller and the
    // reference to it.
    cvc->dismissGlossaryIfPopoverAnimated(false);
    settle();
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(cvc->referenceLibraryViewController(), nullptr);

    // Going away, the canvas takes down what it shows.
    cvc->presentGlossaryPopoverOfType_withTerm_rangeInRep_rep(2, "quire", {0, 5}, textRep());
    settle();
    ASSERT_TRUE(cvc->lookupController());
    // The checks follow at once, without settle, so teardown has to take the panel down before it
    // returns and cannot leave it to an animation or queued work.
    cvc->teardown();
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(cvc->lookupController(), nullptr);
    EXPECT_EQ(cvc->singleTFTapGestureRecognizer(), nullptr);
}

TEST_F(HXVynCanvasViewControllerTest, ClosingTheShareSheetOutsideForgetsItSoDismissingLaterDoesNothing) {
    openBook();
    // The item is a temporary that the test drops when this statement ends, so the sheet cannot
    // count on the caller to keep it. The rectangle is 40 by 20 with its origin at (100, 100).
    cvc->presentSharePopoverWithItemProvider_targetRect(adopt(new TItem()).get(), {{100, 100}, {40, 20}});
    settle();
    UXViewController* sheet = cvc->sharePopoverController();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(shown(), sheet);
    // Unlike the glossary's, this pop-over is anchored to the canvas view, so its target rectangle
    // belongs to the canvas.
    EXPECT_EQ(sheet->popoverPresentationController()->sourceView(), cvc->canvasView());
    driver->tap({2, 2});
    settle();
    EXPECT_EQ(cvc->sharePopoverController(), nullptr);
    EXPECT_EQ(shown(), nullptr);
    // With nothing remembered this must be harmless, since a caller may not know that the reader
    // has already closed the sheet.
    cvc->dismissSharePopover();
    EXPECT_EQ(shown(), nullptr);
}

// Book text goes into the mail's HTML as text; only a failed send tells the reader, once the composer is gone.
TEST_F(HXVynCanvasViewControllerTest, MailEscapesTheSelectionAndOnlyAFailedSendShowsTheAlert) {
    // The ampersand of the text has to be escaped without touching the entities made for the
    // brackets and quotes; escaping it after them would spoil each one. The newline becomes a line
    // break tag, which must itself stay unescaped.
    EXPECT_EQ(HXVynCanvasViewController::htmlMailBodyForSelectionText("<b>Tom & \"Jerry\"</b>\nnext"),
              "<html><body><p>&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;<br>next</p></body></html>");
    openBook();
    struct Case {
        int64_t result;
        bool alert;
    } cases[] = {{UXMailComposeResultCancelled, false}, {UXMailComposeResultSent, false}, {UXMailComposeResultFailed, true}};
    // One controller serves all three results, so each composer has to be gone before the next
    // pass can present its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        ASSERT_TRUE(cvc->presentMailForSelectionText_subject("<i>quire</i>", "Book"));
        settle();
        auto* mail = dynamic_cast<UXMailComposeViewController*>(shown());
        ASSERT_TRUE(mail);
        EXPECT_TRUE(mail->isBodyHTML());
        // Ends the composer as the reader would, which brings the result to the canvas view
        // controller as its delegate.
        mail->finishWithResult(c.result);
        settle();
        // The cast also gives null when nothing is presented, which is the outcome expected for a
        // cancelled or sent mail.
        auto* alert = dynamic_cast<UXAlertController*>(shown());
        EXPECT_EQ(alert != nullptr, c.alert);
        if (!alert) continue;
        EXPECT_EQ(alert->title(), "Error");
        EXPECT_EQ(alert->message(), "Failed to send email");
        // An assertion rather than an expectation, as the lines below index the first action.
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions()[0]->title(), "OK");
        EXPECT_EQ(alert->actions()[0]->style(), UXAlertActionStyleCancel);
        // Takes the alert down so that the document view is free to present again, whatever the
        // order of the rows.
        vc->dismissViewControllerAnimated_completion(false);
        settle();
    }
}

TEST_F(HXVynCanvasViewControllerTest, PopoversBecomeFullScreenInACompactSizeClassAndWithoutTraits) {
    // Both directions count: a regular width with a compact height still goes full screen, and a
    // pop-over needs both to be regular.
    struct Case {
        UXUserInterfaceSizeClass horizontal, vertical;
        int64_t style;
    } cases[] = {{UXUserInterfaceSizeClassRegular, UXUserInterfaceSizeClassRegular, UXModalPresentationStylePopover},
                 {UXUserInterfaceSizeClassCompact, UXUserInterfaceSizeClassRegular, UXModalPresentationStyleFullScreen},
                 {UXUserInterfaceSizeClassRegular, UXUserInterfaceSizeClassCompact, UXModalPresentationStyleFullScreen}};
    for (const Case& c : cases) {
        // A collection made by either call carries one size class, so the two are merged to
        // describe both directions.
        Ref<UXTraitCollection> traits = UXTraitCollection::traitCollectionWithTraitsFromCollections(
            {UXTraitCollection::traitCollectionWithHorizontalSizeClass(c.horizontal),
             UXTraitCollection::traitCollectionWithVerticalSizeClass(c.vertical)});
        EXPECT_EQ(HXVynCanvasViewController::presentationStyleForTraitCollection(traits.get()), c.style);
    }
    // Starts after the loop, so the single report counted below can only come from the call
    // without traits.
    OBAssertionCapture reports;
    EXPECT_EQ(HXVynCanvasViewController::presentationStyleForTraitCollection(nullptr), UXModalPresentationStyleFullScreen);
    ASSERT_EQ(reports.reports().size(), 1u);
    EXPECT_TRUE(reports.contains("invalid nil value for 'traitCollection'"));
}

TEST_F(HXVynCanvasViewControllerTest, AMarginNoteKeepsTheGestureFromTheEditorAndGroupsSelectNoMenuOnFirstTap) {
    openBook(true);
    HXWPRep* rep = textRep();
    ASSERT_TRUE(rep);
    // The centre of what the reader sees, so the point lies on visible text: a rectangle at (0,
    // 200) sized 600 by 400 gives (300, 400).
    const GFRect seen = icc->readerVisibleUnscaledRect();
    Ref<RVDGesture> tap = RVDGesture::makeWithKind(std::string(RVDShortTap));
    // The rectangle is in unscaled canvas coordinates while the gesture keeps a bounds location,
    // hence the conversion; without it the point would be off when the canvas is zoomed or
    // scrolled.
    tap->setBoundsLocation(icc->convertUnscaledToBoundsPoint({GFRectGetMidX(seen), GFRectGetMidY(seen)}));
    EXPECT_FALSE(cvc->shouldPreventGestureFromEditingController(tap.get())) << "no margin note there";
    // No gesture means nothing to keep from the editor, so null answers false.
    EXPECT_FALSE(cvc->shouldPreventGestureFromEditingController(nullptr));
    EXPECT_TRUE(cvc->shouldSelectAndShowEditMenuOnFirstTapForRep(rep));
    EXPECT_FALSE(cvc->shouldHideCanvasLayerInMagnifier());
    EXPECT_FALSE(cvc->shouldIgnoreTextGestures()) << "no highlight editor open";
    int hides = 0;
    // Observes this controller as the sender, so the same notification posted by another object is
    // not counted.
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        "DXAnnotationPopoverShouldHideNotification", cvc, nullptr, [&hides](OBNotification*) { ++hides; });
    cvc->hideEditMenu();
    // The block holds a reference to the local counter, so the observer has to go before the test
    // returns.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    EXPECT_EQ(hides, 1);
}

// A plain test without the fixture: no document is opened, and the classes are asked about through
// the registry by name.
TEST(HXVynCanvasViewControllerRegistration, TheClassesAnswerWithTheirNamesAndEncodings) {
    using R = OBValidationRow;
    // Each row names a question, a class and what should be found. The encodings are the runtime's
    // own: "@" for an object, "B" for a bool and "v" for no result.
    const std::vector<OBValidationRow> rows = {
        {R::KindOf, "HXVynCanvasViewController", "RWACanvasViewController"},
        {R::Ivar, "HXVynCanvasViewController", "mSingleTFTapGestureRecognizer", ""},
        {R::Ivar, "HXVynCanvasViewController", "mDelayedTFTapGestureRecognizer", ""},
        {R::Ivar, "HXVynCanvasViewController", "mGlossaryPopoverViewController", ""},
        {R::Ivar, "HXVynCanvasViewController", "_glossaryHitInfo", ""},
        {R::Method, "HXVynCanvasViewController", "extraMenuItems", "@"},
        {R::Method, "HXVynCanvasViewController", "isGlossaryPresented", "B"},
        {R::Method, "HXVynCanvasViewController", "dismissGlossaryPopoverAnimated:", "v", {"B"}},
        {R::OwnMethod, "HXVynCanvasViewController", "setUpGestureRecognizers"},
        {R::OwnMethod, "HXVynCanvasViewController", "hideEditMenu"},
        {R::OwnMethod, "HXVynCanvasViewController", "mailComposeController:didFinishWithResult:error:"},
        {R::ProtocolRequired, "HXGlossaryPresenting", "presentGlossaryPopoverOfType:withTerm:rangeInRep:rep:"},
        {R::ProtocolOptional, "HXGlossaryPresenting", "replaceGlossaryPopoverWithDictionaryForTerm:"},
        {R::ProtocolRequired, "HXSharePopoverPresenting", "dismissSharePopover"},
        {R::KindOf, "HXShortTapGestureRecognizer", "RVDTapGestureRecognizer"},
        {R::Method, "HXShortTapGestureRecognizer", "gestureKind", "@"},
        {R::KindOf, "FLReferenceLibraryViewController", "UXReferenceLibraryViewController"},
        {R::OwnMethod, "FLReferenceLibraryViewController", "viewWillAppear:"},
        {R::OwnMethod, "HXDocumentViewController", "canvasViewControllerClassName"},
        {R::OwnMethod, "HXDocumentViewController", "wpEditorClassOverride"},
    };
    // Adds one failure per row that does not hold and goes on, so a single run lists them
    // together.
    for (const std::string& failure : obValidationFailures(rows)) ADD_FAILURE() << failure;
    // Made with no document or window, as conformance is a matter of the class; an instance is
    // needed because the question is put to an object.
    Ref<HXVynCanvasViewController> cvc = HXVynCanvasViewController::make();
    for (const char* protocol : {"HXGlossaryPresenting", "HXSharePopoverPresenting", "UXMailComposeViewControllerDelegate",
                                 "UXPopoverPresentationControllerDelegate"})
        EXPECT_TRUE(obConformsToProtocol(cvc.get(), protocol)) << protocol;
}
