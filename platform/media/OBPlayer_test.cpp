/*
 * Checks the player, its item, its time observers and the views built on it against a scripted
 * playback engine, with a hand-driven clock so that expected times can be worked out exactly. A
 * test fills in a media description, load() builds a player on it, and OBTestPump moves the clock
 * on and runs what falls due. Callbacks write into local variables, which the test reads once the
 * pump returns. The order matters: the description must be in place before the item is made, and
 * the pump must run before a result is read.
 */
#include "OBPlayer.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXPlayerViewController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct FakePlayer : ::testing::Test {
    // The clock starts at 1000 and now() takes that off again, so now() counts seconds since the
    // fixture was built. Members are destroyed in reverse order, so the player goes while this
    // clock is still in place.
    OBManualClockScope clock{1000};
    Ref<OBPlayer> player;

    // Descriptions are kept by the engine class rather than by the fixture, so they would
    // otherwise carry over into the next test.
    ~FakePlayer() override { OBFakePlaybackEngine::forgetDescriptions(); }

    // A player on a described fake asset, pumped until the item settles.
    OBPlayerItem* load(OBFakeMediaDescription d, bool waitReady = true) {
        // Tests that loop call load() repeatedly under this one name, so the new item has to read
        // the description given last.
        OBFakePlaybackEngine::describe("t", std::move(d));
        player = OBPlayer::playerWithPlayerItem(OBPlayerItem::playerItemWithURL(OBURL::URLWithString("vyn-fake-media:t")));
        // The wait ends on failure as well as on readiness. With waitReady false the item is
        // returned unsettled, for tests that watch it settle.
        if (waitReady) OBTestPump::runUntil([&] { return player->currentItem()->status() != OBPlayerItemStatusUnknown; });
        // The pointer is borrowed from the player. The next load() replaces that player, so fetch
        // the item again in each round of a loop.
        return player->currentItem().get();
    }
    // The cast is unchecked and holds only for items that play on the fake engine.
    OBFakePlaybackEngine* engine() { return static_cast<OBFakePlaybackEngine*>(player->currentItem()->engine()); }
    double now() { return OBClock::shared().now() - 1000; }
    double time() { return player->currentTime().seconds(); }
};

TEST_F(FakePlayer, StatusFollowsTheDescription) {
    struct Case {
        double timeToReady;
        bool fails;
        OBPlayerItemStatus before, after;
    };
    // One item becomes ready after 2 s, the other fails after 1 s; both must read as unknown until
    // then.
    const Case cases[] = {{2, false, OBPlayerItemStatusUnknown, OBPlayerItemStatusReadyToPlay},
                          {1, true, OBPlayerItemStatusUnknown, OBPlayerItemStatusFailed}};
    for (const auto& c : cases) {
        OBFakeMediaDescription d;
        d.timeToReady = c.timeToReady;
        if (c.fails) d.failure = OBError::make("T", 7, "bad");
        OBPlayerItem* item = load(d, false);
        std::vector<int64_t> seen;
        auto token = obObserve(item, "status", OBKeyValueObservingOptionNew,
                               [&](OBObject*, const OBDictionary& ch) { seen.push_back(ch["new"].longLongValue()); });
        // Play is asked for before the item has settled, so the request has to be remembered until
        // the item is ready or dropped when it fails.
        player->play();
        // The two runs bracket the moment of change. For a timeToReady of 2 the checks fall at
        // 1.99 s and 2.01 s.
        OBTestPump::runFor(c.timeToReady - 0.01);
        EXPECT_EQ(item->status(), c.before);
        OBTestPump::runFor(0.02);
        EXPECT_EQ(item->status(), c.after);
        // The whole list is compared, so a repeated or intermediate status change would fail here
        // too.
        EXPECT_EQ(seen, std::vector<int64_t>{int64_t(c.after)});
        EXPECT_EQ(item->error() != nullptr, c.fails);
        if (c.fails) {
            EXPECT_EQ(item->error()->code(), 7);
            // The failure takes back the rate that play() had asked for.
            EXPECT_EQ(player->rate(), 0);
        } else {
            EXPECT_EQ(engine()->rate(), 1);  // asked before the item was ready, played once it was
        }
    }
}

// With a latency of 1 s the seek to 3 would land at 1 s, but the seek to 5 comes at 0.5 s. The
// older handler must hear false, and before the newer one hears true.
TEST_F(FakePlayer, ANewerSeekOvertakesTheOlderOne) {
    OBFakeMediaDescription d;
    d.seekLatency = 1;
    load(d);
    std::vector<std::pair<int, bool>> done;
    const OBMediaTime zero = OBMediaTime::zero();
    player->seekToTime_toleranceBefore_toleranceAfter_completionHandler(OBMediaTime::makeWithSeconds(3), zero, zero,
                                                                        [&](bool f) { done.push_back({3, f}); });
    OBTestPump::runFor(0.5);
    player->seekToTime_toleranceBefore_toleranceAfter_completionHandler(OBMediaTime::makeWithSeconds(5), zero, zero,
                                                                        [&](bool f) { done.push_back({5, f}); });
    // Two more seconds outlast both latencies, so a late landing of the older seek would show up
    // as a wrong time or a third entry.
    OBTestPump::runFor(2);
    EXPECT_EQ(done, (std::vector<std::pair<int, bool>>{{3, false}, {5, true}}));
    EXPECT_DOUBLE_EQ(time(), 5);
    // Current time is given in billionths of a second, whatever timescale the seek used.
    EXPECT_EQ(player->currentTime().timescale, 1000000000);
}

TEST_F(FakePlayer, InexactSeeksLandOnKeyFramesAndExactOnesOnTheTime) {
    OBFakeMediaDescription d;
    d.keyFrameInterval = 2;
    load(d);
    // Key frames lie at 0, 2, 4, 6 and so on. A plain seek to 5.5 lands on 4, the key frame before
    // it, although 6 is nearer.
    player->seekToTime(OBMediaTime::makeWithSeconds(5.5));
    OBTestPump::drain();
    EXPECT_DOUBLE_EQ(time(), 4);
    // Zero tolerance on both sides asks for the time itself, so the same target now gives 5.5. The
    // completion handler may be null.
    player->seekToTime_toleranceBefore_toleranceAfter_completionHandler(OBMediaTime::makeWithSeconds(5.5), OBMediaTime::zero(),
                                                                        OBMediaTime::zero(), nullptr);
    OBTestPump::drain();
    EXPECT_DOUBLE_EQ(time(), 5.5);
}

TEST_F(FakePlayer, ObserversFireAtTheirExactTimes) {
    struct Case {
        float rate;
        std::vector<double> boundaryClock, periodicMedia;
    };
    // Boundaries at 2.5 and 7 media seconds; a periodic observer every 2 s (its first call is the start).
    const Case cases[] = {{1, {2.5, 7}, {0, 2, 4, 6, 8}}, {2, {1.25, 3.5}, {0, 2, 4, 6, 8}}};
    for (const auto& c : cases) {
        load({});
        std::vector<double> boundary, periodic;
        // The times are passed out of order on purpose; the calls must still come in the order of
        // playback.
        auto b = player->addBoundaryTimeObserverForTimes_queue_usingBlock(
            {OBMediaTime::makeWithSeconds(7), OBMediaTime::makeWithSeconds(2.5)}, nullptr, [&] { boundary.push_back(now()); });
        auto p = player->addPeriodicTimeObserverForInterval_queue_usingBlock(
            OBMediaTime::makeWithSeconds(2), nullptr, [&](OBMediaTime t) { periodic.push_back(t.seconds()); });
        // The clock is not reset between cases, so boundary times are measured from here.
        const double start = now();
        player->setRate(c.rate);
        // At either rate this plays 9 s of media: past the periodic call at 8, and short of the
        // end at 10.
        OBTestPump::runFor(9 / c.rate);
        for (double& t : boundary) t -= start;
        ASSERT_EQ(boundary.size(), c.boundaryClock.size());
        for (size_t i = 0; i < boundary.size(); ++i) EXPECT_NEAR(boundary[i], c.boundaryClock[i], 1e-6);
        ASSERT_EQ(periodic.size(), c.periodicMedia.size());
        for (size_t i = 0; i < periodic.size(); ++i) EXPECT_NEAR(periodic[i], c.periodicMedia[i], 1e-6);
        // The blocks hold references to vectors local to this round, while the player lives on
        // until the next load(), so both observers are removed first.
        player->removeTimeObserver(b);
        player->removeTimeObserver(p);
    }
}

TEST_F(FakePlayer, BoundariesPassedTogetherEachCall) {
    load({});
    int calls = 0;
    // The boundaries are 3 s and 3.0000005 s, half a microsecond apart. Being that close must not
    // merge them into one call.
    auto b = player->addBoundaryTimeObserverForTimes_queue_usingBlock(
        {OBMediaTime::makeWithSeconds(3), OBMediaTime::make(3000000500, 1000000000)}, nullptr, [&] { ++calls; });
    player->play();
    OBTestPump::runFor(4);
    EXPECT_EQ(calls, 2);
    player->removeTimeObserver(b);
}

TEST_F(FakePlayer, ItemsEndAtDurationOverRateAndPause) {
    // Ten seconds of media should take 10, 5 and 20 s of clock time at these rates.
    for (float rate : {1.f, 2.f, 0.5f}) {
        OBFakeMediaDescription d;
        d.duration = 10;
        OBPlayerItem* item = load(d);
        // A negative start value makes a notification that never comes fail the check below.
        double endedAt = -1;
        auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            OBPlayerItemDidPlayToEndTimeNotification, item, nullptr, [&](OBNotification*) { endedAt = now(); });
        std::vector<double> rates;
        auto kvo = obObserve(player.get(), "rate", OBKeyValueObservingOptionNew,
                             [&](OBObject*, const OBDictionary& ch) { rates.push_back(ch["new"].doubleValue()); });
        const double start = now();
        player->setRate(rate);
        // The extra second gives a late or second change of rate the chance to show itself.
        OBTestPump::runFor(10 / rate + 1);
        EXPECT_NEAR(endedAt - start, 10 / rate, 1e-6) << rate;
        // Exactly two changes are expected: the rate that was set, then 0 when the item ends.
        EXPECT_EQ(rates, (std::vector<double>{rate, 0}));
        EXPECT_DOUBLE_EQ(time(), 10);
        // The notification center is shared and the block refers to endedAt, so the observer must
        // not outlast this round.
        OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    }
}

// Starting, the engine's volume climbs from 0 to the player's 0.8 over 2 s, passing 0.4 after 1 s.
// Stopping, it falls over 1 s and the rate drops to 0 only when the ramp is done.
TEST_F(FakePlayer, VolumeRampsUpWhenStartingAndDownBeforeStopping) {
    load({});
    player->setVolume(0.8f);
    player->setRate_withVolumeRampDuration(1, OBMediaTime::makeWithSeconds(2));
    // When starting, the rate changes at once and only the volume lags behind.
    EXPECT_EQ(player->rate(), 1);
    EXPECT_FLOAT_EQ(engine()->volume(), 0);
    OBTestPump::runFor(1);
    EXPECT_NEAR(engine()->volume(), 0.4, 1e-6);
    OBTestPump::runFor(1);
    EXPECT_NEAR(engine()->volume(), 0.8, 1e-6);
    player->setRate_withVolumeRampDuration(0, OBMediaTime::makeWithSeconds(1));
    OBTestPump::runFor(0.5);
    EXPECT_NEAR(engine()->volume(), 0.4, 1e-6);
    // Halfway down the player still counts as playing; dropping the rate now would cut off the
    // rest of the fade.
    EXPECT_EQ(player->rate(), 1);
    OBTestPump::runFor(0.5);
    EXPECT_EQ(player->rate(), 0);
    // After the stop the engine is back at the full 0.8, so a later start without a ramp is not
    // silent.
    EXPECT_NEAR(engine()->volume(), 0.8, 1e-6);
}

TEST_F(FakePlayer, NegativeRatesStepBackToTheStart) {
    load({});
    // An exact seek puts the start at 2 whatever the key frame interval is.
    player->seekToTime_toleranceBefore_toleranceAfter_completionHandler(OBMediaTime::makeWithSeconds(2), OBMediaTime::zero(),
                                                                        OBMediaTime::zero(), nullptr);
    OBTestPump::drain();
    player->setRate(-2);
    // The engine is not asked to run backwards: it stands at 0 while the time is moved back in
    // steps. At rate -2, half a second takes it from 2 to 1, and the next half to 0, where the
    // rate becomes 0 as well.
    EXPECT_DOUBLE_EQ(engine()->rate(), 0);
    OBTestPump::runFor(0.5);
    EXPECT_NEAR(time(), 1, 1e-9);
    OBTestPump::runFor(0.5);
    EXPECT_NEAR(time(), 0, 1e-9);
    EXPECT_EQ(player->rate(), 0);
}

// Every caller's rate reaches the engine only within its range; one that is not a number never does.
TEST_F(FakePlayer, RatesPastTheEngineAreClampedAndNonFiniteOnesRefused) {
    struct Case {
        float asked, rate, engineRate;
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float most = OBPlayer::MaximumRate;
    // Each row gives the rate asked for, then what the player and the engine should report.
    // Infinities and NaN leave the earlier 1.5 alone, while finite values too large are cut to the
    // maximum. A backward rate is kept by the player but shows as 0 on the engine.
    const Case cases[] = {{inf, 1.5f, 1.5f}, {-inf, 1.5f, 1.5f}, {nan, 1.5f, 1.5f}, {1e30f, most, most},
                          {most + 1, most, most}, {-1e30f, -most, 0}, {3, 3, 3}};
    for (const auto& c : cases) {
        load({});
        // An ordinary rate goes first, so that a refused one can be told from one that was turned
        // into 0 or 1.
        player->setRate(1.5f);
        player->setRate(c.asked);
        EXPECT_EQ(player->rate(), c.rate) << c.asked;
        EXPECT_EQ(engine()->rate(), c.engineRate) << c.asked;
        // The ramped setter is a second way in for a rate and has to apply the same limits.
        player->setRate_withVolumeRampDuration(c.asked, OBMediaTime::makeWithSeconds(1));
        EXPECT_EQ(player->rate(), c.rate) << c.asked;
        // The ramp lasts 1 s, so this also covers the rate it leaves behind when it finishes.
        OBTestPump::runFor(1);
        EXPECT_FALSE(std::isnan(player->rate())) << c.asked;
    }
}

TEST_F(FakePlayer, AStallHoldsTheTimeUntilTheBufferRefills) {
    OBFakeMediaDescription d;
    d.duration = 10;
    // The stall begins at media time 3 and lasts 2 s.
    d.stalls = {{3, 2}};
    OBPlayerItem* item = load(d);
    double endedAt = -1;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBPlayerItemDidPlayToEndTimeNotification, item, nullptr, [&](OBNotification*) { endedAt = now(); });
    std::vector<double> boundary;
    auto b = player->addBoundaryTimeObserverForTimes_queue_usingBlock({OBMediaTime::makeWithSeconds(4)}, nullptr,
                                                                      [&] { boundary.push_back(now()); });
    const double start = now();
    player->play();
    // Clock second 4 is inside the stall, which runs from 3 to 5, so the time still reads 3.
    OBTestPump::runFor(4);
    EXPECT_TRUE(item->isPlaybackBufferEmpty());
    EXPECT_FALSE(item->isPlaybackLikelyToKeepUp());
    EXPECT_DOUBLE_EQ(time(), 3);
    OBTestPump::runFor(2);
    EXPECT_FALSE(item->isPlaybackBufferEmpty());
    EXPECT_TRUE(item->isPlaybackLikelyToKeepUp());
    OBTestPump::runFor(7);
    // The end and the boundary both move back by the length of the stall: 10 + 2 = 12 for the end,
    // and 4 + 2 = 6 for the boundary at 4.
    EXPECT_NEAR(endedAt - start, 12, 1e-6);
    ASSERT_EQ(boundary.size(), 1u);
    EXPECT_NEAR(boundary[0] - start, 6, 1e-6);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST_F(FakePlayer, PrerollCompletesWhenReadyAndFailsWithTheItem) {
    for (bool fails : {false, true}) {
        OBFakeMediaDescription d;
        d.timeToReady = 1;
        if (fails) d.failure = OBError::make("T", 1, "bad");
        load(d, false);
        std::vector<bool> done;
        // Preroll is requested while the item is still unknown, so its handler must wait for the
        // item to settle at 1 s. It is called once, with true if the item became ready and false
        // if it failed.
        player->prerollAtRate_completionHandler(1, [&](bool f) { done.push_back(f); });
        OBTestPump::runFor(2);
        EXPECT_EQ(done, std::vector<bool>{!fails});
    }
}

TEST_F(FakePlayer, APlayerLayerShowsTheLatestFrameByItsGravity) {
    OBFakeMediaDescription d;
    d.tracks = {{1, std::string(OBMediaTypeVideo), "", ""}};
    d.frameColor = {200, 20, 40, 255};
    d.frameWidth = 160;
    d.frameHeight = 90;
    load(d);
    Ref<UXPlayerLayer> layer = UXPlayerLayer::playerLayerWithPlayer(player);
    layer->setFrame(GFRectMake(0, 0, 320, 320));
    std::vector<bool> ready;
    // Observed before the first frame is fetched, since it is that fetch which turns the flag
    // true.
    auto kvo = obObserve(layer.get(), "readyForDisplay", OBKeyValueObservingOptionNew,
                         [&](OBObject*, const OBDictionary& ch) { ready.push_back(ch["new"].boolValue()); });
    Ref<GFImage> frame = layer->displayLatestFrame();
    ASSERT_TRUE(frame);
    // The point (80, 45) is the middle of the 160 by 90 frame.
    EXPECT_EQ(frame->pixelAt(80, 45), (GFPixel{200, 20, 40, 255}));
    EXPECT_EQ(ready, std::vector<bool>{true});
    struct Case {
        std::string_view gravity;
        GFRect rect;
    };
    // The layer is 320 square. Fitting scales by 320 / 160 = 2 to 320 by 180, leaving (320 - 180)
    // / 2 = 70 above. Filling scales by 320 / 90 to a width of about 568.9, so x is (320 - 568.9)
    // / 2, about -124.4. Plain resizing ignores the frame's proportions.
    const Case cases[] = {{UXLayerVideoGravityResizeAspect, GFRectMake(0, 70, 320, 180)},
                          {UXLayerVideoGravityResizeAspectFill, GFRectMake(-124.44444444444446, 0, 568.8888888888889, 320)},
                          {UXLayerVideoGravityResize, GFRectMake(0, 0, 320, 320)}};
    for (const auto& c : cases) {
        layer->setVideoGravity(std::string(c.gravity));
        EXPECT_TRUE(GFRectEqualToRect(layer->videoRect(), c.rect)) << c.gravity;
    }
}

TEST_F(FakePlayer, ThePlayerViewControllerDrivesThePlayer) {
    load({});
    Ref<UXPlayerViewController> controller = UXPlayerViewController::make();
    controller->setPlayer(player);
    // The view is loaded before the player layer is looked at and before the buttons are used.
    controller->loadViewIfNeeded();
    EXPECT_EQ(controller->playerLayer()->player(), Ref<OBObject>(player));
    controller->togglePlaybackButtonTapped(nullptr);
    EXPECT_EQ(player->rate(), 1);
    // Done both stops the player and dismisses the controller.
    controller->doneButtonTapped(nullptr);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_TRUE(controller->isDismissed());
}

TEST_F(FakePlayer, TheProcessSwitchPlaysEveryURLOnTheFakeEngine) {
    OBFakeMediaDescription d;
    d.duration = 4;
    OBFakePlaybackEngine::describe("file:///books/one.m4b", d);
    // The switch covers the whole process and must be on before the item is made. With it on, a
    // file URL is answered from its description, so no such file need exist.
    OBPlaybackEngine::setUsesFakeEngine(true);
    player = OBPlayer::playerWithPlayerItem(OBPlayerItem::playerItemWithURL(OBURL::URLWithString("file:///books/one.m4b")));
    OBTestPump::runUntil([&] { return player->currentItem()->status() != OBPlayerItemStatusUnknown; });
    EXPECT_EQ(player->currentItem()->status(), OBPlayerItemStatusReadyToPlay);
    EXPECT_DOUBLE_EQ(player->currentItem()->duration().seconds(), 4);
    EXPECT_DOUBLE_EQ(player->currentItem()->asset()->duration().seconds(), 4);
    // The switch must go back off, or later tests would run on the fake engine too. The checks
    // above are EXPECTs, which do not leave the test early, so this line is reached when one
    // fails.
    OBPlaybackEngine::setUsesFakeEngine(false);
}

TEST_F(FakePlayer, UnsupportedSchemesFail) {
    player = OBPlayer::playerWithPlayerItem(OBPlayerItem::playerItemWithURL(OBURL::URLWithString("ftp://h/a.mp3")));
    OBTestPump::runUntil([&] { return player->currentItem()->status() != OBPlayerItemStatusUnknown; });
    auto asset = player->currentItem()->asset();
    bool loaded = false;
    // The asset is asked separately from the item, and its handler is called for a failed load as
    // well as for a good one.
    asset->loadValuesAsynchronouslyForKeys_completionHandler({"duration"}, [&] { loaded = true; });
    OBTestPump::runUntil([&] { return loaded; });
    Ref<OBError> error;
    EXPECT_EQ(asset->statusOfValueForKey_error("duration", &error), OBKeyValueStatusFailed);
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), OBMediaErrorUnsupportedURL);
}

TEST_F(FakePlayer, EachKeyHasItsStatus) {
    // An empty description still has a duration, the default of 10 that is checked at the end.
    OBFakePlaybackEngine::describe("keys", {});
    auto asset = OBURLAsset::URLAssetWithURL_options(OBURL::URLWithString("vyn-fake-media:keys"));
    EXPECT_EQ(asset->statusOfValueForKey_error("duration", nullptr), OBKeyValueStatusUnknown);
    bool loaded = false;
    asset->loadValuesAsynchronouslyForKeys_completionHandler({"duration", "tracks"}, [&] { loaded = true; });
    OBTestPump::runUntil([&] { return loaded; });
    EXPECT_EQ(asset->statusOfValueForKey_error("duration", nullptr), OBKeyValueStatusLoaded);
    Ref<OBError> error;
    // A key the asset does not know fails with an error even though the load itself succeeded.
    EXPECT_EQ(asset->statusOfValueForKey_error("flavour", &error), OBKeyValueStatusFailed);
    EXPECT_TRUE(error);
    EXPECT_DOUBLE_EQ(asset->duration().seconds(), 10);
}

}  // namespace

// Selections are looked up by group, so this depends on the asset handing out the same group on
// both requests.
TEST_F(FakePlayer, ALegibleSelectionHoldsWhenTheGroupIsAskedForAgain) {
    OBFakeMediaDescription d;
    d.tracks = {{1, std::string(OBMediaTypeVideo), "", ""}, {2, std::string(OBMediaTypeSubtitle), "fr", ""},
                {3, std::string(OBMediaTypeSubtitle), "en", ""}};
    OBPlayerItem* item = load(d);
    Ref<OBMediaSelectionGroup> group = item->asset()->mediaSelectionGroupForMediaCharacteristic(OBMediaCharacteristicLegible);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->optionsWithLanguage("en").size(), 1u);
    EXPECT_EQ(item->selectedMediaOptionInMediaSelectionGroup(group), nullptr) << "captions may be off";
    item->selectMediaOption_inMediaSelectionGroup(group->optionsWithLanguage("en")[0], group);
    Ref<OBMediaSelectionGroup> again = item->asset()->mediaSelectionGroupForMediaCharacteristic(OBMediaCharacteristicLegible);
    EXPECT_EQ(item->selectedMediaOptionInMediaSelectionGroup(again), group->optionsWithLanguage("en")[0]);
}
