// folians-book-listen: "folians-book listen" (see folians-book.cpp), which
// folians-book starts in its place, so the other commands load none of the
// media layers this links.
//
//   folians-book listen URL [--play S] [--at T] [--rate R] [--png FILE] [--device phone|tablet] [--night]
//                           [--accessibility [--json] [--swipe N] [--activate] [--action NAME]]
//
// Opens the device's media-library audiobook the URL names
// ("audiobook://medialibrary?albumTitle=…") through the plug-in registry, its
// helper and the now-playing screen (the "Audiobook" storyboard's, at the root
// of a headless window filling a phone of 375 × 667, or with --device tablet a
// tablet of 768 × 1024, in portrait) and prints on one line
// {"assetID", "title", "duration", "remaining", "chapters": [{"title",
// "start", "duration"}]} (seconds of the whole book). --at goes to book time
// T, --rate plays at R (mapped to the screen's rates); --play listens for S
// seconds (or to the end of the book), printing {"chapter", "title"} each time
// a chapter starts, while the control socket of the process is served
// (vyn-mediactl --pid N command nextTrack). At the end the position is stored
// as the screen stores it and printed: {"position"}. --png writes the laid-out
// screen as PNG once the seek, rate and listening are done; --night paints it as in low light with
// automatic night mode on (the light level read from a feed set low).
// --accessibility turns the screen reader on before the screen opens (the
// audiobook screens' categories installed by the start-up's lists) and, once
// the book's line is printed, prints the screen's elements as read does
// (folians-book-read-accessibility.h); --activate waits for the player to
// answer a play or pause before printing the focused element. A URL that names
// no audiobook of the library, or an album that went, exits 1 with the error;
// bad arguments exit 2.

#include "tools/folians-book/folians-book-read-accessibility.h"
#include "tools/folians-book/folians-book-scratch.h"

#include "app/accessibility/app/FLAccessibilityStartup.h"

#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/audiobook/DXAudiobookPlugin.h"
#include "app/reader/audiobook/nowplaying/DXAudiobookNowPlayingViewController.h"
#include "app/reader/audiobook/nowplaying/DXAudiobookNowPlayingViewControllerDelegate.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBMediaControlServer.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/system/PSAmbientLightSensor.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"
#include "tools/support/ToolArguments.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kListenUsage =
    "usage: folians-book listen URL [--play S] [--at T] [--rate R] [--png FILE] [--device phone|tablet] [--night] "
    "[--accessibility [--json] [--swipe N] [--activate] [--action NAME]]";
constexpr GFSize kPhoneSize{375, 667}, kTabletSize{768, 1024};
// How long the helper may take to make the screen.
constexpr double kOpenBound = 30;
// At most a day of listening in one run.
constexpr double kMaximumListening = 86400;

struct ListenOptions {
    std::string url, png;
    bool tablet = false, night = false;
    double play = 0;
    std::optional<double> at, rate;
    FoliansBookAccessibilityOptions accessibility;
};

ListenOptions parseListen(ToolArguments& args) {
    ListenOptions o;
    while (!args.atEnd()) {
        if (o.accessibility.take(args)) {
            if (o.accessibility.scroll) ToolArguments::fail("listen has no pages to scroll");
        } else if (args.take("--play")) o.play = args.takeNumber("--play", 0, kMaximumListening);
        else if (args.take("--at")) o.at = args.takeNumber("--at", 0, 1e9);
        else if (args.take("--rate")) o.rate = args.takeNumber("--rate", OBMediaControlServer::MinimumRate, OBMediaControlServer::MaximumRate);
        else if (args.take("--png")) o.png = args.takeName("--png FILE");
        else if (args.take("--night")) o.night = true;
        else if (args.take("--device")) {
            const std::string device = args.takeName("--device phone|tablet");
            if (device != "phone" && device != "tablet") ToolArguments::fail("--device is phone or tablet, not " + device);
            o.tablet = device == "tablet";
        }
        else if (o.url.empty() && !args.nextIsOption()) o.url = args.takeName("URL");
        else args.failUnexpected();
    }
    if (o.url.empty()) ToolArguments::fail("listen needs a URL");
    if (const std::string problem = o.accessibility.problem(); !problem.empty()) ToolArguments::fail(problem);
    return o;
}

void runUntil(const std::function<bool()>& done, double bound) {
    const double end = OBClock::shared().now() + bound;
    while (!done() && OBClock::shared().now() < end)
        OBRunLoop::mainRunLoop()->runMode_beforeDate(OBDefaultRunLoopMode, OBClock::shared().date().dateByAddingTimeInterval(0.05));
}

// The screen's owner for the run: prints each chapter that starts and hears the book's end.
class ListenOwner : public OBObject {
public:
    static Ref<ListenOwner> make(DXAudiobookNowPlayingViewController* screen) {
        static const bool once = [] {
            OBRegistry::shared()
                .def<ListenOwner, OBObject>("FoliansBookListenOwner")
                .factory({})
                .exposed(DXAudiobookNowPlayingInfoUpdatedSelector, &ListenOwner::infoUpdated)
                .exposed(DXAudiobookNowPlayingRequestCloseMinifiedSelector, &ListenOwner::bookEnded);
            return true;
        }();
        (void)once;
        Ref<ListenOwner> owner = adopt(new ListenOwner);
        owner->_screen = Weak<DXAudiobookNowPlayingViewController>(screen);
        return owner;
    }
    // A chapter other than the last one printed is playing: it is printed.
    void reportChapter() {
        Ref<DXAudiobookNowPlayingViewController> screen = _screen.lock();
        auto* chapter = screen ? dynamic_cast<VXMediaChapter*>(screen->currentChapter().get()) : nullptr;
        if (!chapter || screen->player()->currentChapter() == _reported) return;
        _reported = screen->player()->currentChapter();
        foliansBookPrintJSON(OBValue::dictionary({{"chapter", _reported}, {"title", chapter->customTitle()}}));
    }
    bool ended() const noexcept { return _ended; }

private:
    ListenOwner() = default;
    void infoUpdated(OBObject*, const OBValue&) { reportChapter(); }
    void bookEnded(OBObject*) { _ended = true; }
    Weak<DXAudiobookNowPlayingViewController> _screen;
    int64_t _reported = -1;
    bool _ended = false;
};

GFSize takeDevice(bool tablet) {
    const GFSize size = tablet ? kTabletSize : kPhoneSize;
    PSDeviceModel model = PSDevice::currentDevice()->model();
    model.idiom = tablet ? PSDeviceIdiomPad : PSDeviceIdiomPhone;
    model.screenWidth = size.width;
    model.screenHeight = size.height;
    model.scale = 1;  // the PNG is written at one pixel a point
    PSDevice::currentDevice()->setModel(model);
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
    return size;
}

// The screen the book's helper makes, given the helper; none and the error when it makes none.
Ref<DXAudiobookNowPlayingViewController> openScreen(const std::string& text, Ref<DXAudiobookHelper>* helper, Ref<OBError>* error) {
    Ref<OBURL> url = OBURL::URLWithString(text);
    Ref<OBObject> plugin = url ? DXPluginRegistry::sharedInstance()->pluginForURL(url.get()) : nullptr;
    *helper = DXPlugin::of(plugin.get()) ? obCast<DXAudiobookHelper>(DXPlugin::of(plugin.get())->helperForURL_withOptions(url.get(), {})) : nullptr;
    if (!*helper) {
        *error = OBError::make("folians-book", 1, "Not an audiobook of the media library (audiobook://medialibrary?albumTitle=…): " + text);
        return nullptr;
    }
    Ref<OBObject> made;
    bool done = false;
    (*helper)->helperViewControllerWithOptions_completion({}, [&](Ref<OBObject> controller, Ref<OBError> e) {
        made = controller;
        *error = e;
        done = true;
    });
    runUntil([&] { return done; }, kOpenBound);
    Ref<DXAudiobookNowPlayingViewController> screen = obCast<DXAudiobookNowPlayingViewController>(made);
    // The helper's own error for an album the media library does not hold has no words of its own.
    if (!screen) *error = OBError::make("folians-book", 2, "The media library has no audiobook for " + text);
    return screen;
}

OBValue describeBook(DXAudiobookHelper* helper, DXAudiobookQueryMediaItem* item) {
    OBArray chapters;
    for (const auto& segment : item->segments())
        chapters.push_back(OBValue::dictionary({{"title", segment->customTitle()},
                                                {"start", segment->mediaTimeRange().start.seconds()},
                                                {"duration", segment->mediaTimeRange().duration.seconds()}}));
    return OBValue::dictionary({{"assetID", helper->assetID()},
                                {"title", helper->helperMetadataForKey(std::string(DXHelperStringMetadataTitleKey))},
                                {"duration", item->duration()},
                                {"remaining", DXAudiobookHelper::timeRemainingInAsset_outDuration(helper, nullptr)},
                                {"chapters", std::move(chapters)}});
}

bool paint(UXWindow* window, const std::string& path, Ref<OBError>* error) {
    window->layoutIfNeeded();
    // The screen as the listener sees it once the opening's animations have run.
    runUntil([] { return false; }, 0.5);
    Ref<UXImage> image = UXWindow::screenImage(1);
    if (image && image->gfImage()->writeToFile(path, GFImageFileType::PNG, 0.9, error)) return true;
    if (!*error) *error = OBError::make("folians-book", 4, "Cannot write " + path);
    return false;
}

// The screen reader over the laid-out screen; an activation is printed once the player has answered it.
bool readScreen(const FoliansBookScreenReader& reader, UXWindow* window, DXAudiobookNowPlayingViewController* screen) {
    const bool wasPlaying = screen->isPlaying();
    return reader.run(
        window, [] { return std::optional<int64_t>(); },
        [screen, wasPlaying] {
            runUntil([&] { return screen->isPlaying() != wasPlaying; }, kOpenBound);
            OBRunLoop::mainRunLoop()->runMode_beforeDate(OBDefaultRunLoopMode, OBClock::shared().date());
        });
}

int listen(const ListenOptions& o) {
    const GFSize windowSize = takeDevice(o.tablet);
    // Before the screen is made, so its categories hear it open (the screen reader installs the start-up's lists, each once).
    FoliansBookScreenReader screenReader(o.accessibility);
    DXAudiobookPlugin::registerWithSharedRegistry();
    DXAudiobookNowPlayingViewController::registerStoryboard();
    Ref<DXAudiobookHelper> helper;
    Ref<OBError> error;
    Ref<DXAudiobookNowPlayingViewController> screen = openScreen(o.url, &helper, &error);
    if (!screen) return foliansBookFailed(error);
    Ref<ListenOwner> owner = ListenOwner::make(screen.get());
    screen->setDelegate(owner.get());
    // Night: automatic night mode on and a light reading low.
    std::shared_ptr<PSAmbientLightTestFeed> light;
    // The listener's own setting is put back once painted (it is on unless they turned it off).
    const bool nightModeWasOff = o.night && !VXTheme::isAutoNightModeEnabled();
    if (o.night) {
        if (nightModeWasOff) VXTheme::setAutoNightModeEnabled(true);
        light = PSAmbientLightTestFeed::make();
        Ref<FLLightLevelController> level = FLLightLevelController::makeWithSensor(light);
        screen->setLightLevelController(level.get());
    }
    Ref<UXWindow> window = UXWindow::make({{0, 0}, windowSize});
    window->makeKeyAndVisible();
    window->setRootViewController(screen.get());
    if (light) light->feedLux(FLLightLevelController::lowLightLux / 2);
    window->layoutIfNeeded();
    if (int failed = foliansBookPrintJSON(describeBook(helper.get(), screen->mediaItem()))) return failed;
    if (!readScreen(screenReader, window.get(), screen.get())) return 1;

    if (o.at) screen->player()->setCurrentMediaTime(*o.at);
    if (o.rate) screen->playbackRateController()->updateWithRateValue(float(*o.rate));
    if (o.play > 0) {
        Ref<OBMediaControlServer> control = OBMediaControlServer::make(nullptr);
        Ref<OBError> listenError;
        if (!control->start(&listenError)) return foliansBookFailed(listenError);
        screen->play();
        owner->reportChapter();
        runUntil([&] { return owner->ended(); }, o.play);
        control->stop();
        screen->pause();
    } else {
        // Let a seek land before the position is read.
        runUntil([] { return false; }, 0.2);
    }
    // The screen as the listener left it: at the place gone to, the rate chosen and what was heard.
    const bool painted = o.png.empty() || paint(window.get(), o.png, &error);
    if (nightModeWasOff) VXTheme::setAutoNightModeEnabled(false);
    if (!painted) return foliansBookFailed(error);
    screen->saveState();
    obDispatchSync(DXAudiobookQueryMediaItem::bookmarkQueue(), [] {});
    const double position = screen->mediaItem() ? screen->mediaItem()->bookmarkTime() : 0;
    // Closed as the app closes a book: playback stops and lets its pipeline go before the program ends (the
    // owner no longer listening: the stop's return to the start is not a chapter heard).
    screen->setDelegate(nullptr);
    screen->assetViewControllerPrepareForClose();
    if (OBPlayer* platform = screen->player() ? screen->player()->platformPlayer() : nullptr)
        platform->replaceCurrentItemWithPlayerItem(nullptr);
    screen->setHelper(nullptr);
    return foliansBookPrintJSON(OBValue::dictionary({{"position", position}}));
}

}  // namespace

int main(int argc, char** argv) {
    foliansBookBeginProgram();
    const std::vector<std::string> args(argv + 1, argv + argc);
    ListenOptions options;
    try {
        ToolArguments words(std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()));
        options = parseListen(words);
    } catch (const ToolUsageError& e) {
        return foliansBookUsageError(e.what(), kListenUsage);
    }
    return listen(options);
}
