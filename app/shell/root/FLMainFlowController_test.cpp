/*
 * Drives the main flow controller through a real root tab controller and checks what it leaves
 * behind: the tabs' stacks, the animator and previous top of a running change, the overlay state
 * and the completion counts. Tests that need tabs first set them, show the root and then call the
 * flow. State that exists only during a change is read straight after the call, before the run
 * loop is pumped. A change without animation is checked with no pumping, because its completion
 * has run by the time the call returns.
 */
#include "app/shell/root/FLMainFlowController.h"

#include "app/shell/root/FLRootTesting.h"

#include "app/library/screen/FLSeriesLibraryViewController.h"
#include "app/shell/flow/FLCrossFadeTransition.h"
#include "app/shell/presenting/FLSeriesContainerAnimator.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "app/shell/root/FLOverlayState.h"
#include "platform/ui/UXAlertController.h"
#include "platform/frameworks/storeui/scriptkit/VKUIOverlayContainerViewController.h"

namespace {

// The fixture adds its books before it makes the root. It selects no tabs, so a test that calls
// neither setTabs nor showRoot meets the flow with nothing to navigate on.
class FLMainFlowControllerTest : public roottest::RootTest {
protected:
    // Borrowed from the root tab controller and null until SetUp has made the root, so it must not
    // be used before the base SetUp and makeRoot have run.
    FLMainFlowController* flow = nullptr;
    void SetUp() override {
        RootTest::SetUp();
        addBook("A", writeBook("a.epub", "Book A"));
        // The series tests look this book up by its ID. Its seriesID must stay equal to the one
        // given to the collection inserted in the grid test, or the book and the collection no
        // longer belong together.
        addBook("S", writeBook("s.epub", "Book S"), {{"seriesID", std::string("series-7")}});
        makeRoot();
        flow = main->mainFlowController();
    }
    // Lists a tab's stack from the root up to the top. The pointers are unowned and serve for
    // identity comparison, so a controller compared after it has left the stack must be kept alive
    // by the test.
    std::vector<UXViewController*> stackOf(const std::string& id) {
        std::vector<UXViewController*> list;
        for (const Ref<UXViewController>& c : tab(id)->viewControllers()) list.push_back(c.get());
        return list;
    }
};

}  // namespace

// A change holds its animator and the top before it until the stack shows the new top; the caller's completion
// comes after both are cleared, at once when nothing animates.
TEST_F(FLMainFlowControllerTest, AChangeEndsBeforeItsCompletionRuns) {
    setTabs({"library", "featured"});
    showRoot();
    UXViewController* before = tab("library")->topViewController();
    Ref<FLCrossFadeTransition> fade = FLCrossFadeTransition::transition();
    // Held by the test as well as by the change, so the identity check against the flow's animator
    // compares with a live object.
    Ref<UXViewController> page = UXViewController::make();
    int calls = 0;
    bool clearedFirst = false;
    // The block captures the page by value and so holds its own reference. The animated flag of
    // the push is what makes the change last; the animator passed alongside only says how it
    // looks.
    flow->_transition_animator_completion([page](UXNavigationController* nav) { nav->pushViewController_animated(page.get(), true); }, fade.get(),
                                          [&] {
                                              ++calls;
                                              // Sampled inside the completion, since a check made
                                              // after the pump would also pass if the two were
                                              // cleared later than the completion.
                                              clearedFirst = !flow->animator() && !flow->transitionPreviousTopViewController();
                                          });
    EXPECT_EQ(calls, 0) << "the push animates";
    EXPECT_EQ(flow->animator(), fade.get());
    EXPECT_EQ(flow->transitionPreviousTopViewController(), before);
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
    EXPECT_TRUE(clearedFirst);
    // The pump above stops at the first call, so this extra half second gives a repeated
    // completion the time to show up in the count.
    OBTestPump::runFor(0.5);
    EXPECT_EQ(calls, 1);

    calls = 0;
    flow->presenterPopToRootAnimated_completion(false, [&] { ++calls; });
    EXPECT_EQ(calls, 1) << "no transition: before the operation returns";
    EXPECT_EQ(tab("library")->topViewController(), before);
}

TEST_F(FLMainFlowControllerTest, WithoutTabsEveryChangeJustCompletes) {
    int calls = 0;
    // The temporary controller is released at the end of the statement unless something retained
    // it. Each of the six operations below adds one to the same counter, which must reach 6 with
    // no pumping, even where animation is asked for.
    flow->presenterPushViewController_animated_completion(UXViewController::make().get(), true, [&] { ++calls; });
    flow->presenterPopViewController_animated_completion(UXViewController::make().get(), true, [&] { ++calls; });
    flow->presenterPushViewController_tabIdentifier_animated_completion(UXViewController::make().get(), "featured", true, [&] { ++calls; });
    flow->presenterDismissModalControllerAnimated_completion(true, [&] { ++calls; });
    flow->presenterFinishModalTransitionsWithCompletion([&] { ++calls; });
    flow->presenterPrepareEndOfBookExperienceWithAssetPresenter_continuation(nullptr, [&] { ++calls; });
    EXPECT_EQ(calls, 6);
    EXPECT_TRUE(flow->presenterCanShowStoreProductOnCurrentContent());
    EXPECT_FALSE(flow->isBookCurrentlyOpen());
    EXPECT_EQ(flow->bookCollectible(), nullptr);
}

TEST_F(FLMainFlowControllerTest, ReplacingAndPoppingGoThroughTheTabsStack) {
    setTabs({"library", "featured"});
    showRoot();
    UXViewController* root = tab("library")->topViewController();
    // Keeping references to all three means a controller that is replaced or popped stays alive,
    // so its address cannot be reused by another one and confuse the stack comparisons.
    Ref<UXViewController> a = UXViewController::make(), b = UXViewController::make(), stranger = UXViewController::make();
    flow->presenterPushViewController_animated_completion(a.get(), false, nullptr);
    // Traced through the test, the stack goes from root and a, unchanged by the stranger, to root
    // and b, then stays at two for the second stranger and ends as the root alone.
    flow->presenterReplaceViewController_withViewController_animated_completion(stranger.get(), b.get(), false, nullptr);
    EXPECT_EQ(stackOf("library"), (std::vector<UXViewController*>{root, a.get()})) << "an old controller not in the stack changes nothing";
    flow->presenterReplaceViewController_withViewController_animated_completion(a.get(), b.get(), false, nullptr);
    EXPECT_EQ(stackOf("library"), (std::vector<UXViewController*>{root, b.get()}));
    flow->presenterPopViewController_animated_completion(stranger.get(), false, nullptr);
    EXPECT_EQ(stackOf("library").size(), 2u) << "nothing to pop to for a stranger";
    flow->presenterPopViewController_animated_completion(b.get(), false, nullptr);
    EXPECT_EQ(stackOf("library"), std::vector<UXViewController*>{root});

    Ref<UXViewController> onStore = UXViewController::make();
    // The pushes above named no tab and landed on the library stack, so the library is the
    // selected tab here and only the identifier can send this page to the other one.
    flow->presenterPushViewController_tabIdentifier_animated_completion(onStore.get(), "featured", false, nullptr);
    EXPECT_EQ(tab("featured")->topViewController(), onStore.get()) << "pushed on the named tab, not the selected one";
}

TEST_F(FLMainFlowControllerTest, TheBookCollectibleIsTheLibraryScreenOnlyOnTheLibraryTab) {
    setTabs({"library", "featured"});
    showRoot();
    EXPECT_EQ(flow->bookCollectible(), screen());
    // The selection changes through the app and not through the flow, which shows that the flow's
    // answers follow the current tab and are not remembered from its own calls.
    app->selectTabWithIdentifier("featured");
    EXPECT_EQ(flow->bookCollectible(), nullptr);
    EXPECT_TRUE(flow->presenterIsShowingStore());
    EXPECT_FALSE(flow->presenterIsShowingLibrary());
}

// A book opened over the store overlay keeps the overlay's look and puts it back as it closes; an overlay about to
// be presented takes it back at once.
TEST_F(FLMainFlowControllerTest, TheOverlayStateLastsWhileABookOpenedOverItShows) {
    setTabs({"library", "featured"});
    showRoot();
    Ref<VKUIOverlayContainerViewController> overlay = VKUIOverlayContainerViewController::initWithContentViewController(UXViewController::make().get());
    main->showOverlayViewController(overlay.get());
    // With its cover, as the book flow opens it.
    Ref<FLAssetPresentingViewController> book =
        lookedUpContainer("A", {{std::string(FLBookPresentingCoverImage), OBValue(Ref<OBObject>(FLNavigationPresenter::plainCover()))}});
    flow->presenterPushViewController_animated_completion(book.get(), true, nullptr);
    // The state must already be there when the push returns, while the transition is still
    // running, because the animator hides the overlay afterwards.
    ASSERT_TRUE(flow->overlayState());
    EXPECT_EQ(flow->overlayState()->assetPresenter(), book.get());
    overlay->view()->setHidden(true);  // as the book animator leaves it
    // Lets the push settle before the pop starts, so that the two changes do not overlap.
    OBTestPump::runFor(2);
    flow->presenterPopViewController_animated_completion(book.get(), true, nullptr);
    OBTestPump::runFor(2);
    EXPECT_FALSE(flow->overlayState()) << "restored and dropped as the book left";
    EXPECT_FALSE(overlay->view()->isHidden());

    flow->presenterPushViewController_animated_completion(lookedUpContainer("A").get(), false, nullptr);
    ASSERT_TRUE(flow->overlayState());
    // The first half left the overlay visible, so it is hidden again; otherwise the last check
    // would hold even if nothing were restored. No book is popped this time, which leaves the
    // preparation call as the only thing that can restore it.
    overlay->view()->setHidden(true);
    flow->presenterPrepareForOverlayPresentation();
    EXPECT_FALSE(flow->overlayState());
    EXPECT_FALSE(overlay->view()->isHidden());
}

TEST_F(FLMainFlowControllerTest, ADismissalUnderWayIsNotStartedAgain) {
    setTabs({"library", "featured"});
    showRoot();
    Ref<UXViewController> modal = UXViewController::make();
    bool shown = false;
    flow->presenterShowModalController_animated_completion(modal.get(), true, [&] { shown = true; });
    // The modal has to be fully shown first, so that the two requests below meet a finished
    // presentation and differ only in their order.
    ASSERT_TRUE(pumpUntil([&] { return shown; }));
    int first = 0, second = 0;
    flow->presenterDismissModalControllerAnimated_completion(true, [&] { ++first; });
    flow->presenterDismissModalControllerAnimated_completion(true, [&] { ++second; });
    EXPECT_EQ(second, 1) << "at once, with no second dismissal";
    // Must be read before pumping: it proves that the second request was answered while the first
    // dismissal was still running.
    EXPECT_EQ(first, 0);
    ASSERT_TRUE(pumpUntil([&] { return first > 0; }));
    OBTestPump::runFor(0.5);
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(main->presentedViewController());
}

// The book flow's open error shows over the root tab controller, through the flow (which is no view controller).
TEST_F(FLMainFlowControllerTest, AnOpenErrorShowsItsAlertOverTheTabs) {
    setTabs({"library", "featured"});
    showRoot();
    // No file is written for this book, unlike those of the fixture, so opening it has to fail.
    addBook("Z", OBDeviceRoot::hostPath("/var/mobile/Media/Books/gone.epub"));
    auto failed = openBook("Z");
    EXPECT_FALSE(failed->opened);
    EXPECT_TRUE(dynamic_cast<UXAlertController*>(main->presentedViewController()));
}

// From the grid the series library is pushed; with a book open it goes in under the book, without animation.
TEST_F(FLMainFlowControllerTest, PresentingASeries) {
    setTabs({"library", "featured"});
    showRoot();
    Ref<FLLibraryAsset> book = library->libraryAssetOnMainQueueWithAssetID("S");
    ASSERT_TRUE(book);
    // One counter serves the whole test: 1 after the series is shown, 2 after it is dismissed and
    // 3 after it is slipped in under the book. Each wait therefore tests for more than the
    // previous total.
    int done = 0;
    FLLibraryViewController* series = flow->presentSeriesWithBook_regularLibraryViewController_viewType_animated_completion(book.get(), screen(), 1, true,
                                                                                                                           [&] { ++done; });
    ASSERT_TRUE(dynamic_cast<FLSeriesLibraryViewController*>(series));
    EXPECT_EQ(flow->showingSeriesLibraryViewController(), series);
    EXPECT_EQ(flow->viewType(), 1);
    ASSERT_TRUE(pumpUntil([&] { return done > 0; }));
    EXPECT_EQ(tab("library")->topViewController(), series);
    flow->dismissSeriesAnimated_includeAllBooksInSeries_completion(true, false, [&] { ++done; });
    ASSERT_TRUE(pumpUntil([&] { return done > 1; }));
    EXPECT_EQ(stackOf("library"), std::vector<UXViewController*>{screen()});
    EXPECT_FALSE(flow->showingSeriesLibraryViewController());

    Ref<FLAssetPresentingViewController> open = lookedUpContainer("S");
    flow->presenterPushViewController_animated_completion(open.get(), false, nullptr);
    // Animation is requested here on purpose. The count of 3 straight after the call shows that an
    // open book on top overrides the request.
    series = flow->presentSeriesWithBook_regularLibraryViewController_viewType_animated_completion(book.get(), screen(), 0, true, [&] { ++done; });
    EXPECT_EQ(done, 3) << "no animation";
    EXPECT_EQ(stackOf("library"), (std::vector<UXViewController*>{screen(), series, open.get()}));
}

// From the grid (view type 0) the series grows out of its folder with the series container animator, and the
// dismissal goes back with it, told whether all the series' books count; without a series collection to show
// (or from the list) the series fades.
TEST_F(FLMainFlowControllerTest, FromTheGridTheSeriesGrowsOutOfItsFolder) {
    setTabs({"library", "featured"});
    showRoot();
    Ref<FLLibraryAsset> book = library->libraryAssetOnMainQueueWithAssetID("S");
    ASSERT_TRUE(book);
    int done = 0;
    flow->presentSeriesWithBook_regularLibraryViewController_viewType_animated_completion(book.get(), screen(), 0, true, [&] { ++done; });
    // The book has a series ID, but no collection exists for it yet, so view type 0 alone does not
    // select the container animator. The animator is read now because it is cleared when the
    // change ends.
    EXPECT_TRUE(obCast<FLCrossFadeTransition>(flow->animator())) << "no series collection yet";
    ASSERT_TRUE(pumpUntil([&] { return done > 0; }));
    flow->dismissSeriesAnimated_includeAllBooksInSeries_completion(true, false, [&] { ++done; });
    ASSERT_TRUE(pumpUntil([&] { return done > 1; }));

    // The collection's ID is derived from the series ID by the same class function rather than
    // written out, so the two stay in step if the format changes.
    library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
        Ref<FLCollection> c = OBManagedObject::insertNewObjectInContext<FLCollection>(context);
        c->setValue_forKey(OBValue(FLCollection::seriesCollectionIDForSeriesID("series-7")), "collectionID");
        c->setTitle("Series 7");
        c->setValue_forKey(OBValue(true), "isSeriesCollection");
        c->setValue_forKey(OBValue(std::string("series-7")), "seriesID");
    });
    // The insertion happens on the worker queue, so the test waits for the library to finish
    // processing before it asks the flow to present the series again.
    ASSERT_TRUE(pumpUntil([&] { return !library->isProcessing(); }));
    FLLibraryViewController* series =
        flow->presentSeriesWithBook_regularLibraryViewController_viewType_animated_completion(book.get(), screen(), 0, true, [&] { ++done; });
    Ref<FLSeriesContainerAnimator> grows = obCast<FLSeriesContainerAnimator>(flow->animator());
    ASSERT_TRUE(grows);
    EXPECT_EQ(grows->book(), book.get());
    EXPECT_EQ(grows->regularLibraryVC(), screen());
    ASSERT_TRUE(pumpUntil([&] { return done > 2; }));
    EXPECT_EQ(tab("library")->topViewController(), series);
    // The earlier dismissal passed false; true is passed here so that the check on the animator
    // sees a value that was really handed through. The variable is then reassigned to the
    // dismissal's own animator.
    flow->dismissSeriesAnimated_includeAllBooksInSeries_completion(true, true, [&] { ++done; });
    grows = obCast<FLSeriesContainerAnimator>(flow->animator());
    ASSERT_TRUE(grows);
    EXPECT_TRUE(grows->includeAllBooksInSeries());
    ASSERT_TRUE(pumpUntil([&] { return done > 3; }));
    EXPECT_EQ(stackOf("library"), std::vector<UXViewController*>{screen()});
}

// The store flow and the store ask the main flow by name.
TEST_F(FLMainFlowControllerTest, TheStoreAsksByName) {
    setTabs({"library", "featured"});
    showRoot();
    // These calls use selector names with boxed arguments, so renaming a method or its registered
    // selector breaks them at run time and not when compiling.
    obSendBoxed(flow, obSel("presenterSelectTabWithIdentifier:"), OBArray{OBValue(std::string("featured"))});
    EXPECT_EQ(main->_selectedTabBarIdentifier(), "featured");
    bool done = false;
    obSend<void>(flow, obSel("presenterFinishModalTransitionsWithCompletion:"), std::function<void()>([&] { done = true; }));
    EXPECT_TRUE(done);
    EXPECT_TRUE(obSendBoxed(flow, obSel("presenterIsShowingStore")).boolValue());
    // Shown without animation, so the presented controller can be checked on the next statement
    // with no pumping.
    obSendBoxed(flow, obSel("presenterShowAlertController:animated:"), OBArray{OBValue(Ref<OBObject>(UXAlertController::alertControllerWithTitle_message_preferredStyle(
                                                                                 "", "Store", UXAlertControllerStyleAlert))),
                                                                             OBValue(false)});
    EXPECT_TRUE(dynamic_cast<UXAlertController*>(main->presentedViewController()));
}
