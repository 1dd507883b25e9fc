// folians-library-car: "folians-library car play|queue" (see FoliansLibraryCar.h), which folians-library
// starts in its place, so its other commands load none of the app's shell.
//
//   folians-library-car --root DIR play I.J… [--for S]
//   folians-library-car --root DIR queue
//
// Runs the app's launch headless, as "folians --headless" does (its main bundle, its delegate, the car's
// tree warmed at launch), on the silent sink, and once the launch and the library have settled asks the
// car's tree as a head unit does: play starts the entry at the index path (a book, a chapter or its resume
// entry) and listens S seconds (0 unless given); queue prepares the car's queue, the latest book opened
// without playing. Then prints {"assetID", "chapter", "position"} (the book's chapter index and the place
// stored, seconds of the whole book) and ends. A path past the end of a list, or to an entry that does not
// play, exits 1 saying so; an open that fails or does not come within a minute exits 1 saying why.

#include "tools/folians-library/FoliansLibraryCarPath.h"

#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/audiobook/DXAudiobookQueryMediaItem.h"
#include "app/reader/audiobook/nowplaying/DXAudiobookNowPlayingViewController.h"
#include "app/reader/caraudio/FLCarBookOpener.h"
#include "app/reader/caraudio/FLPlayableContentManager.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/root/FLAppDelegate.h"
#include "app/shell/root/FLWelcomeScreenManager.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/display/UXDesktopDisplay.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXApplication.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

constexpr const char* kUsage = "usage: folians-library-car --root DIR play I.J… [--for S] | queue";
constexpr double kSettleLimit = 60;
constexpr double kPoll = 0.05;
constexpr double kMaximumListening = 86400;

struct Options {
    std::string root;
    bool play = false;
    std::vector<uint64_t> path;
    double listen = 0;
};

[[noreturn]] void usage(const std::string& problem) {
    std::fprintf(stderr, "folians-library: %s\n%s\n", problem.c_str(), kUsage);
    std::exit(2);
}

std::vector<uint64_t> indexPath(const std::string& text) {
    std::vector<uint64_t> path;
    if (!foliansLibraryCarPath(text, &path)) usage("not an index path: '" + text + "'");
    return path;
}

Options parse(const std::vector<std::string>& args) {
    Options o;
    size_t i = 1;
    if (i + 1 < args.size() && args[i] == "--root") {
        o.root = args[i + 1];
        i += 2;
    }
    if (i >= args.size() || (args[i] != "play" && args[i] != "queue")) usage("car takes play I.J… [--for S] or queue");
    o.play = args[i++] == "play";
    if (!o.play) {
        if (i != args.size()) usage("queue takes no words");
        return o;
    }
    if (i >= args.size()) usage("play needs an index path I.J…");
    o.path = indexPath(args[i++]);
    if (i < args.size()) {
        char* end = nullptr;
        const double seconds = i + 1 < args.size() ? std::strtod(args[i + 1].c_str(), &end) : -1;
        if (args[i] != "--for" || i + 2 != args.size() || !end || *end || !(seconds >= 0 && seconds <= kMaximumListening))
            usage("play takes --for S (seconds, 0 to a day) after the path");
        o.listen = seconds;
    }
    return o;
}

// The now-playing screen of the book the presenter shows, if any.
DXAudiobookNowPlayingViewController* openScreen() {
    Ref<OBObject> presenter = FLCarBookOpener::bookPresenter(FLCarBookOpener::appDelegate());
    static const OBSel current = obSel("bookPresenterCurrentlyOpenBook");
    if (!presenter || !obRespondsToSelector(presenter.get(), current)) return nullptr;
    auto* container = dynamic_cast<FLAssetPresentingViewController*>(obSendBoxed(presenter.get(), current).object().get());
    return container ? dynamic_cast<DXAudiobookNowPlayingViewController*>(container->assetPresenterAssetViewController()) : nullptr;
}

// Waits on the main queue for the launch, the car's tree and the book, then does what the options ask and
// ends the app.
class CarRun {
public:
    explicit CarRun(Options options) : _o(std::move(options)) {}

    void start() {
        _deadline = OBClock::shared().now() + kSettleLimit;
        waitFor([] { return launchUnsettled().empty(); }, "the launch", [this] { rebuild(); });
    }

private:
    static std::string launchUnsettled() {
        FLAppDelegate* delegate = FLAppDelegate::delegate();
        if (!delegate) return "no application delegate";
        // A welcome screen that is up holds the launch for as long as it shows: the car plays beside it.
        auto* welcome = dynamic_cast<FLWelcomeScreenManager*>(delegate->welcomeScreenManager());
        if (!delegate->appLaunchCoordinator()->appLaunchCoordinatorHasAppLaunched() && !(welcome && welcome->didShowWelcome()))
            return "the app has not launched";
        Ref<FLLibrary> library = delegate->mainLibrary();
        if (!library || library->isProcessing()) return "the library's fetch is still running";
        return "";
    }

    // Polls the main queue until `ready`, then goes on; past the deadline the run fails naming `what`.
    void waitFor(std::function<bool()> ready, std::string what, std::function<void()> then) {
        if (ready()) return then();
        if (OBClock::shared().now() >= _deadline) return finish(1, "not settled in 60 s: " + what);
        obDispatchAfterSeconds(kPoll, obDispatchGetMainQueue(), [this, ready = std::move(ready), what = std::move(what), then = std::move(then)] {
            waitFor(ready, what, then);
        });
    }

    // The tree the launch warmed may predate the library's import: one more build over what it holds now.
    void rebuild() {
        FLPlayableContentManager* car = FLPlayableContentManager::_sharedController();
        auto built = std::make_shared<bool>(false);
        car->signalReload([built] { obDispatchAsync(obDispatchGetMainQueue(), [built] { *built = true; }); });
        waitFor([built] { return *built; }, "the car's tree", [this] { _o.play ? play() : queue(); });
    }

    void play() {
        FLPlayableContentManager* car = FLPlayableContentManager::_sharedController();
        if (!reachable()) return;
        Ref<FLContentItem> item = car->_itemAtPath(_o.path);
        if (!item->isPlayable) return finish(1, "entry " + pathText(_o.path.size()) + " does not play");
        _assetID = item->fl_assetID;
        Ref<OBError> failure;
        car->playableContentManager_initiatePlaybackOfContentItemAtIndexPath_completionHandler(
            OBPlayableContentManager::sharedContentManager(), OBIndexPath::indexPathWithIndexes(_o.path).get(),
            [&failure](Ref<OBError> error) { failure = std::move(error); });
        if (failure) return finish(1, "the car's play failed: " + failure->description());
        waitForScreen();
    }

    void queue() {
        FLPlayableContentManager* car = FLPlayableContentManager::_sharedController();
        car->playableContentManager_initializePlaybackQueueWithCompletionHandler(OBPlayableContentManager::sharedContentManager(),
                                                                                 [this](Ref<OBError> error) {
                                                                                     if (error) return finish(1, "the car's queue failed: " + error->description());
                                                                                     waitForScreen();
                                                                                 });
    }

    // Each index of the path within its list: else the run ends saying where it left the tree.
    bool reachable() {
        FLPlayableContentManager* car = FLPlayableContentManager::_sharedController();
        std::vector<Ref<FLContentItem>> list = car->_orderedItemsWithForcedReload(false).value_or(std::vector<Ref<FLContentItem>>{});
        for (size_t depth = 0; depth < _o.path.size(); ++depth) {
            if (_o.path[depth] >= list.size()) {
                finish(1, "no entry " + std::to_string(_o.path[depth]) + " under " + (depth ? pathText(depth) : std::string("the root")));
                return false;
            }
            list = std::vector<Ref<FLContentItem>>(list[_o.path[depth]]->fl_subContentItems);
        }
        return true;
    }

    std::string pathText(size_t depth) const {
        std::string text;
        for (size_t i = 0; i < depth; ++i) text += (i ? "." : "") + std::to_string(_o.path[i]);
        return text;
    }

    void waitForScreen() {
        _deadline = OBClock::shared().now() + kSettleLimit;
        waitFor([] {
            DXAudiobookNowPlayingViewController* screen = openScreen();
            return screen && screen->player() && screen->mediaItem();
        }, "the book's now-playing screen", [this] { listen(); });
    }

    void listen() {
        Ref<DXAudiobookNowPlayingViewController> screen(openScreen());
        if (_o.play && !screen->isPlaying()) screen->play();
        const double until = OBClock::shared().now() + _o.listen;
        _deadline = until + kSettleLimit;
        waitFor([until] { return OBClock::shared().now() >= until; }, "the listening", [this, screen] { report(screen.get()); });
    }

    void report(DXAudiobookNowPlayingViewController* screen) {
        if (screen->isPlaying()) screen->pause();
        screen->saveState();
        obDispatchSync(DXAudiobookQueryMediaItem::bookmarkQueue(), [] {});
        const std::string assetID = screen->helper() ? screen->helper()->assetID() : _assetID;
        OBValue row = OBValue::dictionary({{"assetID", assetID},
                                           {"chapter", screen->player()->currentChapter()},
                                           {"position", screen->mediaItem()->bookmarkTime()}});
        auto data = OBJSONSerialization::dataWithJSONObject_options_error(row, 0, nullptr);
        if (data) std::printf("%.*s\n", int(data->length()), reinterpret_cast<const char*>(data->bytes()));
        std::fflush(stdout);
        // Playback lets its pipeline go before the program ends; the app's own saving at termination must not
        // take the emptied player's time for the listener's place.
        screen->setSuppressUpdatingBookmarkTime(true);
        if (OBPlayer* platform = screen->player()->platformPlayer()) platform->replaceCurrentItemWithPlayerItem(nullptr);
        finish(0, "");
    }

    void finish(int status, const std::string& why) {
        if (!why.empty()) std::fprintf(stderr, "folians-library: %s\n", why.c_str());
        if (UXApplication* app = UXApplication::sharedApplication()) app->terminateWithStatus(status);
    }

    Options _o;
    double _deadline = 0;
    std::string _assetID;
};

// The app's own resources: its bundle lies beside this program.
void useTheAppsBundle() {
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return;
    const std::string program(self, size_t(length));
    setenv("VYN_MAIN_BUNDLE", (program.substr(0, program.find_last_of('/') + 1) + "folians.bundle").c_str(), 0);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    Options options = parse(args);
    if (!options.root.empty()) {
        setenv("VYN_ROOT", options.root.c_str(), 1);
        OBDeviceRoot::setPath(options.root);
    }
    useTheAppsBundle();
    setenv("VYN_MEDIA_SINK", "fake", 1);  // the silent sink
    obRegisterAllLibraries(OBRegistry::shared());
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
    std::string error;
    std::vector<std::string> displayArgs = {args[0], "--headless"};
    std::optional<UXDesktopDisplayOptions> displayOptions = UXDesktopDisplay::optionsFromArguments(displayArgs, &error);
    Ref<UXDesktopDisplay> display = displayOptions ? UXDesktopDisplay::make(*displayOptions, &error) : nullptr;
    if (!display) {
        std::fprintf(stderr, "folians-library: %s\n", error.c_str());
        return 1;
    }
    CarRun run(options);
    obDispatchAsync(obDispatchGetMainQueue(), [&run] { run.start(); });
    char* appArgv[] = {argv[0], nullptr};
    const int status = UXApplicationMain(1, appArgv, "FLApplication", "FLAppDelegate");
    display = nullptr;
    return status;
}
