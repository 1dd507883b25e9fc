/*
 * Opens one chapter of a book in a reader inside a window, waits for its layout, then prints
 * geometry and page counts as JSON and, on request, paints pages to PNG files. parseOpen refuses
 * incomplete words before a book is touched; openChapter does the rest in one pass. Its order
 * matters: device folder, reader, window, loaded chapter, and only then measuring and painting,
 * since a page number cannot be checked before layout. The JSON comes last, so a run that fails on
 * the way prints none.
 */
#include "tools/folians-book/folians-book-open.h"

#include "tools/folians-book/folians-book-reader.h"
#include "tools/folians-book/folians-book-scratch.h"
#include "tools/support/ToolArguments.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/draw/GFImage.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/view/UXWebView.h"

#include <cmath>
#include <iostream>
#include <map>

namespace {

constexpr const char* kOpenUsage =
    "usage: folians-book open BOOK [--width W --height H] [--layout paged|vertical|horizontal] [--size-step N] "
    "[--theme white|sepia|gray|night] --chapter N [--page K] [--png FILE] [--png-dir DIR]";
// Pages one run paints into a folder at most.
constexpr int64_t kMaximumPaintedPages = 10000;

struct OpenOptions {
    std::string book, png, pngDir;
    // Optional so that "--page 0" and no --page stay distinct: a given page is refused without
    // --png, while --png alone paints page 0.
    std::optional<int64_t> page;
    FoliansBookReaderOptions reader;
    int64_t chapter = -1;
};

OpenOptions parseOpen(ToolArguments& args) {
    OpenOptions o;
    while (!args.atEnd()) {
        // The shared reader options get the first look at each word, and what they do not take
        // falls to this command's own. A bare word is the book only while none is set, so a second
        // one reaches failUnexpected.
        if (o.reader.take(args)) continue;
        if (args.take("--chapter")) o.chapter = args.takeInteger("--chapter", 0, INT32_MAX);
        else if (args.take("--png")) o.png = args.takeName("--png FILE");
        else if (args.take("--png-dir")) o.pngDir = args.takeName("--png-dir DIR");
        else if (args.take("--page")) o.page = args.takeInteger("--page", 0, INT32_MAX);
        else if (o.book.empty() && !args.nextIsOption()) o.book = args.takeName("BOOK");
        else args.failUnexpected();
    }
    if (o.book.empty()) ToolArguments::fail("open needs a BOOK");
    if (o.chapter < 0) ToolArguments::fail("open needs --chapter N");
    if (o.page && o.png.empty()) ToolArguments::fail("--page K needs --png FILE");
    return o;
}

// Asks the page's own script for its page count at this width and gap, as a second opinion beside
// totalPages. Only an answer that is wholly one finite number counts: "7" gives 7, while "", "7px"
// and "NaN" give an empty value, so no answer is never mistaken for zero.
OBValue paginateResult(FLEPubContentViewController* chapter, double width, double gap) {
    // The chapter's page gets "Folians" when its window object is made; a page that replaced it answers none.
    const std::string script = "typeof Folians === 'object' && typeof Folians.paginate === 'function' ? "
                               "String(Folians.paginate(" + std::to_string(width) + ", " + std::to_string(gap) + ")) : ''";
    const std::string answer = chapter->webView()->stringByEvaluatingJavaScriptFromString(script);
    if (answer.empty()) return {};
    char* end = nullptr;
    const double value = std::strtod(answer.c_str(), &end);
    return end && *end == '\0' && std::isfinite(value) ? OBValue(value) : OBValue();
}

int openChapter(const OpenOptions& o) {
    // Declared before the reader and the window so that it is destroyed after them. It becomes the
    // device root before the reader starts, and errno is read at once, before another call can
    // change it.
    FoliansBookScratch scratch;
    if (!scratch.becomeDeviceRoot()) return foliansBookFailed(OBError::posix(errno, "temporary folder"));
    Ref<OBError> error;
    std::optional<FoliansBookReaderRun> run = foliansBookStartReader(o.book, o.reader, &error);
    if (!run) return foliansBookFailed(error);
    Ref<FLFlowingBookViewController> reader = run->reader;
    Ref<UXWindow> window = run->window;
    if (const int64_t chapters = reader->book()->readingDocumentCount(); o.chapter >= chapters)
        return foliansBookUsageError(o.book + " has no chapter " + std::to_string(o.chapter) + ": its " +
                                         std::to_string(chapters) + (chapters == 1 ? " chapter is" : " chapters are") +
                                         " numbered from 0",
                                     kOpenUsage);
    reader->setLocation(FLLocation::makeWithOrdinal(o.chapter).get());
    window->setRootViewController(reader.get());
    window->layoutIfNeeded();
    // A document outside the reading order is not where a book opens, but it is the one asked for.
    if (reader->primaryContentController() && reader->primaryContentController()->ordinal() != o.chapter)
        reader->jumpToLocation_animated(FLLocation::makeWithOrdinal(o.chapter).get(), false);
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(reader->primaryContentController());
    // The wait ends early when the cast gave null, when the content is loaded or when loading
    // failed; otherwise the bound ends it. The check below sorts these out: a load error is passed
    // on as it is, and a null chapter or a timeout gets the general message.
    foliansBookRunUntil([&] { return !chapter || chapter->isContentLoaded() || chapter->loadError(); }, kFoliansBookLoadBound);
    if (!chapter || !chapter->isContentLoaded())
        return foliansBookFailed(chapter && chapter->loadError() ? Ref(chapter->loadError())
                                                                 : OBError::make("folians-book", 3, "The chapter did not lay out"));
    FLFlowingBookPlistConfiguration* configuration = reader->configuration();
    const GFSize page = configuration->contentLayoutSize();
    const double gutter = configuration->gutterWidth();
    OBDictionary out;
    out.set("ordinal", OBValue(chapter->ordinal()));
    out.set("pageCount", OBValue(chapter->totalPages()));
    out.set("pageWidth", OBValue(page.width));
    out.set("pageHeight", OBValue(page.height));
    out.set("gutter", OBValue(gutter));
    // Scrolling wins over direction: a scrolled chapter gives 0 even when it reads right to left.
    // Paged chapters give 4 for right to left and 1 otherwise.
    out.set("mode", OBValue(int64_t(configuration->isScroll() ? 0 : (chapter->isRightToLeft() ? 4 : 1))));
    out.set("paginate", paginateResult(chapter, page.width, gutter));
    out.set("userStyleSheet", OBValue(chapter->webView()->userStyleSheet()));
    out.set("failedResources", OBValue(int64_t(chapter->paginatingWebView()->failedResourceCount())));
    // The count is known only after layout, so parseOpen cannot check this. With 3 pages, 2 is the
    // last one accepted, and 3 ends the run before anything is painted.
    if (o.page && *o.page >= chapter->totalPages())
        return foliansBookUsageError("the chapter has " + std::to_string(chapter->totalPages()) + " pages, from 0", kOpenUsage);
    if (!o.png.empty() && !foliansBookPaintPage(chapter, window.get(), o.page.value_or(0), o.png, &error))
        return foliansBookFailed(error);
    if (!o.pngDir.empty()) {
        OBFileManager::defaultManager()->createDirectoryAtPath(o.pngDir, true);
        const int64_t pages = std::min(chapter->totalPages(), kMaximumPaintedPages);
        for (int64_t k = 0; k < pages; ++k) {
            char name[32];
            // Numbers are padded to three digits but not cut, as in page-007.png and
            // page-1234.png; the cap keeps them at 9999 or below.
            std::snprintf(name, sizeof name, "/page-%03lld.png", static_cast<long long>(k));
            if (!foliansBookPaintPage(chapter, window.get(), k, o.pngDir + name, &error)) return foliansBookFailed(error);
        }
    }
    return foliansBookPrintJSON(out);
}

}  // namespace

int foliansBookOpen(const std::vector<std::string>& args) { return foliansBookRunCommand(args, kOpenUsage, &parseOpen, &openChapter); }
