/*
 * Carries out info, paginate and thumbnails on a PDF book. Each command goes through
 * foliansBookRunCommand: parsePdf reads the words into PdfOptions, openPdf fetches the book's
 * record and unlocks it if need be, and the result is printed as JSON. info works on an in-memory
 * database under a scratch device root, while paginate and thumbnails use the shared database of
 * the device. thumbnails also takes books that are no PDF and hands them to a drawing function its
 * caller supplies.
 */
#include "tools/folians-book/folians-book-pdf.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLChapterPageCount.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/pagination/FLPaginationController.h"
#include "app/reader/pdf/DXPDFPlugin.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/DXPdfRenderingCache.h"
#include "app/reader/pdf/FLPdfBookParser.h"
#include "app/reader/pdf/FLPdfPaginationLayoutOperation.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/VXThumbnailUtilities.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXImage.h"
#include "tools/folians-book/folians-book-reader.h"
#include "tools/folians-book/folians-book-scratch.h"
#include "tools/folians-book/folians-book-thumbnails.h"
#include "tools/support/ToolArguments.h"


namespace {

constexpr const char* kPdfUsage =
    "usage: folians-book info BOOK.pdf [--password PW] | folians-book paginate BOOK.pdf [--password PW] | "
    "folians-book thumbnails BOOK.pdf|BOOK.epub --size W,H --dir DIR [--password PW]";
constexpr double kPdfBound = 300;

struct PdfOptions {
    std::string book;
    std::string password;  // only ever handed to the document
    GFSize size{};
    std::string dir;
};

// Options are tried before the book name, and the first bare word becomes the book; a second one
// reaches failUnexpected because o.book is no longer empty. Without thumbnails, --size and --dir
// are not taken, so info and paginate refuse them in the same way. The code after each fail counts
// on it not returning.
PdfOptions parsePdf(ToolArguments& args, bool thumbnails) {
    PdfOptions o;
    while (!args.atEnd()) {
        if (args.take("--password")) {
            o.password = args.takeWord("a password");
        } else if (thumbnails && args.take("--size")) {
            const std::string word = args.takeWord("W,H");
            // Split at the first comma: "60,80" gives the width 60 and the height 80, each held to
            // 1 to 4096.
            const size_t comma = word.find(',');
            if (comma == std::string::npos) ToolArguments::fail("--size takes W,H, not \"" + word + "\"");
            o.size.width = GFFloat(ToolArguments::number(word.substr(0, comma), "a width", 1, 4096));
            o.size.height = GFFloat(ToolArguments::number(word.substr(comma + 1), "a height", 1, 4096));
        } else if (thumbnails && args.take("--dir")) {
            o.dir = args.takeName("DIR");
        } else if (o.book.empty() && !args.nextIsOption()) {
            o.book = args.takeName("BOOK");
        } else {
            args.failUnexpected();
        }
    }
    if (o.book.empty()) ToolArguments::fail("the command needs a BOOK");
    // A width of 0 means that --size was not given, as a given one is at least 1. The height is
    // set together with it and needs no check of its own.
    if (thumbnails && (o.dir.empty() || o.size.width <= 0)) ToolArguments::fail("thumbnails needs --size W,H and --dir DIR");
    return o;
}

PdfOptions parseInfo(ToolArguments& args) { return parsePdf(args, false); }
PdfOptions parseThumbnails(ToolArguments& args) { return parsePdf(args, true); }

// Keeps the source and the context alive along with the record fetched through them, for as long
// as a command uses the book.
struct OpenedPdf {
    Ref<DXEpubInfoSource> source;
    Ref<OBManagedObjectContext> context;
    Ref<DXBookInfo> book;
};

// The record of the book in the database, parsed whole (a locked book with the password given).
std::optional<OpenedPdf> openPdf(const PdfOptions& o, Ref<DXEpubInfoSource> source, Ref<OBError>* error) {
    if (!OBFileManager::defaultManager()->fileExistsAtPath(o.book, nullptr)) {
        *error = OBError::make("folians-book", 1, "There is no file " + o.book);
        return std::nullopt;
    }
    OpenedPdf opened{source, source->newManagedObjectContext(), nullptr};
    opened.book = source->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(o.book).get(),
                                                                        opened.context.get(), error);
    if (!opened.book) return std::nullopt;
    if (opened.book->isPasswordDialogNeeded()) {
        if (o.password.empty() || !opened.book->isCorrectPassword(o.password)) {
            *error = OBError::make(std::string(AssetEngineErrorDomain), DXPDFPluginErrorCancelled,
                                   o.password.empty() ? "The PDF needs a password (--password)" : "The password does not open the PDF");
            return std::nullopt;
        }
        // The password has to be on the record before parseBook runs, since the first fetch met
        // the book while it was still locked.
        opened.book->setPassword(o.password);
        source->parseBook(opened.book.get());
    }
    if (opened.context->hasChanges()) opened.context->save(nullptr);
    return opened;
}

int64_t pageCountOf(DXBookInfo* book) {
    Ref<OBURL> url = book->url();
    return FLPdfPaginationLayoutOperation::pageCountOfFile(url.get());
}

// The page a contents link leads to, counted from 1: "#1" gives 1. A link the parser cannot
// resolve, or one that gives a number below 1, becomes a JSON null, so its entry stays in the list
// without a page.
OBValue pageOrNull(const std::string& href) {
    const int64_t page = FLPdfBookParser::pdfHrefToPageNumber(href);
    return page == FLPdfBookParser::kNotFound || page < 1 ? OBValue() : OBValue(page);
}

int info(const PdfOptions& o) {
    // Declared first and so destroyed last, after the opened book and its source. It becomes the
    // device root before the source is made, so that the book is opened under the scratch root.
    FoliansBookScratch scratch;
    if (!scratch.becomeDeviceRoot()) return foliansBookFailed(OBError::posix(errno, "temporary folder"));
    Ref<OBError> error;
    Ref<DXEpubInfoSource> source = DXEpubInfoSource::makeInMemory(&error);
    std::optional<OpenedPdf> opened = source ? openPdf(o, source, &error) : std::nullopt;
    if (!opened) return foliansBookFailed(error);
    DXBookInfo* book = opened->book.get();
    OBArray authors, toc;
    if (!book->bookAuthor().empty()) authors.push_back(book->bookAuthor());
    for (const auto& entry : book->navigationInfos())
        toc.push_back(OBValue::dictionary({{"title", entry->name().isNull() ? OBValue("") : entry->name()},
                                           {"href", entry->href()},
                                           {"level", entry->indentationLevel()},
                                           {"page", pageOrNull(entry->href())}}));
    return foliansBookPrintIndentedJSON(OBValue::dictionary({{"title", book->bookTitle()},
                                                             {"authors", std::move(authors)},
                                                             {"pageCount", pageCountOf(book)},
                                                             {"toc", std::move(toc)}}));
}

int paginate(const PdfOptions& o) {
    Ref<OBError> error;
    // The device's own book database: its records stay for the next run.
    std::optional<OpenedPdf> opened = openPdf(o, Ref<DXEpubInfoSource>(DXEpubInfoSource::sharedInstance()), &error);
    if (!opened) return foliansBookFailed(error);
    Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(opened->book.get());
    controller->repaginateWithStyle_geometry(nullptr, nullptr);
    // Asked before the run loop below gets a turn: a total that is known already came from stored
    // records, not from layout done in this run.
    const bool fromCache = controller->pageTotal() != FLPaginationController::kNotFound;
    // With stored numbers the end of a batch is not waited for. In both cases the two queues must
    // be empty, so that no layout or result is still under way when the chapters and the total are
    // read.
    const bool ended = foliansBookRunUntil(
        [&] {
            return (fromCache || controller->hasCurrentBatchEnded()) && controller->resultsQueue()->operationCount() == 0 &&
                   controller->layoutQueue()->operationCount() == 0;
        },
        kPdfBound);
    if (!ended) return foliansBookFailed(OBError::make("folians-book", 3, "The book did not paginate in time"));
    OBArray toc;
    for (const auto& c : controller->chapterInfo())
        toc.push_back(OBValue(OBDictionary{{"title", OBValue(c->name())}, {"page", OBValue(int64_t(c->pageNumber()))}}));
    // May still be kNotFound although the wait ended; pageCount is then printed as null and the
    // command does not fail.
    const int64_t total = controller->pageTotal();
    const OBValue result(OBDictionary{{"lookupKey", OBValue(controller->lookupKey())},
                                      {"pageCount", total == FLPaginationController::kNotFound ? OBValue() : OBValue(total)},
                                      {"fromCache", OBValue(fromCache)},
                                      {"toc", OBValue(std::move(toc))}});
    // Only after the key, the total and the chapters have been copied into result.
    controller->quit();
    return foliansBookPrintJSON(result);
}

int thumbnails(const PdfOptions& o) {
    Ref<OBError> error;
    std::optional<OpenedPdf> opened = openPdf(o, Ref<DXEpubInfoSource>(DXEpubInfoSource::sharedInstance()), &error);
    if (!opened) return foliansBookFailed(error);
    DXBookInfo* book = opened->book.get();
    const int64_t pages = pageCountOf(book);
    // Checked before the folder is made, so a PDF without pages leaves no empty DIR behind.
    if (pages <= 0) return foliansBookFailed(OBError::make(std::string(AssetEngineErrorDomain), DXPDFPluginErrorLoadFailed, "The PDF has no pages"));
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(o.dir, true))
        return foliansBookFailed(OBError::posix(errno, o.dir));
    // As the reader makes it: the book's key, more memory for a protected book (its images stay there).
    const bool protectedBook = book->isPasswordRequired().boolValue();
    Ref<DXPdfRenderingCache> cache =
        DXPdfRenderingCache::makeWithIdentifier_memorySize(book->databaseKey(), protectedBook ? 7 << 20 : 1 << 20);
    cache->setMasterImageSize(o.size);
    return foliansBookWriteThumbnails(cache.get(), cache.get(), book, pages, o.size, o.dir, VXThumbnailOptionHighQuality);
}

}  // namespace

int foliansBookPdfInfo(const std::vector<std::string>& args) { return foliansBookRunCommand(args, kPdfUsage, &parseInfo, &info); }

int foliansBookPdfPaginate(const std::vector<std::string>& args) {
    return foliansBookRunCommand(args, kPdfUsage, &parseInfo, &paginate);
}

int foliansBookThumbnails(const std::vector<std::string>& args, FoliansBookFixedLayoutThumbnails fixedLayout) {
    // Which reader draws is settled after parsing, when the book is known even if options came
    // before it on the command line. The word list is rebuilt with the book straight after the
    // command, where foliansBookNamesPdf looks for it. fixedLayout may be null, and a book that is
    // no PDF then ends in a usage error.
    return foliansBookRunCommand(args, kPdfUsage, &parseThumbnails, [fixedLayout](const PdfOptions& o) {
        // Any other book is a fixed-layout EPUB book, drawn by the picture-book reader.
        if (foliansBookNamesPdf({"thumbnails", o.book})) return thumbnails(o);
        if (fixedLayout) return fixedLayout(o.book, o.size, o.dir);
        return foliansBookUsageError("thumbnails of a book that is no PDF are drawn in folians-book-reader", kPdfUsage);
    });
}
