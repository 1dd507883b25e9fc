/*
 * These tests run the mini player on a manual clock, with a counting object in place of the mini
 * bar's presenter. Now-playing updates are passed straight to the controller without a screen, and
 * the clock is then moved so that its timer ticks. Other tests post notifications or add a preview
 * session and count the close requests that reach the presenter. The controller holds the
 * presenter weakly, so the fixture has to keep it alive.
 */
#include "DXAudiobookMinifiedController.h"

#include "DXAudiobookHelper.h"

#include "app/mediacore/media/FLMediaNotifications.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/frameworks/storeui/VUAudioPlayerSessionManager.h"
#include "platform/frameworks/storeui/VUNotifications.h"
#include "platform/media/OBMediaItem.h"
#include "platform/media/OBNowPlayingInfoCenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The mini bar's presenter: counts the close requests it hears.
class TMiniPresenter : public OBObject {
public:
    int closes = 0;
    static Ref<TMiniPresenter> make() {
        // A function's static is set up once, so the class is registered on the first make and
        // never again, however many tests call it. The registration has to come before the object
        // is used, as the controller reaches it by selector.
        static const bool once = [] {
            OBRegistry::shared().def<TMiniPresenter, OBObject>("TMiniPresenter").exposed("minifiedControllerRequestClose:", &TMiniPresenter::close);
            return true;
        }();
        (void)once;
        return adopt(new TMiniPresenter());
    }
    void close(OBObject*) { ++closes; }
};

// A store audio preview playing a URL.
class TPreviewSession : public OBObject {
public:
    std::string url;
    static Ref<TPreviewSession> make(std::string url) {
        static const bool once = [] {
            // The class shares no interface with its users beyond OBObject, so its URL can be
            // reached only by this registered name.
            OBRegistry::shared().def<TPreviewSession, OBObject>("TPreviewSession").exposed("URL", &TPreviewSession::URL);
            return true;
        }();
        (void)once;
        Ref<TPreviewSession> s = adopt(new TPreviewSession());
        s->url = std::move(url);
        return s;
    }
    std::string URL() { return url; }
};

// Builds the dictionary a now-playing screen would send, holding just the three keys the
// controller reads. The rate is stored as a float, the type the controller narrows it to.
OBDictionary info(double elapsed, double duration, double rate) {
    OBDictionary d;
    d.set(std::string(OBNowPlayingInfoPropertyElapsedPlaybackTime), OBValue(elapsed));
    d.set(std::string(OBMediaItemPropertyPlaybackDuration), OBValue(duration));
    d.set(std::string(OBNowPlayingInfoPropertyPlaybackRate), OBValue(float(rate)));
    return d;
}

struct DXAudiobookMinifiedControllerTest : ::testing::Test {
    // Declared first, the clock is in place before the controller is made and goes after it, so
    // every timer of a test runs on manual time.
    OBManualClockScope clock{1000};
    // No helper is needed, because none of the tested paths use it.
    Ref<DXAudiobookMinifiedController> mini = DXAudiobookMinifiedController::makeWithHelper(nullptr);
    Ref<TMiniPresenter> presenter = TMiniPresenter::make();
    void SetUp() override { mini->setMinifiedControllerDelegate(presenter.get()); }
    void TearDown() override { OBTestPump::drain(); }
    void update(double elapsed, double duration, double rate) { mini->audiobookNowPlayingViewController_nowPlayingInfoUpdated(nullptr, info(elapsed, duration, rate)); }
};

}  // namespace

TEST_F(DXAudiobookMinifiedControllerTest, AnUpdateSetsTheProgressAndTheTimerAddsASecondOfTheBookPerSecondOfPlay) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double elapsed, duration, rate;
        double progress;      // at once
        double tick;          // seconds between ticks, 0 none
        // At rate 2 the ticks come at 0.5, 1, 1.5 and 2 seconds, so two seconds of play add four
        // seconds of the book, 4.0 / 1200. At rate 1 two ticks add 2.0 / 1200.
        double afterTwoSeconds;
    } cases[] = {
        {300, 1200, 1, 0.25, 1, 0.25 + 2.0 / 1200},
        {300, 1200, 2, 0.25, 0.5, 0.25 + 4.0 / 1200},
        {300, 1200, 0, 0.25, 0, 0.25},           // paused: the ring stays
        {300, 0, 1, 0, 0, 0},                    // no duration: no progress, no timer
        {300, nan, 1, 0, 0, 0},
        {300, inf, 1, 0, 0, 0},
        {nan, 1200, 1, 0, 0, 0},
        {1500, 1200, 1, 1, 1, 1},                // past the end: never above 1
        {-20, 1200, 0, 0, 0, 0},                 // never below 0
        {1199, 1200, 1, 1199.0 / 1200, 1, 1},
        {300, 1200, nan, 0.25, 0, 0.25},
    };
    // One controller goes through all the cases, so each update must also replace the timer and
    // progress left by the case before. The case starting at 1199 of 1200 reaches 1 on its first
    // tick, and its second tick must not go past it.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elapsed << " of " << c.duration << " at " << c.rate);
        update(c.elapsed, c.duration, c.rate);
        EXPECT_NEAR(mini->assetAudiobookStatusTrackProgress(), c.progress, 1e-9);
        // Checked in both directions: a timer where ticks are expected, and none for a paused book
        // or unusable numbers.
        ASSERT_EQ(bool(mini->timer()), c.tick > 0);
        if (mini->timer()) {
            EXPECT_DOUBLE_EQ(mini->timer()->timeInterval(), c.tick);
        }
        // The extra hundredth makes sure that the tick due at two seconds falls inside the run.
        OBTestPump::runFor(2.01);
        EXPECT_NEAR(mini->assetAudiobookStatusTrackProgress(), c.afterTwoSeconds, 1e-9);
    }
    update(300, 1200, 1);
    // Closing stops the timer but leaves the progress where it was, so it must still be 0.25 two
    // seconds later.
    mini->minifiedControllerDidCloseAsset();
    EXPECT_FALSE(mini->timer());
    OBTestPump::runFor(2.01);
    EXPECT_DOUBLE_EQ(mini->assetAudiobookStatusTrackProgress(), 0.25) << "a closed mini player's ring stops";
}

TEST_F(DXAudiobookMinifiedControllerTest, TheStatusKeysAreObservedAndAskedForByProtocol) {
    int playing = 0, progress = 0;
    auto a = obObserve(mini.get(), "assetAudiobookStatusPlaying", 0, [&](OBObject*, const OBDictionary&) { ++playing; });
    auto b = obObserve(mini.get(), "assetAudiobookStatusTrackProgress", 0, [&](OBObject*, const OBDictionary&) { ++progress; });
    update(300, 1200, 1);
    // One update tells each key's observers exactly once. The playing key is announced even if its
    // value didn't change.
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(progress, 1);
    OBTestPump::runFor(1.01);
    // One second at rate 1 is one tick, and that tick reaches the observers as an update does.
    EXPECT_EQ(progress, 2);
    EXPECT_EQ(mini->minifiedControllerStateConforminigToProtocol("DXAssetAudiobookStatus").get(), mini.get());
    EXPECT_FALSE(mini->minifiedControllerStateConforminigToProtocol("DXAssetViewController"));
    // What the mini bar's flow asks: keep the screen loaded, never unload it, no bar of its own.
    EXPECT_TRUE(obSendBoxed(mini.get(), obSel("minifiedControllerShouldPreloadAssetViewController")).boolValue());
    EXPECT_FALSE(obSendBoxed(mini.get(), obSel("minifiedControllerShouldUnloadAssetViewController")).boolValue());
    EXPECT_FALSE(obSendBoxed(mini.get(), obSel("minifiedControllerAnimateFromMinibarIfPossible")).boolValue());
    EXPECT_FALSE(obSendBoxed(mini.get(), obSel("minifiedControllerMinibarViewController")).object());
}

TEST_F(DXAudiobookMinifiedControllerTest, OtherMediaCloseTheMiniPlayerAndAStorePreviewOnlyWhileOneExists) {
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // The center delivers within the post, so the count can be checked on the next line.
    center->postNotificationName_object(FLMediaWillPlayNotification, nullptr);
    EXPECT_EQ(presenter->closes, 1);
    center->postNotificationName_object(VUVideoPreviewDidStartNotification, nullptr);
    EXPECT_EQ(presenter->closes, 2);
    VUAudioPlayerSessionManager* sessions = VUAudioPlayerSessionManager::sessionManager();
    Ref<TPreviewSession> preview = TPreviewSession::make("http://127.0.0.1/preview.m4a");
    // Adding and removing a session both announce a change. The count rises only on adding, when
    // the list has an entry.
    sessions->addAudioPlayerSession(preview.get());
    EXPECT_EQ(presenter->closes, 3) << "a preview started";
    sessions->removeAudioPlayerSession(preview.get());
    EXPECT_EQ(presenter->closes, 3) << "the last preview went: nothing to give way to";
    // The screen's own request takes the same path to the presenter as the notifications do.
    mini->audiobookNowPlayingViewControllerRequestCloseMinified(nullptr);
    EXPECT_EQ(presenter->closes, 4);
    // This drops the last strong reference to the presenter. The controller's weak one then reads
    // as null, and the next notification must pass without a call to it.
    presenter = nullptr;
    center->postNotificationName_object(FLMediaWillPlayNotification, nullptr);  // the presenter went: nobody to tell
    EXPECT_FALSE(mini->minifiedControllerDelegate());
}
