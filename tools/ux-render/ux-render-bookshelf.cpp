/*
 * Turns a tree's books into a working library in a temporary folder and opens the real bookshelf
 * controller on it. Each book becomes a record of a source made for the run, which also holds the
 * covers, book files and cloud progress the library may ask for later; the library then loads from
 * that source as from any other. One static Shelf holds what must outlive the build. The order is
 * build, show the window, settle, finish: finishing removes the folders, and the Shelf's
 * destructor does so for a run that stops earlier.
 */
#include "tools/ux-render/ux-render-bookshelf.h"

#include "tools/ux-render/ux-render-audiobooks.h"

#include "app/library/booksviews/FLBookshelfDownloadStatuses.h"
#include "app/library/bookshelf/FLBookshelfHostTesting.h"
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/registry/DXAsset.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// A book of the tree that is a PDF file rather than an unpacked book's folder.
bool isPDF(const std::string& path) {
    // The case of the extension does not matter, so "Novel.PDF" counts as a PDF. The characters go
    // through unsigned char because tolower is undefined for negative values.
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".pdf";
}

// The books of the tree as a library source: their records and, asked for a cover, its image.
class RenderShelfSource : public fltest::TSource {
public:
    std::map<std::string, Ref<UXImage>> covers;
    // The unpacked books the tree gives ("book"), by asset ID: the source's reader assets name them.
    std::map<std::string, std::string> files;
    static Ref<RenderShelfSource> make() {
        static const bool once = [] {
            // A base source is made and thrown away first, so that whatever TSource sets up on its
            // first make is in place before the subclass is defined on top of it.
            fltest::TSource::make("base", 0);
            OBRegistry::shared().def<RenderShelfSource, fltest::TSource>("UXRenderShelfSource");
            return true;
        }();
        (void)once;
        Ref<RenderShelfSource> s = adopt(new RenderShelfSource());
        s->name = "ux-render";
        s->sourceRank = 300;
        return s;
    }
    // The requested size is ignored and the image is handed over as loaded. The completion runs
    // before this returns, with nil for a book that has no cover.
    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double, double,
                                                            FLCoverCompletion c) override {
        const std::string id = properties["assetID"].isString() ? properties["assetID"].string() : std::string();
        auto it = covers.find(id);
        if (c) c(it == covers.end() ? nullptr : Ref<OBObject>(it->second), nullptr, nullptr);
    }
    // A cloud book's download starts when the library resolves it and does not end during the run: the source
    // reports it in progress at the tree's "progress".
    std::map<std::string, double> cloudProgress;
    // The completion is left uncalled, which is what keeps the download open. False means that
    // this source does not resolve the asset: it is nil or has no entry in cloudProgress.
    bool resolveLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion) override {
        auto it = asset ? cloudProgress.find(asset->assetID()) : cloudProgress.end();
        if (it == cloudProgress.end()) return false;
        FLBookshelfDownloadStatuses::shared()->take(
            FLLibraryDownloadStatus::initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize(it->first, 4, it->second, 0, 0, 0)
                .get());
        return true;
    }
    // Gives the reader asset for a book whose file was copied, and nil for the others. The type
    // follows from the copy's extension, which is why copyBook must keep ".pdf" on PDF files.
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion c) override {
        const std::string id = asset ? asset->assetID() : std::string();
        auto it = files.find(id);
        const char* type = it != files.end() && isPDF(it->second) ? "application/pdf" : "application/ePub";
        Ref<OBObject> reader = it == files.end() ? nullptr
                                                 : Ref<OBObject>(DXAsset::makeWithAssetType_assetID_url(type, id, OBURL::fileURLWithPath(it->second)));
        if (c) c(reader, nullptr);
    }
};

// The state of the one bookshelf a run can have, shared by the functions below. The library and
// the source must both be set before books are loaded.
struct Shelf {
    fs::path folder;
    fs::path books;  // the tree's unpacked books, copied into the device's books folder
    Ref<FLLibrary> library;
    Ref<RenderShelfSource> source;
    Ref<bookshelftest::THost> host;
    // Whatever way the run ends, the temporary library goes with it.
    ~Shelf() {
        // The library is let go before its folder is deleted, so that its store is not removed
        // from under it.
        library = nullptr;
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
        if (!books.empty()) fs::remove_all(books, ec);
    }
};
Shelf& shelf() {
    // A plain static rather than a leaked pointer, because its destructor has to run at exit to
    // remove the folders when finishBookshelf was not reached.
    static Shelf s;
    return s;
}

// Negative days lie in the past: -1 is 86400 seconds ago.
OBValue daysFromNow(double days) { return OBValue(OBDate::now().dateByAddingTimeInterval(86400 * days)); }

// The record fields that make a banner, and the state.
bool fieldsOfBook(const OBValue& book, const std::string& id, const std::string& series, OBDictionary& f, std::string& error) {
    const std::string banner = book["banner"].isString() ? book["banner"].string() : "";
    const std::string state = book["state"].isString() ? book["state"].string() : "local";
    // A missing open date is what makes a book new, so the others are given yesterday's.
    if (banner != "new") f.set("lastOpenDate", daysFromNow(-1));
    // "series": false keeps a book of a series tree out of the series.
    const bool inSeries = !(book["series"].isNumber() && !book["series"].boolValue());
    if (!series.empty() && inSeries) f.set("seriesID", series);
    if (book["author"].isString()) f.set("author", book["author"].string());
    if (book["genre"].isString()) f.set("genre", book["genre"].string());
    if (book["kind"].isString()) {
        int16_t contentType = 0;
        if (!contentTypeOfBookKind(book, contentType, error)) {
            error += " of " + id;
            return false;
        }
        f.set("contentType", contentType);
        // This also notes the book for the mini player's host, so hostShelfAudiobooks must be
        // called after the books are loaded.
        if (contentType == FLAssetContentTypeAudiobook) addShelfAudiobook(id, book["playing"].isNumber() && book["playing"].boolValue());
    }
    // The combined banner is made of two fields: "preorder-sample" sets the sample flag here and,
    // below, an expected date 30 days ahead.
    if (banner == "sample" || banner == "preorder-sample") f.set("sample", true);
    if (banner == "proof") f.set("proof", true);
    if (banner == "preorder" || banner == "preorder-sample") f.set("expectedDate", daysFromNow(30));
    // Outside a series tree these banners still need a series to belong to, so a fixed ID stands
    // in. It is the same ID a series tree uses.
    if (banner == "series" || banner == "next") f.set("seriesID", series.empty() ? std::string("ux-render-series") : series);
    if (banner == "next") f.set("state", int16_t(FLAssetStateSeries));
    if (banner == "cloud" || banner == "waiting" || state == "cloud") f.set("state", int16_t(FLAssetStateCloud));
    if (state == "downloading" || state == "paused" || state == "waiting") f.set("state", int16_t(FLAssetStateDownloading));
    // A banner handled above must be listed here as well, or its book is refused.
    static const char* banners[] = {"", "new", "sample", "proof", "preorder", "preorder-sample", "series", "next", "waiting", "cloud"};
    if (std::find(std::begin(banners), std::end(banners), banner) == std::end(banners)) {
        error = "unknown banner \"" + banner + "\" of " + id;
        return false;
    }
    return true;
}

// The download the tree gives a book, as its source would post it.
void postDownload(const OBValue& book, const std::string& id) {
    const std::string state = book["state"].isString() ? book["state"].string() : "";
    // Zero means there is nothing to post. A book in the state "cloud" falls there too: its
    // progress is reported from resolveLibraryAsset_completion instead.
    const int64_t code = state == "paused" ? 6 : state == "waiting" ? 3 : state == "downloading" ? 4 : 0;
    if (!code) return;
    const double progress = book["progress"].isNumber() ? book["progress"].doubleValue() : 0;
    FLBookshelfDownloadStatuses::shared()->take(
        FLLibraryDownloadStatus::initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize(id, code, progress, 0, 0, 0)
            .get());
}

// A book of the tree (an unpacked book's folder, or a PDF file) goes where the device keeps books, for the
// reader to open.
bool copyBook(std::string path, const std::string& folder, const std::string& id, std::string& error) {
    Shelf& s = shelf();
    if (!path.empty() && path[0] != '/') path = folder + "/" + path;
    std::error_code ec;
    // symlink_status does not follow links, so a path that is itself a symbolic link is neither a
    // file nor a folder here and is refused.
    const bool pdf = isPDF(path) && fs::is_regular_file(fs::symlink_status(path, ec));
    if (!pdf && !fs::is_directory(fs::symlink_status(path, ec))) {
        error = "the book " + path + " is not an unpacked book's folder or a PDF file";
        return false;
    }
    // Set on the first book that has a file, so a tree without such books makes no folder. The
    // process ID keeps runs at the same time apart and lets the cleanup delete only this run's
    // copies.
    if (s.books.empty()) s.books = OBDeviceRoot::hostPath("/var/mobile/Media/Books/ux-render-" + std::to_string(getpid()));
    const fs::path copy = s.books / (id + (pdf ? ".pdf" : ".epub"));
    fs::create_directories(s.books, ec);
    fs::copy(path, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    // One check serves both calls: when the folder could not be made, the copy into it fails as
    // well.
    if (ec) {
        error = "cannot copy the book " + path + ": " + ec.message();
        return false;
    }
    s.source->files[id] = copy.string();
    return true;
}

// Walks the tree once to collect records, covers, files and statuses, and only then gives the
// records to the library in one load. The first bad book stops it with the reason in error, before
// the library has been given a record.
bool loadBooks(const OBValue& tree, const std::string& folder, std::string& error) {
    Shelf& s = shelf();
    const OBValue& series = tree["series"];
    const std::string seriesID = series.isDictionary() ? "ux-render-series" : "";
    std::vector<Ref<fltest::TRecord>> records;
    // The series is a record of its own, a container whose asset ID equals its series ID. The
    // books point to it through their "seriesID" field.
    if (!seriesID.empty()) {
        OBDictionary f{{"contentType", int16_t(FLAssetContentTypeContainer)}, {"seriesID", seriesID}, {"lastOpenDate", daysFromNow(-1)}};
        if (series["author"].isString()) f.set("author", series["author"].string());
        records.push_back(s.source->record(seriesID, series["title"].isString() ? series["title"].string() : "Series", f));
    }
    int index = 0;
    for (const OBValue& book : tree["bookshelf"].array()) {
        // IDs count from 1 in the tree's order, so the first book is "book1" with the sort key
        // 1.0, which keeps that order within a series.
        const std::string id = "book" + std::to_string(++index);
        OBDictionary f{{"seriesSortKey", double(index)}};
        if (!book.isDictionary() || !fieldsOfBook(book, id, seriesID, f, error)) {
            // fieldsOfBook gives a reason whenever it fails, so an empty error here means that the
            // entry was not a dictionary and the call was skipped.
            if (error.empty()) error = "book " + std::to_string(index) + " is not a dictionary";
            return false;
        }
        records.push_back(s.source->record(id, book["title"].isString() ? book["title"].string() : id, f));
        if (book["cover"].isString()) {
            std::string path = book["cover"].string();
            if (!path.empty() && path[0] != '/') path = folder + "/" + path;
            std::error_code ec;
            Ref<UXImage> image = fs::is_regular_file(path, ec) ? UXImage::imageWithContentsOfFile(path) : nullptr;
            if (!image) {
                error = "cannot read the cover " + path;
                return false;
            }
            s.source->covers[id] = image;
        }
        if (book["book"].isString() && !copyBook(book["book"].string(), folder, id, error)) return false;
        // The waiting banner takes two parts: the cloud state that fieldsOfBook put in the record,
        // and this status in the shared controller.
        if (book["banner"].isString() && book["banner"].string() == "waiting")
            FLLibraryAssetStatusController::sharedController()->setStatus(FLLibraryAssetStatus::makeWithAssetID_state(id, 9).get());
        postDownload(book, id);
        // Only the state "cloud" enters the book here. The banner "cloud" alone changes the
        // record, and the source then declines to resolve the book.
        if (book["state"].isString() && book["state"].string() == "cloud")
            s.source->cloudProgress[id] = book["progress"].isNumber() ? book["progress"].doubleValue() : 0;
    }
    s.source->add(records);
    bool done = false;
    s.library->reloadDataSource_completion(s.source.get(), [&] { done = true; });
    // Waits for the completion and for the library to be idle, up to 30 seconds, so that the
    // controller made afterwards finds the books in place.
    if (!OBTestPump::runUntil([&] { return done && !s.library->isProcessing(); }, 30)) {
        error = "the library did not take the books";
        return false;
    }
    if (!seriesID.empty()) {
        // The collection's ID comes from the same function that buildBookshelf uses to pick what
        // to open. The two must agree, or the controller would look for a collection that does not
        // exist.
        s.library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
            Ref<FLCollection> c = OBManagedObject::insertNewObjectInContext<FLCollection>(context);
            c->setValue_forKey(OBValue(FLCollection::seriesCollectionIDForSeriesID(seriesID)), "collectionID");
            c->setTitle(series["title"].isString() ? series["title"].string() : "Series");
            c->setValue_forKey(OBValue(true), "isSeriesCollection");
            c->setValue_forKey(OBValue(seriesID), "seriesID");
        });
        OBTestPump::runUntil([&] { return !s.library->isProcessing(); }, 30);
    }
    return true;
}
}  // namespace

bool isBookshelfTree(const OBValue& tree) { return tree.isDictionary() && tree["bookshelf"].isArray(); }

// Nil on failure. What was set up until then stays in the Shelf, to be removed by finishBookshelf
// or at exit.
Ref<UXViewController> buildBookshelf(const OBValue& tree, const std::string& folder, UXWindow* window) {
    Shelf& s = shelf();
    s.folder = fs::temp_directory_path() / ("ux-render-shelf-" + std::to_string(getpid()));
    fs::create_directories(s.folder);
    // The bookshelf's pictures and texts are those of its own bundle, as the app's would be.
    if (OBBundle* own = OBBundle::bundleForClass(obClassOf<FLLibraryBookshelfViewController>()))
        OBBundle::setMainBundle(Ref<OBBundle>(own));
    Ref<OBError> err;
    s.library = FLLibrary::makeWithPersistentStorePath((s.folder / "library.sqlite").string(), &err);
    if (!s.library) {
        std::fprintf(stderr, "ux-render: cannot make the bookshelf's library\n");
        return nullptr;
    }
    s.library->cleanupDefaultCollections();
    FLLibrary::setDefaultLibrary(s.library.get());
    s.source = RenderShelfSource::make();
    // The library has to know the source before loadBooks asks it to reload from that source.
    s.library->sortAndInitializeDataSources({Ref<OBObject>(s.source)});
    std::string error;
    if (!loadBooks(tree, folder, error)) {
        std::fprintf(stderr, "ux-render: %s\n", error.c_str());
        return nullptr;
    }
    const std::string collection = tree["series"].isDictionary() ? FLCollection::seriesCollectionIDForSeriesID("ux-render-series")
                                                                  : std::string(kFLCollectionDefaultAll);
    Ref<FLLibraryBookshelfViewController> controller =
        FLLibraryBookshelfViewController::makeWithCollectionID_library(collection, s.library.get());
    if (!controller) {
        std::fprintf(stderr, "ux-render: no bookshelf controller\n");
        return nullptr;
    }
    // The library screen's answers: its toolbar ends at the top of the safe area, and every book the tree
    // names shows, the store's offers and the cloud's books too.
    s.host = bookshelftest::THost::make();
    s.host->toolbarBottom = window ? window->windowSafeAreaInsets().top : 0;
    controller->setDelegate(s.host.get());
    controller->hidingSeriesItemsChanged();
    if (controller->dataSource()) controller->dataSource()->setShowAllPurchases(true);
    // A series tree's "theme" is ignored: the series view keeps its own look and gets the dark
    // background below.
    if (tree["theme"].isString() && !tree["series"].isDictionary()) {
        Ref<VXTheme> theme = VXTheme::themeWithIdentifier(tree["theme"].string());
        if (!theme) return nullptr;
        controller->setTheme(theme.get());
    }
    // What the library screen lays behind its books: a paper shade by day, a deep one by night or in a series.
    const bool dark = tree["series"].isDictionary() || (controller->theme() && controller->theme()->isNight());
    if (window) window->setBackgroundColor(dark ? UXColor::colorWithRed_green_blue_alpha(0.11, 0.11, 0.13, 1)
                                                : UXColor::colorWithRed_green_blue_alpha(0.96, 0.95, 0.93, 1));
    return controller;
}

// Call it once the window shows. Three short pumps, each followed by a layout, let covers and
// statuses that arrive late take their places.
void settleBookshelf(UXWindow* window) {
    for (int i = 0; i < 3; ++i) {
        OBTestPump::runFor(0.1);
        window->layoutIfNeeded();
    }
}

// Does nothing when no shelf was built. The default library is unset and the host and library are
// released before the files go. Clearing the paths makes a second call harmless and leaves the
// destructor no folder to remove.
void finishBookshelf() {
    Shelf& s = shelf();
    if (s.folder.empty()) return;
    FLLibrary::setDefaultLibrary(nullptr);
    s.host = nullptr;
    s.library = nullptr;
    std::error_code ec;
    fs::remove_all(s.folder, ec);
    s.folder.clear();
    if (!s.books.empty()) fs::remove_all(s.books, ec);
    s.books.clear();
}
