/*
 * Puts a player in front of a fake playback engine whose files are described in code, so a test
 * decides the duration, the time to readiness, the stalls and the failure. A test describes a file
 * under a name, gives the player the resulting URL and moves a manual clock forward through the
 * pump. What the player then says is kept as text lines to compare, or as a count of
 * notifications. The descriptions belong to the engine class rather than to a fixture, which is
 * why the fixture clears them when it ends.
 */
#pragma once
// What the player tests share: a delegate that writes down every message, and
// a fixture on the fake engine under the manual clock.

#include "app/mediacore/media/VXAVPlayer.h"
#include "app/mediacore/media/VXMediaTestItems.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Writes down each message it hears as a short line.
class TPlayerRecorder : public OBObject, public VXAVPlayerDelegate {
public:
    void playerStateChanged(VXAVPlayer* p) override { note("state " + std::to_string(p->state())); }
    void playerLoadStateChanged(VXAVPlayer* p) override { note("load " + std::to_string(p->loadState())); }
    void playerDurationAvailable(VXAVPlayer*) override { note("duration"); }
    void playerMediaTypeAvailable(VXAVPlayer*) override { note("mediatype"); }
    void playerCurrentItemChanged(VXAVPlayer*) override { note("changed"); }
    void playerCurrentItemStopped(VXAVPlayer*) override { note("stopped"); }
    void playerCurrentItemEnded(VXAVPlayer*) override { note("ended"); }
    // A missing error is written as code 0, so the message still leaves a line.
    void playerErrorDidOccur_error(VXAVPlayer*, OBError* e) override { note("error " + std::to_string(e ? e->code() : 0)); }
    void player_callbackForTime(VXAVPlayer*, double t) override { note(obStringWithFormat("time %g", t)); }
    void playerPeriodicUpdate_elapsed_duration_isFinished(VXAVPlayer*, double e, double d, bool f) override {
        // Only the last update is written down; the one each second would crowd out the lines a
        // test compares.
        if (f) note(obStringWithFormat("finished %g %g", e, d));
    }

    Strings heard(std::string_view prefix) const { return linesStartingWith(lines, prefix); }
    Strings lines;

    static void registerClass() {
        // The static makes registration happen once, though each fixture calls this. An override
        // that is not listed here stays unheard, because the player asks the registry which
        // messages are answered.
        static bool once = [] {
            OBRegistry::shared()
                .def<TPlayerRecorder, OBObject>("TPlayerRecorder")
                .adopts("VXAVPlayerDelegate")
                .exposed("playerStateChanged:", &TPlayerRecorder::playerStateChanged)
                .exposed("playerLoadStateChanged:", &TPlayerRecorder::playerLoadStateChanged)
                .exposed("playerDurationAvailable:", &TPlayerRecorder::playerDurationAvailable)
                .exposed("playerMediaTypeAvailable:", &TPlayerRecorder::playerMediaTypeAvailable)
                .exposed("playerCurrentItemChanged:", &TPlayerRecorder::playerCurrentItemChanged)
                .exposed("playerCurrentItemStopped:", &TPlayerRecorder::playerCurrentItemStopped)
                .exposed("playerCurrentItemEnded:", &TPlayerRecorder::playerCurrentItemEnded)
                .exposed("playerErrorDidOccur:error:", &TPlayerRecorder::playerErrorDidOccur_error)
                .exposed("player:callbackForTime:", &TPlayerRecorder::player_callbackForTime)
                .exposed("playerPeriodicUpdate:elapsed:duration:isFinished:",
                         &TPlayerRecorder::playerPeriodicUpdate_elapsed_duration_isFinished);
            return true;
        }();
        (void)once;
    }

private:
    void note(std::string line) { lines.push_back(std::move(line)); }
};

// Counts a notification's posts while it lives.
class TNotificationCount {
public:
    TNotificationCount(std::string_view name, OBObject* object) {
        // The block captures this, so the object must stay where it is while observing. A null
        // object counts posts from any sender.
        _token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            name, object, nullptr, [this](OBNotification*) { ++count; });
    }
    // Without this, a later post would write to a count that no longer exists.
    ~TNotificationCount() { OBNotificationCenter::defaultCenter()->removeObserver(_token.get()); }
    int count = 0;

private:
    Ref<OBObject> _token;
};

struct FakeMediaFixture : ::testing::Test {
    // As a member of the base, the manual clock is in place before a derived fixture makes its
    // player, and it outlasts that player.
    OBManualClockScope clock{1000};

    // Queued work runs out first, while the descriptions it may need are still there.
    ~FakeMediaFixture() override {
        OBTestPump::drain();
        OBFakePlaybackEngine::forgetDescriptions();
    }

    // A described fake file.
    static Ref<OBURL> fakeURL(const std::string& name, OBFakeMediaDescription d) {
        OBFakePlaybackEngine::describe(name, std::move(d));
        return OBURL::URLWithString("vyn-fake-media:" + name);
    }
    static OBFakeMediaDescription lasting(double duration, double timeToReady = 0) {
        OBFakeMediaDescription d;
        d.duration = duration;
        d.timeToReady = timeToReady;
        return d;
    }
    // A failed item counts as settled too, so waiting on a broken file ends instead of using up
    // its steps.
    static bool readyOrFailed(VXAVPlayer* p) {
        return p->currentItem() && p->currentItem()->status() != OBPlayerItemStatusUnknown;
    }
    // Moves the clock on in small steps until the item settles (at most 20 s).
    static void waitReady(VXAVPlayer* p) {
        OBTestPump::drain();
        for (int step = 0; step < 400 && !readyOrFailed(p); ++step) OBTestPump::runFor(0.05);
        // A failed assertion returns from this helper only; the calling test goes on.
        ASSERT_TRUE(readyOrFailed(p));
        // Lets the player act on the new status, such as starting a pending play, before the test
        // looks.
        OBTestPump::drain();
    }
    static OBFakePlaybackEngine* engine(VXAVPlayer* p) {
        // The cast holds only for items loaded from fakeURL(), whose engine is the fake one.
        return p->currentItem() ? static_cast<OBFakePlaybackEngine*>(p->currentItem()->engine()) : nullptr;
    }
    static double platformTime(VXAVPlayer* p) { return p->platformPlayer()->currentTime().seconds(); }
};
