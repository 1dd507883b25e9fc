#include "tools/folians-book/folians-book-read-pdf.h"

#include "tools/folians-book/folians-book-reader.h"
#include "tools/folians-book/folians-book-scratch.h"
#include "tools/support/ToolArguments.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/DXPdfCacheObject.h"
#include "app/reader/pdf/DXPDFPlugin.h"
#include "app/reader/pdf/FLPDFBookViewController.h"
#include "app/reader/pdf/FLPdfContentViewController.h"
#include "app/reader/pdf/FLPdfTocParser.h"
#include "platform/core/OBURL.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cctype>
#include <thread>

namespace {

constexpr const char* kReadPdfUsage =
    "usage: folians-book read BOOK.pdf --page P [--password PW] [--png FILE] [--width W --height H] "
    "[--accessibility [--json] [--swipe N] [--activate] [--scroll next|previous]]";
// A page's text printed at most this long (bytes, never inside a character).
constexpr size_t kTextLimit = 4096;
constexpr int64_t kPasswordCancelled = 1002;

struct PdfReadOptions {
    std::string book, png, password;
    bool hasPassword = false;
    int64_t page = 0;
    FoliansBookReaderOptions reader;
    FoliansBookAccessibilityOptions accessibility;
};

PdfReadOptions parseReadPdf(ToolArguments& args) {
    PdfReadOptions o;
    while (!args.atEnd()) {
        if (o.reader.take(args) || o.accessibility.take(args)) continue;
        if (args.take("--page")) o.page = args.takeInteger("--page", 1, INT32_MAX);
        else if (args.take("--password")) {
            o.password = args.takeName("--password PW");
            o.hasPassword = true;
        } else if (args.take("--png")) o.png = args.takeName("--png FILE");
        else if (o.book.empty() && !args.nextIsOption()) o.book = args.takeName("BOOK");
        else args.failUnexpected();
    }
    if (o.book.empty()) ToolArguments::fail("read needs a BOOK");
    if (o.page == 0) ToolArguments::fail("read of a PDF needs --page P");
    if (const std::string problem = o.accessibility.problem(); !problem.empty()) ToolArguments::fail(problem);
    return o;
}

std::string cutText(const std::string& text) {
    if (text.size() <= kTextLimit) return text;
    size_t end = kTextLimit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The reader as the PDF plug-in opens it (a password given was taken by the record already, so the plug-in's
// dialog is not needed).
Ref<FLPDFBookViewController> openThroughPlugin(const std::string& path, DXEpubInfoSource* database, Ref<OBError>* error) {
    Ref<DXPDFPlugin> plugin = DXPDFPlugin::make();
    plugin->setBookDatabase(Ref(database));
    return obCast<FLPDFBookViewController>(
        foliansBookViewControllerFromPlugin(plugin.get(), OBURL::fileURLWithPath(path).get(), error));
}

// The book's file opened into the cache and its outline read as the parse reads it (the library keeps the
// objects it loaded, the outline's object streams above all), under the document's lock.
void readOutlineAhead(DXPdfCache* cache, OBURL* url) {
    Ref<DXPdfCacheObject> entry = cache->copyCacheObjectForURL(url);
    Ref<GFPDFDocument> document = entry ? entry->pdfDocument() : nullptr;
    if (!document) return;
    std::lock_guard hold(entry->lock());
    if (!document->isLocked()) FLPdfTocParser::makeWithDocument(document);
}

Ref<OBError> pdfFailure(int64_t code, const std::string& what) { return OBError::make("folians-book", code, what); }

// The record's password, as the reader's dialog would take it: the tool cannot ask again, so a missing or
// wrong one cancels (nothing is opened).
bool unlock(DXBookInfo* book, const std::optional<std::string>& password, Ref<OBError>* error) {
    if (!book->isPasswordDialogNeeded()) return true;
    if (password && book->isCorrectPassword(*password)) {
        book->setPassword(*password);
        return true;
    }
    *error = OBError::make("AssetEngineErrorDomain", kPasswordCancelled,
                           password ? "The password does not open the book" : "The book needs a password");
    return false;
}

}  // namespace

std::optional<FoliansBookPdfRun> foliansBookStartPdfReader(const std::string& path, const FoliansBookReaderOptions& o,
                                                           const std::optional<std::string>& password, Ref<OBError>* error) {
    foliansBookTakeDevice(o);
    FoliansBookPdfRun run;
    run.fontWarmUp = foliansBookWarmFonts();
    Ref<OBURL> url = OBURL::fileURLWithPath(path);
    // While the store and the record are made, the book's file opens into the cache (the parse takes that
    // entry) and its outline is read there once, so the parse finds the outline's objects loaded; the record
    // waits for the document's lock only if it comes first. Joined before the password is tried.
    std::jthread opening([cache = DXPdfCache::sharedInstance(), url] { readOutlineAhead(cache.get(), url.get()); });
    run.digestWarmUp = foliansBookWarmDigests();
    run.database = foliansBookMakeDatabase(o, error, FoliansBookStoreIndexes::none);
    if (!run.database) return std::nullopt;
    run.context = run.database->newManagedObjectContext();
    // The reader opens the annotation store and the window; both made here while the record waits for the
    // outline being read on the other thread.
    run.database->annotationProvider();
    run.window = UXWindow::make(GFRectMake(0, 0, o.width, o.height));
    run.window->makeKeyAndVisible();
    run.book = run.database->bookInfoForURL_fromManagedObjectContext_error(url.get(), run.context.get(), error);
    opening.join();
    if (!run.book) {
        if (!*error) *error = pdfFailure(1, "Not a PDF book: " + path);
        return std::nullopt;
    }
    if (!unlock(run.book.get(), password, error)) return std::nullopt;
    run.entry = DXPdfCache::sharedInstance()->copyCacheObjectForBook(run.book.get());
    run.pageCount = run.entry && run.entry->document() ? run.entry->document()->pageCount() : 0;
    if (run.pageCount < 1) {
        *error = OBError::make("AssetEngineErrorDomain", 3001, "The PDF failed to load");
        return std::nullopt;
    }
    run.reader = openThroughPlugin(path, run.database.get(), error);
    if (!run.reader) {
        if (!*error) *error = pdfFailure(4, "The book did not open");
        return std::nullopt;
    }
    run.window->setRootViewController(run.reader.get());
    run.window->layoutIfNeeded();
    return run;
}

FLPdfContentViewController* foliansBookPdfPageShown(FoliansBookPdfRun& run, int64_t page, Ref<OBError>* error) {
    FLPdfContentViewController* shown = nullptr;
    foliansBookRunUntil(
        [&] {
            run.window->layoutIfNeeded();
            shown = dynamic_cast<FLPdfContentViewController*>(run.reader->existingContentViewControllerForPageNumber(page));
            return shown && shown->isContentLoaded() && shown->pageView();
        },
        kFoliansBookLoadBound);
    if (shown && shown->pageView()) return shown;
    *error = pdfFailure(3, "The page did not load");
    return nullptr;
}

namespace {

int readPdf(const PdfReadOptions& o, FoliansBookPdfScreenReaderMaker makeScreenReader) {
    FoliansBookScratch scratch;
    if (!scratch.becomeDeviceRoot()) return foliansBookFailed(OBError::posix(errno, "temporary folder"));
    // On before the reader opens, so its views are made while the screen reader runs.
    const FoliansBookPdfScreenReader screenReader = o.accessibility.enabled ? makeScreenReader(o.accessibility) : nullptr;
    Ref<OBError> error;
    std::optional<FoliansBookPdfRun> run =
        foliansBookStartPdfReader(o.book, o.reader, o.hasPassword ? std::optional(o.password) : std::nullopt, &error);
    if (!run) return foliansBookFailed(error);
    if (o.page > run->pageCount) return foliansBookFailed(pdfFailure(2, o.book + " has no page " + std::to_string(o.page) + ": it has " + std::to_string(run->pageCount) + (run->pageCount == 1 ? " page" : " pages")));
    run->reader->turnToPageNumber_animated(o.page, false);
    FLPdfContentViewController* page = foliansBookPdfPageShown(*run, o.page, &error);
    if (!page) return foliansBookFailed(error);
    FLPDFPageView* view = page->pageView();
    Ref<GFPDFViewPage> pdfPage = view->page();
    std::string text, refusal;
    GFRect frame = GFRectZero;
    {
        // The view's own document: opening the book reopened the cache's entry, so the one taken before the
        // open is another document, and the page-image cache draws this one from its queue meanwhile.
        auto held = view->lockDocument();
        text = cutText(pdfPage->string());
        if (const Ref<OBError>& refused = pdfPage->textError()) refusal = refused->localizedDescription();
        // A page without a usable box (none, empty or absurd) is drawn nowhere, as the reader's page shows it.
        const GFRect bounds = pdfPage->boundsForBox(GFPDFBox::Crop);
        if (!GFRectIsNull(bounds)) frame = view->convertRect_toView(view->convertRectFromPage(bounds), nullptr);
    }
    if (!o.png.empty() && !foliansBookPaintWindow(run->window.get(), o.png, &error)) return foliansBookFailed(error);
    OBValue out = OBValue::dictionary({{"ordinal", page->ordinal()},
                                       {"pageOffset", page->pageOffset()},
                                       {"page", page->pageOffset() + 1},
                                       {"text", text},
                                       {"pageFrame", foliansBookFrameValue(frame)},
                                       {"controls", foliansBookShownBars(run->reader.get())}});
    // A page whose text the PDF layer refused is no empty page: it says so, and why.
    if (!refusal.empty()) {
        out.set("partial", OBValue(true));
        out.set("reason", OBValue(refusal));
    }
    // With the screen reader the output is one JSON object a line, the page's first.
    const int status = o.accessibility.enabled ? foliansBookPrintJSON(out) : foliansBookPrintIndentedJSON(out);
    if (o.accessibility.enabled) {
        run->window->layoutIfNeeded();
        screenReader(run->window.get(), [&]() -> std::optional<int64_t> {
            // The page shown once the turn has loaded it.
            const int64_t shown = int64_t(run->reader->currentPages().location);
            Ref<OBError> ignored;
            if (shown < 1 || !foliansBookPdfPageShown(*run, shown, &ignored)) return std::nullopt;
            return shown;
        });
    }
    return status;
}

}  // namespace

int foliansBookReadPdf(const std::vector<std::string>& args, FoliansBookPdfScreenReaderMaker screenReader) {
    return foliansBookRunCommand(args, kReadPdfUsage, &parseReadPdf, [screenReader](const PdfReadOptions& o) {
        if (o.accessibility.enabled && !screenReader)
            return foliansBookUsageError("--accessibility is read in folians-book-reader", kReadPdfUsage);
        return readPdf(o, screenReader);
    });
}
