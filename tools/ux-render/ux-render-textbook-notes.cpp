// The "notes" screen of a ux-render "textbook": the tree's "annotations" ([{"chapter" (from 1), "text",
// "style" (1 to 6), "note"}…]) made through the book's annotation controller, each on the first place of its
// text in the chapter, then the notes screen in front, open at the first annotation's chapter.
#include "tools/ux-render/ux-render-textbook-notes.h"

#include "tools/ux-render/ux-render-textbook-annotations.h"

#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/notes/HXNotesDetailTableViewCell.h"
#include "app/textbook/notes/HXNotesDetailTableViewCellController.h"
#include "app/textbook/notes/HXNotesDetailTableViewCellHighlightView.h"
#include "app/textbook/notes/HXNotesDetailTableViewController.h"
#include "app/textbook/notes/HXNotesSidebarViewController.h"
#include "app/textbook/notes/HXNotesViewAnnotationRenderer.h"
#include "app/textbook/notes/HXNotesViewController.h"
#include "app/textbook/notes/HXNotesViewSection.h"
#include "app/textbook/notes/HXNotesViewSectionProvider.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXSearchBar.h"
#include "platform/ui/UXWindow.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Manual seconds for the notes to be drawn and revealed.
constexpr double kDrawSeconds = 10;

// The notes screen shown, kept for the print.
Ref<HXNotesViewController>& notesScreen() {
    static Ref<HXNotesViewController>* screen = new Ref<HXNotesViewController>;
    return *screen;
}

// The notes screen reaches the book's root by name.
void answerDocumentRootByName(HXBookViewController* book) {
    if (obRespondsToSelector(book, obSel("documentRoot"))) return;
    OBRegistry::shared().extend("HXBookViewController").function("documentRoot", +[](OBObject* self, OBSel) {
        return Ref<OBObject>(static_cast<HXBookViewController*>(self)->documentRoot());
    });
}

// Each section's heading: its chapter's title under "All Chapters", else its own.
OBArray sectionHeadings(const HXNotesDetailTableViewController* table) {
    OBArray headings;
    for (const Ref<HXNotesViewSection>& section : table->sections())
        headings.emplace_back(section->chapterTitle().value_or(section->title()));
    return headings;
}

// The sidebar's "All Chapters" row chosen, as a tap on it chooses it.
void chooseAllChapters(HXNotesViewController* screen) {
    HXNotesSidebarViewController* sidebar = screen->notesSidebarViewController();
    for (uint64_t i = 0; sidebar && screen->providerAt(i); ++i) {
        if (!screen->providerAt(i)->isAllNotes()) continue;
        screen->sidebarContentViewController_willSelectSectionProvider(sidebar, screen->providerAt(i));
        sidebar->setProviderIndex(i);
        screen->updateSectionProviders();
        return;
    }
}

// The text typed into the sidebar's search bar.
void typeSearch(HXNotesViewController* screen, const std::string& text) {
    HXNotesSidebarViewController* sidebar = screen->notesSidebarViewController();
    UXSearchBar* bar = sidebar ? sidebar->searchBar() : nullptr;
    if (!bar) return;
    bar->setText(text);
    screen->searchBar_textDidChange(bar, text);
}

}  // namespace

bool showNotes(const OBValue& textbook, const UXRenderTextbookBook& b) {
    std::vector<UXRenderTextbookAnnotation> wanted;
    if (!uxRenderTextbookReadAnnotations(textbook, 0, wanted)) return false;
    HXBookViewController* book = b.bookView;
    HXDocumentRoot* root = book->documentRoot();
    if (!root) return uxRenderTextbookFail("the book has no document");
    if (!uxRenderTextbookMakeAnnotations(root, wanted)) return false;
    answerDocumentRootByName(book);
    Ref<HXNotesViewController> screen = HXNotesViewController::newNotesViewController();
    notesScreen() = screen;
    screen->setBookViewController(book);
    screen->setOriginalViewController(book->visibleViewController());
    const auto model = root->navigationModel();
    const auto& units = model->navigationUnits();
    HXNavigationUnit* unit = !wanted.empty() && wanted.front().chapter <= units.size() ? units[wanted.front().chapter - 1].get()
                             : units.empty()                                         ? nullptr
                                                                                     : units.front().get();
    const OBValue& chapter = textbook["chapter"];
    const bool allChapters = chapter.isString() && chapter.string() == "all";
    if (chapter.isNumber()) {
        const int64_t n = chapter.longLongValue();
        if (n < 1 || uint64_t(n) > units.size()) return uxRenderTextbookFail("the notes screen's chapter is one of the book's, from 1");
        unit = units[size_t(n - 1)].get();
    } else if (!chapter.isNull() && !allChapters) {
        return uxRenderTextbookFail("the notes screen's chapter is a number or \"all\"");
    }
    const OBValue& search = textbook["search"];
    if (!search.isNull() && !search.isString()) return uxRenderTextbookFail("the notes screen's search is a string");
    // Full screen over the book, as the book view shows it.
    screen->view()->setFrame(b.window->bounds());
    b.window->addSubview(screen->view());
    screen->updateWithNavigationUnit(unit);
    screen->viewWillAppear(false);
    if (allChapters) chooseAllChapters(screen.get());
    if (search.isString()) typeSearch(screen.get(), search.string());
    HXNotesDetailTableViewController* table = screen->notesDetailViewController();
    uxRenderTextbookRunUntil([&] { return table->annotationRenderer()->doneRendering(); }, kDrawSeconds);
    screen->viewDidAppear(false);
    uxRenderTextbookSettle(b.window, 0.5);
    return true;
}

// {"screen": "notes", "title", "search", "sections" (the headings of the notes' sections, one per chapter with
// notes under "All Chapters"), "chapters": [{"title", "count"}…] (the sidebar's rows), "rows" (the notes shown),
// "highlights": [{"frame", "bar", "note"}…] (each drawn passage's text and its row's colour bar on the window, in
// window points, with the row's note)}.
void printNotes(const UXRenderTextbookBook& b) {
    HXNotesViewController* screen = notesScreen().get();
    if (!screen) return;
    HXNotesDetailTableViewController* table = screen->notesDetailViewController();
    OBArray chapters;
    HXNotesSidebarViewController* sidebar = screen->notesSidebarViewController();
    for (uint64_t i : sidebar->visibleSectionProviderIndicies())
        if (HXNotesViewSectionProvider* p = screen->providerAt(i))
            chapters.push_back(OBValue(OBDictionary{{"title", OBValue(p->title())}, {"count", OBValue(int64_t(p->annotationCount()))}}));
    OBArray highlights;
    int64_t rows = 0;
    UXTableView* t = table->tableView();
    for (int64_t s = 0; s + 1 < t->numberOfSections(); ++s) rows += t->numberOfRowsInSection(s);
    for (const Ref<UXTableViewCell>& c : t->visibleCells()) {
        auto* cell = dynamic_cast<HXNotesDetailTableViewCell*>(c.get());
        HXNotesDetailTableViewCellController* row = cell ? cell->tableViewCellController() : nullptr;
        if (!row || !row->highlightView() || !row->highlightView()->shownLayer()) continue;
        const GFRect frame = row->highlightView()->convertRect_toView(row->highlightTextFrame(), b.window);
        const auto& note = row->annotation() ? row->annotation()->annotationNote() : std::optional<std::string>();
        UXView* bar = row->highlightColorBar();
        const GFRect barFrame = bar && bar->superview() ? bar->superview()->convertRect_toView(bar->frame(), b.window) : GFRectZero;
        highlights.push_back(OBValue(OBDictionary{{"frame", uxRenderTextbookFrame(frame)},
                                                  {"bar", uxRenderTextbookFrame(barFrame)},
                                                  {"note", OBValue(note.value_or(""))}}));
    }
    uxRenderTextbookPrintLine({{"screen", OBValue("notes")},
                               {"title", OBValue(table->title())},
                               {"search", OBValue(screen->searchText())},
                               {"sections", OBValue(sectionHeadings(table))},
                               {"chapters", OBValue(std::move(chapters))},
                               {"rows", OBValue(rows)},
                               {"highlights", OBValue(std::move(highlights))}});
}
