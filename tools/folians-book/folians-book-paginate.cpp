/*
 * Counts the pages of a whole book and prints them as JSON, by document and by table of contents
 * entry. foliansBookPaginate parses the words, and paginateBook has foliansBookPaginateBook open
 * the book in a reader and drive that reader's own pagination controller until its work is done.
 * The controller is paused before the reader enters the window and resumed once the batch has been
 * replaced. Results are read before the controller is told to quit. Counts already stored are
 * reused, which fromCache reports.
 */
#include "tools/folians-book/folians-book-paginate.h"

#include "tools/folians-book/folians-book-reader.h"
#include "tools/folians-book/folians-book-scratch.h"
#include "tools/support/ToolArguments.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLChapterPageCount.h"
#include "app/reader/bookmodel/FLDocumentPageCount.h"
#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/pagination/FLPaginationController.h"
#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

#include <iostream>
#include <map>

namespace {

constexpr const char* kPaginateUsage =
    "usage: folians-book paginate BOOK [--width W --height H] [--size-step N] [--layout paged|vertical|horizontal]";
// How long a whole book may take before the run gives up.
constexpr double kBookBound = 1800;

struct PaginateOptions {
    std::string book;
    FoliansBookReaderOptions reader;
};

PaginateOptions parsePaginate(ToolArguments& args) {
    PaginateOptions o;
    while (!args.atEnd()) {
        if (o.reader.take(args)) continue;
        if (o.book.empty() && !args.nextIsOption()) o.book = args.takeName("BOOK");
        else args.failUnexpected();
    }
    if (o.book.empty()) ToolArguments::fail("paginate needs a BOOK");
    return o;
}

OBValue resultOf(FLPaginationController* controller, bool fromCache) {
    OBArray documents, toc;
    for (const auto& d : controller->paginationInfo())
        documents.push_back(OBValue(OBDictionary{{"ordinal", OBValue(int64_t(d->documentOrdinal()))},
                                                 {"pageCount", OBValue(int64_t(d->pageCount()))},
                                                 {"startPage", OBValue(int64_t(d->pageNumber()))}}));
    for (const auto& c : controller->chapterInfo())
        toc.push_back(OBValue(OBDictionary{{"title", OBValue(c->name())}, {"page", OBValue(int64_t(c->pageNumber()))}}));
    // kNotFound stands for a total that is not known; it is printed as an empty value so that it
    // cannot be taken for a page count.
    const int64_t total = controller->pageTotal();
    return OBValue(OBDictionary{{"lookupKey", OBValue(controller->lookupKey())},
                                {"pageCount", total == FLPaginationController::kNotFound ? OBValue() : OBValue(total)},
                                {"fromCache", OBValue(fromCache)},
                                {"documents", OBValue(std::move(documents))},
                                {"toc", OBValue(std::move(toc))}});
}

int paginateBook(const PaginateOptions& o) {
    Ref<OBError> error;
    std::optional<FoliansBookPagination> run = foliansBookPaginateBook(o.book, o.reader, &error);
    if (!run) return foliansBookFailed(error);
    const OBValue result = resultOf(run->controller.get(), run->fromCache);
    run->controller->quit();
    return foliansBookPrintJSON(result);
}

}  // namespace

// Hands back the window, reader and controller together, still alive, and leaves it to the caller
// to read the results and then call quit(). On failure the result is empty and *error holds the
// reason, so error must not be null.
std::optional<FoliansBookPagination> foliansBookPaginateBook(const std::string& book, const FoliansBookReaderOptions& o,
                                                             Ref<OBError>* error) {
    if (!OBFileManager::defaultManager()->fileExistsAtPath(book, nullptr)) {
        *error = OBError::make("folians-book", 1, "There is no file or folder " + book);
        return std::nullopt;
    }
    // The device and the reader's defaults the geometry and the style come from, as "open" takes them.
    foliansBookTakeDevice(o);
    foliansBookTakeDefaults(o);
    // The device's own book database: the records stay for the next run.
    DXEpubInfoSource* database = DXEpubInfoSource::sharedInstance();
    FoliansBookPagination run;
    run.window = UXWindow::make(GFRectMake(0, 0, o.width, o.height));
    run.window->makeKeyAndVisible();
    run.reader = foliansBookOpenReader(book, database, error);
    if (!run.reader) {
        // An error set while opening is kept, as it says more; the general message only fills in
        // when there is none.
        if (!*error) *error = OBError::make("folians-book", 2, "The book did not open");
        return std::nullopt;
    }
    // The reader's own controller: a second one would count the same book into the same records at once.
    // Paused, the batch the reader starts as it appears lays out nothing before ours replaces it.
    run.controller = Ref<FLPaginationController>(dynamic_cast<FLPaginationController*>(run.reader->paginationController()));
    // The cast gives null both when the reader has no controller and when it has one of another
    // type. Either way the run ends here, before the controller is used.
    if (!run.controller) {
        *error = OBError::make("folians-book", 2, "The book has no pagination");
        return std::nullopt;
    }
    FLPaginationController* controller = run.controller.get();
    controller->pause();
    run.window->setRootViewController(run.reader.get());
    run.window->layoutIfNeeded();
    FLFlowingBookPlistConfiguration* configuration = run.reader->configuration();
    controller->repaginateWithStyle_geometry(configuration->style().get(), configuration);
    // Resuming has to wait until the new batch is in place; earlier, the controller could start on
    // the one being replaced.
    controller->resume();
    // Everything stored answers at once; a batch then only lays out what is missing.
    run.fromCache = controller->pageTotal() != FLPaginationController::kNotFound;
    // With everything stored there is no batch to wait for, so fromCache stands in for its end.
    // Without it, empty queues alone are not enough, since they can be empty while the batch is
    // still going. Both queues must be drained in either case.
    const bool ended = foliansBookRunUntil(
        [&] {
            return (run.fromCache || controller->hasCurrentBatchEnded()) && controller->resultsQueue()->operationCount() == 0 &&
                   controller->layoutQueue()->operationCount() == 0;
        },
        kBookBound);
    foliansBookRunUntil([] { return true; }, 0);
    if (!ended) {
        *error = OBError::make("folians-book", 3, "The book did not paginate in time");
        return std::nullopt;
    }
    return run;
}

int foliansBookPaginate(const std::vector<std::string>& args) {
    PaginateOptions options;
    try {
        // The first word is dropped as the command's own name, so args must hold at least one
        // word. Only parsing sits inside the try; paginateBook reports its failures through its
        // status.
        ToolArguments words(std::vector<std::string>(args.begin() + 1, args.end()));
        options = parsePaginate(words);
    } catch (const ToolUsageError& e) {
        return foliansBookUsageError(e.what(), kPaginateUsage);
    }
    return paginateBook(options);
}
