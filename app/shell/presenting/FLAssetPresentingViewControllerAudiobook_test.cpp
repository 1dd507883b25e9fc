// A media-library audiobook opened as the library opens a book: the lookup's
// plug-in and helper, then the "Audiobook" storyboard's now-playing screen in
// the container, at the location the open asked for.

#include "app/shell/presenting/FLAssetPresentingViewController.h"

#include "app/shell/presenting/FLPresentingTesting.h"

#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/audiobook/DXAudiobookPlugin.h"
#include "app/reader/audiobook/nowplaying/DXAudiobookNowPlayingViewController.h"
#include "app/reader/bookmodel/FLAudioTrackNumberLocation.h"
#include "app/reader/caraudio/FLCarBookOpener.h"
#include "app/reader/caraudio/FLContentItem.h"
#include "app/reader/caraudio/FLPlayableContentManager.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "app/mediacore/media/VXPlayerManifest.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/system/PSNotifyCenter.h"

#include <filesystem>
#include <fstream>

namespace {

// Extends the shared presenting fixture with a media library that holds audiobooks and a playback
// engine that needs no real sound. A test calls addAudiobook first and then opens the id through
// the base class, so the lookup, the helper and the screen all run as they would for a real book.
class FLAssetPresentingViewControllerAudiobookTest : public presentingtest::PresentingTest {
protected:
    void SetUp() override {
        PresentingTest::SetUp();
        // The hub and the fake engine are switched on before the plug-in and the storyboard are
        // registered, so nothing opened by a test can meet the real ones. TearDown switches both
        // off in the reverse order, before the base class takes its own part down.
        PSNotifyCenter::setUsesInProcessHub(true);
        OBPlaybackEngine::setUsesFakeEngine(true);
        DXAudiobookPlugin::registerWithSharedRegistry();
        DXAudiobookNowPlayingViewController::registerStoryboard();
    }
    void TearDown() override {
        OBPlaybackEngine::setUsesFakeEngine(false);
        PSNotifyCenter::setUsesInProcessHub(false);
        PresentingTest::TearDown();
    }
    // An album of parts of 60 s each in the device's media library, and its library record.
    void addAudiobook(const std::string& id, const std::string& album, int count, OBDictionary record = {}) {
        const std::string folder = "/var/mobile/Media/Purchases";
        // The folder has to exist before the loop below, because an ofstream does not create
        // directories and would fail without a word.
        std::filesystem::create_directories(OBDeviceRoot::hostPath(folder));
        std::vector<OBMediaLibraryStore::Item> items;
        // Track numbers start at 1, so three parts of "Salt" become "Salt - Part 1" to "Salt -
        // Part 3", stored as part-1.m4b to part-3.m4b. The file names leave out the album, so two
        // albums in one test share the files on disk and differ only in their library items.
        for (int i = 1; i <= count; ++i) {
            OBMediaLibraryStore::Item item;
            item.title = album + " - Part " + std::to_string(i);
            item.duration = 60;
            item.trackNumber = i;
            item.trackCount = count;
            item.baseLocation = folder;
            item.location = "part-" + std::to_string(i) + ".m4b";
            std::ofstream(OBDeviceRoot::hostPath(folder) + "/" + item.location) << "audio";
            items.push_back(std::move(item));
        }
        // The ids the store hands out are kept by audiobook, since a test needs them later to
        // change the values of single parts. When the store refuses the items, the assertion
        // leaves this helper only, and the calling test carries on.
        std::optional<std::vector<int64_t>> added = OBMediaLibrary::defaultMediaLibrary()->store()->addItemsToAlbum(album, "", items, nullptr);
        ASSERT_TRUE(added);
        parts[id] = *added;
        {
            // The inner block releases the mutex before addBook is called, so addBook does not run
            // with the source's lock held. The URL is in place before the record is added.
            std::lock_guard<std::mutex> hold(source->mutex);
            // The album title goes into the query as it is, without escaping, so titles passed in
            // here should be plain words such as "Salt".
            source->urls[id] = "audiobook://medialibrary?albumTitle=" + album;
        }
        // The path is empty because this book is found through its URL, not through a file of its
        // own.
        addBook(id, "", std::move(record));
    }
    std::map<std::string, std::vector<int64_t>> parts;  // the media items of each audiobook
};

}  // namespace

TEST_F(FLAssetPresentingViewControllerAudiobookTest, AnAudiobookOpensOntoTheNowPlayingScreenAtTheAskedTrack) {
    addAudiobook("A1", "Salt", 3);
    // Ordinals count from 1, so this asks for the second part, 5 s in. The checks below read the
    // same place in two other ways: chapter index 1, counted from 0, and 65 s into the whole book,
    // which is the 60 s of the first part plus 5.
    Ref<FLAudioLocation> location = FLAudioTrackNumberLocation::makeWithOrdinal_offset(2, 5);
    Ref<FLAssetPresentingViewController> container =
        lookedUpContainer("A1", {{std::string(FLAssetPresentingOpenLocationKey), OBValue(Ref<OBObject>(location))}});
    ASSERT_TRUE(container);
    // The cast gives null for a reader of another class, so the assertion after it checks the kind
    // of screen as well as its presence.
    auto* screen = dynamic_cast<DXAudiobookNowPlayingViewController*>(container->assetPresenterAssetViewController());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->helper());
    EXPECT_EQ(screen->helper()->url()->absoluteString(), "audiobook://medialibrary?albumTitle=Salt");
    ASSERT_TRUE(screen->player());
    EXPECT_EQ(screen->player()->currentChapter(), 1);  // the second part's only chapter
    EXPECT_NEAR(screen->player()->currentMediaTime(), 65, 0.01);
    // The screen lets go of its helper while the fake engine and the in-process hub are still on;
    // TearDown switches them off next.
    screen->setHelper(nullptr);
}

TEST_F(FLAssetPresentingViewControllerAudiobookTest, AnAlbumThatWentEndsTheOpenWithTheHelpersError) {
    {
        std::lock_guard<std::mutex> hold(source->mutex);
        // The library will have a record and a URL for this book, but no album named "Gone" was
        // added to the media library, so the lookup gets as far as the audiobook helper before it
        // fails.
        source->urls["A2"] = "audiobook://medialibrary?albumTitle=Gone";
    }
    addBook("A2", "");
    Ref<BCMutableFutureValue> future = FLAssetPresentingViewController::futureViewControllerWithAssetID_libraryAssetProvider_options("A2", library.get(), {});
    // A failure resolves the future too, so this wait ends on either outcome and the checks below
    // tell them apart.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return future->isResolved(); }, 30));
    EXPECT_FALSE(future->value().objectAs<FLAssetPresentingViewController>());
    ASSERT_TRUE(future->error());
    EXPECT_EQ(future->error()->code(), 3000);
}

// A new audiobook loses its new mark at close once its current track was played; one never played keeps it
// (only the library services' own count of it could change it).
TEST_F(FLAssetPresentingViewControllerAudiobookTest, ClosingANewAudiobookClearsItsMarkOnlyOncePlayed) {
    struct Case {
        const char* id;
        const char* album;
        bool played, newAfter;
    } cases[] = {{"A3", "Tide", true, false}, {"A4", "Ebb", false, true}};
    for (const Case& c : cases) {
        addAudiobook(c.id, c.album, 2, {{"contentType", int16_t(FLAssetContentTypeAudiobook)}});
        // The mark is set in the worker queue's context, while the container is made on the main
        // queue. The wait that follows holds the test until the main queue's copy shows the mark;
        // without it the book could be opened before it counts as new.
        library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
            library->libraryAssetWithAssetID_inManagedObjectContext(c.id, context)->setValue_forKey(OBValue(true), kFLLibraryAssetIsNewKey);
        });
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            Ref<FLLibraryAsset> shown = library->libraryAssetOnMainQueueWithAssetID(c.id);
            return shown && shown->valueForKey(kFLLibraryAssetIsNewKey).boolValue();
        })) << c.id;
        Ref<FLAssetPresentingViewController> container = lookedUpContainer(c.id);
        ASSERT_TRUE(container) << c.id;
        auto* screen = dynamic_cast<DXAudiobookNowPlayingViewController*>(container->assetPresenterAssetViewController());
        ASSERT_TRUE(screen) << c.id;
        // The screen keeps its place as it opens, which counts the track as played; a track never played is one
        // whose mark the media library does not have.
        auto played = [&] {
            // Early in the open there may be no manifest or no current item yet; both count as not
            // played, so the wait below simply goes on.
            Ref<OBObject> item = screen->manifest() ? screen->manifest()->currentItem() : nullptr;
            return item && obSendBoxed(item.get(), obSel("userInfo"))["hasBeenPlayed"].boolValue();
        };
        // Even the case that is to end unplayed waits for the mark first. If it were cleared
        // sooner, the screen could still set it afterwards and spoil the case.
        ASSERT_TRUE(OBTestPump::runUntil(played)) << c.id;
        if (!c.played) {
            for (int64_t part : parts[c.id])
                OBMediaLibrary::defaultMediaLibrary()->store()->setItemValues(part, {{"hasBeenPlayed", OBValue(false)}}, nullptr);
            ASSERT_FALSE(played()) << c.id;
        }
        // The container was never pushed, so the close is reported to it directly instead of
        // through a dismissal.
        container->assetViewController_willClose(screen, false);
        // Draining first lets the close hand its work to the library. Otherwise isProcessing could
        // still be false from before, and the wait would end too early.
        OBTestPump::drain();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
        EXPECT_EQ(isNew(c.id), c.newAfter) << c.id;
        screen->setHelper(nullptr);
    }
}

namespace {

// The application delegate's part the car asks for: its book presenter.
class TCarAppHost : public OBObject {
public:
    // A strong reference, so the presenter lives at least as long as the host.
    Ref<OBObject> presenter;
    static Ref<TCarAppHost> make(OBObject* presenter) {
        // The static makes the registration happen once per process, however many hosts are made.
        // Exposing bookPresenter lets code that holds only an OBObject reach it by name.
        static const bool once = [] {
            OBRegistry::shared().def<TCarAppHost, OBObject>("TCarAppHost").exposed("bookPresenter", &TCarAppHost::bookPresenter);
            return true;
        }();
        (void)once;
        Ref<TCarAppHost> host = adopt(new TCarAppHost());
        host->presenter = Ref<OBObject>(presenter);
        return host;
    }
    Ref<OBObject> bookPresenter() { return presenter; }
};

}  // namespace

// The car's resume entry names no place: over the audiobook already open on the now-playing screen, paused,
// it brings that screen forward and starts it; without the entry's option it only comes forward.
TEST_F(FLAssetPresentingViewControllerAudiobookTest, TheCarsResumeEntryStartsTheOpenPausedAudiobook) {
    addAudiobook("C1", "Current", 2, {{"contentType", int16_t(FLAssetContentTypeAudiobook)}});
    showPresenterWithFlow();
    Ref<TCarAppHost> host = TCarAppHost::make(flow.get());
    auto open = [&](OBDictionary options) {
        // The count is shared with the completion, which could still run after the wait below has
        // given up and this call has returned; a captured local would then be gone.
        auto answered = std::make_shared<int>(0);
        flow->showAssetWithTransaction_assetID_location_options_completion(nullptr, "C1", nullptr, std::move(options),
                                                                           [answered](bool, Ref<OBError>, Ref<OBObject>) { ++*answered; });
        // At most 600 steps of 0.05 s, which is 30 s of clock time, before the open counts as
        // unanswered.
        for (int i = 0; i < 600 && *answered == 0; ++i) OBTestPump::runFor(0.05);  // the push animates on the clock
        EXPECT_EQ(*answered, 1);
        OBTestPump::runFor(1);
    };
    open({});
    auto* container = dynamic_cast<FLAssetPresentingViewController*>(presenter->navigationStack()->topViewController());
    ASSERT_TRUE(container);
    auto* screen = dynamic_cast<DXAudiobookNowPlayingViewController*>(container->assetPresenterAssetViewController());
    ASSERT_TRUE(screen);
    // Pausing here sets the starting point whatever the first open did about playback, so playing
    // later can only come from a later open.
    screen->pause();
    ASSERT_FALSE(screen->isPlaying());

    open({{"FLBookPresentWithoutAnimations", OBValue(true)}});
    EXPECT_FALSE(screen->isPlaying()) << "an open without the option only brings the book forward";

    Ref<FLContentItem> resume = FLContentItem::initWithIdentifier("C1");
    resume->fl_resumePrevious = true;
    // The location and the options come from FLPlayableContentManager itself, so the test depends
    // on what it builds for a resume entry and not on a key spelled out here.
    ASSERT_TRUE(FLCarBookOpener::showAsset(host.get(), "C1", FLPlayableContentManager::playbackLocationForItem(resume.get()),
                                           FLPlayableContentManager::playbackOptions(true), nullptr));
    for (int i = 0; i < 600 && !screen->isPlaying(); ++i) OBTestPump::runFor(0.05);
    EXPECT_TRUE(screen->isPlaying());
    // The pointer was taken after the first open, so equality shows that neither later open put
    // another container on top.
    EXPECT_EQ(presenter->navigationStack()->topViewController(), container) << "the same container, not a new one";
    screen->pause();
    screen->setHelper(nullptr);
}
