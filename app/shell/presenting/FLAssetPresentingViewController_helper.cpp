// A reading session of the app in a process of its own, for the last-book tests: it opens an unpacked
// book in its container, lets the clock run, and is killed; or it answers which book the next launch
// would reopen.
//
//   fl-last-book open <asset id> <book folder> <seconds> [resign]   prints "open" and is killed
//   fl-last-book ask                                                prints the answer, or "(none)"

#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/registry/DXHelper.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXWindow.h"

#include <csignal>
#include <cstdio>
#include <string>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

int ask() {
    std::optional<std::string> id = FLAssetPresentingViewController::lastKnownSuccessfullyOpenBookId();
    std::printf("%s\n", id ? ("[" + *id + "]").c_str() : "(none)");
    return 0;
}

int open(const std::string& assetID, const std::string& folder, double seconds, bool resign) {
    OBManualClockScope clock(1000);
    Ref<DXEpubInfoSource> database = DXEpubInfoSource::makeWithStorePath(OBDeviceRoot::hostPath("/db/FLBookDatabase.sqlite"), nullptr);
    Ref<DXAnnotationProvider> annotations = DXAnnotationProvider::makeWithStorePath(OBDeviceRoot::hostPath("/db/annotations.sqlite"), nullptr);
    if (!database || !annotations) return 3;
    database->setAnnotationProvider(annotations);
    Ref<DXEpubPlugin> plugin = DXEpubPlugin::make();
    plugin->setBookDatabase(database);
    Ref<OBURL> url = OBURL::fileURLWithPath(folder);
    Ref<OBObject> helper = plugin->helperForURL_withOptions(url.get(), {});
    if (!DXHelper::of(helper.get())) return 4;
    Ref<OBObject> reader;
    bool answered = false;
    DXHelper::of(helper.get())->helperViewControllerWithOptions_completion({}, [&](Ref<OBObject> vc, Ref<OBError>) {
        reader = vc;
        answered = true;
    });
    if (!OBTestPump::runUntil([&] { return answered; }, 30) || !reader) return 5;
    Ref<FLAssetPresentingViewController> container = FLAssetPresentingViewController::initWithAssetID_assetViewController_helper_libraryAssetProvider(
        assetID, dynamic_cast<UXViewController*>(reader.get()), helper.get(), nullptr);
    Ref<UXNavigationController> nav = UXNavigationController::makeWithRootViewController(UXViewController::make().get());
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {768, 1024}});
    window->makeKeyAndVisible();
    window->setRootViewController(nav.get());
    nav->pushViewController_animated(container.get(), false);
    OBTestPump::runFor(seconds);
    if (resign) OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationWillResignActiveNotification, nullptr);
    std::printf("open\n");
    std::fflush(stdout);
    // The process ends the way a killed app does: nothing else runs.
    std::raise(SIGKILL);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "ask") return ask();
    if (mode == "open" && argc >= 5) return open(argv[2], argv[3], std::stod(argv[4]), argc > 5 && std::string(argv[5]) == "resign");
    return 2;
}
