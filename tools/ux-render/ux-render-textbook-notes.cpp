// The "notes" screen of a ux-render "textbook": the tree's "annotations" ([{"chapter" (from 1), "text",
// "style" (1 to 6), "note"}…]) made through the book's annotation controller, each on the first place of its
// text in the chapter, then the notes screen in front, open at the first annotation's chapter.
#include "tools/ux-render/ux-render-textbook-notes.h"

#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/notes/HXNotesDetailTableViewCell.h"
#include "app/textbook/notes/HXNotesDetailTableViewCellController.h"
#include "app/textbook/notes/HXNotesDetailTableViewCellHighlightView.h"
#include "app/textbook/notes/HXNotesDetailTableViewController.h"
#include "app/textbook/notes/HXNotesSidebarViewController.h"
#include "app/textbook/notes/HXNotesViewAnnotationRenderer.h"
#include "app/textbook/notes/HXNotesViewController.h"
#include "app/textbook/notes/HXNotesViewSectionProvider.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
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

struct Wanted {
    uint64_t chapter = 0;
    std::string text, note;
    int32_t style = 1;
};

bool readAnnotations(const OBValue& textbook, std::vector<Wanted>& out) {
    if (!textbook.dictionary().contains("annotations")) return true;
    if (!textbook["annotations"].isArray()) return uxRenderTextbookFail("a notes screen's annotations are a list");
    for (const OBValue& a : textbook["annotations"].array()) {
        if (!a.isDictionary()) return uxRenderTextbookFail("an annotation is a dictionary");
        Wanted w;
        if (!a["chapter"].isInteger() || a["chapter"].longLongValue() < 1) return uxRenderTextbookFail("an annotation's chapter is a whole number from 1");
        w.chapter = uint64_t(a["chapter"].longLongValue());
        if (!a["text"].isString() || a["text"].string().empty()) return uxRenderTextbookFail("an annotation needs the text it highlights");
        w.text = a["text"].string();
        if (a.dictionary().contains("style")) {
            if (!a["style"].isInteger() || a["style"].longLongValue() < 1 || a["style"].longLongValue() > 6)
                return uxRenderTextbookFail("an annotation's style is a whole number from 1 to 6");
            w.style = int32_t(a["style"].longLongValue());
        }
        if (a.dictionary().contains("note")) {
            if (!a["note"].isString()) return uxRenderTextbookFail("an annotation's note is a string");
            w.note = a["note"].string();
        }
        out.push_back(std::move(w));
    }
    return true;
}

bool makeAnnotation(HXDocumentRoot* root, HXAnnotationController* controller, const Wanted& w) {
    const auto& units = root->navigationModel()->navigationUnits();
    if (w.chapter > units.size())
        return uxRenderTextbookFail("chapter " + std::to_string(w.chapter) + " is past the book's " + std::to_string(units.size()) + " chapters");
    Ref<HXPresentationType> paged = HXPresentationType::paginatedPresentationTypeInContext(root->context());
    for (const Ref<HXModelContentNode>& node : units[w.chapter - 1]->nodes()) {
        Ref<HXWPStorage> storage = node->bodyStorageForPresentationType(paged.get());
        if (!storage) continue;
        const size_t at = storage->string().find(w.text);
        if (at == std::string::npos) continue;
        Ref<HXCachedAnnotation> a = controller->addAnnotationForStorage_range_contentNode_style_undoContext(
            storage.get(), {uint64_t(at), uint64_t(w.text.size())}, node.get(), w.style, {});
        if (!a) return uxRenderTextbookFail("the annotation controller made no highlight of \"" + w.text + "\"");
        if (!w.note.empty()) controller->modifyAnnotation_withNoteText_undoContext(a.get(), w.note, {});
        return true;
    }
    return uxRenderTextbookFail("chapter " + std::to_string(w.chapter) + " has no text \"" + w.text + "\"");
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
}

std::string frameJSON(GFRect r) {
    char text[128];
    std::snprintf(text, sizeof text, "[%g, %g, %g, %g]", std::round(r.origin.x), std::round(r.origin.y), std::round(r.size.width),
                  std::round(r.size.height));
    return text;
}

}  // namespace

bool showNotes(const OBValue& textbook, const UXRenderTextbookBook& b) {
    std::vector<Wanted> wanted;
    if (!readAnnotations(textbook, wanted)) return false;
    HXBookViewController* book = b.bookView;
    HXDocumentRoot* root = book->documentRoot();
    auto* controller = root ? dynamic_cast<HXAnnotationController*>(root->annotationController().get()) : nullptr;
    if (!controller) return uxRenderTextbookFail("the book has no annotation controller");
    for (const Wanted& w : wanted)
        if (!makeAnnotation(root, controller, w)) return false;
    answerDocumentRootByName(book);
    Ref<HXNotesViewController> screen = HXNotesViewController::newNotesViewController();
    notesScreen() = screen;
    screen->setBookViewController(book);
    screen->setOriginalViewController(book->visibleViewController());
    const auto& units = root->navigationModel()->navigationUnits();
    HXNavigationUnit* unit = !wanted.empty() && wanted.front().chapter <= units.size() ? units[wanted.front().chapter - 1].get()
                             : units.empty()                                         ? nullptr
                                                                                     : units.front().get();
    // Full screen over the book, as the book view shows it.
    screen->view()->setFrame(b.window->bounds());
    b.window->addSubview(screen->view());
    screen->updateWithNavigationUnit(unit);
    screen->viewWillAppear(false);
    HXNotesDetailTableViewController* table = screen->notesDetailViewController();
    uxRenderTextbookRunUntil([&] { return table->annotationRenderer()->doneRendering(); }, kDrawSeconds);
    screen->viewDidAppear(false);
    uxRenderTextbookSettle(b.window, 0.5);
    return true;
}

// {"screen": "notes", "title", "chapters": [{"title", "count"}…] (the sidebar's rows), "rows" (the notes shown),
// "highlights": [{"frame", "note"}…] (each drawn passage on the window, in window points, with its row's note)}.
void printNotes(const UXRenderTextbookBook& b) {
    HXNotesViewController* screen = notesScreen().get();
    if (!screen) return;
    HXNotesDetailTableViewController* table = screen->notesDetailViewController();
    std::string chapters;
    HXNotesSidebarViewController* sidebar = screen->notesSidebarViewController();
    for (uint64_t i : sidebar->visibleSectionProviderIndicies())
        if (HXNotesViewSectionProvider* p = screen->providerAt(i))
            chapters += std::string(chapters.empty() ? "" : ", ") + "{\"title\": " + quoted(p->title()) + ", \"count\": " +
                        std::to_string(p->annotationCount()) + "}";
    std::string highlights;
    int64_t rows = 0;
    UXTableView* t = table->tableView();
    for (int64_t s = 0; s + 1 < t->numberOfSections(); ++s) rows += t->numberOfRowsInSection(s);
    for (const Ref<UXTableViewCell>& c : t->visibleCells()) {
        auto* cell = dynamic_cast<HXNotesDetailTableViewCell*>(c.get());
        HXNotesDetailTableViewCellController* row = cell ? cell->tableViewCellController() : nullptr;
        if (!row || !row->highlightView() || !row->highlightView()->shownLayer()) continue;
        const GFRect frame = row->highlightView()->convertRect_toView(row->highlightTextFrame(), b.window);
        highlights += std::string(highlights.empty() ? "" : ", ") + "{\"frame\": " + frameJSON(frame) + ", \"note\": " +
                      quoted(row->annotation() && row->annotation()->annotationNote() ? *row->annotation()->annotationNote() : std::string()) + "}";
    }
    std::printf("{\"screen\": \"notes\", \"title\": %s, \"chapters\": [%s], \"rows\": %lld, \"highlights\": [%s]}\n",
                quoted(table->title()).c_str(), chapters.c_str(), (long long)rows, highlights.c_str());
}
