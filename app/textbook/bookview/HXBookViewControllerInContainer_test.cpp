// The book view controller in process the way the app runs it: the textbook plug-in's helper makes it
// by name and the presenting container, pushed on a navigation stack in a window, opens and closes it.
#include "app/textbook/bookview/HXBookViewController.h"

#include "app/reader/registry/DXHelper.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/textbook/bookview/HXBookView.h"
#include "app/textbook/bookview/HXBookViewControllerVantageTesting.h"
#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/layout/reps/HXWPRep.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/search/HXModelSearchResult.h"
#include "app/textbook/search/HXSearchController.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/app/RVKHighlightArrayController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXNavigationController.h"

#include <gtest/gtest.h>

// The container's folder is added after the textbook's, so its registration is run here.
void obRegisterLibrary_app_shell_presenting(OBRegistry&);

using namespace hxbookviewtest;

namespace {

// What the reader saw, in order: "spinner" when the load spinner came onto the book view.
std::vector<std::string>* gSeen = nullptr;

// SetUp registers this as didAddSubview: on HXBookView. The send to super goes first so the base
// view's own handling still runs. The indicator is looked for one level down, because
// setupLoadSpinner puts it inside a dark plate and adds the plate, not the indicator, to the book
// view. An indicator added to its plate only afterwards would be missed.
void bookViewDidAddSubview(OBObject* self, OBSel sel, UXView* subview) {
    obSendSuper<void>(self, obClassOf<UXView>(), sel, subview);
    // The function stays registered for the whole process while the recorder belongs to one
    // running test, so between tests it only passes the call on.
    if (!gSeen || !subview) return;
    for (const Ref<UXView>& child : subview->subviews())
        if (dynamic_cast<UXActivityIndicatorView*>(child.get())) gSeen->push_back("spinner");
}

// A place in the library's terms: an absolute page offset.
class TPageLocation : public OBObject {
public:
    int64_t page = 0;
    // Reached through the selector pageOffset that SetUp registers, so whoever is handed the
    // location can ask by name without this type.
    int64_t pageOffset() const { return page; }
};

// Fixture with a navigation stack in the test window. A test calls readerFor(), then present(),
// then pumps until front() no longer says "none". A test that closes several books in a loop sets
// presenter back to null after each close, so that the field only ever stands for a container that
// may still be on the stack.
class HXBookViewControllerInContainerTest : public BookViewTest {
protected:
    void SetUp() override {
        BookViewTest::SetUp();
        obRegisterLibrary_app_shell_presenting(OBRegistry::shared());
        // The initialiser of a static local runs once per process, so the hook and the test
        // classes are registered a single time however many tests use this fixture.
        static const bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            r.extend("HXBookView").function("didAddSubview:", &bookViewDidAddSubview);
            r.def<TPageLocation, OBObject>("THXInContainerPageLocation").exposed("pageOffset", &TPageLocation::pageOffset);
            hxbookvantagetest::registerBookViewTestClasses();
            return true;
        }();
        (void)once;
        // The plain root controller stays beneath the presenter, so a pop has somewhere to land
        // and closed() can tell it by the changed top controller.
        stack = UXNavigationController::makeWithRootViewController(UXViewController::make().get());
        appInfo->main = stack;  // alerts land on the app's stack
        window->setRootViewController(stack.get());
        // Points into this fixture object, which is why TearDown has to clear it before the
        // fixture is destroyed.
        gSeen = &seen;
        // Both notifications are written to one list, so a test can check their order against each
        // other and not just their number. An entry reads, for example, "did
        // HXVantageChangeReasonNavigation".
        for (std::string_view name : {HXVantageWillChangeNotification, HXVantageDidChangeNotification})
            tokens.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
                name, nullptr, nullptr, [this, name](OBNotification* note) {
                    // The block holds a bare pointer to the fixture, so the observer must be
                    // removed before the fixture goes.
                    vantage.push_back(std::string(name == HXVantageWillChangeNotification ? "will " : "did ") +
                                      HXVantageChangeReasonOfUserInfo(note->userInfo()));
                }));
    }
    void TearDown() override {
        // The recorder and the observers go first, because the pop and the drain below still run
        // reader code that would otherwise write into them.
        gSeen = nullptr;
        for (const Ref<OBObject>& token : tokens) OBNotificationCenter::defaultCenter()->removeObserver(token.get());
        // Only a container still on top is popped; a test that has closed its book leaves nothing
        // to do here.
        if (presenter && stack->topViewController() == presenter.get()) stack->popViewControllerAnimated(false);
        // Lets work queued by the close run while the stack and window are still there.
        OBTestPump::drain();
        BookViewTest::TearDown();
    }
    // The reader the plug-in's helper hands out for a package, as the app's lookup asks for it.
    Ref<HXBookViewController> readerFor(const std::string& path, Ref<OBObject>& helper) {
        // The helper goes back through the reference so the caller can hand it to present() and
        // hold it while the reader lives.
        helper = plugin->helperForURL_withOptions(OBURL::fileURLWithPath(path).get(), {});
        // A helper that does not answer as a DXHelper gives a null reader, which the caller's
        // ASSERT_TRUE reports in place of a call through a null pointer.
        if (!DXHelper::of(helper.get())) return nullptr;
        Ref<OBObject> reader;
        bool answered = false;
        // The completion writes to locals by reference and may come at once or on a later turn, so
        // the function stays here and pumps until it has been answered.
        DXHelper::of(helper.get())->helperViewControllerWithOptions_completion({}, [&](Ref<OBObject> made, Ref<OBError>) {
            reader = made;
            answered = true;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return answered; }));
        return obCast<HXBookViewController>(reader);
    }
    // The presenting container around the reader, pushed onto the app's stack: the open starts.
    void present(HXBookViewController* reader, OBObject* helper, const std::string& assetID = "BOOK-IN-CONTAINER") {
        presenter = FLAssetPresentingViewController::initWithAssetID_assetViewController_helper_libraryAssetProvider(assetID, reader, helper,
                                                                                                                  nullptr);
        // Leaves this helper only, not the test that called it; the test goes on to its own waits
        // and checks.
        ASSERT_TRUE(presenter);
        // The container has made itself the reader's delegate by now. The reader's toolbar gets
        // its buy item and minified item from that delegate.
        EXPECT_EQ(reader->assetViewControllerDelegate().get(), static_cast<OBObject*>(presenter.get()));
        // Has to come before the push, since the push starts the open and the open is what tells
        // the animator.
        reader->setContentOpenAnimator(animator);
        stack->pushViewController_animated(presenter.get(), false);
    }
    // The front child once the open has settled: "page", "toc" or "none".
    static std::string front(HXBookViewController* reader) {
        // Null until the open has put a child in front. Anything in front other than the page
        // controller is reported as "toc", whatever its type.
        UXViewController* shown = reader->visibleViewController();
        if (!shown) return "none";
        return shown == reader->documentViewController() ? "page" : "toc";
    }
    // One second is well past the 0.15 s close fade. Afterwards the reader must be closing, the
    // presenter must be off the top and the stack must be at rest; a pop still under way counts as
    // not closed.
    bool closed(HXBookViewController* reader) {
        OBTestPump::runFor(1.0);  // the toolbar's fade and the container's animated pop, on the clock
        return reader->isClosing() && stack->topViewController() != presenter.get() && !stack->isTransitioning();
    }

    Ref<UXNavigationController> stack;
    // Set by present(), compared with the stack's top by closed() and TearDown.
    Ref<FLAssetPresentingViewController> presenter;
    std::vector<std::string> seen, vantage;
    // What the notification centre handed back in SetUp; without these handles TearDown could not
    // take the observers off.
    std::vector<Ref<OBObject>> tokens;
};

// Runs the same open, check and close for both kinds of book in one app, so the second round also
// depends on the first having closed properly.
TEST_F(HXBookViewControllerInContainerTest, TheContainerOpensACompleteBookOnItsContentsAndASampleOnItsFirstPage) {
    struct Case {
        const char* name;
        bool sample;
        std::string front;
        bool toTOC;
    } cases[] = {{"complete book without a destination", false, "toc", true}, {"sample", true, "page", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder and the animator's count below belong to the fixture and carry over from
        // one case to the next, so both start afresh here.
        seen.clear();
        // Each case has a package name of its own, as the sample case deletes a body from its
        // package.
        const std::string path = package(onePageChapters(), std::string(c.sample ? "Sample" : "Complete") + ".folians");
        if (c.sample) std::filesystem::remove(path + "/OPS/glossary.xhtml");  // a sample lacks the bodies past its preview
        animator->told = 0;
        Ref<OBObject> helper;
        Ref<HXBookViewController> reader = readerFor(path, helper);
        ASSERT_TRUE(reader) << "the plug-in makes the book view controller by name";
        // In place before the open starts, so that any assertion reported from the push onwards
        // turns into a test failure further down.
        OBAssertionCapture reports;
        present(reader.get(), helper.get());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return front(reader.get()) != "none"; }));
        // The front child appears before the open is over; the extra half second lets the open
        // animation end before its flags are read.
        OBTestPump::runFor(0.5);
        EXPECT_EQ(plugin->currentBook().get(), static_cast<OBObject*>(reader.get()));
        EXPECT_EQ(reader->isCompleteBook(), !c.sample);
        EXPECT_EQ(reader->bookOpenDestinationIsTOC(), c.toTOC);
        EXPECT_EQ(front(reader.get()), c.front);
        EXPECT_EQ(animator->told, 1) << "the animator is told once";
        EXPECT_TRUE(reader->openAnimationDidFinish());
        if (c.sample) {
            EXPECT_EQ(reader->documentViewController()->currentChapter(), 0u);
            EXPECT_FALSE(reader->documentViewController()->allowPortraitTOC()) << "a sample has no contents to pinch to";
            // Stops here when nothing was recorded, because front() on an empty vector is
            // undefined.
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.front(), "spinner") << "the first page's load shows the spinner";
        }
        // Expected in both cases, so three pages also for the sample, whose glossary body was
        // removed.
        EXPECT_EQ(reader->documentViewController()->hxDocumentRoot()->navigationModel()->pageCount(), 3u)
            << "the loaded bodies keep the pages the book declares";
        for (const OBAssertionReport& report : reports.reports()) ADD_FAILURE() << report.method << ": " << report.message;

        // Held across the pop, so that the root can still be asked whether it is closing after the
        // reader has let go of it.
        Ref<HXDocumentRoot> root(reader->documentViewController()->hxDocumentRoot());
        stack->popViewControllerAnimated(false);
        // The result is not looked at here; a root that does not close in time fails the
        // expectation on isClosing() below.
        OBTestPump::runUntil([&] { return root->isClosing(); });
        EXPECT_TRUE(reader->isClosing());
        EXPECT_TRUE(root->isClosing()) << "the root closed under its read access after the close";
        EXPECT_FALSE(plugin->currentBook());
        presenter = nullptr;
    }
}

// The order is the test: the loading queue is held before the push, the book is closed while its
// read waits, and only then does the read run. Holding the queue after the push would let a quick
// read finish first.
TEST_F(HXBookViewControllerInContainerTest, ACloseDuringTheReadRunsNothingLater) {
    Ref<OBObject> helper;
    Ref<HXBookViewController> reader = readerFor(package(), helper);
    ASSERT_TRUE(reader);
    // The read waits until the book is closed, whatever the push runs meanwhile.
    HXBookOpener::loadingQueue()->setSuspended(true);
    present(reader.get(), helper.get());
    // An own reference, because the close empties the reader's bookOpener while the test still has
    // to wait for the operation.
    Ref<HXBookOpener> opener(reader->bookOpener());
    ASSERT_TRUE(opener) << "the package is read off the main thread";
    stack->popViewControllerAnimated(false);
    EXPECT_TRUE(reader->isClosing());
    EXPECT_FALSE(reader->bookOpener());
    // From here the read runs to its end with its reader already closing.
    HXBookOpener::loadingQueue()->setSuspended(false);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return opener->isFinished(); }));
    // Longer than the latest the load spinner could fade in, 3.0 s of delay plus 0.15 s, so
    // anything still waiting on the clock has had its turn before the checks.
    OBTestPump::runFor(3.5);
    EXPECT_FALSE(reader->documentViewController());
    EXPECT_EQ(animator->told, 0);
    EXPECT_FALSE(plugin->currentBook());
}

TEST_F(HXBookViewControllerInContainerTest, ALocationForTheOpenBookJumpsInsideItAndTellsTheWidgets) {
    Ref<OBObject> helper;
    Ref<HXBookViewController> reader = readerFor(package(), helper);
    ASSERT_TRUE(reader);
    present(reader.get(), helper.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return front(reader.get()) == "toc"; }));
    OBTestPump::runFor(0.5);
    // Drops what the open itself posted, so the list holds the jump's changes only.
    vantage.clear();
    Ref<TPageLocation> location = adopt(new TPageLocation());
    // The chapters here have one page each, so page offset 2 is also chapter index 2.
    location->page = 2;
    presenter->assetPresenterChangeToLocation(location.get());
    OBTestPump::drain();
    EXPECT_FALSE(reader->bookOpener()) << "the open book is not read again";
    EXPECT_EQ(front(reader.get()), "page");
    EXPECT_EQ(reader->documentViewController()->currentChapter(), 2u);
    // The jump brings the pages in front as it moves: each change told once, its will before its did.
    const std::vector<std::string> told{"will HXVantageChangeReasonNavigation", "will HXVantageChangeReasonTransitionToDVC",
                                        "did HXVantageChangeReasonTransitionToDVC", "did HXVantageChangeReasonNavigation"};
    // Changes for other reasons, such as scrolling, are filtered out. The expected order is
    // nested: the navigation's will comes first and its did last, with the transition's pair
    // between them.
    std::vector<std::string> changes;
    std::copy_if(vantage.begin(), vantage.end(), std::back_inserter(changes),
                 [](const std::string& v) { return v.ends_with("Navigation") || v.ends_with("TransitionToDVC"); });
    EXPECT_EQ(changes, told);

    // Another place with the pages in front is one more navigation alone.
    vantage.clear();
    location->page = 0;
    presenter->assetPresenterChangeToLocation(location.get());
    OBTestPump::drain();
    EXPECT_EQ(reader->documentViewController()->currentChapter(), 0u);
    changes.clear();
    // A stricter filter than the first: only scrolling is dropped, so a needless transition to the
    // pages would show up and fail the comparison.
    std::copy_if(vantage.begin(), vantage.end(), std::back_inserter(changes), [](const std::string& v) { return !v.ends_with("Scrolling"); });
    EXPECT_EQ(changes, (std::vector<std::string>{told.front(), told.back()}));
}

// States 0 and 1 keep the scrim up and leave closing to the test, while 3 and 4 put up an alert
// and close the book. State 2, a finished transfer, has a test of its own below.
TEST_F(HXBookViewControllerInContainerTest, AnAuthorPreviewShowsItsScrimWhileTransferringAndClosesAfterAFailure) {
    struct Case {
        int64_t status;
        bool scrim;
        std::string alert;
    } cases[] = {{0, true, ""}, {1, true, ""}, {3, false, "Preview data transfer failed."}, {4, false, "Preview data transfer interrupted."}};
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        Ref<hxbookvantagetest::TProofingHelper> helper = adopt(new hxbookvantagetest::TProofingHelper());
        helper->current = c.status;
        helper->folder = folder->path();
        Ref<HXBookViewController> reader = obCast<HXBookViewController>(plugin->viewControllerForProof(helper.get()));
        ASSERT_TRUE(reader) << "the plug-in makes the author preview's book view by name";
        // A preview comes from viewControllerForProof and has no DXHelper, so the container is
        // given none.
        present(reader.get(), nullptr, "PREVIEW-" + std::to_string(c.status));
        OBTestPump::drain();
        EXPECT_EQ(bool(reader->proofingScrimView()), c.scrim);
        if (c.scrim) {
            EXPECT_EQ(reader->proofingScrimView()->superview(), reader->view());
            EXPECT_FALSE(reader->isClosing());
            // A transfer that is still running does not close the book, so the test pops it.
            stack->popViewControllerAnimated(false);
        } else {
            EXPECT_EQ(takeAlert(), c.alert);
            EXPECT_TRUE(closed(reader.get())) << "the failed transfer closes the book through the container";
        }
        // Both branches meet here, whether the test or the reader started the close.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return !plugin->currentBook(); })) << "the preview's book is closed";
        presenter = nullptr;
    }
}

// A finished author preview's helper: the book is whole, the desktop names the author's page.
class TFinishedPreview : public OBObject {
public:
    // The finished state, next to the 0 and 1 (under way) and 3 and 4 (failed) that the test above
    // goes through.
    int64_t status() { return 2; }
    Ref<OBObject> asset() { return book; }
    int64_t pageIndex() { return page; }
    std::string chapterGUID() { return {}; }
    Ref<OBObject> book;
    int64_t page = 0;
    static Ref<TFinishedPreview> make(Ref<OBObject> asset, int64_t page) {
        // The class is defined on the first make() only; later calls reuse the registration.
        static bool once = [] {
            OBRegistry::shared()
                .def<TFinishedPreview, OBObject>("THXInContainerFinishedPreview")
                .exposed("status", &TFinishedPreview::status)
                .exposed("asset", &TFinishedPreview::asset)
                .exposed("pageIndex", &TFinishedPreview::pageIndex)
                .exposed("chapterGUID", &TFinishedPreview::chapterGUID);
            return true;
        }();
        (void)once;
        Ref<TFinishedPreview> made = adopt(new TFinishedPreview());
        made->book = std::move(asset);
        made->page = page;
        return made;
    }
};

// The page the desktop names comes from outside: one the book has opens there, one it has not opens the contents
// (reported); without one (not found, or negative) the book opens at its saved place, unreported.
TEST_F(HXBookViewControllerInContainerTest, AFinishedPreviewOpensAtTheAuthorsPageAndAPageTheBookLacksOnItsContents) {
    // The package has pages 0 to 8, so 8 is the last that opens in place and 9 the first that does
    // not. OBNotFound in shown means that the case makes no claim about the page.
    struct Case {
        int64_t page;
        std::string front;
        uint64_t shown;
        bool reported;
    } cases[] = {{3, "page", 3, false}, {8, "page", 8, false}, {9, "toc", OBNotFound, true}, {INT64_MAX, "page", OBNotFound, false}, {-2, "page", OBNotFound, false}};
    const std::string path = package(textbookfixture::Package(), "Preview.folians");  // pages 0-2, 3-4 and 5-8
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Ref<TFinishedPreview> preview = TFinishedPreview::make(describe(path, "PREVIEW-PAGE")->asset(), c.page);
        Ref<HXBookViewController> reader = obCast<HXBookViewController>(plugin->viewControllerForProof(preview.get()));
        ASSERT_TRUE(reader);
        // A new capture for each case, so the report expected for page 9 cannot be taken for one
        // made by the case after it.
        OBAssertionCapture reports;
        present(reader.get(), nullptr, "PREVIEW-PAGE");
        ASSERT_TRUE(OBTestPump::runUntil([&] { return front(reader.get()) != "none"; }));
        OBTestPump::runFor(0.5);
        EXPECT_EQ(front(reader.get()), c.front);
        if (c.shown != OBNotFound) {
            EXPECT_EQ(reader->documentViewController()->currentAbsolutePageIndex(), c.shown);
        }
        // Compared both ways: a missing report fails, and so does one made for a page that needs
        // none.
        EXPECT_EQ(reports.contains("Couldn't navigate to page index"), c.reported);
        EXPECT_FALSE(reader->proofingHelper()) << "the helper is let go once the book is placed";
        Ref<HXDocumentRoot> root(reader->documentViewController()->hxDocumentRoot());
        stack->popViewControllerAnimated(false);
        OBTestPump::runUntil([&] { return root->isClosing(); });
        presenter = nullptr;
    }
}

// The text reps on the pages' canvas.
std::vector<HXWPRep*> textReps(HXDocumentViewController* pages) {
    std::vector<HXWPRep*> found;
    RVAInteractiveCanvasController* icc = pages ? pages->interactiveCanvasController() : nullptr;
    // No pages, no canvas controller or no canvas all give an empty list.
    if (!icc || !icc->canvas()) return found;
    // A depth-first walk with its own stack, so text reps nested at any depth are found. The order
    // is that of the walk, not of reading, and the pointers are borrowed from the canvas.
    std::vector<RVDRep*> stack;
    for (const Ref<RVDRep>& rep : icc->canvas()->topLevelReps()) stack.push_back(rep.get());
    while (!stack.empty()) {
        RVDRep* rep = stack.back();
        stack.pop_back();
        if (auto* text = dynamic_cast<HXWPRep*>(rep)) found.push_back(text);
        for (const Ref<RVDRep>& child : rep->childReps()) stack.push_back(child.get());
    }
    return found;
}

// The search screen's hit, as it hands it on: the contents go, the hit's page comes in front and the found
// word pulses once (each highlight layer grows and shrinks back), then the pulse goes.
TEST_F(HXBookViewControllerInContainerTest, ASearchResultFollowedLandsOnItsPageAndPulsesTheFoundWord) {
    Ref<OBObject> helper;
    Ref<HXBookViewController> reader = readerFor(package(), helper);
    ASSERT_TRUE(reader);
    present(reader.get(), helper.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return front(reader.get()) == "toc"; }));
    OBTestPump::runFor(0.5);
    HXDocumentRoot* root = reader->documentViewController()->hxDocumentRoot();
    // The search screen's controller over the open book (the fixture has no search index to load).
    Ref<HXSearchController> search = HXSearchController::makeWithDocumentRoot(root);
    // "Genes" in "Text of Genes.", the paragraph after the second chapter's heading.
    Ref<HXModelSearchResult> result =
        HXModelSearchResult::makeWithTerm("Genes", 10, "book#epubcfi(/6/4!/4/4/1:0)", 1, "2", 1, "Text of Genes.");
    Ref<HXModelNavigableAnchor> anchor = search->anchorForSelectedSearchResult(result.get());
    auto* found = dynamic_cast<HXModelStorageAnchor*>(anchor.get());
    ASSERT_TRUE(found) << "the hit resolves to a place in the text";
    // The range covers just the five letters of "Genes", not the paragraph.
    EXPECT_EQ(found->range().length, 5u);

    // The page is expected in front as soon as this returns; only the pulse needs another turn.
    reader->navigateToSearchResult(anchor.get());
    HXDocumentViewController* pages = reader->documentViewController();
    EXPECT_EQ(front(reader.get()), "page");
    EXPECT_EQ(pages->currentChapter(), 1u) << "the hit's chapter";
    EXPECT_EQ(pages->currentAbsolutePageIndex(), 1u);
    // The pulse is asked once the canvas has laid the page out, on the next turn; the clock stands still meanwhile.
    OBTestPump::drain();
    pages->interactiveCanvasController()->layoutIfNeeded();
    HXWPRep* pulsing = nullptr;
    // A controller without layers does not count as pulsing yet, so both are checked.
    for (HXWPRep* rep : textReps(pages))
        if (rep->linkPulseController() && !rep->linkPulseController()->layers().empty()) pulsing = rep;
    ASSERT_TRUE(pulsing) << "a text rep pulses the hit";
    EXPECT_EQ(pulsing->storage(), static_cast<RVWPStorage*>(found->storage().get())) << "in the hit's own text";
    RVKHighlightArrayController* pulse = pulsing->linkPulseController();
    EXPECT_TRUE(pulse->pulsating());
    EXPECT_EQ(pulse->layers().size(), 1u) << "one highlight for the word's one line";
    for (const Ref<UXLayer>& layer : pulse->layers()) {
        auto* grow = dynamic_cast<UXBasicAnimation*>(layer->animationForKey("pulse").get());
        ASSERT_TRUE(grow) << "each highlight runs the pulse";
        // The animation grows the layer and autoreverse brings it back, so one pulse takes twice
        // its duration.
        EXPECT_EQ(grow->keyPath(), "transform.scale.xy");
        EXPECT_TRUE(grow->autoreverses());
        EXPECT_DOUBLE_EQ(grow->duration(), RVKHighlightArrayController::kPulseDuration);
        EXPECT_TRUE(layer->superlayer()) << "the highlight is on the canvas";
    }
    // A copy of the references: the layers must outlive the pulse controller for the last check,
    // that they have left the canvas.
    std::vector<Ref<UXLayer>> shown = pulse->layers();
    OBTestPump::runFor(1.0);
    // The clock alone is not enough; another layout pass is run before the reps are asked about
    // the pulse again.
    pages->interactiveCanvasController()->layoutIfNeeded();
    EXPECT_FALSE(pulsing->linkPulseController()) << "the pulse goes once it ran";
    for (const Ref<UXLayer>& layer : shown) EXPECT_FALSE(layer->superlayer());
}

}  // namespace
