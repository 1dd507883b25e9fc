/*
 * Puts a known book into the library fixture, opens the screen on it and gives tests short ways to
 * move time, position and remote commands. SetUp switches to the fake engine before adding the
 * book, then tells the engine how long each part lasts. open() makes the helper, waits for its
 * completion, attaches the owner and pumps until the player item is known. From there a test reads
 * chapter() and bookTime(), and calls settle() before it looks at a stored position. TearDown
 * undoes this from the screen outwards, and the library goes last.
 */
#pragma once
// The now-playing screen's test fixture: a book of two parts on the fake
// engine under the manual clock, its screen opened through the helper, and an
// owner and host that write down what they hear.

#include "app/reader/audiobook/nowplaying/DXAudiobookNowPlayingViewController.h"
#include "app/reader/audiobook/nowplaying/DXImagePlayControl.h"

#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/audiobook/DXAudiobookMinifiedController.h"
#include "app/reader/audiobook/DXAudiobookSleepViewController.h"
#include "app/reader/audiobook/DXAudiobookTOCViewController.h"
#include "app/reader/audiobook/DXAudiobookTesting.h"
#include "app/reader/bookmodel/FLAudioTrackNumberLocation.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/core/OBNotification.h"
#include "platform/media/OBAudioSession.h"

#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXStoryboard.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/UXView.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The screen's owner and host, writing down what they hear.
class TScreenOwner : public OBObject {
public:
    // Entries stay in the order they arrive and are not cleared between opens, so a test that
    // opens the book several times counts over all of them.
    std::vector<std::string> heard;
    // The answer given to the should-pause question; a test that wants playback to go on after a
    // close sets it to false before closing.
    bool pauseOnClose = true;
    static Ref<TScreenOwner> make() {
        // The function-local static makes the registration run once per process, although each
        // test's fixture calls make().
        static const bool once = [] {
            // The strings must match the names the screen sends letter for letter, since the call
            // is found by name. The two assetViewController entries belong to the host's side, so
            // one object can serve as both delegates.
            OBRegistry::shared()
                .def<TScreenOwner, OBObject>("TScreenOwner")
                .exposed("audiobookNowPlayingViewController:nowPlayingInfoUpdated:", &TScreenOwner::infoUpdated)
                .exposed("audiobookNowPlayingViewControllerShouldPauseOnClose:", &TScreenOwner::shouldPause)
                .exposed("audiobookNowPlayingViewControllerRequestHide:", &TScreenOwner::requestHide)
                .exposed("audiobookNowPlayingViewControllerRequestCloseMinified:", &TScreenOwner::requestCloseMinified)
                .exposed("assetViewController:requestClose:", &TScreenOwner::requestClose)
                .exposed("assetViewController:willOpen:", &TScreenOwner::willOpen);
            return true;
        }();
        (void)once;
        return adopt(new TScreenOwner);
    }
    void infoUpdated(OBObject*, const OBValue&) { heard.push_back("info"); }
    bool shouldPause(OBObject*) {
        heard.push_back("shouldPause");
        return pauseOnClose;
    }
    void requestHide(OBObject*) { heard.push_back("hide"); }
    void requestCloseMinified(OBObject*) { heard.push_back("closeMinified"); }
    void requestClose(OBObject*, bool) { heard.push_back("requestClose"); }
    void willOpen(OBObject*, bool) { heard.push_back("willOpen"); }
    size_t count(const std::string& what) const { return size_t(std::count(heard.begin(), heard.end(), what)); }
};

// A book of two parts on the fake engine under the manual clock: part 1 (600 s) with chapters of 300 s
// each, part 2 (900 s) without chapters; three chapters in all.
struct NowPlayingViewController : DXAudiobookLibraryFixture {
    // Declared before the helper and the screen, so it is built before them and destroyed after
    // them: whatever they do while going away still sees the manual clock.
    OBManualClockScope clock{1000};
    // Library ids of the parts in the order they were added. Tests use them to write a part's
    // stored position or played flag directly into the store.
    std::vector<int64_t> pids;
    Ref<DXAudiobookHelper> helper;
    Ref<DXAudiobookNowPlayingViewController> screen;
    Ref<TScreenOwner> owner = TScreenOwner::make();

    void SetUp() override {
        DXAudiobookLibraryFixture::SetUp();
        OBPlaybackEngine::setUsesFakeEngine(true);
        // Forgets what an earlier test in the same process left behind, so that the call on the
        // next line is the first appearance for this test.
        DXAudiobookQueryMediaItem::resetFirstAppearanceForTesting();
        DXAudiobookQueryMediaItem::firstAppearanceOfNewBookmarkAlgorithm();  // positions kept per part from now
        DXAudiobookNowPlayingViewController::registerStoryboard();
        // On the book's time line the chapters start at 0, 300 and 600 and the book ends at 1500.
        // Part 2 brings no chapters of its own and counts as one chapter of 900 s.
        pids = addBook("Book", {{"Book - Part 1", 600, {titleChapter("Book - One", 0, 300), titleChapter("Book - Two", 300, 300)}},
                                {"Book - Part 2", 900}});
        ASSERT_EQ(pids.size(), 2u);
        Ref<DXAudiobookQueryMediaItem> item = DXAudiobookQueryMediaItem::makeWithMediaQuery(DXAudiobookHelper::mediaQueryForAlbumTitle("Book"));
        ASSERT_EQ(item->segments().size(), 3u);
        // Segments follow chapters, while the engine needs the length of a part: segments 0 and 1
        // both lie in part 1, so only 0 and 2 are described, with 600 and 900 rather than a
        // chapter's 300.
        describe(item->segments()[0]->assetURL(), 600);
        describe(item->segments()[2]->assetURL(), 900);
    }
    void TearDown() override {
        // The helper is taken away while the screen still lives, which releases the player and
        // detaches the remote commands. Only then is the screen dropped, and settle() lets the
        // position stored on the way out land before the library is torn down.
        if (screen) screen->setHelper(nullptr);
        screen = nullptr;
        settle();
        OBTestPump::drain();
        OBFakePlaybackEngine::forgetDescriptions();
        OBPlaybackEngine::setUsesFakeEngine(false);
        DXAudiobookQueryMediaItem::resetFirstAppearanceForTesting();
        // The user defaults outlive a test, so a rate or last play left here would change how the
        // next test opens its book.
        OBUserDefaults::standardUserDefaults()->removeObjectForKey(DXAudiobookPlaybackRateDefaultsKey);
        OBUserDefaults::standardUserDefaults()->removeObjectForKey("DXAudiobookLastPlaytime");
        OBUserDefaults::standardUserDefaults()->removeObjectForKey("DXAudiobookLastPlayAssetID");
        DXAudiobookLibraryFixture::TearDown();
    }
    static void describe(const Ref<OBURL>& url, double duration) {
        ASSERT_TRUE(url);
        OBFakeMediaDescription d;
        d.duration = duration;
        OBFakePlaybackEngine::describe(url->absoluteString(), d);
    }
    // An empty block run synchronously comes back after the blocks queued before it, so stored
    // positions can be read afterwards. It relies on the queue working in order.
    static void settle() { obDispatchSync(DXAudiobookQueryMediaItem::bookmarkQueue(), [] {}); }
    static void runFor(double seconds) {
        // Time passes in quarter-second steps and is rounded up to a whole step: 0.5 gives two
        // steps, 0.3 also gives two. OBTestPump::runFor, called directly, passes its time in one
        // go.
        for (double t = 0; t < seconds; t += 0.25) OBTestPump::runFor(0.25);
    }

    // The screen the helper's open hands out, given the helper.
    Ref<DXAudiobookNowPlayingViewController> open(OBDictionary options = {}) {
        // The options belong to the helper; the later request for the view controller gets an
        // empty set.
        helper = DXAudiobookHelper::makeWithAssetUrl_options(OBURL::URLWithString("audiobook://medialibrary?albumTitle=Book"), options);
        EXPECT_TRUE(helper);
        if (!helper) return nullptr;
        Ref<UXViewController> made;
        Ref<OBError> error;
        bool done = false;
        helper->helperViewControllerWithOptions_completion({}, [&](Ref<OBObject> vc, Ref<OBError> e) {
            made = obCast<UXViewController>(vc);
            error = e;
            done = true;
        });
        // The completion writes into the locals above, so the pump has to run until it has been
        // called; after 5 s the wait gives up and the expectation fails.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done; }, 5));
        EXPECT_FALSE(error) << (error ? error->description() : "");
        // Replaces the fixture's reference to a screen from an earlier open. If the controller is
        // of another class the cast gives null, and the caller's ASSERT_TRUE(open()) ends the
        // test.
        screen = obCast<DXAudiobookNowPlayingViewController>(made);
        if (screen) {
            // The owner is attached only after the completion, so its log holds nothing the screen
            // sent before this point.
            screen->setDelegate(owner.get());
            screen->setAssetViewControllerDelegate(owner.get());
            waitReady();
        }
        return screen;
    }
    void waitReady() {
        // Gives up after 200 turns of 0.05 s, 10 s of clock time. Any status other than unknown
        // ends the wait, a failed item included, so this alone does not prove that the book can
        // play.
        for (int i = 0; i < 200 && !(screen->player()->currentItem() && screen->player()->currentItem()->status() != OBPlayerItemStatusUnknown); ++i)
            OBTestPump::runFor(0.05);
        OBTestPump::drain();
    }
    int64_t chapter() const { return screen->player()->currentChapter(); }
    double bookTime() const { return screen->player()->currentMediaTime(); }
    // Goes to a book time and lets the seek land.
    void seek(double t) {
        // The time is counted from the start of the book, not of the chapter. If the book is
        // playing, it may move on by up to the 0.1 s pumped below, which is why later checks allow
        // some slack.
        screen->player()->setCurrentMediaTime(t);
        OBTestPump::runFor(0.1);
        OBTestPump::drain();
    }
    static int64_t send(OBRemoteCommand* command, double value = 0, int64_t type = 0) {
        Ref<OBRemoteCommandEvent> e = OBRemoteCommandEvent::make(command->name());
        // One value fills the interval, rate and position fields alike, so the same call serves a
        // skip, a rate change and a position change. The result is the handler's status as a
        // number: in these tests 0 means accepted and 200 refused.
        e->interval = value;
        e->type = type;
        e->playbackRate = float(value);
        e->positionTime = value;
        return int64_t(command->sendEvent(e.get()));
    }
    static OBRemoteCommandCenter* center() { return OBRemoteCommandCenter::sharedCommandCenter(); }
};
