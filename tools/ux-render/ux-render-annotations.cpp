/*
 * Draws annotation pieces over a view from a tree's keys: highlights, margin notes, a note or
 * colour editor, a menu and a table with a quick scroller. Each helper sets up a controller or
 * data source, hangs its layers or views on the given view and then puts that object in the shared
 * Store, which keeps it alive after the helper returns. Annotations are managed objects from a
 * temporary database that the Store opens on first use. Positions and sizes are taken from the
 * view's bounds, so its frame has to be set beforehand.
 */
#include "tools/ux-render/ux-render-annotations.h"

#include "app/mediacore/tables/VXMenuItem.h"
#include "app/mediacore/tables/VXMenuViewController.h"
#include "app/mediacore/tables/VXTableView.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/views/VXPopoverView.h"
#include "app/reader/annotations/views/DXHighlight.h"
#include "app/reader/annotations/views/DXHighlightColorEditorController.h"
#include "app/reader/annotations/views/DXHighlightContainerLayer.h"
#include "app/reader/annotations/views/DXHighlightLine.h"
#include "app/reader/annotations/views/DXHighlightRenderingController.h"
#include "app/reader/annotations/views/DXMarginNote.h"
#include "app/reader/annotations/views/DXMarginNotesController.h"
#include "app/reader/annotations/views/DXNoteEditorViewController.h"
#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"
#include "app/reader/annotations/views/DXNotePopoverEditorController.h"
#include "platform/core/OBError.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTextView.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXViewController.h"
#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXLabel.h"
#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {
// Indexed by a tree's "style". Entry 5 is the underline: it still needs a colour style, and
// annotation() sets the underline flag beside it.
const int32_t kStyles[6] = {DXAnnotationStyleYellow, DXAnnotationStyleGreen, DXAnnotationStyleBlue,
                            DXAnnotationStylePink, DXAnnotationStylePurple, DXAnnotationStyleYellow};

// The annotations drawn live in a store of their own for the run, removed at exit.
struct Store {
    std::filesystem::path folder;
    Ref<DXAnnotationProvider> provider;
    // Members are destroyed in reverse order, so the kept controllers go first, then this context,
    // then the provider it came from.
    Ref<OBManagedObjectContext> context;
    std::vector<Ref<OBObject>> kept;  // controllers and sources the drawn views need while the run lasts
    // The process id keeps runs at the same time apart. If the provider cannot be made the context
    // stays null, which annotation() checks.
    Store() {
        folder = std::filesystem::temp_directory_path() / ("ux-render-annotations-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        Ref<OBError> error;
        provider = DXAnnotationProvider::makeWithStorePath((folder / "annotations.sqlite").string(), &error);
        if (provider) context = provider->newManagedObjectContext();
    }
    ~Store() {
        // Passing an error code makes a failed removal go by quietly instead of throwing a
        // filesystem error out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Store& store() {
    // Made on the first call, so a tree with none of these keys creates no folder, and destroyed
    // when the program exits normally.
    static Store s;
    return s;
}

// Gives null when there is no store; the callers turn that into a message and a failure.
Ref<DXAnnotation> annotation(int64_t style, const std::string& passage = {}, const std::string& note = {}) {
    if (!store().context) return nullptr;
    Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(store().context.get());
    // Out-of-range styles go to the nearest end before the table is indexed: 7 becomes 5, the
    // underline, and -2 becomes 0.
    const size_t index = size_t(std::clamp<int64_t>(style, 0, 5));
    a->setAnnotationStyle(kStyles[index]);
    a->setAnnotationIsUnderline(index == 5);
    a->setAnnotationSelectedText(passage);
    a->setAnnotationNote(note);
    return a;
}

// An unknown identifier falls back to the default page theme just as a missing one does. Callers
// that read the theme's properties still check for null.
Ref<VXTheme> pageThemeOf(const OBValue& d) {
    Ref<VXTheme> t = d["pageTheme"].isString() ? VXTheme::themeWithIdentifier(d["pageTheme"].string()) : nullptr;
    return t ? t : VXTheme::themeWithIdentifier(kVXThemeIdentifierDefaultPageTheme);
}

// Writes to out only on success, so a caller can fill it with a default and ignore the result, as
// applyEditor does for its target.
bool rectOf(const OBValue& v, GFRect* out) {
    const OBArray& a = v.array();
    if (a.size() != 4) return false;
    for (const OBValue& n : a)
        if (!n.isNumber()) return false;
    *out = GFRectMake(a[0].doubleValue(), a[1].doubleValue(), a[2].doubleValue(), a[3].doubleValue());
    return true;
}

// Returns false so that a caller can report and give up in one statement.
bool fail(const char* what) {
    std::fprintf(stderr, "ux-render: %s\n", what);
    return false;
}

// The layers are hung on the view after the loop, so a bad rect or a missing store fails the call
// with the view still unchanged.
bool applyHighlights(UXView* view, const OBValue& d) {
    Ref<VXTheme> theme = pageThemeOf(d);
    Ref<DXHighlightRenderingController> controller = DXHighlightRenderingController::make();
    controller->setCanUseFilters(true);
    controller->setAnnotationBlendMode(theme ? theme->annotationBlendMode() : 0);
    controller->setPageTheme(theme ? theme->annotationPageTheme() : 4);
    int64_t n = 0;
    for (const OBValue& h : d["highlights"].array()) {
        std::vector<Ref<DXHighlightLine>> lines;
        for (const OBValue& r : h["rects"].array()) {
            GFRect rect;
            if (!rectOf(r, &rect)) return fail("a highlight's rects are [x, y, width, height] each");
            Ref<DXHighlightLine> line = DXHighlightLine::make();
            line->setCurrentLineRect(rect);
            lines.push_back(line);
        }
        Ref<DXAnnotation> a = annotation(h["style"].longLongValue());
        if (!a) return fail("no annotation store for the highlights");
        // The dates rise one second at a time, 1, 2, 3, so the order of modification follows the
        // order in the tree.
        a->setValue_forKey(OBDate::withTimeIntervalSinceReferenceDate(double(++n)), "annotationModificationDate");
        // Keyed by the annotation's own identifier, which keeps two highlights of the same style
        // apart.
        controller->addHighlight_forData(DXHighlight::make(a, lines).get(), a->annotationUuid());
    }
    for (const auto& layer : controller->highlightLayers()) view->layer()->addSublayer(layer.get());
    store().kept.push_back(controller);
    return true;
}

bool applyMarginNotes(UXView* view, const OBValue& d) {
    Ref<VXTheme> theme = pageThemeOf(d);
    Ref<DXMarginNotesController> controller = DXMarginNotesController::make();
    controller->setOwnerSize(view->bounds().size);
    // Set before the loop, because each note's theme is looked up with the page theme read back
    // from the controller.
    controller->setPageTheme(theme ? theme->annotationPageTheme() : 4);
    for (const OBValue& m : d["marginNotes"].array()) {
        Ref<DXAnnotation> a = annotation(m["style"].longLongValue());
        if (!a) return fail("no annotation store for the margin notes");
        Ref<DXMarginNote> note = DXMarginNote::make();
        note->setAnnotation(a);
        note->setTheme(DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(
            a->annotationStyle(), controller->pageTheme(), a->annotationIsUnderline()));
        note->setSide(int32_t(m["side"].longLongValue()));
        note->setYStart(m["yStart"].doubleValue());
        controller->addMarginNote(note.get());
    }
    // Asked for once all the notes have been added, so the list covers them all.
    for (const auto& layer : controller->layers()) view->layer()->addSublayer(layer.get());
    store().kept.push_back(controller);
    return true;
}

bool applyEditor(UXView* view, const OBValue& d) {
    const OBValue& e = d["annotationEditor"];
    // The kind may stand alone, as "color", or under "kind" in an object with further settings.
    // Anything else leaves it empty and reaches the failure at the end.
    const std::string kind = e["kind"].isString() ? e["kind"].string() : e.isString() ? e.string() : std::string();
    Ref<DXAnnotation> a = annotation(e["style"].longLongValue(), e["passage"].string(), e["note"].string());
    if (!a) return fail("no annotation store for the editor");
    if (e["modified"].isNumber())
        a->setValue_forKey(OBDate::withTimeIntervalSinceReferenceDate(e["modified"].doubleValue()), "annotationModificationDate");
    Ref<VXTheme> theme = pageThemeOf(d);
    const int64_t page = theme ? theme->annotationPageTheme() : 4;
    if (kind == "color") {
        Ref<DXHighlightColorEditorController> bar = DXHighlightColorEditorController::make();
        bar->setAnnotationTheme(DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(
            a->annotationStyle(), page, a->annotationIsUnderline()).get());
        bar->setPageTheme(int32_t(page));
        bar->setAnnotation(a.get());
        // Size classes are overridden by a parent for its child, so a bare parent is made just for
        // that. It is set up before the bar is presented, so the bar appears in its compact form.
        if (e["compact"].boolValue()) {
            Ref<UXViewController> parent = UXViewController::make();
            parent->addChildViewController(bar.get());
            parent->setOverrideTraitCollection_forChildViewController(
                UXTraitCollection::traitCollectionWithHorizontalSizeClass(UXUserInterfaceSizeClassCompact).get(), bar.get());
            store().kept.push_back(parent);
        }
        // The default when "target" is missing or malformed: 100 x 20, centred across and starting
        // at half the height. In a view 320 x 480 that is x 110, y 240.
        GFRect target = {{view->bounds().size.width / 2 - 50, view->bounds().size.height / 2}, {100, 20}};
        rectOf(e["target"], &target);
        bar->presentFromRect_view(target, view);
        // Shown as it stands once it has faded in.
        bar->view()->layer()->removeAllAnimations();
        // Removing the animations leaves the view at its set values, so the final alpha has to be
        // given as well.
        bar->view()->setAlpha(1);
        store().kept.push_back(bar);
        return true;
    }
    if (kind == "note") {
        Ref<DXNotePopoverEditorController> editor = DXNotePopoverEditorController::make();
        editor->setAnnotation(a.get());
        // The underline flag is passed as false here, unlike for the colour bar, so a note of
        // style 5 takes the yellow theme.
        editor->setAnnotationTheme(DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(
            a->annotationStyle(), page, false).get());
        UXView* v = editor->noteEditorViewController()->view();
        // The popover is 20 wider and 33 higher than the note, which sits at (10, 23): 10 is left
        // at the sides and below, 23 above. The 170 centres a note 320 wide, whose popover is 340.
        Ref<VXPopoverView> frame = UXView::makeWithFrame<VXPopoverView>(
            {{view->bounds().size.width / 2 - 170, 60}, {v->bounds().size.width + 20, v->bounds().size.height + 33}});
        frame->addSubview(v);
        v->setFrame({{10, 23}, v->bounds().size});
        if (DXAnnotationTheme* t = editor->annotationTheme()) v->setBackgroundColor(t->noteFillColor());
        view->addSubview(frame.get());
        store().kept.push_back(editor);
        return true;
    }
    if (kind == "fullscreen") {
        Ref<DXNoteFullscreenEditorController> editor = DXNoteFullscreenEditorController::make();
        editor->setAnnotation(a.get());
        // Set before view() is asked for below.
        editor->setShouldDim(e["dim"].boolValue());
        UXView* v = editor->view();
        v->setFrame(view->bounds());
        view->addSubview(v);
        // No parent controller presents this one, so its appearance callbacks are run by hand,
        // once the view has its size and place. Each begin needs its matching end.
        editor->beginAppearanceTransition_animated(true, false);
        editor->endAppearanceTransition();
        v->layoutIfNeeded();
        store().kept.push_back(editor);
        return true;
    }
    return fail("annotationEditor is \"color\", \"note\" or \"fullscreen\"");
}

bool applyMenu(UXView* view, const OBValue& d) {
    std::vector<Ref<VXMenuItem>> items;
    // The blocks do nothing, since the menu is only drawn.
    for (const OBValue& t : d["menu"].array()) items.push_back(VXMenuItem::menuItemWithTitle_actionBlock(t.string(), [] {}));
    Ref<VXMenuViewController> menu = VXMenuViewController::make();
    menu->setTheme(pageThemeOf(d).get());
    menu->setMenuItems(items);
    // Asked for after the theme and the items are in place, and then used for both the popover and
    // the menu inside it.
    const GFSize size = menu->preferredContentSize();
    // The same margins as the note's popover. A menu 200 x 132 in a view 320 wide gets a popover
    // 220 x 165 at x 50, which puts the menu itself at 60 to 260, centred.
    Ref<VXPopoverView> frame = UXView::makeWithFrame<VXPopoverView>(
        {{(view->bounds().size.width - size.width) / 2 - 10, 80}, {size.width + 20, size.height + 33}});
    UXView* v = menu->view();
    v->setFrame({{10, 23}, size});
    frame->addSubview(v);
    view->addSubview(frame.get());
    v->layoutIfNeeded();
    store().kept.push_back(menu);
    return true;
}

// Supplies numbered rows for the table. The count has to be set before the table reloads.
class RowsSource : public OBObject, public UXTableViewDataSource {
public:
    int64_t rows = 0;
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return rows; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* t, OBIndexPath* p) override;
};

Ref<UXTableViewCell> RowsSource::tableView_cellForRowAtIndexPath(UXTableView* t, OBIndexPath* p) {
    Ref<UXTableViewCell> cell = t->dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "row");
    // Set on reused cells too, which still hold their old row's text. Rows count from 0, so the
    // first reads "Row 1".
    cell->textLabel()->setText("Row " + std::to_string(p->row() + 1));
    return cell;
}

bool applyQuickScroller(UXView* view, const OBValue& d) {
    // The static's initializer runs once in the process, so the class is registered a single time
    // however many views ask for a table, and before the first source is made.
    static bool once = [] {
        OBRegistry::shared()
            .def<RowsSource, OBObject>("UXRenderRowsSource")
            .adopts("UXTableViewDataSource")
            .exposed("tableView:numberOfRowsInSection:", &RowsSource::tableView_numberOfRowsInSection)
            .exposed("tableView:cellForRowAtIndexPath:", &RowsSource::tableView_cellForRowAtIndexPath);
        return true;
    }();
    (void)once;
    Ref<RowsSource> source = adopt(new RowsSource());
    source->rows = d["quickScrollerRows"].longLongValue();
    Ref<VXTableView> table = VXTableView::makeWithFrame_style(view->bounds(), UXTableViewStylePlain);
    table->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    table->setDataSource(source.get());
    // A minimum of one row lets the quick scroller show on short tables as well.
    table->setQuickScrollerMinimumDisplayRowCount(1);
    table->reloadData();
    view->addSubview(table.get());
    table->layoutIfNeeded();
    // The table was handed a bare pointer, so this reference keeps the source alive for later
    // calls that ask it for cells.
    store().kept.push_back(source);
    return true;
}
}  // namespace

// The keys are applied in a fixed order, so later pieces are added over earlier ones. The first
// failure stops the rest but leaves in the view what was already added. A key of the wrong type is
// skipped, except "annotationEditor", where any value but null is tried.
bool applyAnnotationKeys(UXView* view, const OBValue& d) {
    if (d["highlights"].isArray() && !applyHighlights(view, d)) return false;
    if (d["marginNotes"].isArray() && !applyMarginNotes(view, d)) return false;
    if (!d["annotationEditor"].isNull() && !applyEditor(view, d)) return false;
    if (d["menu"].isArray() && !applyMenu(view, d)) return false;
    if (d["quickScrollerRows"].isNumber() && !applyQuickScroller(view, d)) return false;
    return true;
}
