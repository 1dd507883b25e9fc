// folians: the book app.
//
//   folians [--root DIR] [--device phone|tablet] [--headless] [--window-scale N]
//           [--screenshot OUT.png [--scale S] [--tap X,Y]...] [--describe] [--run-test NAME]
//
// Runs the launch over the device root (DIR, else $VYN_ROOT) and shows the library in a desktop
// window, or headless. With --screenshot or --describe the app waits until it has launched (or a
// welcome screen is up) and the library's fetch and covers have settled, taps each point given
// (in points) waiting to settle after each, writes the screen at scale S (the screen's, else) as a
// PNG and prints a JSON line per visible book ("assetID", "title", "frame") and one for a welcome screen
// that is up ("welcome": its controller's class, "texts": its labels' texts), then ends with 0. Not
// settled within 60 s: exits 1 saying why. A usage error (a tap off the screen, a bad scale) exits 2.
//
// With --run-test NAME the app runs its performance test of that name once the launch has settled and its
// library has fetched, prints each report on standard output as a JSON line ({"report", "name", "failure",
// "time"}) and exits 0 after "finished", 1 after "failed" or 180 s without either, 2 when no test has the name.

#include "app/shell/root/FLAppDelegate.h"
#include "app/shell/root/FLApplication.h"
#include "app/shell/root/FLMainViewController.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/root/FLWelcomeNavigationController.h"
#include "app/shell/root/FLWelcomeScreenManager.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/library/bookshelf/FLBookshelfCell.h"
#include "app/library/gridview/VXGridView.h"
#include "app/reader/pagination/FLPaginationController.h"
#include "app/reader/shell/book/FLBookViewController.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/display/UXDesktopDisplay.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>
#include <optional>
#include <string>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

constexpr double kSettleLimit = 60;
constexpr double kSettlePoll = 0.05;
constexpr int kQuietPolls = 3;
// A tap's work (a book opening) starts on later turns: a longer quiet after one.
constexpr int kQuietPollsAfterTap = 20;
// An open book's page numbering is waited for while it moves; one standing still this long is let be.
constexpr double kPaginationStall = 15;

struct Options {
    std::string root, device = "phone", screenshot;
    double scale = 0;
    std::vector<GFPoint> taps;
    bool describe = false;
};

[[noreturn]] void usage(const std::string& problem) {
    std::fprintf(stderr,
                 "folians: %s\nusage: folians [--root DIR] [--device phone|tablet] [--headless] [--window-scale N] "
                 "[--screenshot OUT.png [--scale S] [--tap X,Y]...] [--describe] [--run-test NAME]\n",
                 problem.c_str());
    std::exit(2);
}

std::optional<double> number(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !(value == value)) return std::nullopt;
    return value;
}

Options parse(const std::vector<std::string>& args) {
    Options o;
    auto value = [&](size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) usage(args[i] + " needs a value");
        return args[++i];
    };
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--root") o.root = value(i);
        else if (a == "--device") o.device = value(i);
        else if (a == "--screenshot") o.screenshot = value(i);
        else if (a == "--describe") o.describe = true;
        else if (a == "--scale") {
            std::optional<double> s = number(value(i));
            if (!s || *s <= 0 || *s > 4) usage("--scale needs a number above 0 and at most 4, not '" + args[i] + "'");
            o.scale = *s;
        } else if (a == "--tap") {
            const std::string& xy = value(i);
            const size_t comma = xy.find(',');
            std::optional<double> x = comma == std::string::npos ? std::nullopt : number(xy.substr(0, comma));
            std::optional<double> y = comma == std::string::npos ? std::nullopt : number(xy.substr(comma + 1));
            if (!x || !y) usage("--tap needs X,Y in points, not '" + xy + "'");
            o.taps.push_back({*x, *y});
        } else if (a == "--headless" || a == "--open-url" || a == "--run-test" || a == "--window-scale") {
            if (a != "--headless") ++i;  // the display's and the application main's own
        } else {
            usage("unknown option '" + a + "'");
        }
    }
    if (o.device != "phone" && o.device != "tablet") usage("--device needs phone or tablet, not '" + o.device + "'");
    if ((o.scale > 0 || !o.taps.empty()) && o.screenshot.empty()) usage("--scale and --tap go with --screenshot");
    return o;
}

// The book cells of the visible windows that lie on the screen, top to bottom.
std::vector<FLBookshelfCell*> visibleBookCells() {
    std::vector<FLBookshelfCell*> cells;
    const GFRect screen = UXScreen::mainScreen()->bounds();
    for (const auto& window : UXWindow::windows()) {
        if (window->isHidden()) continue;
        std::vector<UXView*> stack = {window.get()};
        while (!stack.empty()) {
            UXView* view = stack.back();
            stack.pop_back();
            if (view->isHidden() || view->alpha() <= 0) continue;
            auto* grid = dynamic_cast<VXGridView*>(view);
            if (!grid) {
                for (const auto& sub : view->subviews()) stack.push_back(sub.get());
                continue;
            }
            // The grid's own cells on screen: cells waiting for reuse are no books shown.
            for (const auto& gridCell : grid->visibleCells()) {
                auto* cell = dynamic_cast<FLBookshelfCell*>(gridCell.get());
                if (cell && !cell->isHidden() && !cell->identifier().empty() &&
                    GFRectIntersectsRect(cell->convertRect_toView(cell->bounds(), nullptr), screen))
                    cells.push_back(cell);
            }
        }
    }
    std::sort(cells.begin(), cells.end(), [](FLBookshelfCell* a, FLBookshelfCell* b) {
        const GFRect fa = a->convertRect_toView(a->bounds(), nullptr), fb = b->convertRect_toView(b->bounds(), nullptr);
        return fa.origin.y != fb.origin.y ? fa.origin.y < fb.origin.y : fa.origin.x < fb.origin.x;
    });
    return cells;
}

// The welcome screen on top, once the launch's welcome sequence has shown one; none otherwise.
UXViewController* shownWelcome() {
    FLAppDelegate* delegate = FLAppDelegate::delegate();
    auto* manager = delegate ? dynamic_cast<FLWelcomeScreenManager*>(delegate->welcomeScreenManager()) : nullptr;
    return manager && manager->didShowWelcome() ? manager->navigationController()->topViewController() : nullptr;
}

// The texts of the labels that show under the view, in view order.
OBArray labelTexts(UXView* view) {
    OBArray texts;
    if (!view || view->isHidden() || view->alpha() <= 0) return texts;
    if (auto* label = dynamic_cast<UXLabel*>(view); label && !label->text().empty()) texts.push_back(OBValue(label->text()));
    for (const auto& sub : view->subviews())
        for (OBValue& text : labelTexts(sub.get())) texts.push_back(std::move(text));
    return texts;
}

void printJSONLine(const OBValue& row) {
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(row, 0, nullptr);
    if (data) std::printf("%.*s\n", int(data->length()), reinterpret_cast<const char*>(data->bytes()));
}

// Waits for the launch and the library to settle, then does what the options ask and ends the app.
class ScreenshotRun {
public:
    explicit ScreenshotRun(Options options) : _o(std::move(options)), _deadline(OBClock::shared().now() + kSettleLimit) {}

    void start() { poll(); }

private:
    // Taps and pictures wait for the open book's pages to be numbered: until then a turn may be lost
    // and the scrubber still shows its loading line.
    std::string paginationReason(UXViewController* reader) {
        auto* book = dynamic_cast<FLBookViewController*>(reader);
        auto* pagination = book ? dynamic_cast<FLPaginationController*>(book->existingPaginationController()) : nullptr;
        if (!pagination || pagination->hasCurrentBatchEnded() || pagination->isPaused()) return "";
        const double now = OBClock::shared().now();
        const float progress = pagination->progress();
        if (progress != _paginationProgress) {
            _paginationProgress = progress;
            _paginationMoved = now;
            _deadline = std::max(_deadline, now + kPaginationStall);
        }
        if (now - _paginationMoved > kPaginationStall) return "";
        return "the open book's pages are still being numbered (" + std::to_string(int(progress * 100)) + " %)";
    }

    std::string unsettledReason() {
        FLAppDelegate* delegate = FLAppDelegate::delegate();
        if (!delegate) return "no application delegate";
        const bool launched = delegate->appLaunchCoordinator()->appLaunchCoordinatorHasAppLaunched();
        if (!launched && delegate->welcomeScreenManager() && !shownWelcome()) return "the welcome screen is not up yet";
        if (!launched && !delegate->welcomeScreenManager()) return "the app has not launched (condition 4 pending)";
        if (delegate->importsInFlight() > 0) return "a book handed to the app is still being imported";
        Ref<FLLibrary> library = delegate->mainLibrary();
        if (library && library->isProcessing()) return "the library's fetch is still running";
        if (UXDesktopDisplay::screenAnimates()) return "animations are still running";
        // A book a routed URL opened shows once its reader is there, and is then given the time a tapped one is.
        auto* root = dynamic_cast<FLMainViewController*>(delegate->mainViewController().get());
        if (root && root->pendingURLRoutes() > 0) return "a routed URL is still on its way";
        if (root)
            if (FLBookFlowController* flow = root->bookFlowController())
                if (auto* book = dynamic_cast<FLAssetPresentingViewController*>(flow->bookPresenterCurrentlyOpenBook().get())) {
                    _bookOpened = true;
                    if (!book->assetPresenterAssetViewController()) return "the book " + book->assetPresenterAssetID() + " is still opening";
                    if (std::string paginating = paginationReason(book->assetPresenterAssetViewController()); !paginating.empty())
                        return paginating;
                }
        BCCoverCache* covers = BCCoverCache::sharedInstance();
        for (FLBookshelfCell* cell : visibleBookCells()) {
            // No image yet is a cover still on its way too (the cell shows its empty placeholder).
            const bool none = !cell->imageView() || !cell->imageView()->image();
            if (none || (cell->usingGenericArtwork() && covers && !covers->hasNegativeResultForBookId(cell->identifier())))
                return "the cover of " + cell->identifier() + " is still loading";
        }
        return "";
    }

    void poll() {
        UXTransaction::flush();
        for (const auto& window : UXWindow::windows()) window->layoutIfNeeded();
        const std::string reason = unsettledReason();
        // Settled means so for a few turns in a row: a finished fetch or cover may still start layout.
        _quietPolls = reason.empty() ? _quietPolls + 1 : 0;
        if (!reason.empty() || _quietPolls < (_nextTap > 0 || _bookOpened ? kQuietPollsAfterTap : kQuietPolls)) {
            if (OBClock::shared().now() >= _deadline) return finish(1, "not settled in 60 s: " + reason);
            obDispatchAfterSeconds(kSettlePoll, obDispatchGetMainQueue(), [this] { poll(); });
            return;
        }
        if (_nextTap < _o.taps.size()) {
            UXWindow* window = UXWindow::keyWindow();
            if (!window) return finish(1, "no window to tap");
            UXTouchDriver::driverForWindow(window)->tap(_o.taps[_nextTap++]);
            _quietPolls = 0;
            _deadline = OBClock::shared().now() + kSettleLimit;
            obDispatchAfterSeconds(kSettlePoll, obDispatchGetMainQueue(), [this] { poll(); });
            return;
        }
        if (!_o.screenshot.empty()) {
            const GFFloat scale = _o.scale > 0 ? _o.scale : UXScreen::mainScreen()->scale();
            Ref<UXImage> image = UXWindow::screenImage(scale);
            Ref<OBError> error;
            if (!image || !image->gfImage()->writeToFile(_o.screenshot, GFImageFileType::PNG, 0.9, &error))
                return finish(1, "cannot write " + _o.screenshot + (error ? ": " + error->localizedDescription() : ""));
        }
        if (_o.describe) describe();
        finish(0, "");
    }

    void describe() const {
        Ref<FLLibrary> library = FLAppDelegate::delegate() ? FLAppDelegate::delegate()->mainLibrary() : nullptr;
        for (FLBookshelfCell* cell : visibleBookCells()) {
            const GFRect frame = cell->convertRect_toView(cell->bounds(), nullptr);
            Ref<FLLibraryAsset> asset =
                library ? library->libraryAssetWithAssetID_inManagedObjectContext(cell->identifier(), library->uiChildContext()) : nullptr;
            OBValue row = OBValue::dictionary(
                {{"assetID", cell->identifier()},
                 {"title", asset ? asset->title() : std::string()},
                 {"frame", OBValue(OBArray{OBValue(frame.origin.x), OBValue(frame.origin.y), OBValue(frame.size.width),
                                           OBValue(frame.size.height)})}});
            printJSONLine(row);
        }
        if (UXViewController* welcome = shownWelcome())
            printJSONLine(OBValue::dictionary({{"welcome", welcome->obClass()->name()}, {"texts", OBValue(labelTexts(welcome->viewIfLoaded()))}}));
        std::fflush(stdout);
    }

    void finish(int status, const std::string& why) {
        if (!why.empty()) std::fprintf(stderr, "folians: %s\n", why.c_str());
        if (UXApplication* app = UXApplication::sharedApplication()) app->terminateWithStatus(status);
    }

    Options _o;
    double _deadline;
    size_t _nextTap = 0;
    int _quietPolls = 0;
    bool _bookOpened = false;
    float _paginationProgress = -1;
    double _paginationMoved = 0;
};

// A crash says where it happened on stderr before the signal ends the process: a crash seen once
// on a loaded machine is otherwise only an exit status. The sanitizers report crashes themselves.
#if !defined(__SANITIZE_ADDRESS__)
void reportCrash(int signal) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    const char said[] = "folians: crashed; the stack:\n";
    if (write(STDERR_FILENO, said, sizeof said - 1) < 0) {}
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void reportCrashes() {
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder now, outside any handler
    struct sigaction action {};
    action.sa_handler = reportCrash;
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(signal, &action, nullptr);
}
#else
void reportCrashes() {}
#endif

}  // namespace

int main(int argc, char** argv) {
    reportCrashes();
    std::vector<std::string> args(argv, argv + argc);
    Options options = parse(args);
    if (!options.root.empty()) {
        setenv("VYN_ROOT", options.root.c_str(), 1);
        OBDeviceRoot::setPath(options.root);
    }
    obRegisterAllLibraries(OBRegistry::shared());
    PSDevice::currentDevice()->setModel(options.device == "tablet" ? PSDeviceModel::tablet() : PSDeviceModel::phone());
    const GFRect screen = UXScreen::mainScreen()->bounds();
    for (const GFPoint& tap : options.taps)
        if (!GFRectContainsPoint(screen, tap))
            usage("--tap " + std::to_string(tap.x) + "," + std::to_string(tap.y) + " is off the screen");

    std::string error;
    std::optional<UXDesktopDisplayOptions> displayOptions = UXDesktopDisplay::optionsFromArguments(args, &error);
    if (!displayOptions) usage(error);
    Ref<UXDesktopDisplay> display = UXDesktopDisplay::make(*displayOptions, &error);
    if (!display) {
        std::fprintf(stderr, "folians: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<ScreenshotRun> run;
    if (!options.screenshot.empty() || options.describe) {
        run = std::make_unique<ScreenshotRun>(options);
        obDispatchAsync(obDispatchGetMainQueue(), [&run] { run->start(); });
    }
    const int status = UXApplicationMain(argc, argv, "FLApplication", "FLAppDelegate");
    display = nullptr;
    return status;
}
