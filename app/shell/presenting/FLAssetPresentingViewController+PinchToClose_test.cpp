// Pinching an open book: when the pinch may begin, how its scale becomes the close's progress, and what a
// release does, with real touches on the open EPUB reader in a headless window on the manual clock.

#include "app/shell/presenting/FLAssetPresentingViewController.h"

#include "app/shell/presenting/FLPresentingTesting.h"

#include "app/reader/pdf/DXPDFPlugin.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/FLPDFBookViewController.h"
#include "app/shell/presenting/FLBookFlowController.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/frameworks/fllibrary/FLLibrary+BookClose.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXPercentDrivenInteractiveTransition.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouchDriver.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

using C = FLAssetPresentingViewController;

// The PDF plug-in in the shared registry, as the app registers it beside the EPUB one.
DXPDFPlugin* sharedPdfPlugin() {
    static DXPDFPlugin* plugin = [] {
        Ref<DXPDFPlugin> p = DXPDFPlugin::make();
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(p.get());
        return p.leak();
    }();
    return plugin;
}

class FLAssetPresentingViewControllerPinchToCloseTest : public presentingtest::PresentingTest {
protected:
    // The book open on the presenter's stack, its view loaded and settled.
    Ref<C> openBook(const std::string& id) {
        addBook(id, writeBook(id + ".epub"));
        showPresenter();
        Ref<C> container = lookedUpContainer(id);
        EXPECT_TRUE(container);
        if (!container) return nullptr;
        presenter->presenterPushViewController_animated_completion(container.get(), false, nullptr);
        EXPECT_TRUE(OBTestPump::runUntil([&] { return container->assetState() == C::Open; }));
        OBTestPump::runFor(0.5);
        return container;
    }
    static void post(std::string_view name) { OBNotificationCenter::defaultCenter()->postNotificationName_object(name, nullptr); }

    // The book flow behind the presenter stack, as the main flow hosts it: its interactive pop closes a book.
    Ref<FLBookFlowController> flow;
    int closeNotices = 0;
    std::vector<std::string> libraryCloses;
    Ref<OBObject> closeToken, libraryCloseToken;
    void hostBookFlow() {
        showPresenter();
        flow = FLBookFlowController::initWithLibraryAssetProvider(library.get());
        flow->setDelegate(presenter.get());
        presenter->setBookFlow(flow.get());
        closeToken = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLBookDidCloseNotificationName, nullptr, nullptr, [this](OBNotification*) { ++closeNotices; });
        libraryCloseToken = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLLibraryAssetDidCloseNotification, library.get(), nullptr,
            [this](OBNotification* n) { libraryCloses.push_back(n->userInfo()[FLLibraryAssetDidCloseAssetIDKey].string()); });
    }
    void TearDown() override {
        for (Ref<OBObject>* token : {&closeToken, &libraryCloseToken})
            if (*token) OBNotificationCenter::defaultCenter()->removeObserver(token->get());
        flow = nullptr;
        PresentingTest::TearDown();
    }
    // A book pushed onto the hosted stack and settled open (an EPUB unless its file is given).
    Ref<C> pushBook(const std::string& id, const std::string& path = {}) {
        addBook(id, path.empty() ? writeBook(id + ".epub") : path);
        Ref<C> container = lookedUpContainer(id);
        if (!container) return nullptr;
        presenter->presenterPushViewController_animated_completion(container.get(), false, nullptr);
        EXPECT_TRUE(OBTestPump::runUntil([&] { return container->assetState() == C::Open; }));
        OBTestPump::runFor(0.5);
        return container;
    }
    UXViewController* top() { return presenter->navigationStack()->topViewController(); }
    // Two fingers 300 points apart, the left one then moved in by `by`: the pinch begins below scale 1 and
    // stays down. Lifts them again.
    struct HeldPinch {
        Ref<UXTouchDriver> driver;
        size_t a = 0, b = 0;
        void lift() {
            driver->touchUp(b);
            driver->touchUp(a);
        }
    };
    HeldPinch holdPinch(GFFloat by) {
        HeldPinch p{UXTouchDriver::driverForWindow(window.get())};
        p.a = p.driver->touchDown({234, 512});
        p.b = p.driver->touchDown({534, 512});
        p.driver->touchMove(p.a, {234 + by, 512});
        return p;
    }
};

}  // namespace

TEST(FLAssetPresentingViewControllerPinchToClose, ScaleToProgress) {
    struct Case {
        double scale, minimum, dampening;
        std::optional<double> progress;
    };
    const Case cases[] = {
        {1, 0, 1, 0},              // fingers where they landed
        {0.75, 0.5, 2, 0.5},       // dampened
        {0.4, 0.5, 2, 1.0},        // the scale stops at the minimum
        {0.3, 0, 3, 1.0},          // never past 1
        {1.4, 0, 1, 0},            // fingers opening: never below 0
        {0.8, 0, -5, 0},           // a reader's negative dampening
        {NAN, 0, 1, std::nullopt},
        {0.5, 0, INFINITY, std::nullopt},
        {0.5, NAN, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> p = C::pinchToCloseProgress(c.scale, c.minimum, c.dampening);
        ASSERT_EQ(p.has_value(), c.progress.has_value()) << c.scale << " " << c.minimum << " " << c.dampening;
        if (p) {
            EXPECT_DOUBLE_EQ(*p, *c.progress) << c.scale << " " << c.minimum << " " << c.dampening;
        }
    }
}

TEST(FLAssetPresentingViewControllerPinchToClose, ReleaseRules) {
    struct Case {
        double velocity, scale;
        bool finishes;
    };
    const Case cases[] = {
        {0.5, 0.3, false},   // fingers opening again
        {0.21, 0.5, false},
        {0.2, 0.5, true},    // slow, and closed far enough
        {-1, 0.7, false},    // slow, not far enough: springs back
        {-1, 0.6, true},
        {-1, 0.66, false},
        {-3, 0.9, true},     // fast closing
        {-2.5, 0.9, false},
        {NAN, 0.5, false},
        {-3, NAN, false},
        {-INFINITY, 0.5, false},
        {0, INFINITY, false},
    };
    for (const Case& c : cases) EXPECT_EQ(C::pinchToCloseReleaseFinishes(c.velocity, c.scale), c.finishes) << c.velocity << " " << c.scale;
}

TEST_F(FLAssetPresentingViewControllerPinchToCloseTest, ThePinchBeginsOnlyOverALoadedSettledActiveBook) {
    Ref<C> container = openBook("P1");
    ASSERT_TRUE(container);
    UXPinchGestureRecognizer* pinch = container->pinchToCloseGR();
    ASSERT_TRUE(pinch);
    ASSERT_TRUE(container->isViewLoaded());
    EXPECT_EQ(pinch->view(), container->view());
    EXPECT_EQ(pinch->delegate(), static_cast<UXGestureRecognizerDelegate*>(container.get()));
    EXPECT_TRUE(container->gestureRecognizerShouldBegin(pinch));

    Ref<UXTapGestureRecognizer> other = UXTapGestureRecognizer::make();
    post(UXApplicationWillResignActiveNotification);
    EXPECT_FALSE(container->gestureRecognizerShouldBegin(pinch)) << "resigning active";
    EXPECT_TRUE(container->gestureRecognizerShouldBegin(other.get())) << "other recognizers are not the container's to stop";
    post(UXApplicationDidBecomeActiveNotification);
    EXPECT_TRUE(container->gestureRecognizerShouldBegin(pinch));
    EXPECT_FALSE(container->gestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(other.get(), pinch))
        << "only the pinch asks the reader";

    // While a transition runs over the container (here the pop that closes it).
    container->vx_dismissAnimated(true);
    ASSERT_TRUE(container->transitionCoordinator());
    EXPECT_FALSE(container->gestureRecognizerShouldBegin(pinch));
    OBTestPump::runFor(2);

    // Before the reader loaded: a container behind its cover.
    Ref<C> behindCover = C::makeWithAssetID_placeholder("P1", UXViewController::make().get());
    behindCover->loadViewIfNeeded();
    ASSERT_TRUE(behindCover->pinchToCloseGR());
    EXPECT_FALSE(behindCover->gestureRecognizerShouldBegin(behindCover->pinchToCloseGR()));
}

TEST_F(FLAssetPresentingViewControllerPinchToCloseTest, WithoutAnInteractiveDismissalThePinchEndsAndTheBookStaysOpen) {
    Ref<C> container = openBook("P2");
    ASSERT_TRUE(container);
    std::vector<int64_t> states;
    struct Recorder : OBObject {
        std::vector<int64_t>* states = nullptr;
        void heard(UXGestureRecognizer* r) { states->push_back(r->state()); }
    };
    static const bool once = [] {
        OBRegistry::shared().def<Recorder, OBObject>("FLPinchTestRecorder").exposed("heard:", &Recorder::heard);
        return true;
    }();
    (void)once;
    Ref<Recorder> recorder = make<Recorder>();
    recorder->states = &states;
    container->pinchToCloseGR()->addTarget_action(recorder.get(), OB_SEL("heard:"));

    // The presenter stack here has no book presenter to pop the book interactively.
    UXTouchDriver::driverForWindow(window.get())->pinch({384, 512}, 300, 150);
    OBTestPump::runFor(0.5);
    EXPECT_NE(std::find(states.begin(), states.end(), UXGestureRecognizerStateCancelled), states.end())
        << "the pinch ends when the close cannot start";
    EXPECT_EQ(std::find(states.begin(), states.end(), UXGestureRecognizerStateEnded), states.end());
    EXPECT_TRUE(C::interactiveCloseStarted());
    EXPECT_FALSE(container->percentDrivenTransition());
    EXPECT_FALSE(container->pinchToCloseDelegate());
    EXPECT_EQ(presenter->navigationStack()->topViewController(), container.get());
    EXPECT_EQ(container->assetState(), C::Open);
    EXPECT_FALSE(isIgnoringInteractionEvents());
}

// The release rules on real pinches over an open book, the book flow popping the book interactively.
TEST_F(FLAssetPresentingViewControllerPinchToCloseTest, AReleaseClosesTheBookOrSpringsItBack) {
    hostBookFlow();
    struct Case {
        const char* what;
        GFFloat toSpan;  // from 300 points apart
        double duration;
        int steps;
        bool starts, closes;
    };
    const Case cases[] = {
        {"fingers only opening (scale 1.4)", 420, 0.3, 10, false, false},
        {"scale 0.7 released slowly (-1 a second)", 210, 0.3, 10, true, false},
        {"scale 0.6 released slowly", 180, 0.4, 10, true, true},
        {"scale 0.9 released fast (-3 a second)", 270, 0.1 / 3, 2, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string id = "R" + std::to_string(++n);
        Ref<C> container = pushBook(id);
        ASSERT_TRUE(container) << c.what;
        ASSERT_EQ(top(), container.get());
        const int noticesBefore = closeNotices;
        const auto pops = [&] { return std::count(presenter->heard().begin(), presenter->heard().end(), "interactive pop"); };
        const auto popsBefore = pops();
        UXTouchDriver::driverForWindow(window.get())->pinch({384, 512}, 300, c.toSpan, c.duration, c.steps);
        EXPECT_EQ(pops() - popsBefore, c.starts ? 1 : 0) << c.what;
        OBTestPump::runFor(2);
        EXPECT_FALSE(isIgnoringInteractionEvents()) << c.what << ": touches come back once the release's animations ran";
        if (c.closes) {
            EXPECT_EQ(top(), shelf.get()) << c.what;
            EXPECT_EQ(container->assetState(), C::CloseReported) << c.what;
            EXPECT_TRUE(OBTestPump::runUntil([&] { return std::count(libraryCloses.begin(), libraryCloses.end(), id) == 1; })) << c.what;
            EXPECT_EQ(closeNotices, noticesBefore) << c.what << ": the removal's finalisation closes it, not the disappearance";
        } else {
            EXPECT_EQ(top(), container.get()) << c.what;
            EXPECT_EQ(container->assetState(), C::Open) << c.what;
            EXPECT_FALSE(container->percentDrivenTransition()) << c.what;
            // A later close is the usual one.
            container->vx_dismissAnimated(false);
            OBTestPump::runFor(1);
            EXPECT_EQ(top(), shelf.get()) << c.what;
            EXPECT_EQ(closeNotices, noticesBefore + 1) << c.what;
        }
        OBTestPump::drain();
    }
}

// Let go before any progress reached the transition (it resets as it starts): the cancel moves it to 0.001
// first, so the spring back runs and ends.
TEST_F(FLAssetPresentingViewControllerPinchToCloseTest, ALetGoWithNoProgressCancelsThroughTheSmallStep) {
    hostBookFlow();
    Ref<C> container = pushBook("Z1");
    ASSERT_TRUE(container);
    HeldPinch pinch = holdPinch(20);
    Ref<UXPercentDrivenInteractiveTransition> transition(container->percentDrivenTransition());
    ASSERT_TRUE(transition);
    EXPECT_EQ(container->pinchToCloseDelegate(), container->assetPresenterAssetViewController());
    pinch.driver->wait(0.05);
    ASSERT_TRUE(transition->isDriving());
    EXPECT_EQ(transition->percentComplete(), 0);
    pinch.lift();
    EXPECT_DOUBLE_EQ(transition->percentComplete(), 0.001);
    EXPECT_FALSE(transition->isDriving());
    OBTestPump::runFor(2);
    EXPECT_EQ(top(), container.get());
    EXPECT_EQ(container->assetState(), C::Open);
    EXPECT_FALSE(isIgnoringInteractionEvents());
}

// The application coming back while a pinch's close is under way cancels it.
TEST_F(FLAssetPresentingViewControllerPinchToCloseTest, BecomingActiveAgainCancelsAPinchsClose) {
    hostBookFlow();
    Ref<C> container = pushBook("A1");
    ASSERT_TRUE(container);
    HeldPinch pinch = holdPinch(50);
    pinch.driver->wait(0.05);
    ASSERT_TRUE(container->percentDrivenTransition());
    post(UXApplicationDidBecomeActiveNotification);
    EXPECT_FALSE(container->percentDrivenTransition());
    pinch.lift();
    OBTestPump::runFor(2);
    EXPECT_EQ(top(), container.get());
    EXPECT_EQ(container->assetState(), C::Open);
}

// A PDF reader answers the pinch as the container asks it: fingers closing over its fitted page close the book.
TEST_F(FLAssetPresentingViewControllerPinchToCloseTest, APinchClosesAnOpenPdf) {
    hostBookFlow();
    sharedPdfPlugin()->setBookDatabase(db.source);
    const std::string folder = OBDeviceRoot::hostPath("/var/mobile/Media/Books");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/Pinched.pdf";
    ASSERT_TRUE(GFPDFFixtureWriter::writeFixture("pages-10", path));
    Ref<C> container = pushBook("PDF1", path);
    ASSERT_TRUE(container);
    ASSERT_TRUE(dynamic_cast<FLPDFBookViewController*>(container->assetPresenterAssetViewController()));
    ASSERT_EQ(top(), container.get());
    const auto pops = [&] { return std::count(presenter->heard().begin(), presenter->heard().end(), "interactive pop"); };
    UXTouchDriver::driverForWindow(window.get())->pinch({384, 512}, 300, 180, 0.4, 10);
    EXPECT_EQ(pops(), 1) << "the reader let the pinch begin the close";
    OBTestPump::runFor(2);
    EXPECT_EQ(top(), shelf.get());
    EXPECT_EQ(container->assetState(), C::CloseReported);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return std::count(libraryCloses.begin(), libraryCloses.end(), "PDF1") == 1; }));
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
}
