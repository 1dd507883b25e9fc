#include "tools/ux-render/ux-render-textbook-book.h"
#include "tools/ux-render/ux-render-textbook-screens.h"

#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

// Manual seconds the open may take: the read, the first layout, the contents coming in front.
constexpr double kOpenSeconds = 10;
// A step of the manual clock while waiting, and the real-time guard on each wait for the workers.
constexpr double kClockStep = 0.05;
constexpr double kRealBound = 30;

// The app's main view controller, which the textbook's alerts land on.
class TextbookAppInfo : public OBObject {
public:
    Ref<UXNavigationController> main;
    Ref<OBObject> mainViewController() { return main; }
};

struct Textbook {
    OBValue keys;  // the tree's "textbook" dictionary
    // The book's annotations (the bookmarks a screen makes) go to a store of the run's own, never the reader's,
    // in a folder removed at exit.
    std::string annotationsFolder;
    std::string package;
    const UXRenderTextbookScreen* screen = nullptr;
    Ref<TextbookAppInfo> appInfo;
    Ref<OBObject> helper;
    Ref<HXBookViewController> bookView;
    Ref<FLAssetPresentingViewController> container;
    UXWindow* window = nullptr;
};

// Never destroyed: at exit the toolkit's per-thread state is gone before statics, and a view torn down then
// would reach it.
Textbook& textbook() {
    static Textbook* t = new Textbook;
    return *t;
}

void registerAppInfo() {
    static const bool once = (OBRegistry::shared()
                                  .def<TextbookAppInfo, OBObject>("UXRenderTextbookAppInfo")
                                  .exposed("mainViewController", &TextbookAppInfo::mainViewController),
                              true);
    (void)once;
}

// What the package's path is missing, if anything: a folder the tool can list and read.
std::optional<std::string> packageProblem(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return "no textbook package at " + path;
    const int access = std::filesystem::is_directory(status) ? R_OK | X_OK : R_OK;
    if (::access(path.c_str(), access) != 0) return "cannot read the textbook package " + path;
    return std::nullopt;
}

std::optional<std::string> alertText() {
    Textbook& t = textbook();
    auto* alert = t.appInfo ? dynamic_cast<UXAlertController*>(t.appInfo->main->presentedViewController()) : nullptr;
    if (!alert) return std::nullopt;
    return alert->message().empty() ? alert->title() : alert->title() + " " + alert->message();
}

void removeAnnotationsFolder() {
    std::error_code ignored;
    if (!textbook().annotationsFolder.empty()) std::filesystem::remove_all(textbook().annotationsFolder, ignored);
}

Ref<DXAnnotationProvider> makeAnnotationStore(Textbook& t) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ux-render-annotations-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return nullptr;
    t.annotationsFolder = pattern;
    std::atexit(removeAnnotationsFolder);
    return DXAnnotationProvider::makeWithStorePath(pattern + "/DXAnnotations.sqlite", nullptr);
}

}  // namespace

bool uxRenderTextbookFail(const std::string& message) {
    std::fprintf(stderr, "ux-render: %s\n", message.c_str());
    return false;
}

bool uxRenderTextbookRunUntil(const std::function<bool()>& done, double seconds) {
    for (double waited = 0;; waited += kClockStep) {
        OBTestPump::runUntil([&] { return done() || OBTestPump::systemIsIdle(); }, kRealBound);
        UXTransaction::flush();
        if (done()) return true;
        if (waited >= seconds) return false;
        OBTestPump::runFor(kClockStep);
    }
}

void uxRenderTextbookSettle(UXWindow* window, double seconds) {
    uxRenderTextbookRunUntil([] { return false; }, seconds);
    window->layoutIfNeeded();
    UXTransaction::flush();
}

bool isTextbookTree(const OBValue& tree) { return tree.isDictionary() && tree.dictionary().contains("textbook"); }

Ref<UXViewController> buildTextbook(const OBValue& tree, const std::string& folder) {
    const OBValue& d = tree["textbook"];
    if (!d.isDictionary()) return uxRenderTextbookFail("a textbook is a dictionary"), nullptr;
    if (!d["package"].isString() || d["package"].string().empty())
        return uxRenderTextbookFail("a textbook needs its package, the path of a textbook package folder"), nullptr;
    if (!d["screen"].isString()) return uxRenderTextbookFail("a textbook needs its screen, one of " + uxRenderTextbookScreenNames()), nullptr;
    const UXRenderTextbookScreen* screen = uxRenderTextbookScreenNamed(d["screen"].string());
    if (!screen)
        return uxRenderTextbookFail("no textbook screen named \"" + d["screen"].string() + "\": one of " + uxRenderTextbookScreenNames()),
               nullptr;
    std::string path = d["package"].string();
    if (path[0] != '/') path = folder + "/" + path;
    path = std::filesystem::absolute(path).lexically_normal().string();
    if (std::optional<std::string> problem = packageProblem(path)) return uxRenderTextbookFail(*problem), nullptr;

    Textbook& t = textbook();
    t.keys = d;
    t.package = path;
    t.screen = screen;
    registerAppInfo();
    OBClock::shared().useManualTime(OBClock::shared().now());
    t.appInfo = adopt(new TextbookAppInfo());
    t.appInfo->main = UXNavigationController::makeWithRootViewController(UXViewController::make().get());
    DXAssetEngine::setAppInfoMgr(t.appInfo);
    return t.appInfo->main;
}

bool openTextbook(UXWindow* window) {
    Textbook& t = textbook();
    if (!t.screen) return true;
    t.window = window;
    // As the library opens a book it lists: the plug-in's book view for the package, in the presenting container.
    Ref<OBURL> url = OBURL::fileURLWithPath(t.package);
    std::string assetID = std::filesystem::path(t.package).filename().string();
    if (assetID.empty()) assetID = "textbook";
    HXOrivanePubAssetPlugin* plugin = HXOrivanePubAssetPlugin::sharedPlugin();
    Ref<DXAnnotationProvider> annotations = makeAnnotationStore(t);
    if (!annotations) return uxRenderTextbookFail("cannot make a store for the book's annotations");
    plugin->setSharedAnnotationProvider(annotations);
    t.helper = plugin->helperForURL_withOptions(url.get(), {});
    t.bookView = obCast<HXBookViewController>(
        plugin->viewControllerForBook(HXBookDescription::makeWithAsset_summary(HXAsset::assetWithURL_assetID(url, assetID), {}).get()));
    if (!t.bookView) return uxRenderTextbookFail("the textbook plug-in made no book view for " + t.package);
    t.container = FLAssetPresentingViewController::initWithAssetID_assetViewController_helper_libraryAssetProvider(
        assetID, t.bookView.get(), t.helper.get(), nullptr);
    t.appInfo->main->pushViewController_animated(t.container.get(), false);
    HXBookViewController* book = t.bookView.get();
    uxRenderTextbookRunUntil([&] { return book->visibleViewController() || alertText() || book->isClosing(); }, kOpenSeconds);
    if (std::optional<std::string> alert = alertText()) return uxRenderTextbookFail("cannot open the textbook package " + t.package + ": " + *alert);
    if (!book->visibleViewController() || book->isClosing()) return uxRenderTextbookFail("the textbook package " + t.package + " did not open");
    // What the container tells the book view once its open transition ends.
    book->assetViewControllerDidOpenAnimated(false);
    uxRenderTextbookSettle(window, kClockStep);
    return t.screen->show(t.keys, {book, window});
}

// The clock stays where the gestures left it, so a drawing can show a transition part way.
void settleTextbook(UXWindow* window) {
    if (textbook().bookView) uxRenderTextbookSettle(window, 0);
}

void finishTextbook() {
    Textbook& t = textbook();
    if (!t.bookView || !t.screen->print) return;
    t.screen->print({t.bookView.get(), t.window});
    std::fflush(stdout);
}
