/*
 * Checks the player controller through its button handlers, with a null sender and no real
 * touches. Two test delegates count the messages they get and return preset answers, so each test
 * can compare what the delegate heard with what the controller then did by itself. The delegates
 * are registered with the runtime before the first one is made. Every test works on a fresh
 * player, whose rate shows whether playback runs: 1 for playing, 0 for stopped.
 */
#include "app/textbook/widgets/media/HXAVPlayerViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/media/OBPlayer.h"

#include <gtest/gtest.h>

namespace {

// A movie surface's side of the player: it counts what it hears and answers as told.
class TPlayerOwner : public OBObject, public HXAVPlayerViewControllerDelegate {
public:
    bool handlesDone = false, handlesTap = false;
    int done = 0, fullScreen = 0, taps = 0, selections = 0;
    // The comma expression counts the call and then returns handlesDone. True means the owner
    // dealt with the button and the controller must not dismiss itself.
    bool doneButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) override { return ++done, handlesDone; }
    void fullScreenButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) override { ++fullScreen; }
    bool videoTappedForAVPlayerVC_gesture(HXAVPlayerViewController*, OBObject*) override { return ++taps, handlesTap; }
    void mediaSelectionTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) override { ++selections; }
    static void obRegister(OBRegistry& r) {
        using C = TPlayerOwner;
        // The selector strings have to match the protocol's messages, and the toggle and
        // controls-update messages are left out on purpose, so this owner stands for a delegate
        // that implements only the four listed here.
        r.def<C, OBObject>("TPlayerOwner")
            .adopts(HXAVPlayerViewControllerDelegateProtocol)
            .exposed("doneButtonTappedForAVPlayerVC:sender:", &C::doneButtonTappedForAVPlayerVC_sender)
            .exposed("fullScreenButtonTappedForAVPlayerVC:sender:", &C::fullScreenButtonTappedForAVPlayerVC_sender)
            .exposed("videoTappedForAVPlayerVC:gesture:", &C::videoTappedForAVPlayerVC_gesture)
            .exposed("mediaSelectionTappedForAVPlayerVC:sender:", &C::mediaSelectionTappedForAVPlayerVC_sender);
    }
};

// One that also answers the two optional messages.
class TFullPlayerOwner : public TPlayerOwner {
public:
    int toggles = 0, updates = 0;
    void playbackControlsDidUpdate(HXAVPlayerViewController* player) override {
        ++updates;
        // The pointer is tested because this message also arrives after
        // setShowsPlaybackControls(false), not just after the first load.
        if (player->playbackControlsViewController()) player->playbackControlsViewController()->setShowsDoneButton(true);
    }
    void togglePlaybackButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) override { ++toggles; }
    static void obRegister(OBRegistry& r) {
        using C = TFullPlayerOwner;
        r.def<C, TPlayerOwner>("TFullPlayerOwner")
            .exposed("playbackControlsDidUpdate:", &C::playbackControlsDidUpdate)
            .exposed("togglePlaybackButtonTappedForAVPlayerVC:sender:", &C::togglePlaybackButtonTappedForAVPlayerVC_sender);
    }
};

// The owners register once, the first time a test makes one.
void registerOwners() {
    // The comma expression registers the base before the class derived from it, then yields true
    // to initialise the static. A function-local static is initialised once, so later calls
    // register nothing.
    static const bool registered = (TPlayerOwner::obRegister(OBRegistry::shared()),
                                    TFullPlayerOwner::obRegister(OBRegistry::shared()), true);
    (void)registered;
}

template <class T>
Ref<T> makeOwner() {
    registerOwners();
    return make<T>();
}

// The view is loaded here, before a delegate can be set, so an owner attached afterwards has
// missed the controls update that loading sends.
Ref<HXAVPlayerViewController> loadedPlayer(const Ref<OBPlayer>& player) {
    Ref<HXAVPlayerViewController> vc = HXAVPlayerViewController::make();
    vc->setPlayer(player);
    vc->loadViewIfNeeded();
    return vc;
}

TEST(HXAVPlayerViewController, WithoutADelegateThePlatformsStepsRun) {
    Ref<OBPlayer> player = OBPlayer::make();
    Ref<HXAVPlayerViewController> vc = loadedPlayer(player);
    vc->togglePlaybackButtonTapped(nullptr);
    EXPECT_EQ(player->rate(), 1);
    vc->fullScreenButtonTapped(nullptr);
    EXPECT_TRUE(vc->isFullScreen());
    // The controls start out visible, so one tap hides them.
    vc->videoTapped(nullptr);
    EXPECT_FALSE(vc->playbackControlsViewController()->isVisible());
    vc->doneButtonTapped(nullptr);
    EXPECT_TRUE(vc->isDismissed());
    EXPECT_EQ(player->rate(), 0);
}

TEST(HXAVPlayerViewController, ADelegateTakesTheButtonsAndTapsItAnswers) {
    // The first pair is what the owner answers, the second what the controller should show
    // afterwards. With true, true the Done button leaves it undismissed and the tap leaves the
    // controls visible; with false, false both built-in steps run.
    struct Case {
        bool handlesDone, handlesTap;
        bool dismissed, controlsVisible;
    };
    for (const Case& c : {Case{true, true, false, true}, Case{false, false, true, false}}) {
        SCOPED_TRACE(c.handlesDone);
        Ref<OBPlayer> player = OBPlayer::make();
        Ref<HXAVPlayerViewController> vc = loadedPlayer(player);
        Ref<TPlayerOwner> owner = makeOwner<TPlayerOwner>();
        owner->handlesDone = c.handlesDone;
        owner->handlesTap = c.handlesTap;
        vc->setAvPlayerDelegate(owner.get());
        EXPECT_EQ(vc->avPlayerDelegate().get(), owner.get());

        vc->fullScreenButtonTapped(nullptr);
        EXPECT_EQ(owner->fullScreen, 1);
        EXPECT_FALSE(vc->isFullScreen()) << "never full screen by itself while a delegate is set";
        vc->videoTapped(nullptr);
        EXPECT_EQ(owner->taps, 1);
        EXPECT_EQ(vc->playbackControlsViewController()->isVisible(), c.controlsVisible);
        vc->mediaSelectionButtonTapped(nullptr);
        EXPECT_EQ(owner->selections, 1);
        EXPECT_TRUE(vc->isMediaSelectionShown()) << "the platform's selection always follows";
        // Without the optional toggle, the platform toggles.
        vc->togglePlaybackButtonTapped(nullptr);
        EXPECT_EQ(player->rate(), 1);
        vc->doneButtonTapped(nullptr);
        EXPECT_EQ(owner->done, 1);
        EXPECT_EQ(vc->isDismissed(), c.dismissed);
    }
}

TEST(HXAVPlayerViewController, TheOptionalMessagesReplaceTheToggleAndFollowTheRebuild) {
    Ref<OBPlayer> player = OBPlayer::make();
    // The controller is built by hand rather than with loadedPlayer, because the delegate must be
    // in place before the view loads for the first update to be counted.
    Ref<HXAVPlayerViewController> vc = HXAVPlayerViewController::make();
    vc->setPlayer(player);
    Ref<TFullPlayerOwner> owner = makeOwner<TFullPlayerOwner>();
    vc->setAvPlayerDelegate(owner.get());
    vc->loadViewIfNeeded();
    EXPECT_EQ(owner->updates, 1);
    EXPECT_TRUE(vc->playbackControlsViewController()->showsDoneButton());
    vc->togglePlaybackButtonTapped(nullptr);
    EXPECT_EQ(owner->toggles, 1);
    EXPECT_EQ(player->rate(), 0) << "the delegate's toggle alone runs";
    // Changing this setting makes the controller send a second update, which brings the count from
    // 1 to 2.
    vc->setShowsPlaybackControls(false);
    EXPECT_EQ(owner->updates, 2);
}

TEST(HXAVPlayerViewController, AFreedDelegateLeavesThePlatformsSteps) {
    Ref<OBPlayer> player = OBPlayer::make();
    Ref<HXAVPlayerViewController> vc = loadedPlayer(player);
    {
        // This holds the one strong reference to the owner, so the end of the block frees it while
        // the controller still has it as delegate.
        Ref<TFullPlayerOwner> owner = makeOwner<TFullPlayerOwner>();
        vc->setAvPlayerDelegate(owner.get());
    }
    // The controller keeps its delegate weakly: it reads as null once the owner is gone, and the
    // buttons act as if none had been set.
    EXPECT_FALSE(vc->avPlayerDelegate());
    vc->fullScreenButtonTapped(nullptr);
    EXPECT_TRUE(vc->isFullScreen());
    vc->togglePlaybackButtonTapped(nullptr);
    EXPECT_EQ(player->rate(), 1);
}

}  // namespace
