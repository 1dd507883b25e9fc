// The highlight controller's editors: the highlight (colour) editor and the note editor of an annotation,
// where they point, how they are set up, and what their callbacks change in the book's annotation store.
#include "HXWPHighlightController.h"

#include "HXAnnotationByName.h"

#include "app/reader/annotations/views/DXHighlightColorEditorController.h"
#include "app/reader/annotations/views/DXNoteEditorViewController.h"
#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"
#include "app/reader/annotations/views/DXNotePopoverEditorController.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/layout/reps/HXWPRep.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTextView.h"
#include "platform/ui/UXViewController.h"

#include "HXWPEditingController.h"

namespace {

// Style number stored for an underline. When a theme is picked, isUnderline() wins over the
// theme's own annotationStyle(), so an underline theme ends up as 6 whatever style it carries.
constexpr int32_t kUnderlineStyle = 6;
// Used in two places: when the document root has no theme provider, and when the colour editor has
// to build a theme because the record brings none of its own.
constexpr int64_t kDefaultPageTheme = 4;

// The editor every highlight controller presented last, until it hides. Main thread only.
Ref<OBObject>& activeEditor() {
    // Allocated once and never freed, so no destructor releases an editor during process exit. The
    // slot is a strong reference: an editor put here stays alive until p_forgetActivePopover
    // clears it or another editor takes its place.
    static Ref<OBObject>* editor = new Ref<OBObject>();
    return *editor;
}

// Each editor shows the record behind it: the editor reads a stored annotation's fields, so it gets one made
// from the record's values, stored nowhere, with the record itself attached for the callbacks.
const char kRecordKey = 0;

OBEntityDescription* editorAnnotationEntity() {
    // The entity description is fetched on the first call and kept for the life of the process,
    // since every editor annotation is built from the same one.
    static Ref<OBEntityDescription>* entity = new Ref<OBEntityDescription>(DXAnnotation::entityDescription());
    return entity->get();
}

// Yields null for a null record or when the new object is not a DXAnnotation; callers pass that
// null straight on to setAnnotation. The copy is a snapshot: changing the stored annotation later
// does not change it, which is why the edit callbacks hand the editor a fresh one.
Ref<DXAnnotation> editorAnnotationFor(OBObject* record) {
    if (!record) return nullptr;
    // The null context is what keeps this object out of the store: no managed object context knows
    // of it, so no save can write it.
    Ref<DXAnnotation> a = obCast<DXAnnotation>(
        Ref<OBObject>(OBManagedObject::initWithEntity_insertIntoManagedObjectContext(editorAnnotationEntity(), nullptr)));
    if (!a) return nullptr;
    const HXAnnotation* engine = hxEngineAnnotation(record);
    a->setAnnotationUuid(hxAnnotationUuid(record));
    // A record with no engine annotation behind it counts as a highlight, and the text and date
    // fields below stay unset for it.
    a->setAnnotationType(engine ? engine->annotationType() : int32_t(DXAnnotationTypeHighlight));
    a->setAnnotationStyle(hxAnnotationStyle(record));
    a->setAnnotationIsUnderline(hxAnnotationIsUnderline(record));
    // The note is left unset when there is none, so the editor can tell "no note" from a note that
    // was written.
    if (hxAnnotationHasNote(record)) a->setAnnotationNote(hxAnnotationNote(record));
    if (engine) {
        a->setAnnotationSelectedText(engine->annotationRepresentativeText());
        a->setAnnotationRepresentativeText(engine->annotationRepresentativeText());
        a->setAnnotationCreationDate(engine->annotationCreationDate());
        a->setAnnotationModificationDate(engine->annotationModificationDate());
    }
    // The address of kRecordKey is the key, not its value, so it cannot clash with an association
    // made elsewhere. recordOfEditorAnnotation must use the same address to find the record again.
    obSetAssociatedObject(a.get(), &kRecordKey, OBValue(Ref<OBObject>(record)));
    return a;
}

// Null for an annotation that did not come from editorAnnotationFor. The callbacks then look up
// the annotation itself, so both kinds can be passed in.
Ref<OBObject> recordOfEditorAnnotation(DXAnnotation* annotation) {
    return annotation ? obGetAssociatedObject(annotation, &kRecordKey).object() : nullptr;
}

// A null editor gives null, as does an object that is no annotation editor, so callers need to
// test just the result.
DXAnnotationEditor* asEditor(OBObject* editor) { return dynamic_cast<DXAnnotationEditor*>(editor); }

OBValue askByName(OBObject* target, const char* selector, const OBArray& args = {}) {
    const OBSel sel = obSel(selector);
    // Asking first lets the canvas controller, its delegate or the layer host be of a class that
    // lacks the method. The caller then gets an empty value, which the callers here treat as "no"
    // or "nothing".
    if (!target || !obRespondsToSelector(target, sel)) return {};
    return obSendBoxed(target, sel, args);
}

// The canvas view's enclosing scroll view, where the editors point from.
UXScrollView* enclosingScrollView(UXView* view) {
    // The walk starts at the superview, so a view that is itself a scroll view is not its own
    // answer; the nearest enclosing one is returned.
    for (UXView* v = view ? view->superview() : nullptr; v; v = v->superview())
        if (auto* scroll = dynamic_cast<UXScrollView*>(v)) return scroll;
    return nullptr;
}

// A colour bar let go of: hidden, out of the document view and off the screen. One still fading in has nothing
// to hide yet, so its view goes at once; a shown one fades out.
void takeDown(DXHighlightColorEditorController* editor) {
    if (!editor) return;
    editor->hide();
    editor->removeFromParentViewController();
    // isViewLoaded() is tested before view(), because asking for the view would otherwise load it
    // just to remove it. For an editor that is still shown, the view stays in place for the fade
    // and is removed in didHideAnnotationEditor.
    if (!editor->isShown() && editor->isViewLoaded()) editor->view()->removeFromSuperview();
}

}  // namespace

// --- The active popover editor ------------------------------------------------------------------------------

Ref<OBObject> HXWPHighlightController::activePopoverEditor() { return activeEditor(); }

void HXWPHighlightController::p_forgetActivePopover(OBObject* editor) {
    // The slot is cleared just for the editor named. If another editor has become active in the
    // meantime, a late report from the old one leaves the new one in place.
    if (editor && activeEditor().get() == editor) activeEditor() = nullptr;
}

// The full-screen editor makes no status-bar presentation of its own, so hiding it leaves nothing to undo there.
void HXWPHighlightController::dismissActivePopoverEditor() {
    // The local reference keeps the editor alive through hide(). If hiding reports back and the
    // slot is cleared on the way, the last line finds no match and does nothing.
    Ref<OBObject> editor = activeEditor();
    if (!editor) return;
    if (DXAnnotationEditor* e = asEditor(editor.get())) e->hide();
    p_forgetActivePopover(editor.get());
}

// --- Neighbours ---------------------------------------------------------------------------------------------

RVDInteractiveCanvasController* HXWPHighlightController::canvasController() const {
    // Every link may be missing: no rep, no canvas, or a canvas controller that is not
    // interactive. All of these come out as null, and callers must check for it.
    HXWPRep* rep = parentRep();
    RVDCanvas* canvas = rep ? rep->canvas() : nullptr;
    return dynamic_cast<RVDInteractiveCanvasController*>(canvas ? canvas->canvasController() : nullptr);
}

// The document view (the canvas controller's delegate) covered by an expanded widget shows no editors.
bool HXWPHighlightController::documentViewShowsExpandedWidget() const {
    RVDInteractiveCanvasController* icc = canvasController();
    OBObject* delegate = icc ? icc->delegate() : nullptr;
    // The class is looked up by name at run time. If it is not registered, or the delegate is of
    // another class, the answer is false and editors may be shown.
    OBClass* documentView = obClassNamed("HXDocumentViewController");
    if (!delegate || !documentView || !obIsKindOfClass(delegate, documentView)) return false;
    return askByName(delegate, "showingExpandedWidgetView").boolValue();
}

// The document view's root's annotation page theme; the text's own root where no document view says.
int64_t HXWPHighlightController::editorPageTheme() const {
    RVDInteractiveCanvasController* icc = canvasController();
    const Ref<HXDocumentRoot> root = obCast<HXDocumentRoot>(askByName(icc ? icc->delegate() : nullptr, "documentRoot").object());
    if (!root) return pageTheme();
    Ref<HXThemeProvider> provider = root->themeProvider();
    // Three outcomes: no document root gives the text's own pageTheme(), a root without a provider
    // gives 4, and a root with a provider gives the provider's value.
    return provider ? provider->annotationPageTheme() : kDefaultPageTheme;
}

HXAnnotationController* HXWPHighlightController::bookAnnotationController() {
    // Null when the annotation controller is of another class. The callers take that as "nothing
    // can be modified" and leave the store alone.
    return dynamic_cast<HXAnnotationController*>(annotationController());
}

HXHighlightControllerCachedAnnotation* HXWPHighlightController::recordForAnnotation(const OBObject* annotation) const {
    if (!annotation) return nullptr;
    // The search goes by UUID, not by pointer, so a record's annotation and the editor's copy of
    // it lead to the same entry. The pointer returned is owned by _cache; code that goes on to
    // change annotations or refresh the cache needs its own reference.
    auto it = _cache.find(hxAnnotationUuid(annotation));
    return it == _cache.end() ? nullptr : it->second.get();
}

Ref<HXCachedAnnotation> HXWPHighlightController::storedAnnotationForEditorAnnotation(DXAnnotation* annotation) {
    if (!annotation) return nullptr;
    // Three sources in turn: the annotation of the cache entry with this UUID, then the record
    // attached when the editor was set up, then the annotation controller by UUID. The cache comes
    // first because its entry may be newer than the record the editor was opened with.
    Ref<OBObject> shown = recordOfEditorAnnotation(annotation);
    if (HXHighlightControllerCachedAnnotation* record = recordForAnnotation(shown ? shown.get() : annotation))
        if (auto cached = obCast<HXCachedAnnotation>(Ref<OBObject>(record->annotation()))) return cached;
    if (auto cached = obCast<HXCachedAnnotation>(shown)) return cached;
    HXAnnotationController* annotations = bookAnnotationController();
    // The last resort covers an annotation that has no cache entry here and no usable record
    // attached. The result may still be null, so callers check it.
    return annotations ? annotations->annotationWithUuid(annotation->annotationUuid()) : nullptr;
}

// --- Presenting ---------------------------------------------------------------------------------------------

void HXWPHighlightController::p_showEditor_forRange(OBObject* editor, OBRange range) {
    HXWPRep* rep = parentRep();
    RVDInteractiveCanvasController* icc = canvasController();
    auto* popover = dynamic_cast<DXPopoverAnnotationEditor*>(editor);
    UXView* canvasView = icc ? icc->canvasView() : nullptr;
    // Nothing is presented, and the active editor stays as it was, when there is no place to point
    // from or the editor is not a popover.
    if (!rep || !popover || !canvasView) return;
    // The rectangle passes through four coordinate spaces: the rep's natural space, the unscaled
    // canvas, the canvas view's bounds, and then the host view. Leaving out a step would make the
    // popover point to the wrong place once the canvas is zoomed or scrolled.
    const GFRect unscaled = rep->convertNaturalRectToUnscaledCanvas(rep->popoverPresentationRectForRange(range));
    const GFRect bounds = icc->convertUnscaledToBoundsRect(unscaled);
    UXScrollView* scroll = enclosingScrollView(canvasView);
    // The scroll view's superview is preferred because it lies outside the scrolled content.
    // Without one, the canvas view is its own host and the conversion below leaves the rectangle
    // unchanged.
    UXView* host = scroll && scroll->superview() ? scroll->superview() : canvasView;
    popover->presentFromRect_view(canvasView->convertRect_toView(bounds, host), host);
    activeEditor() = Ref<OBObject>(editor);
}

void HXWPHighlightController::showHighlightEditorForAnnotation(OBObject* annotation) {
    HXHighlightControllerCachedAnnotation* record = recordForAnnotation(annotation);
    // An annotation without an entry may simply be newer than the cache, so the cache is refreshed
    // once and searched again. If it is still not found, the record stays null and the method
    // called below shows nothing.
    if (!record && annotation) {
        updateCachedAnnotations();
        record = recordForAnnotation(annotation);
    }
    p_showHighlightEditorForCachedAnnotation(record);
}

void HXWPHighlightController::showHighlightEditorForHighlightAtPoint(GFPoint point) {
    Ref<HXHighlight> highlight = highlightAtCanvasPoint(point);
    // The record may be null here; the shared method tests for that, so this one has no check of
    // its own.
    p_showHighlightEditorForCachedAnnotation(recordOfHighlight(highlight.get()));
}

void HXWPHighlightController::p_showHighlightEditorForCachedAnnotation(HXHighlightControllerCachedAnnotation* record) {
    if (!record || documentViewShowsExpandedWidget()) return;
    // The record belongs to _cache. This reference keeps it valid to the last line, even if taking
    // down the old editor or adding the new one leads to a cache refresh.
    Ref<HXHighlightControllerCachedAnnotation> hold(record);
    Ref<DXHighlightColorEditorController> editor = DXHighlightColorEditorController::make();
    editor->setPageTheme(int32_t(editorPageTheme()));
    editor->setDelegate(this);
    editor->setAnnotation(editorAnnotationFor(record->annotation()).get());
    const HXAnnotation* engine = hxEngineAnnotation(record->annotation());
    Ref<DXAnnotationTheme> theme = engine ? obCast<DXAnnotationTheme>(engine->theme()) : nullptr;
    // A theme held by the engine annotation is used as it is. Otherwise one is built from the
    // record's style and underline flag, with the default page theme and not the one given to
    // setPageTheme above.
    if (!theme)
        theme = DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(hxAnnotationStyle(record->annotation()), kDefaultPageTheme,
                                                                                 hxAnnotationIsUnderline(record->annotation()));
    editor->setAnnotationTheme(theme.get());
    // The delegate need not be a view controller; if it is not, the editor is still presented,
    // just without a parent. takeDown and didHideAnnotationEditor undo this parenting.
    RVDInteractiveCanvasController* icc = canvasController();
    if (auto* documentView = dynamic_cast<UXViewController*>(icc ? icc->delegate() : nullptr))
        documentView->addChildViewController(editor.get());
    // The previous editor goes once this one replaces it; it lets go of this controller first.
    if (Ref<DXHighlightColorEditorController> previous = std::move(_highlightColorEditor)) {
        // With the delegate still set, hiding the old editor could call willHideAnnotationEditor
        // and didHideAnnotationEditor here, ending editing and moving first responder while the
        // new editor is coming up.
        previous->setDelegate(nullptr);
        p_forgetActivePopover(previous.get());
        takeDown(previous.get());
    }
    // Stored before presenting, since didHideAnnotationEditor recognises the editor by comparing
    // it with this field.
    _highlightColorEditor = editor;
    p_showEditor_forRange(editor.get(), hxAnnotationStorageRange(record->annotation()));
}

Ref<OBObject> HXWPHighlightController::annotationEditorForAnnotation(OBObject* annotation) {
    // An annotation without a note opens ready for typing; one that has a note opens for reading.
    return annotationEditorForAnnotation_editsOnLaunch(annotation, !hxAnnotationHasNote(annotation));
}

Ref<OBObject> HXWPHighlightController::annotationEditorForAnnotation_editsOnLaunch(OBObject* annotation, bool editsOnLaunch) {
    static const char* method = "-[HXWPHighlightController annotationEditorForAnnotation:editsOnLaunch:]";
    HXAnnotationController* annotations = bookAnnotationController();
    const bool canModify = annotations && annotations->canModifyAnnotations();
    RVDInteractiveCanvasController* icc = canvasController();
    // One compact dimension is enough for the full-screen editor: regular width with compact
    // height still gives full screen. A controller that answers neither question gets the popover.
    const bool compact = askByName(icc, "isCompactWidth").boolValue() || askByName(icc, "isCompactHeight").boolValue();
    Ref<OBObject> made = compact ? Ref<OBObject>(DXNoteFullscreenEditorController::make()) : Ref<OBObject>(DXNotePopoverEditorController::make());
    DXAnnotationEditor* editor = asEditor(made.get());
    const bool rightKind = compact ? dynamic_cast<DXNoteFullscreenEditorController*>(made.get()) != nullptr
                                   : dynamic_cast<DXNotePopoverEditorController*>(made.get()) != nullptr;
    if (!editor || !rightKind) {
        RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", compact ? "fullscreenEditorController" : "popoverEditorController");
        return nullptr;
    }
    editor->setAnnotation(editorAnnotationFor(annotation).get());
    // Both must hold: a request to start editing is dropped when the book's annotations cannot be
    // modified, so true with canModify false gives false.
    editor->setEditsOnLaunch(editsOnLaunch && canModify);
    editor->setDelegate(this);
    editor->setAnnotationTheme(DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(
                                   hxAnnotationStyle(annotation), pageTheme(), hxAnnotationIsUnderline(annotation))
                                   .get());
    if (auto* popover = dynamic_cast<DXNotePopoverEditorController*>(made.get())) {
        DXNoteEditorViewController* note = popover->noteEditorViewController();
        // Without this call textView() could still be null, and the line below would skip setting
        // whether the text can be edited.
        if (note) note->view();  // the text view comes with the view
        if (UXTextView* text = note ? note->textView() : nullptr) text->setEditable(canModify);
    }
    return made;
}

void HXWPHighlightController::showNoteEditorForAnnotation(OBObject* annotation) {
    showNoteEditorForAnnotation_editsOnLaunch(annotation, !hxAnnotationHasNote(annotation));
}

void HXWPHighlightController::showNoteEditorForAnnotation_editsOnLaunch(OBObject* annotation, bool editsOnLaunch) {
    if (!annotation || documentViewShowsExpandedWidget()) return;
    // The new editor is made before the old one is touched, so if making it fails, the note editor
    // on screen is left as it is.
    Ref<OBObject> editor = annotationEditorForAnnotation_editsOnLaunch(annotation, editsOnLaunch);
    if (!editor) return;
    if (Ref<OBObject> previous = std::move(_noteEditor)) {
        // The old editor is cut off from this controller before it is hidden, so its hide reports
        // cannot end editing or take first responder from the new one.
        if (DXAnnotationEditor* e = asEditor(previous.get())) e->setDelegate(nullptr);
        p_forgetActivePopover(previous.get());
        if (DXAnnotationEditor* e = asEditor(previous.get())) e->hide();
    }
    _noteEditor = editor;
    if (auto* fullscreen = dynamic_cast<DXNoteFullscreenEditorController*>(editor.get())) {
        RVDInteractiveCanvasController* icc = canvasController();
        // The full-screen editor needs a view controller to present it, and gets it from the layer
        // host, not from a rectangle on the canvas.
        const Ref<UXViewController> presenter = obCast<UXViewController>(askByName(icc ? icc->layerHost() : nullptr, "asVynCVC").object());
        if (!presenter) return;
        static const OBSel modal = obSel("vx_presentModalViewController:animated:completion:");
        if (obRespondsToSelector(presenter.get(), modal))
            obSendBoxed(presenter.get(), modal, {OBValue(editor), OBValue(true), OBValue()});
        else
            presenter->presentViewController_animated_completion(fullscreen, true, {});
        // This path does not go through p_showEditor_forRange, which records the active editor for
        // popovers, so it has to be recorded here for dismissActivePopoverEditor to find it.
        activeEditor() = editor;
        return;
    }
    p_showEditor_forRange(editor.get(), hxAnnotationStorageRange(annotation));
}

// The marker's annotation: the record showing the marker, else the record of the stored annotation it carries.
void HXWPHighlightController::showNoteEditorForMarginNote(OBObject* marginNote) {
    if (!marginNote) return;
    HXHighlightControllerCachedAnnotation* owner = nullptr;
    // Markers are compared by identity: the entry must hold this very object. The fallback below
    // goes by the UUID of the marker's annotation, which also works for a marker object that no
    // entry holds.
    for (const auto& [uuid, record] : _cache)
        if (record->marginNote().get() == marginNote) owner = record.get();
    if (!owner)
        if (auto* note = dynamic_cast<DXMarginNote*>(marginNote); note && note->annotation())
            if (auto it = _cache.find(note->annotation()->annotationUuid()); it != _cache.end()) owner = it->second.get();
    if (!owner) return;
    // The reference keeps the annotation alive while its editor is built and shown, even if the
    // cache entry it came from is replaced meanwhile.
    Ref<OBObject> annotation(owner->annotation());
    showNoteEditorForAnnotation(annotation.get());
}

void HXWPHighlightController::hidePopoverEditor() {
    // The fields are copied, not emptied, because didHideAnnotationEditor still has to match the
    // editor against them. The copies also keep both editors alive when that method clears
    // _noteEditor during the hide.
    Ref<OBObject> note = _noteEditor;
    Ref<DXHighlightColorEditorController> highlight = _highlightColorEditor;
    p_forgetActivePopover(note.get());
    p_forgetActivePopover(highlight.get());
    if (DXAnnotationEditor* e = asEditor(note.get())) e->hide();
    takeDown(highlight.get());
}

// Hidden, then let go on the main thread, where the editors' views live.
void HXWPHighlightController::releaseEditors() {
    // The fields are emptied at once on the calling thread, and the editors live on in these
    // locals until finish has run. A second call finds nothing and returns early.
    Ref<OBObject> note = std::move(_noteEditor);
    Ref<DXHighlightColorEditorController> highlight = std::move(_highlightColorEditor);
    _noteEditor = nullptr;
    _highlightColorEditor = nullptr;
    if (!note && !highlight) return;
    // The block captures the two editors and not this controller, so it can run on the main queue
    // after the controller is gone. Adding a use of a member here would break that.
    auto finish = [note, highlight] {
        for (OBObject* editor : {note.get(), static_cast<OBObject*>(highlight.get())})
            if (DXAnnotationEditor* e = asEditor(editor)) {
                // Both delegates are cleared before either editor is hidden, so no report reaches
                // a controller that is letting go of its editors.
                e->setDelegate(nullptr);
                p_forgetActivePopover(editor);
            }
        if (DXAnnotationEditor* e = asEditor(note.get())) e->hide();
        takeDown(highlight.get());
    };
    // On the main thread the work is done before this method returns; from any other thread it is
    // queued and the caller does not wait for it.
    if (OBThread::isMainThread()) finish();
    else obDispatchAsync(obDispatchGetMainQueue(), finish);
}

// --- What the editors report --------------------------------------------------------------------------------

void HXWPHighlightController::editorController_editedAnnotation_toText(OBObject* editor, DXAnnotation* annotation,
                                                                       const std::string& text) {
    HXAnnotationController* annotations = bookAnnotationController();
    Ref<HXCachedAnnotation> stored = storedAnnotationForEditorAnnotation(annotation);
    if (!annotations || !stored) return;
    // A null result means there is no changed annotation to show, and the editor then keeps the
    // one it has.
    Ref<HXCachedAnnotation> changed = annotations->modifyAnnotation_withNoteText_undoContext(stored.get(), text, {});
    // The editor goes on from what was stored, so telling it the same text again changes nothing.
    if (DXAnnotationEditor* e = asEditor(editor); e && changed) e->setAnnotation(editorAnnotationFor(changed.get()).get());
}

void HXWPHighlightController::editorController_setTheme_forAnnotation(DXHighlightColorEditorController* editor, DXAnnotationTheme* theme,
                                                                      DXAnnotation* annotation) {
    // No theme gives style 0, an underline theme gives 6, and any other theme gives its own
    // number: a plain theme with style 3 is stored as 3.
    const int32_t style = !theme ? 0 : theme->isUnderline() ? kUnderlineStyle : theme->annotationStyle();
    Ref<OBObject> shown = recordOfEditorAnnotation(annotation);
    if (!recordForAnnotation(shown ? shown.get() : annotation))
        RVU_ASSERT_FAILURE("-[HXWPHighlightController editorController:setTheme:forAnnotation:]", "Could not find annotation in database.");
    HXAnnotationController* annotations = bookAnnotationController();
    Ref<HXCachedAnnotation> stored = storedAnnotationForEditorAnnotation(annotation);
    if (!annotations) return;
    if (stored)
        if (Ref<HXCachedAnnotation> changed = annotations->modifyAnnotation_withStyle_undoContext(stored.get(), style, {}); changed && editor)
            editor->setAnnotation(editorAnnotationFor(changed.get()).get());
    // Reached even when no stored annotation was found, so the style picked becomes the current
    // one regardless. Without an annotation controller the method has returned before this.
    annotations->setCurrentAnnotationStyle(style);
}

void HXWPHighlightController::editorController_deleteAnnotation(DXHighlightColorEditorController*, DXAnnotation* annotation) {
    Ref<OBObject> shown = recordOfEditorAnnotation(annotation);
    // Held by a reference because destroying the annotation may drop its entry from _cache while
    // the record is still in use here.
    Ref<HXHighlightControllerCachedAnnotation> record(recordForAnnotation(shown ? shown.get() : annotation));
    HXAnnotationController* annotations = bookAnnotationController();
    if (!record || !annotations) return;
    // Just an HXCachedAnnotation can be destroyed through the annotation controller; a record
    // wrapping another kind of annotation is left alone.
    if (auto cached = obCast<HXCachedAnnotation>(Ref<OBObject>(record->annotation())))
        annotations->destroyAnnotation_undoContext(cached.get(), {});
}

void HXWPHighlightController::editorController_editNote(DXHighlightColorEditorController*, DXAnnotation* annotation) {
    Ref<OBObject> shown = recordOfEditorAnnotation(annotation);
    HXHighlightControllerCachedAnnotation* record = recordForAnnotation(shown ? shown.get() : annotation);
    // The cache entry's annotation is preferred, with the record attached to the editor's copy as
    // the fallback. If neither exists, no note editor opens.
    Ref<OBObject> target = record ? Ref<OBObject>(record->annotation()) : shown;
    if (target) showNoteEditorForAnnotation(target.get());
}

// The editing controller made next learns from the canvas controller's hand-off slot that this editor started it;
// the slot is emptied afterwards, so an editor that did not take it leaves nothing for the next one.
RVWPEditingController* HXWPHighlightController::beginEditingForAnnotation(DXAnnotation* annotation) {
    RVDInteractiveCanvasController* icc = canvasController();
    HXWPRep* rep = parentRep();
    if (!icc || !rep) return nullptr;
    Ref<OBObject> handOff = storedAnnotationForEditorAnnotation(annotation);
    // This must come before editing begins, since the editing controller made by the calls below
    // is the one that reads the slot. A canvas controller without the slot is passed over
    // silently.
    askByName(icc, "setMelodexMobileContext:", {OBValue(handOff)});
    RVWPEditingController* editing = nullptr;
    // A text canvas controller returns the editing controller directly. Any other kind just begins
    // editing, so the result is read back from textInputEditor() and is null if that is not a text
    // editing controller.
    if (auto* text = dynamic_cast<RVWPInteractiveCanvasController*>(icc)) {
        editing = text->beginEditingTextRep(rep);
    } else {
        icc->beginEditingRep(rep);
        editing = dynamic_cast<RVWPEditingController*>(icc->textInputEditor());
    }
    askByName(icc, "setMelodexMobileContext:", {OBValue()});
    return editing;
}

void HXWPHighlightController::editorController_showEditMenuForAnnotation(DXHighlightColorEditorController*, DXAnnotation* annotation) {
    // Beginning to edit can change what is on screen and so release this controller; the reference
    // keeps it alive until the selection is set. The same guard stands in the other callbacks that
    // move editing or focus.
    Ref<HXWPHighlightController> keep(this);
    // The range is read before editing begins, so whatever starting to edit does to the cache
    // cannot change which text gets selected.
    const OBRange range = hxAnnotationStorageRange(storedAnnotationForEditorAnnotation(annotation).get());
    if (RVWPEditingController* editing = beginEditingForAnnotation(annotation))
        editing->setSelection(RVWPSelection::makeWithRange(range).get());
}

bool HXWPHighlightController::editorController_isRightArrowEnabledForAnnotation(DXHighlightColorEditorController*, DXAnnotation* annotation) {
    Ref<HXWPHighlightController> keep(this);
    const OBRange range = hxAnnotationStorageRange(storedAnnotationForEditorAnnotation(annotation).get());
    // Answering this question has a side effect: it starts editing on the rep, because the editing
    // controller is what knows whether a menu would show for the range. Without a controller of
    // this class the arrow stays enabled.
    auto* editing = dynamic_cast<HXWPEditingController*>(beginEditingForAnnotation(annotation));
    return editing ? editing->willShowMenuForSelection(RVWPSelection::makeWithRange(range).get()) : true;
}

void HXWPHighlightController::willHideAnnotationEditor(OBObject* editor) {
    p_forgetActivePopover(editor);
    // Hiding an editor also ends editing on the canvas, which the two callbacks above may have
    // started.
    if (RVDInteractiveCanvasController* icc = canvasController()) icc->endEditing();
}

void HXWPHighlightController::didHideAnnotationEditor(OBObject* editor) {
    Ref<HXWPHighlightController> keep(this);
    if (editor && editor == _noteEditor.get()) {
        if (DXAnnotationEditor* e = asEditor(editor)) e->setDelegate(nullptr);
        // A note editor is dropped once hidden, since a new one is made for each showing. The
        // delegate is cleared first, so the editor holds no link back if something else keeps it
        // alive.
        _noteEditor = nullptr;
    } else if (editor && editor == static_cast<OBObject*>(_highlightColorEditor.get())) {
        // The colour editor leaves its parent and the screen, but the field keeps it until the
        // next one replaces it or releaseEditors runs.
        _highlightColorEditor->removeFromParentViewController();
        _highlightColorEditor->view()->removeFromSuperview();
    }
    RVDInteractiveCanvasController* icc = canvasController();
    // Focus returns to the layer host whichever editor was hidden, so that key input and menu
    // actions have a responder on the canvas again.
    if (auto* host = dynamic_cast<UXResponder*>(icc ? icc->layerHost() : nullptr)) host->becomeFirstResponder();
}

// --- Registration -------------------------------------------------------------------------------------------

void HXWPHighlightController::obRegisterEditors(OBRegistry& r) {
    using C = HXWPHighlightController;
    // These strings are the names by which the editors and other callers reach the methods at run
    // time. A mistyped one still compiles but is not found when the message is sent, so a method
    // renamed here must keep its selector. The three classMethod entries are static and need no
    // controller.
    r.extend<C>()
        .adopts("DXAnnotationEditorDelegate")
        .adopts("DXHighlightColorEditorControllerDelegate")
        .ivar("mHighlightColorEditorController", &C::_highlightColorEditor)
        .ivar("mNoteEditorController", &C::_noteEditor)
        .classMethod("activePopoverEditor", &C::activePopoverEditor)
        .classMethod("dismissActivePopoverEditor", &C::dismissActivePopoverEditor)
        .classMethod("p_forgetActivePopover:", &C::p_forgetActivePopover)
        .exposed("showHighlightEditorForAnnotation:", &C::showHighlightEditorForAnnotation)
        .exposed("showHighlightEditorForHighlightAtPoint:", &C::showHighlightEditorForHighlightAtPoint)
        .exposed("annotationEditorForAnnotation:", &C::annotationEditorForAnnotation)
        .exposed("annotationEditorForAnnotation:editsOnLaunch:", &C::annotationEditorForAnnotation_editsOnLaunch)
        .exposed("showNoteEditorForAnnotation:", &C::showNoteEditorForAnnotation)
        .exposed("showNoteEditorForAnnotation:editsOnLaunch:", &C::showNoteEditorForAnnotation_editsOnLaunch)
        .exposed("showNoteEditorForMarginNote:", &C::showNoteEditorForMarginNote)
        .exposed("hidePopoverEditor", &C::hidePopoverEditor)
        .exposed("p_showEditor:forRange:", &C::p_showEditor_forRange)
        .exposed("p_showHighlightEditorForCachedAnnotation:", &C::p_showHighlightEditorForCachedAnnotation)
        .exposed("editorController:editedAnnotation:toText:", &C::editorController_editedAnnotation_toText)
        .exposed("willHideAnnotationEditor:", &C::willHideAnnotationEditor)
        .exposed("didHideAnnotationEditor:", &C::didHideAnnotationEditor)
        .exposed("editorController:setTheme:forAnnotation:", &C::editorController_setTheme_forAnnotation)
        .exposed("editorController:deleteAnnotation:", &C::editorController_deleteAnnotation)
        .exposed("editorController:editNote:", &C::editorController_editNote)
        .exposed("editorController:showEditMenuForAnnotation:", &C::editorController_showEditMenuForAnnotation)
        .exposed("editorController:isRightArrowEnabledForAnnotation:", &C::editorController_isRightArrowEnabledForAnnotation)
        .exposed("editorController:canSelectThemeWithIdentifier:", &C::editorController_canSelectThemeWithIdentifier);
}
