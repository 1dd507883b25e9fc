#include "tools/ux-render/ux-render-library.h"

#include "app/library/booksviews/FLLibraryBooksListViewController.h"
#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/screen/FLCollectionsListViewController.h"
#include "app/library/screen/FLLibraryUploadStatusViewController.h"
#include "app/library/screen/FLLibraryViewController.h"
#include "app/library/screen/FLSeriesLibraryViewController.h"
#include "platform/net/OBReachability.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "app/mediacore/tables/VXSearchBar.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/ui/UXTextField.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/system/PSAmbientLightSensor.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/ui/UXWindow.h"
#include "tools/ux-render/ux-render-bookshelf.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/pdf/DXPDFPlugin.h"
#include "app/reader/pagination/FLPaginationController.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/shell/content/FLContentViewController.h"
#include "app/reader/shell/book/FLBookViewController.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLBookFadeOpenAnimator.h"
#include "app/shell/presenting/FLBookFlowController.h"
#include "app/shell/presenting/navigation/FLNavigationPresenter.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"

#include <cmath>
#include <cstdio>

namespace {
Ref<FLLibraryViewController>& currentScreen() {
    static auto* screen = new Ref<FLLibraryViewController>();
    return *screen;
}
constexpr int64_t kUploading = 9, kNotUploaded = 10;
// "libraryPopover": what the toolbar has open when the screen is drawn.
std::string& currentPopover() {
    static auto* popover = new std::string();
    return *popover;
}
std::string& searchText() {
    static auto* text = new std::string();
    return *text;
}
std::string& currentMode() {
    static auto* mode = new std::string();
    return *mode;
}
int64_t& listSort() {
    static int64_t sort = -1;
    return sort;
}
// The light sensor of a low-light tree, read once the screen follows it.
std::shared_ptr<PSAmbientLightTestFeed>& lowLight() {
    static auto* feed = new std::shared_ptr<PSAmbientLightTestFeed>();
    return *feed;
}
// "open": the book the tree taps (or, with "series", the series' folder) and how long after the tap the screen
// is drawn; "close": closed again.
// "open"'s "largeCover": the book opens behind its large cover (as a store or cloud book does), not by a tap.
struct BookOpening {
    int64_t book = 0;
    bool series = false;
    double time = 0;
    bool close = false;
    bool largeCover = false;
    Ref<FLBookFlowController> flow;
    Ref<FLNavigationPresenter> presenter;
};
BookOpening& opening() {
    static auto* o = new BookOpening();
    return *o;
}

// The EPUB and PDF readers, registered once over a book database of the run's.
void registerEpubReader() {
    static const bool once = [] {
        Ref<DXEpubInfoSource> database = DXEpubInfoSource::makeInMemory(nullptr);
        Ref<DXEpubPlugin> plugin = DXEpubPlugin::make();
        plugin->setBookDatabase(database);
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(plugin.get());
        plugin.leak();
        // PDF books open in the PDF reader, over the same database.
        Ref<DXPDFPlugin> pdf = DXPDFPlugin::make();
        pdf->setBookDatabase(database);
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(pdf.get());
        pdf.leak();
        // The app gives no book view its pagination yet: here a PDF's pages are counted by the PDF reader's.
        FLBookViewController::setPaginationControllerFactory([](DXBookInfo* book) -> Ref<OBObject> {
            if (!book || book->contentType() != DXBookContentTypePdf) return nullptr;
            return FLPaginationController::newPaginationControllerForBook(book);
        });
        return true;
    }();
    (void)once;
}

// The reader of the open book once its first page has loaded (or none yet); a PDF's once the fading open
// has the page it dissolves into.
bool openBookLoaded(UXNavigationController* stack) {
    auto* container = dynamic_cast<FLAssetPresentingViewController*>(stack->topViewController());
    if (auto* fade = container ? dynamic_cast<FLBookFadeOpenAnimator*>(container->assetPresenterAnimator().get()) : nullptr)
        return !fade->waitingForContentLoaded() || fade->contentLoaded();
    auto* reader = container ? dynamic_cast<FLFlowingBookViewController*>(container->assetPresenterAssetViewController()) : nullptr;
    return !reader || (reader->firstContent() && reader->firstContent()->isContentLoaded());
}

// Runs the manual clock on to `until`, letting the reader load its pages in real time at each step, so the
// drawing at a given time does not depend on how fast this machine is.
void runClockTo(double until, UXWindow* window) {
    UXNavigationController* stack = opening().presenter->navigationStack();
    while (OBClock::shared().now() < until) {
        OBTestPump::runFor(std::min(0.02, until - OBClock::shared().now()));
        if (!openBookLoaded(stack)) OBTestPump::runUntil([&] { return openBookLoaded(stack); }, 20);
        window->layoutIfNeeded();
    }
}

void tapAndOpen(FLLibraryViewController* screen, UXWindow* window) {
    BookOpening& o = opening();
    const std::string id = o.series ? std::string("ux-render-series") : "book" + std::to_string(o.book);
    FLLibraryBooksViewController* books = screen->topViewController();
    Ref<FLLibraryAsset> asset;
    for (const Ref<FLLibraryAsset>& a : books->allObjects())
        if (a->assetID() == id) asset = a;
    if (!asset) {
        std::fprintf(stderr, "ux-render: the library has no %s to open\n", o.series ? "series" : ("book " + std::to_string(o.book)).c_str());
        return;
    }
    OBClock::shared().useManualTime(OBClock::shared().now());
    const double tap = OBClock::shared().now();
    if (o.largeCover)
        o.flow->showAssetWithTransaction_assetID_location_options_completion(nullptr, id, nullptr, {{std::string(FLBookPresentingForceLargeCover), true}},
                                                                             nullptr);
    else
        books->delegate()->libraryBooksViewController_didSelectObject_modalViewControllerDismissalCompletion(books, asset.get(), nullptr);
    runClockTo(tap + o.time, window);
    if (!o.close) return;
    o.flow->closeAssetWithAssetID_animated_completion(id, true, nullptr);
    runClockTo(OBClock::shared().now() + 3, window);
}

}  // namespace

bool isLibraryScreenTree(const OBValue& tree) { return tree.isDictionary() && tree["library"].isArray(); }

Ref<UXViewController> buildLibraryScreen(const OBValue& tree, const std::string& folder, UXWindow* window) {
    const std::string kind = tree["viewType"].isString() ? tree["viewType"].string() : "grid";
    if (kind != "grid" && kind != "list") {
        std::fprintf(stderr, "ux-render: unknown viewType \"%s\" (grid or list)\n", kind.c_str());
        return nullptr;
    }
    const std::string mode = tree["libraryMode"].isString() ? tree["libraryMode"].string() : "browse";
    if (mode != "browse" && mode != "edit" && mode != "series" && mode != "search") {
        std::fprintf(stderr, "ux-render: unknown libraryMode \"%s\" (browse, edit, search or series)\n", mode.c_str());
        return nullptr;
    }
    // "uploads": books uploading to the cloud documents ("uploading"), or waiting to ("waiting").
    const std::string uploads = tree["uploads"].isString() ? tree["uploads"].string() : "";
    if (!uploads.empty() && uploads != "uploading" && uploads != "waiting") {
        std::fprintf(stderr, "ux-render: unknown uploads \"%s\" (uploading or waiting)\n", uploads.c_str());
        return nullptr;
    }
    if (!uploads.empty())
        FLLibraryAssetStatusController::sharedController()->setStatus(
            FLLibraryAssetStatus::makeWithAssetID_state("ux-render-upload", uploads == "uploading" ? kUploading : kNotUploaded).get());
    const std::string popover = tree["libraryPopover"].isString() ? tree["libraryPopover"].string() : "";
    if (!popover.empty() && popover != "collections" && popover != "collections-edit" && popover != "move" && popover != "uploads") {
        std::fprintf(stderr, "ux-render: unknown libraryPopover \"%s\" (collections, collections-edit, move or uploads)\n", popover.c_str());
        return nullptr;
    }
    if (popover == "move" && mode != "edit") {
        std::fprintf(stderr, "ux-render: the move popover needs the edit mode\n");
        return nullptr;
    }
    // "offline": the internet is unreachable.
    if (tree["offline"].isNumber() && tree["offline"].boolValue())
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachabilityStatus(0));
    if (mode == "series" && !tree["series"].isDictionary()) {
        std::fprintf(stderr, "ux-render: a series mode needs the tree's \"series\"\n");
        return nullptr;
    }
    // The books go into a library as the bookshelf's tree puts them there; the screen shows that library.
    OBDictionary shelfTree{{"bookshelf", tree["library"]}};
    if (tree["theme"].isString()) shelfTree.set("theme", tree["theme"]);
    // A series tree's folder shows on the regular shelf too, its books in the series screen.
    if (tree["series"].isDictionary()) shelfTree.set("series", tree["series"]);
    Ref<UXViewController> shelf = buildBookshelf(OBValue(shelfTree), folder, window);
    auto* books = dynamic_cast<FLLibraryBooksViewController*>(shelf.get());
    FLLibrary* library = books ? books->mainLibrary() : nullptr;
    if (!library) return nullptr;
    // "collections": the user's own, by title, in order.
    if (tree["collections"].isArray())
        for (const OBValue& title : tree["collections"].array())
            if (title.isString()) library->collectionController()->insertNewCollectionWithCollectionID_title("", title.string());
    // Every book the tree names shows, the store's offers and the cloud's books too.
    OBUserDefaults::standardUserDefaults()->setBool(true, "FLShowAllPurchases");
    const std::string collection = mode == "series" ? FLCollection::seriesCollectionIDForSeriesID("ux-render-series")
                                                    : std::string(kFLCollectionDefaultAll);
    // A series opens as the series screen, in its own theme.
    Ref<FLLibraryViewController> screen =
        mode == "series" ? Ref<FLLibraryViewController>(FLSeriesLibraryViewController::initWithSeriesID_library("ux-render-series", library))
                         : FLLibraryViewController::initWithCollectionID_library_viewType(collection, library, kind == "list" ? 1 : 0);
    if (mode == "series" && kind == "list") screen->showBooksViewWithType_collectionID_swap(1, collection, FLLibrarySwap::HardCut);
    if (!screen->topViewController()) {
        std::fprintf(stderr, "ux-render: the library screen has no books view\n");
        return nullptr;
    }
    // "sort": the list's order (0 the collection's, 1 titles, 2 authors, 3 categories), taken once the list shows.
    listSort() = tree["sort"].isNumber() ? tree["sort"].longLongValue() : -1;
    if (tree["sort"].isNumber() && (listSort() < 0 || listSort() > 3)) {
        std::fprintf(stderr, "ux-render: unknown sort %lld (0 to 3)\n", static_cast<long long>(listSort()));
        return nullptr;
    }
    // "lightLevel": 2 is low light, where automatic night mode turns the shelf to night.
    if (tree["lightLevel"].isNumber() && tree["lightLevel"].longLongValue() == FLLightLevelLow) {
        VXTheme::setAutoNightModeEnabled(true);
        lowLight() = PSAmbientLightTestFeed::make();
        Ref<FLLightLevelController> lights = FLLightLevelController::makeWithSensor(lowLight());
        screen->setLightLevelController(lights.get());
    }
    currentScreen() = screen;
    currentMode() = mode;
    // A tree that opens a book shows the screen under a presenter stack, with the book flow behind its taps.
    if (tree["open"].isDictionary()) {
        BookOpening& o = opening();
        o.book = tree["open"]["book"].isNumber() ? tree["open"]["book"].longLongValue() : 0;
        o.series = tree["open"]["series"].isNumber() && tree["open"]["series"].boolValue();
        o.time = tree["open"]["time"].isNumber() ? tree["open"]["time"].doubleValue() : 0;
        o.close = tree["close"].isNumber() && tree["close"].boolValue();
        o.largeCover = tree["open"]["largeCover"].isNumber() && tree["open"]["largeCover"].boolValue();
        if ((o.book < 1 && !o.series) || o.time < 0 || !std::isfinite(o.time) || o.time > 60) {
            std::fprintf(stderr, "ux-render: \"open\" needs a \"book\" (1 or more) or \"series\", and a \"time\" from 0 to 60 seconds\n");
            return nullptr;
        }
        if (o.series && (!tree["series"].isDictionary() || mode != "browse" || o.close || o.largeCover)) {
            std::fprintf(stderr, "ux-render: opening the series needs the tree's \"series\", the browse mode, no \"close\" and no \"largeCover\"\n");
            return nullptr;
        }
        registerEpubReader();
        o.flow = FLBookFlowController::initWithLibraryAssetProvider(library);
        o.presenter = FLNavigationPresenter::makeWithRoot(screen.get());
        o.presenter->setBookFlow(o.flow.get());
        o.flow->setDelegate(o.presenter.get());
        currentPopover() = popover;
        searchText() = tree["searchText"].isString() ? tree["searchText"].string() : "";
        return o.presenter;
    }
    currentPopover() = popover;
    searchText() = tree["searchText"].isString() ? tree["searchText"].string() : "";
    return screen;
}

void settleLibraryScreen(UXWindow* window) {
    settleBookshelf(window);
    if (lowLight()) {
        lowLight()->feedLux(FLLightLevelController::lowLightLux / 2);
        settleBookshelf(window);
    }
    Ref<FLLibraryViewController> screen = currentScreen();
    if (auto* list = screen ? dynamic_cast<FLLibraryBooksListViewController*>(screen->topViewController()) : nullptr; list && listSort() >= 0) {
        list->setSortType_persistChoice(int32_t(listSort()), false);
        settleBookshelf(window);
    }
    if (screen && currentMode() == "search") {
        // The field takes focus (a compact layout lifts the header), then the text filters the books.
        screen->embeddedHeaderSearchField()->searchField()->becomeFirstResponder();
        settleBookshelf(window);
        screen->embeddedHeaderSearchField()->setText(searchText());
        screen->searchBar_textDidChange(screen->embeddedHeaderSearchField(), searchText());
        settleBookshelf(window);
        return;
    }
    if (screen && currentMode() == "edit") {
        // Edit mode with the first three books selected.
        screen->editButtonPressed(nullptr);
        const std::vector<Ref<FLLibraryAsset>> books = screen->topViewController()->allObjects();
        for (size_t i = 0; i < books.size() && i < 3; ++i) screen->toggleBookEditing(books[i].get());
        screen->topViewController()->repopulateDisplay();
        settleBookshelf(window);
    }
    if (screen && opening().flow) return tapAndOpen(screen.get(), window);
    if (!screen || currentPopover().empty()) return;
    const std::string& popover = currentPopover();
    if (popover == "uploads") screen->uploadProgressButtonPressed(nullptr);
    else if (popover == "move") screen->moveButtonPressed(nullptr);
    else screen->collectionsButtonPressed(nullptr);
    settleBookshelf(window);
    if (popover == "collections-edit")
        if (auto* navigation = dynamic_cast<UXNavigationController*>(screen->presentedViewController()))
            if (auto* list = dynamic_cast<FLCollectionsListViewController*>(navigation->topViewController())) {
                list->setEditing_animated(true, false);
                settleBookshelf(window);
            }
}

void describeLibraryScreen() {
    Ref<FLLibraryViewController> screen = currentScreen();
    if (!screen) return;
    std::string line = "library toolbar (" + currentMode() + "):";
    for (const std::string& name : screen->toolbarItemNames()) line += " [" + name + "]";
    std::printf("%s\n", line.c_str());
    if (auto* navigation = dynamic_cast<UXNavigationController*>(screen->presentedViewController())) {
        UXViewController* top = navigation->topViewController();
        std::printf("library popover: %s \"%s\"%s\n", top ? top->obClass()->name().c_str() : "none",
                    top ? top->navigationItem()->title().c_str() : "",
                    screen->uploadStatusViewController() && screen->uploadStatusViewController()->errorHeaderView()
                        ? (screen->uploadStatusViewController()->errorHeaderView()->upgradeButton() ? " [storage header]" : " [network header]")
                        : "");
    }
    if (currentMode() == "search")
        std::printf("library header (search): %s \"%s\"\n", screen->searchBarPushedUp() ? "lifted" : "in place",
                    screen->embeddedHeaderSearchText().c_str());
}
