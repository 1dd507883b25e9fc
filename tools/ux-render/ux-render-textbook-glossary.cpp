// The "glossary" screen of a ux-render "textbook": the glossary screen over the book, at an entry, with a search.
#include "tools/ux-render/ux-render-textbook-glossary.h"

#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/glossary/HXGlossaryController.h"
#include "app/textbook/glossary/HXGlossaryIndex.h"
#include "app/textbook/glossary/HXModelGlossary.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/entry/HXGlossaryEntryViewController.h"
#include "app/textbook/glossary/screen/HXGlossaryDefinitionsViewController.h"
#include "app/textbook/glossary/screen/HXGlossaryViewController.h"
#include "app/textbook/glossary/terms/HXGlossaryTermsViewController.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXSearchBar.h"
#include "platform/ui/UXSplitViewController.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXWindow.h"

namespace {

// Manual seconds for the screen to come in and a definition to load.
constexpr double kPresentSeconds = 0.5, kLoadSeconds = 10;
// The limit for "entry" and for "search" alike, in bytes and not in letters.
constexpr size_t kMaxTextLength = 200;

// Holds the latest screen from showGlossary to printGlossary, which gets no other handle on it. A
// further show replaces the reference.
Ref<HXGlossaryViewController>& shown() {
    static auto* s = new Ref<HXGlossaryViewController>;
    return *s;
}

// Shown when neither it nor a view it stands in is hidden.
bool isShown(const UXView* view) {
    // The walk goes up through the superviews because hiding a container leaves the flags of the
    // views inside it as they were.
    for (const UXView* at = view; at; at = at->superview())
        if (at->isHidden()) return false;
    // A null view skips the loop, so it has to be turned into false here.
    return view != nullptr;
}

// The view of the split view's display-mode item in the definitions' bar, where a tap reaches it.
UXView* displayModeButton(HXGlossaryViewController* screen) {
    // Null stands for "nothing to tap": no split view, a collapsed one, or an item whose view is
    // in no window. The printed line then has no "displayMode" at all.
    UXSplitViewController* split = screen->glossarySplitViewController();
    if (!split || split->isCollapsed()) return nullptr;
    UXView* view = split->displayModeButtonItem()->view();
    return view && view->window() ? view : nullptr;
}

// An absent key succeeds and leaves `out` as it was, while a present but empty text is refused.
// The caller can therefore take an empty `out` to mean that the key was not given.
bool readText(const OBValue& textbook, const char* key, std::string& out) {
    const OBValue& v = textbook[key];
    if (v.isNull()) return true;
    if (!v.isString() || v.string().empty() || v.string().size() > kMaxTextLength)
        return uxRenderTextbookFail(std::string("a glossary screen's \"") + key + "\" is a text of 1 to " + std::to_string(kMaxTextLength) +
                                    " bytes");
    out = v.string();
    return true;
}

// True once a live page holds the very entry the pane displays and has finished loading. Several
// positions can be live at once, so a loaded page for another entry must not end the wait; hence
// the comparison by pointer.
bool definitionLoaded(HXGlossaryDefinitionsViewController* pane) {
    HXModelGlossaryEntry* entry = pane->displayedEntry();
    if (!entry) return false;
    for (int64_t p : pane->livePositions())
        if (HXGlossaryEntryViewController* page = pane->entryViewControllerAtIndex(p); page->entry() == entry && !page->loading()) return true;
    return false;
}

}  // namespace

// Everything that can be refused from the texts and the glossary is checked before the page is
// shown and the screen presented. After that the order matters: present, go to the entry, type the
// search, then wait for the definition.
bool showGlossary(const OBValue& textbook, const UXRenderTextbookBook& b) {
    std::string term, search;
    if (!readText(textbook, "entry", term) || !readText(textbook, "search", search)) return false;
    HXDocumentRoot* root = b.bookView ? b.bookView->documentRoot() : nullptr;
    // The cast gives null for a glossary controller of another class, and such a book is reported
    // like one without a glossary.
    auto* controller = root ? dynamic_cast<HXGlossaryController*>(root->glossaryController().get()) : nullptr;
    // The check for zero entries also guards the entryAtIndex(0) below, which picks the first term
    // when "entry" is absent.
    if (!controller || controller->alphabeticalTermIndex()->numberOfEntries() == 0) return uxRenderTextbookFail("the book has no glossary");
    Ref<HXModelGlossaryEntry> entry = term.empty() ? Ref<HXModelGlossaryEntry>(controller->alphabeticalTermIndex()->entryAtIndex(0))
                                                   : controller->model()->entryForTerm(term);
    if (!entry) return uxRenderTextbookFail("the glossary has no term \"" + term + "\"");
    if (!uxRenderTextbookShowPage(b, 0)) return false;
    Ref<HXGlossaryViewController>& screen = shown();
    screen = HXGlossaryViewController::newViewController();
    // The new screen gets its glossary and its book view before it is presented.
    screen->furtherInitWithGlossaryController(controller);
    screen->setBookViewController(b.bookView);
    b.bookView->presentViewController_animated_completion(screen.get(), false);
    if (!screen->presentingViewController()) return uxRenderTextbookFail("the book view presented no glossary");
    uxRenderTextbookSettle(b.window, kPresentSeconds);
    // The entry is asked for only after the presentation has settled, and gets a settling time of
    // its own before any search is typed.
    screen->showEntry(entry.get());
    uxRenderTextbookSettle(b.window, kPresentSeconds);
    if (!search.empty()) {
        HXGlossaryTermsViewController* terms = screen->termsViewController();
        terms->searchBar()->setText(search);
        // The handler is called by hand after the text is set, so that the list is filtered as it
        // would be for typed text, whether or not setText reports the change itself.
        terms->searchBar_textDidChange(terms->searchBar(), search);
    }
    // Polls for at most kLoadSeconds and goes on as soon as the page is loaded; the settling below
    // then gives the loaded definition time to be drawn.
    if (!uxRenderTextbookRunUntil([&] { return definitionLoaded(screen->definitionsViewController()); }, kLoadSeconds))
        return uxRenderTextbookFail("the definition of \"" + entry->term() + "\" did not load");
    uxRenderTextbookSettle(b.window, kPresentSeconds);
    return true;
}

// {"screen": "glossary", "shown", "entry" (the term in view), "search", "terms" (the frame of the list), "termsShown",
// "definition" (the frame of the definitions), "definitionBar" (its navigation bar's), "displayMode" (the split view's
// display-mode button, while side by side), "rows": [{"text", "frame"}…]}.
void printGlossary(const UXRenderTextbookBook& b) {
    Ref<HXGlossaryViewController>& screen = shown();
    UXView* view = screen && screen->isViewLoaded() ? screen->view() : nullptr;
    // A screen that was never presented, or whose view has left this window, gives a line with
    // only "screen" and "shown": false.
    const bool up = view && view->window() == b.window;
    OBDictionary line{{"screen", OBValue("glossary")}, {"shown", OBValue(up)}};
    if (up) {
        HXModelGlossaryEntry* entry = screen->displayedEntry();
        HXGlossaryTermsViewController* terms = screen->termsViewController();
        // With no entry displayed the key stays in the line with an empty text, unlike
        // "definitionBar" and "displayMode", which are left out when there is nothing to report.
        line.set("entry", OBValue(entry ? entry->term() : std::string()));
        line.set("search", OBValue(terms->searchString()));
        line.set("terms", uxRenderTextbookFrameOf(terms->view(), b.window));
        line.set("termsShown", OBValue(isShown(terms->view())));
        line.set("definition", uxRenderTextbookFrameOf(screen->definitionsViewController()->view(), b.window));
        if (UXNavigationController* nav = screen->definitionsViewController()->navigationController())
            line.set("definitionBar", uxRenderTextbookFrameOf(nav->navigationBar(), b.window));
        if (UXView* button = displayModeButton(screen.get())) line.set("displayMode", uxRenderTextbookFrameOf(button, b.window));
        UXTableView* table = terms->tableView();
        // Layout is brought up to date first, so that the cells asked for below match the rows the
        // list has now.
        table->layoutIfNeeded();
        OBArray rows;
        // This is the list's own index and not the controller's full one, so a search narrows the
        // rows: "wa" in a glossary of Cell Wall, Osmosis and Water leaves two.
        HXGlossaryIndex* index = terms->glossaryIndex();
        for (uint64_t i = 0; i < index->numberOfEntries(); ++i) {
            HXModelGlossaryEntry* listed = index->entryAtIndex(int64_t(i));
            // The index counts entries in one flat run while the table is addressed by index path,
            // so each entry is translated before its cell is looked up.
            Ref<OBIndexPath> path = index->indexPathForEntry(listed);
            UXTableViewCell* cell = table->cellForRowAtIndexPath(path.get());
            // A term whose row has no cell at the moment is still listed, with a null frame;
            // readers have to check the frame before using it.
            rows.push_back(OBValue(OBDictionary{{"text", OBValue(listed->term())},
                                                {"frame", cell ? uxRenderTextbookFrameOf(cell, b.window) : OBValue()}}));
        }
        line.set("rows", OBValue(std::move(rows)));
    }
    uxRenderTextbookPrintLine(std::move(line));
}
