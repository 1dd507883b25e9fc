/*
 * Drives the book flow's large cover through a real presenter, navigation stack and small library,
 * checking what the cover shows, how it gets pushed and when the flow chooses it. The fixture
 * supplies three books in different download states and helpers that dig the cover out of its
 * presenting container. Work finishes asynchronously, so the tests start an operation, run the
 * pump until a completion or future answers, and then look at the stack. Presenter, flow and
 * library belong to the fixture, so what one step leaves on the stack is the starting point of the
 * next step in the same test. The launch coordinator is absent until a test sets one, and that
 * decides whether the flow may use the cover for an ordinary open.
 */
#include "app/shell/presenting/FLBookFlowController.h"

#include "app/shell/presenting/FLPresentingTesting.h"

#include "app/library/booksviews/FLBooksViewsBundle.h"
#include "app/library/booksviews/FLLibraryBookCoverViewController.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/presenting/FLAssetPresentingViewControllerHoldAnimationAssertion.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/ui/UXControl.h"
#include "app/mediacore/views/VXTouchInsetsButton.h"

namespace {

// Looked up in a container's open options: true when the caller says nothing, and the caller's own
// value when it passes one.
constexpr std::string_view kShouldNotAutoplay = "DXAudiobookOptionsShouldNotAutoplayKey";

class FLBookFlowControllerLargeCoverTest : public presentingtest::PresentingTest {
protected:
    // A gets no state of its own and serves as the local book, while D is mid-download and C is in
    // the cloud. The tests count both D and C as books that still need a download.
    void SetUp() override {
        PresentingTest::SetUp();
        addBook("A", writeBook("a.epub", "Book A"));
        addBook("D", writeBook("d.epub", "Book D"), {{"state", int16_t(FLAssetStateDownloading)}});
        addBook("C", writeBook("c.epub", "Book C"), {{"state", int16_t(FLAssetStateCloud)}});
        showPresenterWithFlow();
    }
    Ref<FLLibraryAsset> asset(const std::string& id) { return library->libraryAssetOnMainQueueWithAssetID(id); }
    // Turns the asynchronous cover request into a direct call by pumping for up to 30 seconds. The
    // wait is checked with EXPECT because gtest's ASSERT macros need a function returning void, so
    // a timeout does not stop here and callers must assert on the result themselves.
    Ref<FLAssetPresentingViewController> largeCover(const std::string& id, const OBDictionary& options = {}) {
        Ref<BCMutableFutureValue> future =
            flow->_largeCoverViewControllerForBook_options_minifiedPresenter_holdAnimationAssertion(asset(id).get(), options, nullptr, nullptr);
        EXPECT_TRUE(OBTestPump::runUntil([&] { return future->isResolved(); }, 30));
        return future->value().objectAs<FLAssetPresentingViewController>();
    }
    // Null when the controller is no presenting container, and also when its placeholder is
    // something other than a library cover, so a non-null result proves both. The pointer is not
    // owning: the container, or the stack that holds it, has to outlive its use.
    static FLLibraryBookCoverViewController* coverOf(UXViewController* c) {
        auto* container = dynamic_cast<FLAssetPresentingViewController*>(c);
        return container ? dynamic_cast<FLLibraryBookCoverViewController*>(container->placeholderViewController()) : nullptr;
    }
    std::vector<Ref<UXViewController>> stack() { return presenter->navigationStack()->viewControllers(); }
    // Matches whole entries anywhere in the presenter's log, so it tells that something happened
    // but not when or how often.
    bool heard(const std::string& what) {
        const std::vector<std::string>& h = presenter->heard();
        return std::find(h.begin(), h.end(), what) != h.end();
    }
};

}  // namespace

// The cover's back button and downloading line follow the book: a book still to download has the button at
// once and the line only 3 seconds on; the progress value follows every report.
TEST_F(FLBookFlowControllerLargeCoverTest, TheCoverSaysWhatTheBookNeeds) {
    const std::string downloading = flBooksViewsString("Library_Info_Downloading");
    // Pins the real text first. If the lookup gave back something else, such as the bare key,
    // comparing the cover with the same lookup could still succeed.
    ASSERT_EQ(downloading, "Downloading…");
    struct Case {
        std::string id;
        bool download;
    } cases[] = {{"A", false}, {"D", true}, {"C", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Ref<FLAssetPresentingViewController> container = largeCover(c.id);
        ASSERT_TRUE(container);
        FLLibraryBookCoverViewController* cover = coverOf(container.get());
        ASSERT_TRUE(cover);
        EXPECT_EQ(container->assetPresenterAssetID(), c.id);
        EXPECT_TRUE(cover->coverImage()) << "the cover cache's image (the generic cover here)";
        EXPECT_FALSE(cover->backgroundColor());
        EXPECT_EQ(cover->showBackButton(), c.download);
        EXPECT_TRUE(container->autoOpen());
        EXPECT_TRUE(container->autoDownload());
        EXPECT_TRUE(container->openOptions().find(std::string(kShouldNotAutoplay))->boolValue());
        EXPECT_TRUE(container->assetPresenterCoverImage());

        // Reported before the delay has passed, to show that the value arrives immediately while
        // the text still waits.
        container->reportDownloadProgress(0.25, false);
        EXPECT_EQ(cover->progressValue(), 0.25);
        EXPECT_FALSE(cover->progressText());
        // 2.9 seconds and then 0.2 more put the two checks at 2.9 and 3.1 seconds after the
        // report, on either side of the 3 second mark.
        OBTestPump::runFor(2.9);
        EXPECT_FALSE(cover->progressText()) << "no line before 3 seconds";
        OBTestPump::runFor(0.2);
        if (c.download) {
            EXPECT_EQ(cover->progressText(), downloading);
        } else {
            EXPECT_FALSE(cover->progressText()) << "a local book never says it downloads";
        }
        container->reportDownloadProgress(0.6, false);
        // 0.6 has no exact binary form, so this equality needs the value kept as a double all the
        // way; 0.25 would survive a trip through float unnoticed.
        EXPECT_EQ(cover->progressValue(), 0.6);
        EXPECT_EQ(cover->progressText().has_value(), c.download);
    }
    // The caller's own audiobook option stands.
    Ref<FLAssetPresentingViewController> given = largeCover("A", {{std::string(kShouldNotAutoplay), false}});
    ASSERT_TRUE(given);
    EXPECT_FALSE(given->openOptions().find(std::string(kShouldNotAutoplay))->boolValue());
}

// The push clears the open books of every tab (a container at the bottom of a stack stays), selects the
// library tab only when asked and pushes the cover there without animation.
TEST_F(FLBookFlowControllerLargeCoverTest, ThePushClearsEveryTabAndPushesWithoutAnimation) {
    // The pass without tab selection comes first, so a "library tab" entry made by the selecting
    // pass cannot turn up in it.
    for (bool selectTab : {false, true}) {
        SCOPED_TRACE(selectTab ? "select tab" : "tab as it is");
        if (selectTab) {
            // The first pass leaves a cover and extra tabs behind, so the second starts with a new
            // shelf. The shelf has to be replaced before the presenter is shown, since it is later
            // expected at the bottom of the stack.
            window->setRootViewController(nullptr);
            shelf = UXViewController::make();
            showPresenterWithFlow();
        }
        Ref<UXViewController> storeRoot = UXViewController::make();
        Ref<UXNavigationController> store = UXNavigationController::makeWithRootViewController(storeRoot.get());
        // The store tab becomes root, container, plain controller. Clearing must bring these three
        // down to one, so a controller lying above an open book goes with it.
        store->pushViewController_animated(FLAssetPresentingViewController::makeWithAssetID_placeholder("A", UXViewController::make().get()).get(), false);
        store->pushViewController_animated(UXViewController::make().get(), false);
        // Here the container is itself the root of its tab; removing it would leave the navigation
        // controller empty.
        Ref<FLAssetPresentingViewController> bottom = FLAssetPresentingViewController::makeWithAssetID_placeholder("A", UXViewController::make().get());
        Ref<UXNavigationController> audio = UXNavigationController::makeWithRootViewController(bottom.get());
        presenter->addTab("store", store);
        presenter->addTab("audio", audio);
        presenter->navigationStack()->pushViewController_animated(lookedUpContainer("A").get(), false);
        OBTestPump::runFor(0.5);
        ASSERT_EQ(stack().size(), 2u);

        bool pushed = false;
        Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> hold =
            flow->_pushLargeCoverAndOpenBook_options_minifiedPresenter_selectTab_transaction_completion(asset("D").get(), {}, nullptr, selectTab,
                                                                                                        nullptr, [&] { pushed = true; });
        ASSERT_TRUE(hold);
        // Checked before the pump runs again: the hold is returned straight away, while the push
        // needs a later turn.
        EXPECT_FALSE(pushed) << "the push comes later";
        ASSERT_TRUE(OBTestPump::runUntil([&] { return pushed; }, 30));
        // The stack also had two entries before the push, shelf and book A, so the size alone
        // proves nothing. The next two checks show that the shelf stayed and that the second entry
        // is now a cover.
        ASSERT_EQ(stack().size(), 2u);
        EXPECT_EQ(stack()[0].get(), shelf.get());
        EXPECT_TRUE(coverOf(stack()[1].get()));
        EXPECT_EQ(store->viewControllers().size(), 1u);
        EXPECT_EQ(audio->viewControllers().size(), 1u) << "a container at the bottom stays";
        EXPECT_EQ(heard("library tab"), selectTab);
        EXPECT_TRUE(heard("push without animation library"));
        EXPECT_FALSE(hold->future()->isResolved()) << "held until its holder lets go";
    }
}

// Whoever holds the hold may forget it: it ends by itself, and at once when nothing is pushed.
TEST_F(FLBookFlowControllerLargeCoverTest, TheHoldEnds) {
    Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> held =
        flow->_pushLargeCoverAndOpenBook_options_minifiedPresenter_selectTab_transaction_completion(asset("D").get(), {}, nullptr, true, nullptr,
                                                                                                    nullptr);
    // Stops one second short of the limit, and the next run ends one second past it, so the hold
    // must end between the two checks.
    OBTestPump::runFor(FLBookFlowController::kLargeCoverHoldLimit - 1);
    EXPECT_FALSE(held->future()->isResolved());
    OBTestPump::runFor(2);
    EXPECT_TRUE(held->future()->isResolved());
    // The end of the hold leaves the cover where it is.
    EXPECT_TRUE(coverOf(presenter->navigationStack()->topViewController()));

    // A transaction cancelled before the push: nothing is pushed and the hold goes at once.
    const size_t before = stack().size();
    Ref<BCTransaction> transaction = BCTransaction::makeWithName_info_queue("showAsset", OBValue(), Ref<OBDispatchQueue>(obDispatchGetMainQueue()));
    bool pushed = false;
    Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> cancelled =
        flow->_pushLargeCoverAndOpenBook_options_minifiedPresenter_selectTab_transaction_completion(asset("C").get(), {}, nullptr, true,
                                                                                                    transaction, [&] { pushed = true; });
    // Cancelled in the same turn as the call, before the pump can get to the push.
    transaction->cancel();
    OBTestPump::runFor(1);
    EXPECT_TRUE(cancelled->future()->isResolved());
    EXPECT_FALSE(pushed);
    // Clearing alone would have taken D's cover away and lowered the count. Clearing followed by a
    // push would keep it, which is why the completion flag is checked as well.
    EXPECT_EQ(stack().size(), before);
}

TEST_F(FLBookFlowControllerLargeCoverTest, TheLargeCoverIsForTheLaunchOnly) {
    Ref<FLAppLaunchCoordinator> launch = FLAppLaunchCoordinator::make();
    EXPECT_FALSE(flow->_shouldOpenBookUsingLargeCover()) << "no launch to wait for";
    flow->setLaunchCoordinator(launch.get());
    // The last row differs from the first just in the book on the stack, so its false answer comes
    // from that book and not from the tab.
    struct Case {
        const char* name;
        bool library, store, bookShown;
        bool expected;
    } cases[] = {
        {"library", true, false, false, true},
        {"store", false, true, false, true},
        {"neither", false, false, false, false},
        {"a book shows", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter->setShowingLibrary(c.library);
        presenter->setShowingStore(c.store);
        if (c.bookShown) presenter->navigationStack()->pushViewController_animated(lookedUpContainer("A").get(), false);
        OBTestPump::runFor(0.5);
        EXPECT_EQ(flow->_shouldOpenBookUsingLargeCover(), c.expected);
        // Takes the pushed book away again so that it cannot affect what follows.
        presenter->navigationStack()->popToRootViewControllerAnimated(false);
        OBTestPump::runFor(0.5);
    }
    // Restores the conditions of the first row, which gave true; the launch signal is then the one
    // thing that can turn the answer.
    presenter->setShowingLibrary(true);
    launch->signalConditionSatisfied(FLAppLaunchConditionLaunched);
    EXPECT_FALSE(flow->_shouldOpenBookUsingLargeCover()) << "the launch is over";
}

// During the launch an open that may use the large cover opens behind it, answers its hold, and the back
// button takes the cover away; once the launch is over the same open opens normally.
TEST_F(FLBookFlowControllerLargeCoverTest, AnOpenDuringTheLaunchGoesBehindTheLargeCover) {
    Ref<FLAppLaunchCoordinator> launch = FLAppLaunchCoordinator::make();
    flow->setLaunchCoordinator(launch.get());
    // Two launch conditions are met but the launched one is held back, so the launch still counts
    // as running for the first open.
    launch->signalConditionSatisfied(FLAppLaunchConditionInitialFetchInitiated);
    launch->signalConditionSatisfied(FLAppLaunchConditionMainScreenShown);
    struct Answer {
        int calls = 0;
        bool opened = false;
        Ref<OBObject> hold;
    };
    // The answer is shared with the completion, which may still run after this lambda has given up
    // waiting and returned. Both opens pass the same large cover option, so a different outcome
    // comes from the launch state or the book.
    auto open = [&](const std::string& id) {
        auto answer = std::make_shared<Answer>();
        Ref<BCTransaction> transaction = BCTransaction::makeWithName_info_queue("showAsset", OBValue(), Ref<OBDispatchQueue>(obDispatchGetMainQueue()));
        flow->showAssetWithTransaction_assetID_location_options_completion(
            transaction, id, nullptr, {{std::string(FLBookPresentingUseLargeCoverIfNeeded), true}}, [answer](bool opened, Ref<OBError>, Ref<OBObject> hold) {
                ++answer->calls;
                answer->opened = opened;
                answer->hold = hold;
            });
        // The clock runs on for the pushes' animations.
        for (int i = 0; i < 600 && answer->calls == 0; ++i) OBTestPump::runFor(0.05);
        EXPECT_EQ(answer->calls, 1);
        OBTestPump::runFor(0.5);
        return answer;
    };
    auto during = open("D");
    EXPECT_TRUE(during->opened);
    // The completion hands the hold over as a plain object, so the cast checks that it really is
    // the animation assertion.
    EXPECT_TRUE(dynamic_cast<FLAssetPresentingViewControllerHoldAnimationAssertion*>(during->hold.get()));
    FLLibraryBookCoverViewController* cover = coverOf(presenter->navigationStack()->topViewController());
    ASSERT_TRUE(cover);
    EXPECT_TRUE(cover->showBackButton());
    ASSERT_TRUE(cover->backButton());
    cover->backButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    // The first ten rounds, one second, run unconditionally because the transition may not have
    // begun right after the tap. After that the loop goes on while the stack is moving, up to 10
    // seconds in all.
    for (int i = 0; i < 100 && (i < 10 || presenter->navigationStack()->isTransitioning()); ++i) OBTestPump::runFor(0.1);
    EXPECT_EQ(stack().size(), 1u) << "the back button closes the cover";

    launch->signalConditionSatisfied(FLAppLaunchConditionLaunched);
    auto after = open("A");
    EXPECT_TRUE(after->opened);
    EXPECT_FALSE(after->hold);
    // coverOf would give null both for a missing container and for a container without a cover, so
    // the container is checked by itself first.
    auto* top = dynamic_cast<FLAssetPresentingViewController*>(presenter->navigationStack()->topViewController());
    ASSERT_TRUE(top);
    EXPECT_FALSE(top->placeholderViewController()) << "opened normally";
}

// A book opened over an audiobook takes the place of the book below it, behind its large cover; the audiobook
// above goes too.
TEST_F(FLBookFlowControllerLargeCoverTest, ABookOpenedOverAnAudiobookReplacesTheBookBelowIt) {
    // The library counts it as an audiobook; its reader is a plain one, which the close animates from.
    addBook("Y", writeBook("y.epub", "Book Y"), {{"contentType", int16_t(FLAssetContentTypeAudiobook)}});
    Ref<FLAssetPresentingViewController> below = lookedUpContainer("A");
    Ref<FLAssetPresentingViewController> audiobook = lookedUpContainer("Y");
    ASSERT_TRUE(below && audiobook);
    // Shelf, book A, audiobook Y: three entries, which must end as the shelf and D's cover.
    presenter->navigationStack()->setViewControllers({shelf, below, audiobook});
    OBTestPump::runFor(0.5);
    bool opened = false;
    int calls = 0;
    // Neither the large cover option nor a launch coordinator is set here, so the cover expected
    // below comes from replacing the book and not from the launch rule.
    flow->showAssetWithTransaction_assetID_location_options_completion(nullptr, "D", nullptr, {}, [&](bool o, Ref<OBError>, Ref<OBObject>) {
        ++calls;
        opened = o;
    });
    for (int i = 0; i < 600 && calls == 0; ++i) OBTestPump::runFor(0.05);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(opened);
    ASSERT_EQ(stack().size(), 2u);
    FLLibraryBookCoverViewController* cover = coverOf(stack()[1].get());
    ASSERT_TRUE(cover);
    // Any book's cover would satisfy the check above; this one ties it to the book that was asked
    // for.
    EXPECT_EQ(dynamic_cast<FLAssetPresentingViewController*>(stack()[1].get())->assetPresenterAssetID(), "D");
    EXPECT_FALSE(dynamic_cast<FLAssetPresentingViewController*>(stack()[1].get())->minifiedBarHidden()) << "shown again after the change";
}
