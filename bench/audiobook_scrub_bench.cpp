// Scrubbing an audiobook's chapter on the now-playing screen: 10,000 moves of one finger along the
// scrubber, each going through the screen's scrubber slider, the player's seek, the heads-up track's
// text and value and the screen's feedback, against the same moves on a plain custom slider whose
// action seeks a chaptered media player over the same book. Both on the fake media engine, in
// windows of the same size, turn about in one run. Prints "ours", "peer" (milliseconds per 10,000
// moves) and "ratio".

#include "bench/VynPeerTimer.h"

#include "app/mediacore/media/VXMediaPlayer.h"
#include "app/mediacore/media/VXPlayerManifest.h"
#include "app/mediacore/tables/VXCustomSlider.h"
#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/audiobook/DXAudiobookQueryMediaItem.h"
#include "app/reader/audiobook/nowplaying/DXAudiobookNowPlayingViewController.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr int kMoves = 10000;
constexpr const char* kAlbum = "Scrubbed";

// The peer's whole screen: the slider's value seeks the chapter.
class TScrubPeer : public OBObject {
public:
    Ref<VXMediaPlayer> player;
    size_t moves = 0;
    void moved(OBObject* sender) {
        auto* slider = dynamic_cast<UXSlider*>(sender);
        if (!slider) return;
        Ref<OBObject> chapter = player->currentChapterItem();
        auto* c = dynamic_cast<VXMediaChapter*>(chapter.get());
        if (!c) return;
        player->setCurrentMediaTime(c->mediaTimeRange().start.seconds() + double(slider->value()) * player->currentChapterDuration());
        ++moves;
    }
    static void registerClass() {
        static const bool once = [] {
            OBRegistry::shared().def<TScrubPeer, OBObject>("TScrubPeer").exposed("moved:", &TScrubPeer::moved);
            return true;
        }();
        (void)once;
    }
};

void addBook() {
    const std::string folder = "/var/mobile/Media/Purchases";
    std::filesystem::create_directories(OBDeviceRoot::hostPath(folder));
    OBMediaLibraryStore::Item part;
    part.title = std::string(kAlbum) + " - Part 1";
    part.duration = 3600;
    part.trackNumber = part.trackCount = 1;
    part.baseLocation = folder;
    part.location = "scrubbed.m4b";
    std::ofstream(OBDeviceRoot::hostPath(folder) + "/" + part.location) << "audio";
    for (int c = 0; c < 6; ++c) {
        OBMediaLibraryStore::Chapter chapter;
        chapter.title = std::string(kAlbum) + " - Chapter " + std::to_string(c + 1);
        chapter.start = c * 600.0;
        chapter.duration = 600;
        part.chapters.push_back(chapter);
    }
    OBMediaLibrary::defaultMediaLibrary()->store()->addItemsToAlbum(kAlbum, "An Author", {part}, nullptr);
    Ref<DXAudiobookQueryMediaItem> item = DXAudiobookQueryMediaItem::makeWithMediaQuery(DXAudiobookHelper::mediaQueryForAlbumTitle(kAlbum));
    OBFakeMediaDescription d;
    d.duration = 3600;
    OBFakePlaybackEngine::describe(item->segments()[0]->assetURL()->absoluteString(), d);
}

bool ready(VXAVPlayer* player) {
    return OBTestPump::runUntil([&] { return player->currentItem() && player->currentItem()->status() == OBPlayerItemStatusReadyToPlay; }, 20);
}

// One finger down on the slider's thumb, sweeping the track back and forth, then up.
void sweep(UXWindow* window, UXSlider* slider) {
    window->layoutIfNeeded();
    const GFRect bounds = slider->bounds(), track = slider->trackRectForBounds(bounds);
    const GFRect thumb = slider->thumbRectForBounds_trackRect_value(bounds, track, slider->value());
    auto at = [&](double x) { return slider->convertPoint_toView({x, GFRectGetMidY(bounds)}, nullptr); };
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window);
    const size_t touch = finger->touchDown(at(GFRectGetMidX(thumb)));
    for (int i = 0; i < kMoves; ++i) {
        const double f = 0.05 + 0.9 * double(i % 200) / 199;
        finger->touchMove(touch, at(track.origin.x + (i / 200 % 2 ? 1 - f : f) * track.size.width));
        if (i % 100 == 99) OBTestPump::drain();
    }
    finger->touchUp(touch);
    OBTestPump::drain();
}

void BM_AudiobookScrub10000Moves(benchmark::State& state) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    OBPlaybackEngine::setUsesFakeEngine(true);
    TScrubPeer::registerClass();
    DXAudiobookNowPlayingViewController::registerStoryboard();
    addBook();

    // Ours: the screen the helper hands out, shown in a phone's window, nothing playing.
    Ref<DXAudiobookHelper> helper = DXAudiobookHelper::makeWithAssetUrl_options(
        OBURL::URLWithString(std::string("audiobook://medialibrary?albumTitle=") + kAlbum),
        {{std::string(DXAudiobookOptionsShouldNotAutoplayKey), OBValue(true)}});
    Ref<DXAudiobookNowPlayingViewController> screen;
    helper->helperViewControllerWithOptions_completion({}, [&](Ref<OBObject> vc, Ref<OBError>) {
        screen = obCast<DXAudiobookNowPlayingViewController>(vc);
    });
    OBTestPump::runUntil([&] { return bool(screen); }, 20);
    if (!screen || !ready(screen->player().get())) return state.SkipWithError("the screen did not load its book");
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {375, 667}});
    window->makeKeyAndVisible();
    window->setRootViewController(screen.get());
    screen->goToChapter(2);

    // The peer: a plain custom slider across the same width seeking a player over the same book.
    Ref<TScrubPeer> peer = adopt(new TScrubPeer);
    peer->player = VXMediaPlayer::make();
    peer->player->setManifest(VXPlayerManifest::manifestWithItems(
        {DXAudiobookQueryMediaItem::makeWithMediaQuery(DXAudiobookHelper::mediaQueryForAlbumTitle(kAlbum))}));
    if (!ready(peer->player.get())) return state.SkipWithError("the peer's player did not load the book");
    peer->player->goToChapter(2);
    Ref<UXWindow> peerWindow = UXWindow::make({{0, 0}, {375, 667}});
    peerWindow->makeKeyAndVisible();
    Ref<VXCustomSlider> slider = VXCustomSlider::make({{16, 400}, {343, 34}});
    slider->addTarget_action_forControlEvents(peer.get(), obSel("moved:"), UXControlEventValueChanged);
    peerWindow->addSubview(slider.get());
    OBTestPump::drain();

    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    for (auto _ : state) {
        timer.ours([&] { sweep(window.get(), screen->progressSlider()); });
        timer.peer([&] { sweep(peerWindow.get(), slider.get()); });
    }
    if (peer->moves < size_t(kMoves / 2) * state.iterations() || screen->hudText().empty())
        state.SkipWithError("the moves did not reach the players");
    timer.report(state, 1, 1e3);
    window->setRootViewController(nullptr);
    window->setHidden(true);
    peerWindow->setHidden(true);
    screen->setHelper(nullptr);
    peer->player->stop();
    OBTestPump::drain();
    OBPlaybackEngine::setUsesFakeEngine(false);
    PSNotifyCenter::setUsesInProcessHub(false);
}
BENCHMARK(BM_AudiobookScrub10000Moves)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
