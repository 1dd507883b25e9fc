// The "search" screen of a ux-render "textbook": the book's search pop-over from the toolbar's search button,
// with the query typed (its suggestions after the pause) or searched (its results).
#include "tools/ux-render/ux-render-textbook-search.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/controls/BESearchResultLabel.h"
#include "app/reader/shell/controls/BESearchResultTableViewCell.h"
#include "app/reader/shell/controls/BETableViewCellPageNumberLabel.h"
#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/search/HXSearchController.h"
#include "app/textbook/search/HXSearchTableViewDataSource.h"
#include "app/textbook/search/HXSearchViewController.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBString.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXTableViewController.h"
#include "platform/ui/UXWindow.h"

namespace {

// Manual seconds for the index to load, a search to finish and the pop-over to come in.
constexpr double kLoadSeconds = 30, kSearchSeconds = 10, kPresentSeconds = 0.5;
// Compared with std::string::size(), so it counts bytes: an accented letter that takes two bytes
// in UTF-8 counts twice. A query of exactly 200 bytes passes and one of 201 is refused.
constexpr size_t kMaxQueryLength = 200;

// The book view's part for the search until the book view takes it on: the search closes its pop-over.
class UXRenderSearchOwner : public OBObject, public HXSearchViewControllerDelegate {
public:
    void navigateToSearchResult(HXModelNavigableAnchor*) override {}
    void navigateToAbsolutePageIndex(uint64_t) override {}
    // The completion has to run whether or not the pop-over is still up. With a presenter it is
    // handed on with the dismissal; with the screen gone or not presented there is nothing to
    // dismiss, so it runs at once and the caller is not left waiting.
    void searchFinished_completion(bool animated, std::function<void()> completion) override {
        Ref<UXViewController> shown = screen.lock();
        UXViewController* presenter = shown ? shown->presentingViewController() : nullptr;
        if (presenter) presenter->dismissViewControllerAnimated_completion(animated, std::move(completion));
        else if (completion) completion();
    }
    Ref<UXViewController> previewViewControllerForSearchController_absolutePageIndex(OBObject*, uint64_t) override { return nullptr; }
    Ref<UXViewController> previewViewControllerForSearchController_storageAnchor(OBObject*, HXModelNavigableAnchor*) override {
        return nullptr;
    }
    // Weak, so the owner does not keep the pop-over alive; the strong reference is in Shown. It is
    // empty until showSearch fills it in, and until then searchFinished_completion finds no
    // presenter.
    Weak<UXViewController> screen;
};

// What showSearch leaves behind for printSearch, which is given only the book. The owner is kept
// here too, since setDelegate receives it as a bare pointer and it has to outlive the screen's
// calls to it.
struct Shown {
    Ref<UXRenderSearchOwner> owner;
    Ref<HXSearchViewController> screen;
    std::string mode;
};

// Allocated on first use and never deleted, so no destructor releases the screen while the process
// is shutting down. The next showSearch replaces what it holds.
Shown& shown() {
    static auto* s = new Shown;
    return *s;
}

// Null for a missing book, a book without a document root, or a search controller of another type;
// showSearch turns each of these into its "has no search" message.
HXSearchController* searchControllerOf(HXBookViewController* book) {
    HXDocumentRoot* root = book ? book->documentRoot() : nullptr;
    return root ? dynamic_cast<HXSearchController*>(root->searchController().get()) : nullptr;
}

// Style and anchor are set before the presentation, which needs both to place the pop-over.
// showSearch must have put the screen's theme and delegate in place by then.
bool present(const UXRenderTextbookBook& b, HXSearchViewController* screen) {
    HXBookViewController* book = b.bookView;
    screen->setModalPresentationStyle(UXModalPresentationStylePopover);
    if (UXPopoverPresentationController* popover = screen->popoverPresentationController()) {
        UXButton* button = book->searchToolbarButton();
        // A button that is missing, hidden or in another window cannot serve as the anchor. The
        // book view then stands in, with a 44 by 44 square near its top right corner: in a view
        // 1024 wide it runs from x 924 to 968.
        const bool onScreen = button && button->window() == b.window && !button->isHidden();
        const GFRect top = book->view()->bounds();
        popover->setSourceView(onScreen ? static_cast<UXView*>(button) : book->view());
        // The rectangle is in the coordinates of the source view chosen above, so the two choices
        // have to change together.
        popover->setSourceRect(onScreen ? button->bounds() : GFRect{{top.size.width - 100, 0}, {44, 44}});
        popover->setPermittedArrowDirections(UXPopoverArrowDirectionAny);
    }
    book->presentViewController_animated_completion(screen, false);
    // The presentation call gives no result here, so the presenting controller is what tells
    // whether it took.
    if (!screen->presentingViewController()) return uxRenderTextbookFail("the book view presented no search pop-over");
    uxRenderTextbookSettle(b.window, kPresentSeconds);
    return true;
}

bool readQuery(const OBValue& textbook, std::string& query, std::string& mode) {
    const OBValue& q = textbook["query"];
    // Trimming serves only this test. A query of nothing but spaces is refused, while " light "
    // goes on to the search with its spaces kept.
    if (!q.isString() || obStringByTrimmingCharactersInSet(q.string(), *OBCharacterSet::whitespaceAndNewlineCharacterSet()).empty())
        return uxRenderTextbookFail("a search screen's \"query\" is the text to search for");
    if (q.string().size() > kMaxQueryLength)
        return uxRenderTextbookFail("a search screen's \"query\" is at most " + std::to_string(kMaxQueryLength) + " bytes");
    query = q.string();
    const OBValue& m = textbook["mode"];
    // Only an absent mode means "results". A value of another type, such as 3, becomes an empty
    // string, so the check below refuses it instead of quietly taking the default.
    mode = m.isNull() ? "results" : m.isString() ? m.string() : std::string();
    if (mode != "results" && mode != "suggestions") return uxRenderTextbookFail("a search screen's \"mode\" is \"suggestions\" or \"results\"");
    return true;
}

// Gives a null value when the table has no cell for the path. printSearch drops those, so the
// printed list can be shorter than the table's own row count.
OBValue rowOf(UXTableView* table, OBIndexPath* path, UXWindow* window) {
    UXTableViewCell* cell = table->cellForRowAtIndexPath(path);
    if (!cell) return OBValue();
    OBDictionary row{{"section", OBValue(path->section())}, {"text", OBValue(cell->textLabel()->text())},
                     {"frame", uxRenderTextbookFrameOf(cell, window)}};
    // Other cells, such as the no-results row, are printed without these keys.
    if (auto* hit = dynamic_cast<BESearchResultTableViewCell*>(cell)) {
        const std::string& detail = hit->detailTextLabel()->text();
        const OBRange bold = hit->detailTextLabel()->boldRange();
        row.set("detail", OBValue(detail));
        row.set("page", OBValue(hit->pageNumberLabel()->text()));
        // The range counts UTF-16 units, hence obUTF16Length and not size(). In "Light bends
        // light.", 18 units long, a range at 0 of length 5 prints "Light"; a range that is empty,
        // not found or past the end leaves the key out.
        if (bold.location != uint64_t(OBNotFound) && bold.length > 0 && bold.location + bold.length <= obUTF16Length(detail))
            row.set("bold", OBValue(obSubstringWithRange(detail, bold)));
    }
    return OBValue(std::move(row));
}

}  // namespace

// The query and the search controller are checked before the book is touched. Then the order
// matters: first page, pop-over, loaded index, and only then the query, which needs the index to
// find anything.
bool showSearch(const OBValue& textbook, const UXRenderTextbookBook& b) {
    Shown& s = shown();
    std::string query;
    if (!readQuery(textbook, query, s.mode)) return false;
    HXSearchController* search = searchControllerOf(b.bookView);
    if (!search) return uxRenderTextbookFail("the book has no search");
    if (!uxRenderTextbookShowPage(b, 0)) return false;
    s.owner = adopt(new UXRenderSearchOwner());
    s.screen = HXSearchViewController::makeWithSearchController(search);
    s.screen->setTheme(dynamic_cast<VXTheme*>(b.bookView->theme().get()));
    s.screen->setDelegate(s.owner.get());
    // Set before present(), so the owner can already dismiss the screen if the search ends early.
    s.owner->screen = Weak<UXViewController>(s.screen.get());
    if (!present(b, s.screen.get())) return false;
    // The wait also ends on a failed load, so a failure does not use up the 30 seconds. The second
    // test is needed because the wait answers true for both outcomes.
    if (!uxRenderTextbookRunUntil([&] { return search->indexLoaded() || search->indexLoadFailed(); }, kLoadSeconds) || !search->indexLoaded())
        return uxRenderTextbookFail("the book's search index did not load");
    uxRenderTextbookSettle(b.window, kPresentSeconds);
    const auto listed = [&](HXSearchTableViewDataSource* want) { return s.screen->resultsDataSource() == want; };
    if (s.mode == "suggestions") {
        s.screen->searchBar()->setText(query);
        // Stands in for the user's typing by making the search bar's delegate call directly, with
        // the bar's text already set to match. The suggestions come later, so the wait below
        // watches for the list to switch to their data source.
        s.screen->searchBar_textDidChange(s.screen->searchBar(), query);
        if (!uxRenderTextbookRunUntil([&] { return listed(s.screen->suggestionsDataSource()); }, kSearchSeconds))
            return uxRenderTextbookFail("no suggestions came for \"" + query + "\"");
    } else {
        s.screen->searchForString(query);
        // Reads the data source afresh at each poll, because the search may replace it. Results
        // mode alone would not show whose results they are, so the newest recent query must be
        // this one as well.
        const auto done = [&] {
            HXSearchTableViewDataSource* list = s.screen->resultsDataSource();
            return list && list->searchViewMode() == HXSearchViewModeResults && search->recentSearchQueryAtIndex(0) == query;
        };
        if (!uxRenderTextbookRunUntil(done, kSearchSeconds)) return uxRenderTextbookFail("the search for \"" + query + "\" did not finish");
    }
    uxRenderTextbookSettle(b.window, kPresentSeconds);
    return true;
}

// {"screen": "search", "shown", "mode", "query", "frame" (the pop-over's view), "rows": [{"section", "text",
// "frame", and for a hit "detail", "page" and "bold" (the part drawn bold)}…]}.
void printSearch(const UXRenderTextbookBook& b) {
    Shown& s = shown();
    UXView* view = s.screen && s.screen->isViewLoaded() ? s.screen->view() : nullptr;
    // A screen that was dismissed, or never loaded its view, counts as not shown, and the line
    // then ends after "mode".
    const bool up = view && view->window() == b.window;
    OBDictionary line{{"screen", OBValue("search")}, {"shown", OBValue(up)}, {"mode", OBValue(s.mode)}};
    if (up) {
        HXSearchController* search = s.screen->searchController();
        line.set("query", OBValue(search ? search->currentQuery() : std::string()));
        line.set("frame", uxRenderTextbookFrameOf(view, b.window));
        UXTableView* table = s.screen->resultsViewController()->tableView();
        // Brings the cells up to date before their texts and frames are read.
        table->layoutIfNeeded();
        OBArray rows;
        for (int64_t section = 0; section < table->numberOfSections(); ++section)
            for (int64_t row = 0; row < table->numberOfRowsInSection(section); ++row)
                if (OBValue r = rowOf(table, OBIndexPath::indexPathForRow_inSection(row, section).get(), b.window); !r.isNull())
                    rows.push_back(std::move(r));
        line.set("rows", OBValue(std::move(rows)));
    }
    uxRenderTextbookPrintLine(std::move(line));
}
