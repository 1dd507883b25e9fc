#pragma once
// The highlights of one textbook text rep: a record per annotation of the
// rep's characters (from its storage's annotation source, kept up to date as
// the source reports changes), a highlight with one line layer per laid-out
// line near the visible area, margin-note markers for annotations with notes,
// and hit tests for what lies under a canvas point. The rep makes it by class
// name, the first time it is asked for while it can read highlights, and
// places the line layers behind its text. It also presents the highlight and
// note editors of its annotations and answers their callbacks by changing the
// book's annotation store. Main thread only; the source may report from another
// thread, and the update then moves to the main thread.

#include "HXHighlightControllerCachedAnnotation.h"

#include "app/reader/annotations/views/DXHighlightColorEditorController.h"
#include "app/reader/annotations/views/DXHighlightColorEditorControllerDelegate.h"
#include "app/reader/annotations/views/DXMarginNotesController.h"
#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/app/RVKHighlightController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"

#include <map>
#include <string>
#include <vector>

class HXAnnotationController;
class HXCachedAnnotation;
class HXWPAnnotationSource;
class HXWPRep;
class RVDInteractiveCanvasController;
class RVWPEditingController;
class OBRegistry;
class UXLayer;

class HXWPHighlightController : public RVKHighlightController, public DXHighlightColorEditorControllerDelegate {
public:
    // "initWithParentRep:": an empty cache, then the first update.
    static Ref<HXWPHighlightController> makeWithParentRep(HXWPRep* rep);
    ~HXWPHighlightController() override;

    HXWPRep* parentRep() const;
    // "annotationCache": annotation UUID → record.
    const std::map<std::string, Ref<HXHighlightControllerCachedAnnotation>>& annotationCache() const noexcept { return _cache; }
    DXMarginNotesController* marginNotesController() const noexcept { return _marginNotes.get(); }
    void setMarginNotesController(OBObject* controller);
    DXHighlightColorEditorController* highlightColorEditorController() const noexcept { return _highlightColorEditor.get(); }
    // Any annotation editor: the popover or the full-screen note editor.
    OBObject* noteEditorController() const noexcept { return _noteEditor.get(); }

    void updateCachedAnnotations();                  // dispatched
    void annotationsChangedInRange(OBRange range);   // the source's notice
    OBRange rangeOfInterest() const;
    // Bottom first: the layers to show behind the text for the visible unscaled rect.
    std::vector<Ref<UXLayer>> highlightLayersInCanvasUnscaledRect_scale(GFRect rect, GFFloat scale);
    bool needsToRedrawForVisibleBounds(GFRect visible);
    int64_t pageTheme() const;
    OBObject* annotationController();
    bool isCanvasPointOnHighlight(GFPoint point) { return bool(highlightAtCanvasPoint(point)); }
    Ref<HXHighlight> highlightAtCanvasPoint(GFPoint point);  // dispatched
    Ref<OBObject> annotationAtUnscaledPoint(GFPoint point);
    // The source's annotations meeting the range, in stacking order (the topmost last).
    std::vector<Ref<OBObject>> annotationsForRange(OBRange range);
    Ref<OBObject> annotationForRange(OBRange range);
    // Natural coordinates; the zero rect when the annotation has no highlight.
    GFRect highlightRectForAnnotation(OBObject* annotation);
    bool ownsMarginNote(DXMarginNote* note) const;
    OBRange p_rangeOfHighlight(HXHighlight* highlight);

    // --- The editors (HXWPHighlightController+Editors.cpp). Annotations are the records the cache holds.
    // The one popover editor on screen for the whole process: the last presented, until it hides.
    static Ref<OBObject> activePopoverEditor();
    static void dismissActivePopoverEditor();
    static void p_forgetActivePopover(OBObject* editor);
    void showHighlightEditorForAnnotation(OBObject* annotation);
    void showHighlightEditorForHighlightAtPoint(GFPoint point);  // an unscaled canvas point
    // A configured note editor, not shown yet; it starts editing when the note is empty.
    Ref<OBObject> annotationEditorForAnnotation(OBObject* annotation);
    Ref<OBObject> annotationEditorForAnnotation_editsOnLaunch(OBObject* annotation, bool editsOnLaunch);
    void showNoteEditorForAnnotation(OBObject* annotation);
    void showNoteEditorForAnnotation_editsOnLaunch(OBObject* annotation, bool editsOnLaunch);
    void showNoteEditorForMarginNote(OBObject* marginNote);
    // Forgets both editors as the active one, then hides them.
    void hidePopoverEditor();

    // What the editors report.
    void editorController_editedAnnotation_toText(OBObject* editor, DXAnnotation* annotation, const std::string& text) override;
    void willHideAnnotationEditor(OBObject* editor) override;
    void didHideAnnotationEditor(OBObject* editor) override;
    void editorController_setTheme_forAnnotation(DXHighlightColorEditorController* editor, DXAnnotationTheme* theme,
                                                 DXAnnotation* annotation) override;
    void editorController_deleteAnnotation(DXHighlightColorEditorController* editor, DXAnnotation* annotation) override;
    void editorController_editNote(DXHighlightColorEditorController* editor, DXAnnotation* annotation) override;
    void editorController_showEditMenuForAnnotation(DXHighlightColorEditorController* editor, DXAnnotation* annotation) override;
    bool editorController_isRightArrowEnabledForAnnotation(DXHighlightColorEditorController* editor, DXAnnotation* annotation) override;
    bool editorController_canSelectThemeWithIdentifier(OBObject*, const std::string&) { return true; }

    // Dragging a highlight over the text (unscaled canvas points). The drag's span shows as the annotation
    // source's temporary annotation until the drag ends; an accepted drag is stored as a highlight.
    bool shouldAllowHighlights();  // unrotated, unskewed, unmirrored text only
    OBRange selectionRangeForStartPoint_currentPoint(GFPoint start, GFPoint current);  // whole words, trimmed
    GFRect p_repRectForPoint(GFPoint point);
    bool shouldBeginDragHighlightAtPoint(GFPoint point);
    void beginDragHighlightAtPoint(GFPoint point);
    void moveDragHighlightToPoint(GFPoint point);
    void endDragHighlightAtPoint_accept(GFPoint point, bool accept);
    OBRange p_trimHighlightRange(OBRange range);
    OBObject* currentDragAnnotation() const noexcept { return _currentDragAnnotation.get(); }
    bool trackingDrag() const noexcept { return mTrackingDrag; }
    GFPoint dragStartPoint() const noexcept { return mDragStartPoint; }

    // Steps others attach to by name: each dispatched.
    void p_addHighlight_forCachedAnnotation(HXHighlight* highlight, HXHighlightControllerCachedAnnotation* record);
    void p_removeHighlightForCachedAnnotation(HXHighlightControllerCachedAnnotation* record);
    void p_removeNoteForCachedAnnotation(HXHighlightControllerCachedAnnotation* record);
    void p_removeCachedAnnotation(HXHighlightControllerCachedAnnotation* record);
    void p_clearAnnotationCache();
    bool p_setLineProperties_fromRange_isUnderline(HXHighlightLine* line, OBRange range, bool isUnderline);
    bool p_updateHighlight_toRange_rect(HXHighlight* highlight, OBRange range, GFRect area);
    void p_updateMarginNoteForCachedAnnotation(HXHighlightControllerCachedAnnotation* record);
    void p_updateMarginNoteForHighlight(HXHighlight* highlight);
    GFRect p_repRectForHighlight(OBRange range);
    void p_showEditorForHighlight(HXHighlight* highlight);

    static void obRegister(OBRegistry&);

protected:
    HXWPHighlightController() = default;

private:
    void impl_parentWillBeRemoved(OBObject* canvas);  // the text rep sends its canvas
    void impl_updateFromLayout();
    void impl_teardown();
    void impl_updateCachedAnnotations();
    Ref<HXHighlight> impl_highlightAtCanvasPoint(GFPoint point);
    void impl_addHighlight(HXHighlight* highlight, HXHighlightControllerCachedAnnotation* record);
    void impl_removeHighlight(HXHighlightControllerCachedAnnotation* record);
    void impl_removeNote(HXHighlightControllerCachedAnnotation* record);
    void impl_removeCachedAnnotation(HXHighlightControllerCachedAnnotation* record);
    void impl_clearAnnotationCache();
    bool impl_setLineProperties(HXHighlightLine* line, OBRange range, bool isUnderline);
    bool impl_updateHighlight(HXHighlight* highlight, OBRange range, GFRect area);
    void impl_updateMarginNoteForCachedAnnotation(HXHighlightControllerCachedAnnotation* record);
    void impl_updateMarginNoteForHighlight(HXHighlight* highlight);
    GFRect impl_repRectForHighlight(OBRange range);
    void impl_showEditorForHighlight(HXHighlight* highlight);

    // The editors' steps.
    void p_showEditor_forRange(OBObject* editor, OBRange range);
    void p_showHighlightEditorForCachedAnnotation(HXHighlightControllerCachedAnnotation* record);
    HXHighlightControllerCachedAnnotation* recordForAnnotation(const OBObject* annotation) const;
    // The cache's record behind what an editor shows, else the book's own by its UUID.
    Ref<HXCachedAnnotation> storedAnnotationForEditorAnnotation(DXAnnotation* annotation);
    RVDInteractiveCanvasController* canvasController() const;
    bool documentViewShowsExpandedWidget() const;
    int64_t editorPageTheme() const;
    HXAnnotationController* bookAnnotationController();
    RVWPEditingController* beginEditingForAnnotation(DXAnnotation* annotation);
    void releaseEditors();
    static void obRegisterEditors(OBRegistry&);

    HXWPAnnotationSource* annotationSource();
    Ref<HXHighlight> p_highlightFromAnnotation_range_rect(OBObject* annotation, OBRange range, GFRect area);
    Ref<HXHighlightLine> p_highlightLineFromLineSelection(OBRange range, bool isUnderline);
    GFRect p_repRectForHighlight_lineHasAttachment(OBRange range, bool hasAttachment);
    UXLayer* p_drawHighlightLine(HXHighlightLine* line, OBObject* annotation, GFFloat scale);
    int32_t p_blendModeForCachedAnnotation(OBObject* annotation) const;
    void p_drawMarginNoteIfNeeded(HXHighlightControllerCachedAnnotation* record);
    bool showsMarginNote(HXHighlightControllerCachedAnnotation* record);
    GFRect marginNotePresentationRect(HXHighlightControllerCachedAnnotation* record);
    HXHighlightControllerCachedAnnotation* recordOfHighlight(const HXHighlight* highlight) const;
    // The records' annotations whose selection rectangle meets the natural rect.
    std::vector<Ref<OBObject>> annotationsMeeting(GFRect natural, bool onlyWithoutHighlight) const;
    void forgetSource();
    Ref<OBObject> temporaryAnnotationForRange(OBRange range, int32_t style);
    void setSourceTemporaryAnnotation(OBObject* annotation);
    void layoutCanvasIfNeeded();

    std::map<std::string, Ref<HXHighlightControllerCachedAnnotation>> _cache;
    Ref<OBObject> mAnnotationSource;
    HXWPAnnotationSource* _sourceView = nullptr;
    Weak<OBObject> mAnnotationsController;
    Ref<DXMarginNotesController> _marginNotes;
    Ref<DXHighlightColorEditorController> _highlightColorEditor;
    Ref<OBObject> _currentDragAnnotation;
    bool mTrackingDrag = false;
    GFPoint mDragStartPoint{};
    Ref<OBObject> _noteEditor;
};

// Annotations ordered for drawing, bottom first: highlights before underlines, each group oldest first, as the
// annotation cache orders its own records; any record a source hands out is ordered by what it answers.
std::vector<Ref<OBObject>> hxAnnotationsOrderedForVisualStacking(std::vector<Ref<OBObject>> annotations);
