/*
 * Takes the open-book container through its life: made, pushed, open, swapped to another reader,
 * dismissed, and reported closed. Most tests add a book to the library, get a container from a
 * lookup or around a placeholder, push it on the presenter and then let the clock run, because
 * loads, animations and notifications finish only while the pump turns. The fixture listens for
 * the app's and the library's close notifications, so tests can check that a close is told once or
 * not at all. The last-book test starts a helper program instead, since it has to survive a kill.
 */
#include "app/shell/presenting/FLAssetPresentingViewController.h"

#include "app/shell/presenting/FLPresentingTesting.h"

#include "app/shell/activity/FLUserActivityManager.h"
#include "app/store/FLSampleToPurchaseMonitor.h"
#include "platform/frameworks/fllibrary/FLLibrary+BookClose.h"
#include "platform/ui/UXUserActivity.h"

#include "app/reader/registry/DXAsset.h"
#include "app/reader/registry/DXHelper.h"
#include "app/shell/flow/FLTransitioningViewController.h"
#include "app/shell/presenting/FLAssetLookup.h"
#include "app/shell/presenting/FLAssetPresentingFilePresenter.h"
#include "app/shell/presenting/FLAssetPresentingViewControllerHoldAnimationAssertion.h"
#include "app/library/booksviews/FLBookshelfDownloadStatuses.h"
#include "app/shell/presenting/FLBookOpenAnimator.h"
#include "app/shell/presenting/FLBookReloadAnimator.h"
#include "app/shell/presenting/FLBookSlideOpenAnimator.h"
#include "platform/ui/UXImage.h"
#include "app/mediacore/controllers/VXViewControllerNullAnimationTransitionCoordinator.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/vxcommoncore/VXTilehomeWallpaperManager.h"
#include "platform/ui/UXView.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/system/coordination/OBFileCoordinator.h"
#include "platform/testing/OBTestProcess.h"

#include <csignal>

#include <filesystem>

namespace {

// Adds two listeners to the shared fixture, one for the app's book-did-close notification and one
// for the library's. They are counted apart because a container removed before it appeared tells
// the library but does not post the app's notification.
class FLAssetPresentingViewControllerTest : public presentingtest::PresentingTest {
protected:
    int closes = 0;
    std::vector<std::string> libraryCloses;  // the books the library heard closing
    // The tokens are needed to unregister. Both blocks capture this fixture, so they have to be
    // removed before it goes away.
    Ref<OBObject> closeToken, libraryCloseToken;
    void SetUp() override {
        PresentingTest::SetUp();
        closeToken = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLBookDidCloseNotificationName, nullptr, nullptr, [this](OBNotification*) { ++closes; });
        // Passing the library as the object limits this observer to the test's own library; the
        // one above listens for any sender.
        libraryCloseToken = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLLibraryAssetDidCloseNotification, library.get(), nullptr,
            [this](OBNotification* n) { libraryCloses.push_back(n->userInfo()[FLLibraryAssetDidCloseAssetIDKey].string()); });
    }
    void TearDown() override {
        // The activity manager is shared by the whole process, so a book left as being read would
        // still be the current activity in the next test.
        FLUserActivityManager::sharedInstance()->stopReadingCurrentAsset();
        OBNotificationCenter::defaultCenter()->removeObserver(libraryCloseToken.get());
        OBNotificationCenter::defaultCenter()->removeObserver(closeToken.get());
        PresentingTest::TearDown();
    }
    // The book of the app's current activity, "-" with none.
    static std::string currentActivityBook() {
        UXUserActivity* activity = UXUserActivity::current();
        // The dash keeps "no activity" apart from an activity that carries no asset id, which
        // would give an empty string.
        return activity ? activity->userInfo()["assetID"].string() : "-";
    }
    // The reader and helper of a book, as a lookup gives them.
    std::pair<Ref<OBObject>, Ref<OBObject>> lookUp(const std::string& id) {
        std::pair<Ref<OBObject>, Ref<OBObject>> found;
        bool done = false;
        Ref<FLAssetLookup> lookup = FLAssetLookup::assetLookupWithID_options_completion(id, {}, [&](Ref<OBObject> c, Ref<OBObject> h, Ref<OBError>) {
            found = {c, h};
            done = true;
        });
        // An EXPECT is used because a function that returns a value cannot hold an ASSERT. If the
        // lookup does not answer in time, the caller gets a pair of nulls.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done; }, 30));
        return found;
    }
};

}  // namespace

TEST_F(FLAssetPresentingViewControllerTest, StatesThroughOpenAndClose) {
    addBook("B1", writeBook("keeper.epub"));
    showPresenter();
    Ref<FLAssetPresentingViewController> container = lookedUpContainer("B1");
    ASSERT_TRUE(container);
    // The container already has its reader inside at this point, yet it stays in Made until it has
    // been shown.
    EXPECT_EQ(container->assetState(), FLAssetPresentingViewController::Made);
    EXPECT_TRUE(obConformsToProtocol(container.get(), "FLAssetPresenting"));
    EXPECT_EQ(container->transitioningViewController()->contentViewController(), container->assetPresenterAssetViewController());
    presenter->presenterPushViewController_animated_completion(container.get(), false, nullptr);
    OBTestPump::runFor(0.1);
    EXPECT_EQ(container->assetState(), FLAssetPresentingViewController::Open);
    ASSERT_TRUE(container->filePresenter());
    EXPECT_TRUE(container->filePresenter()->isActive());
    // The book is open, but a tenth of a second is too soon to count it as opened successfully.
    // The process-kill test further down finds that 5 s is still too soon.
    EXPECT_EQ(OBUserDefaults::standardUserDefaults()->objectForKey(FLMainViewControllerSuccessfullyOpenedBookKey).boolValue(), false);

    // The book being read is the app's current activity while it is open.
    EXPECT_TRUE(OBTestPump::runUntil([] { return currentActivityBook() == "B1"; }));

    container->vx_dismissAnimated(false);
    OBTestPump::runFor(0.1);
    EXPECT_EQ(container->assetState(), FLAssetPresentingViewController::CloseReported);
    EXPECT_EQ(presenter->navigationStack()->topViewController(), shelf.get());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(currentActivityBook(), "-");
    // The app's notification has been counted by now, while the library's may need more turns of
    // the pump. Comparing the whole list also catches a second report or a wrong book.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return libraryCloses == std::vector<std::string>{"B1"}; }));
    // A missing value and an empty one both pass as forgotten.
    EXPECT_TRUE(OBUserDefaults::standardUserDefaults()->objectForKey(FLMainViewControllerLastBookKey).isNull() ||
                OBUserDefaults::standardUserDefaults()->stringForKey(FLMainViewControllerLastBookKey).empty())
        << "a book closed while active is forgotten";
}

TEST_F(FLAssetPresentingViewControllerTest, RemovedBeforeItAppearedReportsTheCloseOnce) {
    addBook("B1", writeBook("keeper.epub"));
    Ref<FLAssetPresentingViewController> container = lookedUpContainer("B1");
    ASSERT_TRUE(container);
    Ref<UXViewController> parent = UXViewController::make();
    parent->addChildViewController(container.get());
    // Containment asks for this order: the child is told that it is about to lose its parent, then
    // it is removed. The container never appeared, so the removal alone has to bring about the
    // close report.
    container->willMoveToParentViewController(nullptr);
    container->removeFromParentViewController();
    EXPECT_EQ(container->assetState(), FLAssetPresentingViewController::CloseReported);
    // A second removal must leave the state as it is and must not report again.
    container->removeFromParentViewController();
    EXPECT_EQ(container->assetState(), FLAssetPresentingViewController::CloseReported);
    EXPECT_EQ(closes, 0) << "only the disappearance posts the book-did-close notification";
    // Waiting for the library to fall idle and then draining gives a wrongly repeated report time
    // to arrive before the list is compared.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return !libraryCloses.empty() && !library->isProcessing(); }));
    OBTestPump::drain();
    EXPECT_EQ(libraryCloses, std::vector<std::string>{"B1"}) << "the library hears the close once";
}

TEST_F(FLAssetPresentingViewControllerTest, ABoughtSampleReopensInPlace) {
    const std::string path = writeBook("sample.epub");
    addBook("S1", path, {{"sample", true}, {"storeID", "1001"}});
    showPresenter();
    Ref<FLAssetPresentingViewController> container = lookedUpContainer("S1");
    ASSERT_TRUE(container);
    presenter->presenterPushViewController_animated_completion(container.get(), false, nullptr);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return container->assetState() == FLAssetPresentingViewController::Open; }));
    // The strong reference keeps the sample's reader alive, so its address cannot be reused.
    // Without it the comparison with the new reader below could match by accident.
    Ref<UXViewController> sample(container->assetPresenterAssetViewController());
    ASSERT_TRUE(sample);

    // The store's download of the bought book takes the sample's place in the library.
    Ref<presentingtest::TBookSource> bought = presentingtest::TBookSource::make(std::string(FLSampleToPurchaseMonitorPurchasedSource), 210);
    // The bought book has the same id and even the same file as the sample. Only its source and
    // the missing sample flag tell the two apart.
    bought->paths["S1"] = path;
    bought->add({bought->record("S1", "Book S1", {{"storeID", "1001"}})});
    // The library is given both sources before the new one is asked to reload. The sample stays
    // listed in its own source, so it is the order between sources that lets the bought record
    // win.
    library->sortAndInitializeDataSources({Ref<OBObject>(source), Ref<OBObject>(bought)});
    bool fetched = false;
    library->reloadDataSource_completion(bought.get(), [&] { fetched = true; });
    // The reload's completion alone is not enough, as the library may still be merging the
    // records.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fetched && !library->isProcessing(); }));
    // The sample closes behind a still picture of it; the caches clear a second later, then the bought book opens.
    OBTestPump::runFor(1.1);
    // Both conditions are needed: between the sample's close and the new open the container may
    // have no reader, and null also differs from the sample.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        return container->assetPresenterAssetViewController() && container->assetPresenterAssetViewController() != sample.get();
    }));
    // The bought book goes in under the picture, which fades once the book reports its content: no cut.
    DXAssetViewController* boughtReader = DXAssetViewController::of(container->assetPresenterAssetViewController());
    ASSERT_TRUE(boughtReader);
    ASSERT_TRUE(container->stateFlags() & FLAssetPresentingViewController::Transitioning);
    const double swapStart = OBClock::shared().now();
    // The state can reach Open while the picture is still fading, so the swap counts as finished
    // only once the Transitioning flag is cleared too.
    auto reopened = [&] {
        return container->assetState() == FLAssetPresentingViewController::Open && !(container->stateFlags() & FLAssetPresentingViewController::Transitioning);
    };
    // Steps of 0.25 s, 40 at most, give the swap 10 s. The steps also set how exactly the time
    // below can be measured.
    for (int step = 0; step < 40 && !reopened(); ++step) OBTestPump::runFor(0.25);
    ASSERT_TRUE(reopened());
    // The lower bound fails if the picture is cut away at once. The upper bound is the longest
    // wait for content plus the fade, with 1 s to spare for the coarse steps.
    EXPECT_GE(OBClock::shared().now() - swapStart, FLBookReloadAnimator::kDuration) << "the picture fades away";
    EXPECT_LE(OBClock::shared().now() - swapStart, FLBookReloadAnimator::kContentWaitLimit + FLBookReloadAnimator::kDuration + 1);
    EXPECT_FALSE(boughtReader->contentOpenAnimator()) << "the animator goes with the swap";
    EXPECT_EQ(container->transitioningViewController()->contentViewController(), container->assetPresenterAssetViewController());
    EXPECT_EQ(presenter->navigationStack()->topViewController(), container.get()) << "the book reopened in place";
    // Replacing the sample inside its container is not a close, so the app's notification must
    // stay silent.
    EXPECT_EQ(closes, 0);
    // The lookup that fetched the bought book is let go once it has served.
    EXPECT_FALSE(container->assetLookup());
}

TEST_F(FLAssetPresentingViewControllerTest, ABookBehindItsCoverWaitsForTheHoldAndIgnoresADismissalDuringTheSwap) {
    addBook("B1", writeBook("keeper.epub"));
    showPresenter();
    auto [reader, helper] = lookUp("B1");
    ASSERT_TRUE(reader);
    // The test owns the hold. The next test shows that the container does not keep it alive:
    // dropping this reference is enough to free the swap.
    Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> hold = FLAssetPresentingViewController::holdAnimationAssertion();
    Ref<UXViewController> cover = UXViewController::make();
    Ref<FLAssetPresentingViewController> container =
        FLAssetPresentingViewController::initWithAssetID_placeholderViewController_holdAnimationAssertion_libraryAssetProvider("B1", cover.get(), hold.get(), library.get());
    int loads = 0;
    // The names from the structured binding are captured by copies with the same names, because
    // C++17 does not let a lambda capture such a binding directly.
    container->loadWithAssetWithBlock([&, reader = reader, helper = helper](FLAssetPresentingViewController::LoadCompletion done) {
        ++loads;
        done(reader, helper, nullptr);
    });
    container->setAutoOpen(true);
    presenter->presenterPushViewController_animated_completion(container.get(), false, nullptr);
    // Half a second is enough for the load to finish, so from here only the hold keeps the cover
    // in place.
    OBTestPump::runFor(0.5);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(container->assetPresenterAssetViewController(), nullptr) << "the swap waits for the hold";
    EXPECT_EQ(container->transitioningViewController()->contentViewController(), cover.get());

    hold->invalidate();
    hold = nullptr;  // letting go after invalidating delivers once
    ASSERT_TRUE(OBTestPump::runUntil([&] { return container->stateFlags() & FLAssetPresentingViewController::Transitioning; }, 5))
        << "state " << container->assetState() << " flags " << container->stateFlags();
    // The swap's animator takes the reader's reports and keeps the wallpaper still until the book shows.
    auto* animator = dynamic_cast<FLBookOpenAnimator*>(container->assetPresenterAnimator().get());
    ASSERT_TRUE(animator);
    EXPECT_TRUE(animator->skipZoomPhase());
    // A placeholder without art lends the animation the cover drawn for the book.
    ASSERT_TRUE(animator->coverImage());
    EXPECT_GT(animator->coverImage()->size().width, 0);
    const double swapStart = OBClock::shared().now();
    // The reader and the container must share one animator; the reader's reports would otherwise
    // reach an object that does not drive the swap.
    EXPECT_EQ(DXAssetViewController::of(reader.get())->contentOpenAnimator().get(), animator);
    EXPECT_TRUE(VXTilehomeWallpaperManager::sharedManager()->isAnimationPaused());
    // A size change during the swap reaches the cover and the book once it ends.
    Ref<VXViewControllerNullAnimationTransitionCoordinator> resize = VXViewControllerNullAnimationTransitionCoordinator::make();
    // The coordinator does not animate by itself, so the test runs its alongside blocks and then
    // its completions by hand, in the order a real size change would.
    container->viewWillTransitionToSize_withTransitionCoordinator({500, 700}, resize.get());
    resize->_runAlongsideAnimations();
    resize->_runAlongsideCompletionsAfterCommit();
    EXPECT_EQ(cover->view()->frame(), (GFRect{{0, 0}, {500, 700}}));
    auto* book = dynamic_cast<UXViewController*>(reader.get());
    // The reader may not have loaded its view at this moment. Asking first avoids a call to view()
    // that could load it only for this check.
    if (book && book->isViewLoaded()) {
        EXPECT_EQ(book->view()->frame(), (GFRect{{0, 0}, {500, 700}}));
    }
    // The dismissal comes while the Transitioning flag is set. Its effect is judged after the
    // swap, when the container must still be on top of the stack.
    container->vx_dismissAnimated(true);
    ASSERT_TRUE(stepUntil([&] { return container->assetState() == FLAssetPresentingViewController::Open; }));
    EXPECT_GE(OBClock::shared().now() - swapStart, FLBookSlideOpenAnimator::revealDuration()) << "the cover slides off the page, no cut";
    // The state becomes Open before the clean-up is over, so a little more time passes before the
    // animators and the wallpaper pause are checked.
    OBTestPump::runFor(0.5);
    EXPECT_FALSE(container->assetPresenterAnimator());
    EXPECT_FALSE(DXAssetViewController::of(reader.get())->contentOpenAnimator());
    EXPECT_FALSE(VXTilehomeWallpaperManager::sharedManager()->isAnimationPaused()) << "the pause ends with the swap";
    EXPECT_EQ(presenter->navigationStack()->topViewController(), container.get()) << "the dismissal during the swap was ignored";
    EXPECT_EQ(container->transitioningViewController()->contentViewController(), reader.get());
    EXPECT_EQ(container->stateFlags() & FLAssetPresentingViewController::Transitioning, 0u);
}

TEST_F(FLAssetPresentingViewControllerTest, AnAssertionGoneBeforeTheLoadSwapsAtOnceAndAFailedLoadDismisses) {
    addBook("B1", writeBook("keeper.epub"));
    showPresenter();
    auto [reader, helper] = lookUp("B1");
    Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> hold = FLAssetPresentingViewController::holdAnimationAssertion();
    Ref<FLAssetPresentingViewController> container =
        FLAssetPresentingViewController::initWithAssetID_placeholderViewController_holdAnimationAssertion_libraryAssetProvider(
            "B1", UXViewController::make().get(), hold.get(), library.get());
    // This was the last reference, so the hold's destructor answers the future before anything has
    // been loaded. The container then has to notice an answer that was there before it began to
    // wait.
    hold = nullptr;
    container->loadWithAssetWithBlock([reader = reader, helper = helper](FLAssetPresentingViewController::LoadCompletion done) { done(reader, helper, nullptr); });
    container->setAutoOpen(true);
    presenter->presenterPushViewController_animated_completion(container.get(), false, nullptr);
    EXPECT_TRUE(stepUntil([&] { return container->assetState() == FLAssetPresentingViewController::Open; }));

    // A plain placeholder is no book to animate into: the close animator says so and goes on.
    OBAssertionCapture capture;
    Ref<FLAssetPresentingViewController> failing = FLAssetPresentingViewController::makeWithAssetID_placeholder("B1", UXViewController::make().get());
    // The load answers at once with no reader, no helper and no error. A missing reader is enough
    // to count as a failure, even when no error explains it.
    failing->loadWithAssetWithBlock([](FLAssetPresentingViewController::LoadCompletion done) { done(nullptr, nullptr, nullptr); });
    failing->setAutoOpen(true);
    presenter->presenterPushViewController_animated_completion(failing.get(), false, nullptr);
    // The failed container was pushed over the one opened above, so its dismissal must bring that
    // one back and not the shelf.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return presenter->navigationStack()->topViewController() == container.get(); }, 5));
}

TEST_F(FLAssetPresentingViewControllerTest, DeletingTheBookThroughCoordinationClosesItWithoutAnimation) {
    const std::string path = writeBook("keeper.epub");
    addBook("B1", path);
    showPresenter();
    Ref<FLAssetPresentingViewController> container = lookedUpContainer("B1");
    presenter->presenterPushViewController_animated_completion(container.get(), false, nullptr);
    OBTestPump::runFor(0.1);
    ASSERT_EQ(container->assetState(), FLAssetPresentingViewController::Open);
    bool deleted = false;
    // The answer starts as a real error, so finding null at the end proves that the completion ran
    // and reported success.
    Ref<OBError> answer = OBError::make("unset", 0, "");
    // A coordinator made with a file presenter leaves that presenter out of its notices. Null
    // leaves out nobody, so the container's own presenter hears of the deletion.
    OBFileCoordinator::initWithFilePresenter(nullptr)->coordinateDeletingItemAtURL_completion(OBURL::fileURLWithPath(path).get(), [&](Ref<OBError> e) {
        answer = e;
        deleted = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return deleted; }, 10));
    EXPECT_FALSE(answer);
    EXPECT_FALSE(std::filesystem::exists(path));
    // These checks run without more pumping, so the book has to be closed by the time the deletion
    // answers.
    EXPECT_EQ(presenter->navigationStack()->topViewController(), shelf.get());
    EXPECT_EQ(container->assetState(), FLAssetPresentingViewController::CloseReported);
    EXPECT_EQ(presenter->heard().back(), "pop");
}

TEST_F(FLAssetPresentingViewControllerTest, TheFilePresenterRegistersOnceAndUnregistersOnce) {
    addBook("B1", writeBook("keeper.epub"));
    Ref<FLAssetPresentingViewController> container = lookedUpContainer("B1");
    auto count = [] { return OBFileCoordinator::filePresenters().size(); };
    // The count is taken after the lookup, so the numbers below show only what this one presenter
    // adds or removes.
    const size_t before = count();
    Ref<FLAssetPresentingFilePresenter> p = FLAssetPresentingFilePresenter::initWithViewController(container.get());
    EXPECT_EQ(count(), before + 1);
    // Creating the presenter has already registered it, so this activation must not add a second
    // entry. The two deactivations below check the same for leaving, and the next activation shows
    // that it can come back.
    p->activate();
    EXPECT_EQ(count(), before + 1);
    p->deactivate();
    p->deactivate();
    EXPECT_EQ(count(), before);
    p->activate();
    EXPECT_EQ(count(), before + 1);
    ASSERT_TRUE(p->urlForPresentingBook());
    // The presenter is active when it is let go, so the drop in the count comes from its
    // destruction. That works only as long as the list of presenters does not keep it alive.
    p = nullptr;
    EXPECT_EQ(count(), before);
}

TEST_F(FLAssetPresentingViewControllerTest, CancellingTheFutureCancelsTheLookup) {
    addBook("B1", writeBook("keeper.epub"));
    Ref<BCMutableFutureValue> future = FLAssetPresentingViewController::futureViewControllerWithAssetID_libraryAssetProvider_options("B1", library.get(), {});
    // Cancelled before the pump has turned, so the lookup has had no chance to deliver. The half
    // second after it gives a lookup that wrongly went on time to fill the future.
    future->cancel();
    OBTestPump::runFor(0.5);
    EXPECT_TRUE(future->isCancelled());
    EXPECT_FALSE(future->value().object());
}

TEST_F(FLAssetPresentingViewControllerTest, OpenOptionsOfTheWrongKindCountAsAbsent) {
    addBook("B1", writeBook("keeper.epub"));
    Ref<FLAssetPresentingViewController> container = lookedUpContainer("B1");
    // A view controller stands where an animation source is expected, and a string where an image
    // is. Both must read as null and not be handed on as the wrong type; the keep-open option is
    // simply not given and reads as false.
    container->setOpenOptions({{std::string(FLBookPresentingCoverAnimationSource), OBValue(Ref<OBObject>(UXViewController::make()))},
                               {std::string(FLBookPresentingCoverImage), OBValue("not an image")}});
    EXPECT_FALSE(container->assetPresenterCoverAnimationSource());
    EXPECT_FALSE(container->assetPresenterCoverImage());
    EXPECT_FALSE(container->assetPresenterKeepOpenWithoutBundle());
}

// The book the next launch reopens, over real processes killed 5 and 10 seconds after the open.
TEST_F(FLAssetPresentingViewControllerTest, LastBookTrackingOverProcessKills) {
    // The helper is a separate program, because the test needs a process that is killed outright
    // and a fresh one that reads what was left behind.
    const std::string helper = std::string(VYN_HELPERS_DIR) + "/fl-last-book";
    const std::string folder = writeBook("keeper.epub");
    // The helper prints brackets around an id it has and "(none)" when there is none, so "[]"
    // means an id that is present but empty. This has to be asked before the first open changes
    // the stored values.
    EXPECT_EQ(OBTestProcess::run({helper, "ask"}).output, "[]\n") << "a first launch ever answers the registered empty string";
    struct Case {
        const char* name;
        const char* seconds;
        bool resign;
        const char* next;
    } cases[] = {
        {"killed 10 s after the open, in the background", "10", true, "[B1]\n"},
        {"killed 5 s after the open", "5", false, "(none)\n"},
        {"the entry is gone after an unconfirmed open", "0", false, "(none)\n"},
    };
    // The cases share the stored defaults and depend on their order. The first leaves B1 as the
    // book to reopen, so "(none)" in the second shows that a new, unconfirmed open takes an older
    // confirmed entry away.
    for (const Case& c : cases) {
        std::vector<std::string> arguments{helper, "open", "B1", folder, c.seconds};
        if (c.resign) arguments.push_back("resign");
        OBTestProcess::Result killed = OBTestProcess::run(arguments);
        // The helper prints "open" only after the book is in its container, so this tells a kill
        // after a real open from an early exit with an error code.
        EXPECT_EQ(killed.output, "open\n") << c.name;
        // A process ended by a signal is reported as 128 plus the signal's number, here 128 + 9 =
        // 137.
        EXPECT_EQ(killed.status, 128 + SIGKILL) << c.name;
        EXPECT_EQ(OBTestProcess::run({helper, "ask"}).output, c.next) << c.name;
    }
}

TEST_F(FLAssetPresentingViewControllerTest, TheLastBookReadBackIsOnlyALibraryKey) {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    // With the flag set, the stored id alone decides each answer below.
    defaults->setBool(true, FLMainViewControllerSuccessfullyOpenedBookKey);
    struct Case {
        // Only "B1" comes back unchanged. Strings with path separators, "..", an embedded zero
        // byte or 300 characters come back empty, so a damaged value cannot be taken for a file
        // path. The zero-byte string is built with its length of 3, since otherwise it would end
        // at the zero and be just "B".
        std::string stored, answer;
    } cases[] = {{"B1", "B1"}, {"../../etc/passwd", ""}, {"/var/mobile/Media/Books/b.epub", ""}, {"..", ""},
                 {std::string("B\0x", 3), ""}, {std::string(300, 'a'), ""}};
    for (const Case& c : cases) {
        defaults->setObject(OBValue(c.stored), FLMainViewControllerLastBookKey);
        // The expected value is an optional that holds an empty string, which is not equal to an
        // optional without a value. A rejected id therefore has to read as empty and not as
        // absent.
        EXPECT_EQ(FLAssetPresentingViewController::lastKnownSuccessfullyOpenBookId(), std::optional<std::string>(c.answer)) << c.stored;
    }
    // A value that is not a string is treated like a malformed id: 7 gives the empty answer and is
    // not turned into "7".
    defaults->setObject(OBValue(int64_t(7)), FLMainViewControllerLastBookKey);
    EXPECT_EQ(FLAssetPresentingViewController::lastKnownSuccessfullyOpenBookId(), std::optional<std::string>(""));
    defaults->removeObjectForKey(FLMainViewControllerLastBookKey);
}

TEST_F(FLAssetPresentingViewControllerTest, ADownloadBehindTheCoverReportsItsStatusWhileDownloading) {
    addBook("B1", writeBook("keeper.epub"));
    showPresenter();
    struct Case { int64_t state; double progress; double first; };
    const Case cases[] = {{4, 0.3, 0.3}, {3, 0.3, 0}};  // a status not downloading starts the report at 0
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const std::string id = "B1";
        Ref<FLLibraryDownloadStatus> status =
            FLLibraryDownloadStatus::initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize(id, c.state, c.progress, 0, 0, 100);
        FLBookshelfDownloadStatuses::shared()->take(status.get());
        // The status is read back because the container's status is compared with it by address
        // further down. State and progress are then set once more, so each round starts from its
        // own values whichever object the store returns for the repeated id.
        status = FLBookshelfDownloadStatuses::shared()->statusForAssetID(id);
        ASSERT_TRUE(status);
        status->setState(c.state);
        status->setProgressValue(c.progress);
        std::vector<std::pair<double, bool>> reports;
        Ref<FLAssetPresentingViewController> container =
            FLAssetPresentingViewController::makeWithAssetID_placeholder(id, UXViewController::make().get());
        // The block must be in place before the push, because the appearance starts the download
        // and with it the first report.
        container->setDownloadProgressBlock([&](double progress, bool completed) { reports.emplace_back(progress, completed); });
        container->setAutoDownload(true);
        presenter->presenterPushViewController_animated_completion(container.get(), false, nullptr);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return reports.size() >= 2; }, 5)) << ++serial;
        // For state 4 the first report repeats the 0.3 already reached; for state 3 it is 0
        // although the status also says 0.3. The second report is the same in both rounds.
        EXPECT_EQ(reports[0], std::make_pair(c.first, false));
        EXPECT_EQ(reports[1], std::make_pair(1.0, true)) << "the book on the device resolves at once";
        EXPECT_EQ(container->progressStatus(), status.get());
        reports.clear();
        // Nothing is pumped between this change and the check, so a report has to come from within
        // the setter. With state 4 that gives one report of 0.6, not completed; with state 3 it
        // gives none.
        status->setProgressValue(0.6);
        const std::vector<std::pair<double, bool>> expected = c.state == 4 ? std::vector<std::pair<double, bool>>{{0.6, false}}
                                                                           : std::vector<std::pair<double, bool>>{};
        EXPECT_EQ(reports, expected);
        container->setProgressStatus(nullptr);
        // The state is set to downloading first, so silence after the next change can only mean
        // that the container stopped listening, also in the round that began with state 3.
        status->setState(4);
        status->setProgressValue(0.7);
        EXPECT_EQ(reports, expected) << "a status let go of is no longer heard";
        // The container is popped so that the next round pushes onto the same stack as the first.
        presenter->presenterPopViewController_animated_completion(container.get(), false, nullptr);
        OBTestPump::runFor(0.1);
    }
}

TEST_F(FLAssetPresentingViewControllerTest, TheReaderTakesTheSizeOfTheTransitionsContainer) {
    addBook("B1", writeBook("keeper.epub"));
    showPresenter();
    Ref<FLAssetPresentingViewController> container = lookedUpContainer("B1");
    presenter->presenterPushViewController_animated_completion(container.get(), false, nullptr);
    OBTestPump::runFor(0.1);
    UXViewController* reader = container->assetPresenterAssetViewController();
    ASSERT_TRUE(reader && reader->isViewLoaded());
    Ref<UXView> transitionContainer = UXView::make({{0, 0}, {500, 700}});
    // Called by hand with a container of 500 by 700, in place of a running transition. The reader
    // has to fill it although it was laid out for the presenter before.
    container->transitionContextWillCompleteTransitionInContainerView(transitionContainer.get());
    EXPECT_EQ(reader->view()->frame(), (GFRect{{0, 0}, {500, 700}}));
    const GFRect same = reader->view()->frame();
    // A second call with an unchanged size must leave the frame alone.
    container->transitionContextWillCompleteTransitionInContainerView(transitionContainer.get());
    EXPECT_EQ(reader->view()->frame(), same);
}

// The animator each kind of book opens and closes with: PDFs fade, audiobooks grow out of their cover (or,
// opening from the large cover, are uncovered from it), every other book slides.
TEST(FLAssetPresentingViewController, AnimatorsByKindOfBook) {
    // The large cover changes the choice only for an audiobook that opens; one that closes uses
    // FLAudiobookOpenAnimator even with it. The PDF and EPUB rows vary both flags and keep their
    // class.
    struct Row { const char* type; bool opening, largeCover; const char* animator; bool animatorOpening; };
    const Row rows[] = {
        {"application/pdf", true, false, "FLBookFadeOpenAnimator", true},
        {"application/pdf", false, true, "FLBookFadeOpenAnimator", false},
        {"audiobook", true, true, "FLAudiobookSlideOpenAnimator", true},
        {"audiobook", true, false, "FLAudiobookOpenAnimator", true},
        {"audiobook", false, true, "FLAudiobookOpenAnimator", false},
        {"application/epub+zip", true, true, "FLBookSlideOpenAnimator", true},
        {"application/epub+zip", false, false, "FLBookSlideOpenAnimator", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + (row.opening ? " opening" : " closing") + (row.largeCover ? " large" : ""));
        // The asset has no URL, so the choice can rest only on its type.
        Ref<DXAsset> asset = DXAsset::makeWithAssetType_assetID_url(row.type, "A1", nullptr);
        Ref<OBObject> animator = FLAssetPresentingViewController::animatorForAsset_opening_largeCover(asset.get(), row.opening, row.largeCover);
        ASSERT_NE(animator, nullptr);
        // The class name is compared because a cast would also accept a subclass. The cast below
        // then checks that each animator is an FLBookOpenAnimator and knows its direction.
        EXPECT_EQ(obClassNameOf(animator.get()), row.animator);
        auto* open = dynamic_cast<FLBookOpenAnimator*>(animator.get());
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->isOpening(), row.animatorOpening);
    }
    // Without an asset there is no type to go by, and the choice falls to the slide used for other
    // books.
    EXPECT_EQ(obClassNameOf(FLAssetPresentingViewController::animatorForAsset_opening_largeCover(nullptr, true, false).get()),
              "FLBookSlideOpenAnimator");
}
