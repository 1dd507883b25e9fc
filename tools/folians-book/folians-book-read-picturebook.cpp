/*
 * Opens a fixed-layout book in an off-screen run of the picture-book reader, turns to one page and
 * prints where the shown pages lie. parseRead fills the options and readPictureBook carries them
 * through start, turn, wait, optional painting and printing, in that order, because the frames and
 * the image are taken from pages that have finished loading. A FoliansBookPictureBookRun holds the
 * database, window and reader that the later steps share. The wait and the printed result both get
 * their pages from shownPages, so they agree on which pages count. Errors travel back through the
 * Ref<OBError> out-parameter and end the command in foliansBookFailed.
 */
#include "tools/folians-book/folians-book-read-picturebook.h"

#include "tools/folians-book/folians-book-reader.h"
#include "tools/folians-book/folians-book-scratch.h"
#include "tools/support/ToolArguments.h"

#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookmodel/FLEpubPackageDocument.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/picturebook/DXEPubPictureBookPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBURL.h"

#include <algorithm>

namespace {

constexpr const char* kReadPictureBookUsage = "usage: folians-book read BOOK.epub --page P [--png FILE] [--width W --height H]";

// A page of 0 and an empty book mean "not given"; an empty png means that no image is painted.
struct PictureBookReadOptions {
    std::string book, png;
    int64_t page = 0;
    FoliansBookReaderOptions reader;
};

PictureBookReadOptions parseRead(ToolArguments& args) {
    PictureBookReadOptions o;
    while (!args.atEnd()) {
        // The shared reader options get the first look at each word, and only what they decline is
        // tried below. A second bare word matches no branch, since book is already filled, and
        // ends in failUnexpected.
        if (o.reader.take(args)) continue;
        // The lower bound of 1 keeps 0 free as the mark of a missing --page.
        if (args.take("--page")) o.page = args.takeInteger("--page", 1, INT32_MAX);
        else if (args.take("--png")) o.png = args.takeName("--png FILE");
        else if (o.book.empty() && !args.nextIsOption()) o.book = args.takeName("BOOK");
        else args.failUnexpected();
    }
    if (o.book.empty()) ToolArguments::fail("read needs a BOOK");
    if (o.page == 0) ToolArguments::fail("read of a fixed-layout book needs --page P");
    return o;
}

Ref<OBError> failure(int64_t code, const std::string& what) { return OBError::make("folians-book", code, what); }

// The shown pages' content controllers, left to right on the screen.
std::vector<std::pair<int64_t, FLContentViewController*>> shownPages(FLPictureBookViewController* reader) {
    std::vector<std::pair<int64_t, FLContentViewController*>> shown;
    const OBRange pages = reader->currentPages();
    if (pages.location == OBNotFound) return shown;
    for (uint64_t i = 0; i < pages.length; ++i) {
        const int64_t page = int64_t(pages.location + i);
        // A page without a controller stays in the list with a null one, so the wait can see that
        // it is still missing.
        shown.emplace_back(page, reader->existingContentViewControllerForPageNumber(page));
    }
    // The left edge is taken in window coordinates, as each view's bounds have their own origin. A
    // page without a loaded view counts as 0.
    auto left = [](const auto& entry) {
        UXView* view = entry.second && entry.second->isViewLoaded() ? entry.second->view() : nullptr;
        return view ? view->convertRect_toView(view->bounds(), nullptr).origin.x : 0.0;
    };
    // Sorting by position makes the order follow the screen, not the page numbers: in a
    // right-to-left book with page 3 at x 0 and page 2 at x 512, the result is 3, 2. Pages with
    // equal edges keep their number order.
    std::stable_sort(shown.begin(), shown.end(), [&](const auto& a, const auto& b) { return left(a) < left(b); });
    return shown;
}

int readPictureBook(const PictureBookReadOptions& o) {
    FoliansBookScratch scratch;
    // errno is read at once, before another call can overwrite it.
    if (!scratch.becomeDeviceRoot()) return foliansBookFailed(OBError::posix(errno, "temporary folder"));
    Ref<OBError> error;
    std::optional<FoliansBookPictureBookRun> run = foliansBookStartPictureBookReader(o.book, o.reader, &error);
    if (!run) return foliansBookFailed(error);
    // The qualified name calls the base class's pageCount directly, past any override; the printed
    // "pageCount" is taken the same way, so the limit and the output match.
    const int64_t count = run->reader->FLBookViewController::pageCount();
    if (o.page > count) return foliansBookFailed(failure(2, o.book + " has no page " + std::to_string(o.page) + ": it has " + std::to_string(count) + (count == 1 ? " page" : " pages")));
    run->reader->turnToPageNumber_animated(o.page, false);
    if (!foliansBookPictureBookPagesShown(*run, &error)) return foliansBookFailed(error);
    if (!o.png.empty() && !foliansBookPaintWindow(run->window.get(), o.png, &error)) return foliansBookFailed(error);
    return foliansBookPrintIndentedJSON(OBValue(foliansBookPictureBookPages(*run)));
}

}  // namespace

bool foliansBookNamesFixedLayout(const std::vector<std::string>& args) {
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word.size() > 1 && word[0] == '-') continue;
        // The null error arguments drop the reason for a failure: a book that can't be opened or
        // parsed simply answers false.
        Ref<FLEpubBookFolder> folder = FLEpubBookFolder::makeWithPath(word, nullptr);
        std::optional<std::string> package = folder ? FLEpubPackageDocument::packagePathFromContainer(*folder, nullptr) : std::nullopt;
        std::optional<FLEpubPackageDocument> opf = package ? FLEpubPackageDocument::parse(*folder, *package, nullptr) : std::nullopt;
        return opf && opf->renditionLayout == "pre-paginated";
    }
    return false;
}

// The error pointer must not be null, as the failure path reads and writes through it.
std::optional<FoliansBookPictureBookRun> foliansBookStartPictureBookReader(const std::string& path, const FoliansBookReaderOptions& o,
                                                                           Ref<OBError>* error) {
    foliansBookTakeDevice(o);
    foliansBookTakeDefaults(o);
    FoliansBookPictureBookRun run;
    run.database = foliansBookMakeDatabase(o, error);
    if (!run.database) return std::nullopt;
    run.window = UXWindow::make(GFRectMake(0, 0, o.width, o.height));
    run.window->makeKeyAndVisible();
    // The app's "epub" aggregation: the flowing plug-in declines the book, this one reads it.
    Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
    Ref<DXEpubPlugin> flowing = DXEpubPlugin::make();
    flowing->setBookDatabase(run.database);
    registry->registerAssetEnginePlugin(flowing.get());
    Ref<DXEPubPictureBookPlugin> pictureBook = DXEPubPictureBookPlugin::make();
    pictureBook->setBookDatabase(run.database);
    registry->registerAssetEnginePlugin(pictureBook.get());
    Ref<OBObject> found = registry->pluginForExtension("epub");
    run.reader = obCast<FLPictureBookViewController>(
        foliansBookViewControllerFromPlugin(found.get(), OBURL::fileURLWithPath(path).get(), error));
    if (!run.reader) {
        // An error already set by the opening step is kept. The general message covers the case
        // where a controller came back but the cast rejected it.
        if (!*error) *error = failure(4, "The book did not open as a picture book");
        return std::nullopt;
    }
    run.window->setRootViewController(run.reader.get());
    run.window->layoutIfNeeded();
    // As the app's presenter opens it: the place read last, else the start (a book without spreads shows no page before).
    run.reader->open(false);
    return run;
}

bool foliansBookPictureBookPagesShown(FoliansBookPictureBookRun& run, Ref<OBError>* error) {
    // A page that fails is shown as it is (blank) rather than waited for.
    std::vector<Weak<OBObject>> failed;
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLContentFAILNotification, nullptr, nullptr, [&failed](OBNotification* n) { failed.emplace_back(n->object()); });
    auto hasFailed = [&](OBObject* content) {
        // An expired reference locks to null and would match a null content, so the caller checks
        // content for null first.
        return std::any_of(failed.begin(), failed.end(), [&](const Weak<OBObject>& f) { return f.lock().get() == content; });
    };
    const bool done = foliansBookRunUntil(
        [&] {
            run.window->layoutIfNeeded();
            const auto shown = shownPages(run.reader.get());
            // With no page shown yet the loop below would pass without checking anything, so an
            // empty list means keep waiting.
            if (shown.empty()) return false;
            for (const auto& [page, content] : shown)
                if (!content || !(content->isContentLoaded() || hasFailed(content))) return false;
            return true;
        },
        kFoliansBookLoadBound);
    // The observer's block refers to the local failed list, so it has to be removed before either
    // return.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    if (done) return true;
    *error = failure(3, "The pages did not load");
    return false;
}

OBDictionary foliansBookPictureBookPages(FoliansBookPictureBookRun& run) {
    OBArray spread, frames;
    for (const auto& [page, content] : shownPages(run.reader.get())) {
        spread.push_back(OBValue(page));
        UXView* view = content && content->isViewLoaded() ? content->view() : nullptr;
        // An empty value stands in for a page without a loaded view, which keeps "pageFrames" in
        // step with "spread".
        frames.push_back(view ? foliansBookFrameValue(view->convertRect_toView(view->bounds(), nullptr)) : OBValue());
    }
    // This range is in page-number order, unlike the spread: pages 3 and 2 shown left to right
    // give "spread" [3, 2] but "pages" [2, 2], the first page and the count.
    const OBRange pages = run.reader->currentPages();
    return OBDictionary{{"spread", OBValue(spread)},
                        {"pageFrames", OBValue(frames)},
                        {"pages", OBValue::array({OBValue(int64_t(pages.location)), OBValue(int64_t(pages.length))})},
                        {"pageCount", OBValue(run.reader->FLBookViewController::pageCount())},
                        {"controls", foliansBookShownBars(run.reader.get())}};
}

int foliansBookReadPictureBook(const std::vector<std::string>& args) {
    return foliansBookRunCommand(args, kReadPictureBookUsage, &parseRead, &readPictureBook);
}
