/*
 * Ties each screen name a textbook tree may use to the functions that show and print it, and holds
 * the helpers those screens share. Finding a screen and listing the names both walk one table, so
 * an entry added there is picked up by both. The helpers that read pages or turn to one return the
 * result of uxRenderTextbookFail when they refuse, and callers pass that false on. Pages count
 * from 1 in trees and messages but from 0 in the book view, and the conversion is made here.
 */
#include "tools/ux-render/ux-render-textbook-screens.h"

#include "tools/ux-render/ux-render-textbook-bookmarks.h"
#include "tools/ux-render/ux-render-textbook-chapter-browser.h"
#include "tools/ux-render/ux-render-textbook-flow-toc.h"
#include "tools/ux-render/ux-render-textbook-glossary-popover.h"
#include "tools/ux-render/ux-render-textbook-glossary.h"
#include "tools/ux-render/ux-render-textbook-notes.h"
#include "tools/ux-render/ux-render-textbook-overlay.h"
#include "tools/ux-render/ux-render-textbook-search.h"
#include "tools/ux-render/ux-render-textbook-study.h"
#include "tools/ux-render/ux-render-textbook-toc-menu.h"

#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXPageLocation.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <cmath>
#include <cstdio>

namespace {

// Manual seconds for the pages to come in front and a jump to land.
constexpr double kPageSeconds = 5;
// Each listed page is a jump: a tree lists a screenful, not a book.
constexpr size_t kMaxListedPages = 200;

// Gives 0 when there is no document view controller or the model is of another class; every page
// then counts as past the end, and callers fail with a message instead of jumping.
uint64_t pageCountOf(HXBookViewController* book) {
    Ref<OBObject> model = book->documentViewController() ? book->navigationModel() : nullptr;
    auto* nav = dynamic_cast<HXDocumentNavigationModel*>(model.get());
    return nav ? nav->pageCount() : 0;
}

}  // namespace

// Built on the first call and kept for the life of the program, so pointers to its entries stay
// valid. Its order is the order of the names in messages.
const std::vector<UXRenderTextbookScreen>& uxRenderTextbookScreens() {
    static const std::vector<UXRenderTextbookScreen> screens = {
        {"chapterBrowser", &showChapterBrowser, &printChapterBrowser},
        {"flowTOC", &showFlowTOC, &printFlowTOC},
        {"bookmarks", &showBookmarks, &printBookmarks},
        {"overlay", &showOverlay, &printOverlay},
        {"notes", &showNotes, &printNotes},
        {"study", &showStudy, &printStudy},
        {"search", &showSearch, &printSearch},
        {"tocMenu", &showTOCMenu, &printTOCMenu},
        {"glossary", &showGlossary, &printGlossary},
        {"glossaryPopover", &showGlossaryPopover, &printGlossaryPopover},
    };
    return screens;
}

// Returns a pointer into the static table, which the caller must not free, or null for an unknown
// name.
const UXRenderTextbookScreen* uxRenderTextbookScreenNamed(const std::string& name) {
    for (const UXRenderTextbookScreen& screen : uxRenderTextbookScreens())
        if (name == screen.name) return &screen;
    return nullptr;
}

// Gives "chapterBrowser, flowTOC, … or glossaryPopover". The first index is tested before the
// last, so a table of one entry would get no leading "or".
std::string uxRenderTextbookScreenNames() {
    const std::vector<UXRenderTextbookScreen>& screens = uxRenderTextbookScreens();
    std::string names;
    for (size_t i = 0; i < screens.size(); ++i)
        names += std::string(i == 0 ? "" : i + 1 == screens.size() ? " or " : ", ") + screens[i].name;
    return names;
}

// The four values are rounded separately, so a right edge can shift: x 10.4 and width 5.4 print as
// 10 and 5, ending at 15 rather than 15.8.
OBValue uxRenderTextbookFrame(GFRect r) {
    return OBValue(OBArray{OBValue(std::round(r.origin.x)), OBValue(std::round(r.origin.y)), OBValue(std::round(r.size.width)),
                           OBValue(std::round(r.size.height))});
}

// Converts the bounds, which are in the view's own coordinates; its frame is in its superview's
// and would come out offset.
OBValue uxRenderTextbookFrameOf(UXView* view, UXWindow* window) {
    return uxRenderTextbookFrame(view->convertRect_toView(view->bounds(), window));
}

// A line that can't be serialized still prints as an empty object, so the output keeps one line
// per call.
void uxRenderTextbookPrintLine(OBDictionary line) {
    std::optional<OBData> data = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(std::move(line)), 0, nullptr);
    std::printf("%s\n", data ? data->toString().c_str() : "{}");
}

// Takes a page from 0 and adds 1 in messages: index 4 of a 4-page book is refused as page 5.
bool uxRenderTextbookShowPage(const UXRenderTextbookBook& b, uint64_t page) {
    HXBookViewController* book = b.bookView;
    HXDocumentViewController* pages = book->documentViewController();
    if (!pages || page >= pageCountOf(book)) return uxRenderTextbookFail("the book has no page " + std::to_string(page + 1));
    if (!book->jumpToPageLocation_touchHistory_minor(HXPageLocation::makeWithAbsolutePageIndex(page).get(), true, false))
        return uxRenderTextbookFail("the book view did not jump to page " + std::to_string(page + 1));
    book->p_showDVCInFront();
    // All the conditions must hold at once: the page index alone may already match while another
    // controller is in front or the contents are still changing size.
    const auto landed = [&] {
        return book->visibleViewController() == pages && pages->view()->superview() == book->view() && !book->transitioningTOCSize() &&
               pages->currentAbsolutePageIndex() == page;
    };
    if (!uxRenderTextbookRunUntil(landed, kPageSeconds)) return uxRenderTextbookFail("the pages did not land on page " + std::to_string(page + 1));
    uxRenderTextbookSettle(b.window, 0.3);
    return true;
}

// Appends to `pages`. A missing key succeeds and adds nothing, so a screen that needs pages checks
// for an empty list itself, as the overlay does. On failure the entries before the bad one remain:
// [2, 9] in a 4-page book leaves index 1.
bool uxRenderTextbookReadPages(const OBValue& textbook, const char* key, const std::string& what, const UXRenderTextbookBook& b,
                               std::vector<uint64_t>& pages) {
    const OBValue& given = textbook[key];
    if (given.isNull()) return true;
    if (!given.isArray()) return uxRenderTextbookFail(what + " is a list of pages, each a whole number from 1");
    if (given.array().size() > kMaxListedPages)
        return uxRenderTextbookFail(what + " lists at most " + std::to_string(kMaxListedPages) + " pages");
    const uint64_t count = pageCountOf(b.bookView);
    for (const OBValue& page : given.array()) {
        // Tested before the cast below, where a negative number would turn into a huge unsigned
        // one.
        if (!page.isInteger() || page.longLongValue() < 1) return uxRenderTextbookFail(what + " is a list of pages, each a whole number from 1");
        if (uint64_t(page.longLongValue()) > count)
            return uxRenderTextbookFail("page " + std::to_string(page.longLongValue()) + " is past the book's " + std::to_string(count) + " pages");
        pages.push_back(uint64_t(page.longLongValue()) - 1);
    }
    return true;
}
