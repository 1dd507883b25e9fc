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
#include "platform/core/OBURL.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kReadPdfUsage =
    "usage: folians-book read BOOK.pdf --page P [--password PW] [--png FILE] [--width W --height H]";
// A page's text printed at most this long (bytes, never inside a character).
constexpr size_t kTextLimit = 4096;
constexpr int64_t kPasswordCancelled = 1002;

struct PdfReadOptions {
    std::string book, png, password;
    bool hasPassword = false;
    int64_t page = 0;
    FoliansBookReaderOptions reader;
};

PdfReadOptions parseReadPdf(ToolArguments& args) {
    PdfReadOptions o;
    while (!args.atEnd()) {
        if (o.reader.take(args)) continue;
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
    return o;
}

std::string cutText(const std::string& text) {
    if (text.size() <= kTextLimit) return text;
    size_t end = kTextLimit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

Ref<OBError> failure(int64_t code, const std::string& what) { return OBError::make("folians-book", code, what); }

// The record's password, as the reader's dialog would take it: the tool cannot ask again, so a missing or
// wrong one cancels (nothing is opened).
bool unlock(DXBookInfo* book, const PdfReadOptions& o, Ref<OBError>* error) {
    if (!book->isPasswordDialogNeeded()) return true;
    if (o.hasPassword && book->isCorrectPassword(o.password)) {
        book->setPassword(o.password);
        return true;
    }
    *error = OBError::make("AssetEngineErrorDomain", kPasswordCancelled,
                           o.hasPassword ? "The password does not open the book" : "The book needs a password");
    return false;
}

// The reader as the PDF plug-in opens it (a password given was taken by the record already, so the plug-in's
// dialog is not needed).
Ref<FLPDFBookViewController> openThroughPlugin(const std::string& path, DXEpubInfoSource* database, Ref<OBError>* error) {
    Ref<DXPDFPlugin> plugin = DXPDFPlugin::make();
    plugin->setBookDatabase(Ref(database));
    return obCast<FLPDFBookViewController>(
        foliansBookViewControllerFromPlugin(plugin.get(), OBURL::fileURLWithPath(path).get(), error));
}

int readPdf(const PdfReadOptions& o) {
    FoliansBookScratch scratch;
    if (!scratch.becomeDeviceRoot()) return foliansBookFailed(OBError::posix(errno, "temporary folder"));
    foliansBookTakeDevice(o.reader);
    Ref<OBError> error;
    Ref<DXEpubInfoSource> database = DXEpubInfoSource::makeInMemory(&error);
    if (!database) return foliansBookFailed(error);
    Ref<OBManagedObjectContext> context = database->newManagedObjectContext();
    Ref<DXBookInfo> book = database->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(o.book).get(),
                                                                                   context.get(), &error);
    if (!book) return foliansBookFailed(error ? error : failure(1, "Not a PDF book: " + o.book));
    if (!unlock(book.get(), o, &error)) return foliansBookFailed(error);
    Ref<DXPdfCacheObject> entry = DXPdfCache::sharedInstance()->copyCacheObjectForBook(book.get());
    const int64_t count = entry && entry->document() ? entry->document()->pageCount() : 0;
    if (count < 1) return foliansBookFailed(OBError::make("AssetEngineErrorDomain", 3001, "The PDF failed to load"));
    if (o.page > count) return foliansBookFailed(failure(2, "The book has " + std::to_string(count) + " pages"));

    Ref<UXWindow> window = UXWindow::make(GFRectMake(0, 0, o.reader.width, o.reader.height));
    window->makeKeyAndVisible();
    Ref<FLPDFBookViewController> reader = openThroughPlugin(o.book, database.get(), &error);
    if (!reader) return foliansBookFailed(error ? error : failure(4, "The book did not open"));
    // Until pagination has counted the pages, the document's count.
    if (reader->FLBookViewController::pageCount() == FLBookViewController::NotFound) reader->setPageCount(count);
    window->setRootViewController(reader.get());
    window->layoutIfNeeded();
    reader->turnToPageNumber_animated(o.page, false);
    FLPdfContentViewController* page = nullptr;
    foliansBookRunUntil(
        [&] {
            window->layoutIfNeeded();
            page = dynamic_cast<FLPdfContentViewController*>(reader->existingContentViewControllerForPageNumber(o.page));
            return page && page->isContentLoaded() && page->pageView();
        },
        kFoliansBookLoadBound);
    if (!page || !page->pageView()) return foliansBookFailed(failure(3, "The page did not load"));
    FLPDFPageView* view = page->pageView();
    Ref<GFPDFViewPage> pdfPage = view->page();
    std::string text;
    GFRect frame = GFRectZero;
    {
        std::lock_guard g(entry->lock());
        text = cutText(pdfPage->string());
        frame = view->convertRect_toView(view->convertRectFromPage(pdfPage->boundsForBox(GFPDFBox::Crop)), nullptr);
    }
    if (!o.png.empty() && !foliansBookPaintWindow(window.get(), o.png, &error)) return foliansBookFailed(error);
    const OBValue pageFrame = OBValue::array({OBValue(double(frame.origin.x)), OBValue(double(frame.origin.y)),
                                              OBValue(double(frame.size.width)), OBValue(double(frame.size.height))});
    return foliansBookPrintIndentedJSON(OBValue::dictionary({{"ordinal", page->ordinal()},
                                                             {"pageOffset", page->pageOffset()},
                                                             {"page", page->pageOffset() + 1},
                                                             {"text", text},
                                                             {"pageFrame", pageFrame}}));
}

}  // namespace

bool foliansBookNamesPdf(const std::vector<std::string>& args) {
    for (size_t i = 1; i < args.size(); ++i) {
        std::string word = args[i];
        if (word.size() < 4 || word.rfind("--", 0) == 0) continue;
        std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (word.compare(word.size() - 4, 4, ".pdf") == 0) return true;
    }
    return false;
}

int foliansBookReadPdf(const std::vector<std::string>& args) {
    return foliansBookRunCommand(args, kReadPdfUsage, &parseReadPdf, &readPdf);
}
