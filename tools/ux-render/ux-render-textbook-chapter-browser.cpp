// The "chapterBrowser" screen of a ux-render "textbook": the book view's chapter browser in front, as its
// contents button brings it, on the tree's "chapter" (from 1).
#include "tools/ux-render/ux-render-textbook-chapter-browser.h"

#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/bookview/chapterbrowser/HXChapterBrowserController.h"
#include "app/textbook/bookview/chapterbrowser/HXPageThumbnailView.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Manual seconds for the canvas's zoom into the chapter before the browser comes in front.
constexpr double kShowSeconds = 5;
// Manual seconds for the chapter's slots and thumbnails to come in once it is chosen.
constexpr double kChapterSeconds = 0.5;

HXChapterBrowserController* browserInFront(HXBookViewController* book) {
    auto* browser = dynamic_cast<HXChapterBrowserController*>(book->visibleViewController());
    return browser && browser->isViewLoaded() && browser->view()->superview() == book->view() && !book->transitioningTOCSize() ? browser
                                                                                                                               : nullptr;
}

std::string frameJSON(GFRect r) {
    char text[128];
    std::snprintf(text, sizeof text, "[%g, %g, %g, %g]", std::round(r.origin.x), std::round(r.origin.y), std::round(r.size.width),
                  std::round(r.size.height));
    return text;
}

// The thumbnails a finger can reach: shown and on the window, in the order of their pages, numbered from 1.
std::string thumbnailsJSON(HXChapterBrowserController* browser, UXWindow* window) {
    struct Thumb {
        uint64_t chapter, page;
        GFRect frame;
    };
    std::vector<Thumb> thumbs;
    for (HXPageThumbnailView* view : browser->thumbnailSubviews()) {
        if (view->isHidden()) continue;
        const GFRect frame = view->convertRect_toView(view->bounds(), window);
        if (!GFRectIntersectsRect(frame, window->bounds())) continue;
        thumbs.push_back({view->chapterIndex(), view->pageIndex(), frame});
    }
    std::sort(thumbs.begin(), thumbs.end(), [](const Thumb& a, const Thumb& b) { return std::pair(a.chapter, a.page) < std::pair(b.chapter, b.page); });
    std::string out;
    for (const Thumb& t : thumbs)
        out += std::string(out.empty() ? "" : ", ") + "{\"chapter\": " + std::to_string(t.chapter + 1) + ", \"page\": " +
               std::to_string(t.page + 1) + ", \"frame\": " + frameJSON(t.frame) + "}";
    return "[" + out + "]";
}

}  // namespace

bool showChapterBrowser(const OBValue& textbook, const UXRenderTextbookBook& b) {
    const bool given = textbook.dictionary().contains("chapter");
    if (given && (!textbook["chapter"].isInteger() || textbook["chapter"].longLongValue() < 1))
        return uxRenderTextbookFail("a chapterBrowser's chapter is a whole number from 1");
    const uint64_t chapter = given ? uint64_t(textbook["chapter"].longLongValue()) : 1;
    HXBookViewController* book = b.bookView;
    // A book with a place kept opens on its pages: the contents button's way to the browser.
    if (!browserInFront(book) && book->documentViewController()) {
        book->showTOC();
        uxRenderTextbookRunUntil([&] { return browserInFront(book) != nullptr; }, kShowSeconds);
    }
    HXChapterBrowserController* browser = browserInFront(book);
    if (!browser) return uxRenderTextbookFail("the book shows no chapter browser (a reflowable book's contents are a list)");
    if (chapter > browser->chapterCount())
        return uxRenderTextbookFail("chapter " + std::to_string(chapter) + " is past the book's " + std::to_string(browser->chapterCount()) +
                                    " chapters");
    browser->setChapterIndex(chapter - 1);
    uxRenderTextbookSettle(b.window, kChapterSeconds);
    return true;
}

// {"screen": "chapterBrowser", "front": "chapterBrowser", "pages" or the class in front, "chapter" (from 1),
// "chapters", "page": [chapter, page] (from 1, while the pages are in front), "thumbnails": [{"chapter", "page",
// "frame"}…] (while the browser is in front, in window points)}.
void printChapterBrowser(const UXRenderTextbookBook& b) {
    HXBookViewController* book = b.bookView;
    auto* browser = dynamic_cast<HXChapterBrowserController*>(book->chapterBrowserController());
    HXDocumentViewController* pages = book->documentViewController();
    UXViewController* front = book->visibleViewController();
    const bool browserShows = browser && browserInFront(book) == browser;
    const bool pagesShow = pages && front == pages && pages->view()->superview() == book->view();
    std::string line = "{\"screen\": \"chapterBrowser\", \"front\": \"";
    line += browserShows ? "chapterBrowser" : pagesShow ? "pages" : front ? obClassNameOf(front) : "none";
    line += "\"";
    if (browser)
        line += ", \"chapter\": " + std::to_string(browser->chapterIndex() + 1) + ", \"chapters\": " + std::to_string(browser->chapterCount());
    if (pagesShow)
        line += ", \"page\": [" + std::to_string(pages->currentChapter() + 1) + ", " + std::to_string(pages->currentRelativePageIndex() + 1) + "]";
    if (browserShows) line += ", \"thumbnails\": " + thumbnailsJSON(browser, b.window);
    std::printf("%s}\n", line.c_str());
}
