/*
 * Builds and takes down the world that the audiobook accessibility tests run in. SetUp installs
 * the categories, switches to the manual clock and the fake engine, adds the book and describes
 * its media, and only then calls show(), which waits for the player item to be ready before it
 * puts the screen in a window. TearDown goes the other way and clears the process-wide state,
 * since the engine switch, the media descriptions and the user defaults outlive a single test.
 * Tests act through screen and read back through label(), spoken() or announced.
 */
#pragma once
// Test support for the audiobook screens' categories: every one installed once
// per process over its real class, and the real now-playing screen of a book
// made in the test (on the fake engine, under the manual clock), laid out in a
// headless window with the screen reader's driver over it.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/audiobook/FLAudiobookAccessibilityCategories.h"
#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/audiobook/DXAudiobookPlaybackRateViewController.h"
#include "app/reader/audiobook/DXAudiobookQueryMediaItem.h"
#include "app/reader/audiobook/DXAudiobookSleepViewController.h"
#include "app/reader/audiobook/DXAudiobookTOCViewController.h"
#include "app/reader/audiobook/DXAudiobookTesting.h"
#include "app/reader/audiobook/nowplaying/DXAudioNoHitPinningView.h"
#include "app/reader/audiobook/nowplaying/DXAudiobookNowPlayingViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityDriver.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

inline void flaxInstallAudiobookCategories() {
    // The initializer of a function's static runs on the first call only, so each later SetUp
    // passes through here without installing the categories again.
    static const bool installed = [] {
        // Each target class is asked for before any category is installed over it; the pointers
        // themselves are not used.
        for (const OBClass* target : {obClassOf<DXAudiobookNowPlayingViewController>(), obClassOf<DXAudiobookTOCViewController>(),
                                      obClassOf<DXAudiobookPlaybackRateViewController>(), obClassOf<DXAudiobookSleepViewController>(),
                                      obClassOf<DXAudioNoHitPinningView>()})
            (void)target;
        for (std::string_view name : FLAudiobookReaderPluginCategoryNames) VXAccessibilityInstallSafeCategory(name);
        for (std::string_view name : FLAudiobookMediaCoreCategoryNames) VXAccessibilityInstallSafeCategory(name);
        return true;
    }();
    (void)installed;
}

// A title that is no format, and longer than one spoken part holds.
inline const std::string kSecondChapterTitle = "Two: 50% of %@ " + std::string(2000, 'w');

// A book of one part: chapter "One" of 120.4 s, then the second of 600 s; its screen opened without
// playing, in a phone's window, the open animation ended.
struct FLAXAudiobookScreenTest : DXAudiobookLibraryFixture {
    // Not reset in TearDown, so the pumping done there still runs under the manual clock; it goes
    // with the fixture itself.
    std::unique_ptr<OBManualClockScope> clock;
    Ref<DXAudiobookHelper> helper;
    Ref<DXAudiobookNowPlayingViewController> screen;
    Ref<UXWindow> window;
    // The text of each announcement posted since SetUp added the observer, in order. Other kinds
    // of notification are not kept.
    std::vector<std::string> announced;
    int token = 0;

    void SetUp() override {
        DXAudiobookLibraryFixture::SetUp();
        flaxInstallAudiobookCategories();
        DXAudiobookNowPlayingViewController::registerStoryboard();
        DXAudiobookQueryMediaItem::resetFirstAppearanceForTesting();
        DXAudiobookQueryMediaItem::firstAppearanceOfNewBookmarkAlgorithm();
        clock = std::make_unique<OBManualClockScope>(1000);
        // The engine is switched before show() makes the player, so that no real playback engine
        // is asked to open the made-up book.
        OBPlaybackEngine::setUsesFakeEngine(true);
        // The two chapters meet at 120.4 s and end at 120.4 + 600 = 720.4 s, the length of the
        // part. A failed assertion leaves SetUp at once, which is why TearDown must cope with a
        // window and a screen that are still null.
        ASSERT_EQ(addBook("Book", {{"Book - Part 1", 720.4, {titleChapter("One", 0, 120.4), titleChapter(kSecondChapterTitle, 120.4, 600)}}},
                          "An Author")
                      .size(),
                  1u);
        OBFakeMediaDescription d;
        d.duration = 720.4;
        // The fake engine finds a description by the asset's absolute URL string, so the length
        // has to be registered under that string before the item is loaded.
        OBFakePlaybackEngine::describe(item()->segments()[0]->assetURL()->absoluteString(), d);
        token = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& argument) {
            if (n == UXAccessibilityAnnouncementNotification) announced.push_back(argument.stringValue());
        });
        show();
    }
    void TearDown() override {
        // The observer holds a pointer to this fixture, so it goes first: the steps below may
        // still post notifications.
        UXAccessibility::removeObserver(token);
        if (window) {
            window->setRootViewController(nullptr);
            window->setHidden(true);
        }
        if (screen) screen->setHelper(nullptr);
        screen = nullptr;
        // The empty block is sent synchronously to wait out bookmark work already queued there, so
        // that it does not run on into the next test. The drain that follows lets what was posted
        // to the pump finish too.
        obDispatchSync(DXAudiobookQueryMediaItem::bookmarkQueue(), [] {});
        OBTestPump::drain();
        OBFakePlaybackEngine::forgetDescriptions();
        OBPlaybackEngine::setUsesFakeEngine(false);
        DXAudiobookQueryMediaItem::resetFirstAppearanceForTesting();
        // These keys persist between tests. Left in place, the last book, its play time and the
        // not-first-time mark of one test could change how the next one's screen opens.
        for (const char* key : {"DXAudiobookLastPlaytime", "DXAudiobookLastPlayAssetID", "DXAudiobookNowPlayingViewController_NotFirstTime"})
            OBUserDefaults::standardUserDefaults()->removeObjectForKey(key);
        DXAudiobookLibraryFixture::TearDown();
    }
    static Ref<DXAudiobookQueryMediaItem> item() {
        return DXAudiobookQueryMediaItem::makeWithMediaQuery(DXAudiobookHelper::mediaQueryForAlbumTitle("Book"));
    }
    void show() {
        helper = DXAudiobookHelper::makeWithAssetUrl_options(OBURL::URLWithString("audiobook://medialibrary?albumTitle=Book"),
                                                            {{std::string(DXAudiobookOptionsShouldNotAutoplayKey), OBValue(true)}});
        ASSERT_TRUE(helper);
        bool done = false;
        // The completion writes to locals by reference, so show() waits for it, for at most 20
        // seconds of pumping, before it goes on.
        helper->helperViewControllerWithOptions_completion({}, [&](Ref<OBObject> vc, Ref<OBError>) {
            screen = obCast<DXAudiobookNowPlayingViewController>(vc);
            done = true;
        });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }, 20));
        ASSERT_TRUE(screen);
        // A current item alone is not enough: it must also be ready to play before the tests read
        // times from the player or seek in it.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return screen->player()->currentItem() &&
                                                      screen->player()->currentItem()->status() == OBPlayerItemStatusReadyToPlay; },
                                         20));
        window = UXWindow::make({{0, 0}, {375, 667}});
        window->makeKeyAndVisible();
        window->setRootViewController(screen.get());
        window->layoutIfNeeded();
        // The screen is told that its opening has ended without animation, and the drain lets the
        // work this sets off finish before a test looks at it.
        screen->assetViewControllerDidOpenAnimated(false);
        OBTestPump::drain();
    }
    // Goes to a book time and lets the seek land.
    void seek(double t) {
        screen->player()->setCurrentMediaTime(t);
        // A seek counts as landed within 0.05 s of its target: after seek(300), a time of 299.96
        // ends the wait and 299.9 does not.
        OBTestPump::runUntil([&] { return std::fabs(screen->player()->currentMediaTime() - t) < 0.05; }, 5);
        OBTestPump::drain();
    }
    std::vector<std::string> spoken() const {
        std::vector<std::string> out;
        for (const Ref<OBObject>& e : UXAccessibility::elementsInReadingOrder(window.get())) out.push_back(UXAccessibility::label(e.get()));
        return out;
    }
    static std::string label(OBObject* o) { return UXAccessibility::label(o); }
};
