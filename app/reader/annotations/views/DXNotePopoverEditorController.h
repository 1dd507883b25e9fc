/*
 * Declares an editor that sits between three parties: its owner, who sets the annotation, theme
 * and options and listens as delegate; a note view controller, which asks it for the annotation
 * and theme and tells it when editing ends; and a popover controller, which asks it before
 * closing. The owner should set the annotation and options before presenting.
 */
#pragma once
// The note editor in a system popover, for screens that are neither compact in
// width nor in height. Whenever editing ends (also on a tap outside) the whole
// text goes to the delegate, empty or unchanged; the editor stores nothing.

#include "app/reader/annotations/views/DXAnnotationEditorDelegate.h"
#include "app/reader/annotations/views/DXNoteEditorViewControllerDelegate.h"
#include "app/reader/annotations/views/DXPopoverAnnotationEditor.h"
#include "platform/ui/UXPopoverControllerDelegate.h"

#include <cstdint>

class DXNoteEditorViewController;
class UXPopoverController;
class VXTheme;

class DXNotePopoverEditorController : public OBObject,
                                      public DXPopoverAnnotationEditor,
                                      public DXNoteEditorViewControllerDelegate,
                                      public UXPopoverControllerDelegate {
public:
    // Creates both inner controllers and makes the editor their delegate.
    static Ref<DXNotePopoverEditorController> make();
    ~DXNotePopoverEditorController() override;

    void presentFromRect_view(GFRect rect, UXView* view) override;
    void hide() override;
    // The delegate is held weakly, so this is null once it is gone. The pointer returned does not
    // keep it alive.
    OBObject* editorDelegate() const override { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) override { _delegate.set(delegate); }
    DXAnnotation* annotation() const override { return _annotation.get(); }
    void setAnnotation(DXAnnotation* annotation) override;
    DXAnnotationTheme* annotationTheme() const override { return _annotationTheme.get(); }
    void setAnnotationTheme(DXAnnotationTheme* theme) override;
    bool editsOnLaunch() const override { return _editsOnLaunch; }
    void setEditsOnLaunch(bool on) override { _editsOnLaunch = on; }
    VXTheme* theme() const noexcept { return _theme.get(); }
    // Replaces the annotation theme with one matched to the page theme, provided an annotation is
    // set.
    void setTheme(VXTheme* theme);
    // Off by default, which favours a place beside the target over one above or below it.
    bool preferVerticalPresentation() const noexcept { return _preferVerticalPresentation; }
    void setPreferVerticalPresentation(bool on) { _preferVerticalPresentation = on; }
    DXNoteEditorViewController* noteEditorViewController() const noexcept { return _noteEditorViewController.get(); }
    UXPopoverController* popoverController() const noexcept { return _popoverController.get(); }

    // The preferred size of the note view plus 13 points of height; also the size used to judge
    // the room around a target.
    GFSize p_popoverSize();
    // The rectangle is in the view's coordinates. A result of 0 means no side fits, and presenting
    // then permits any direction.
    uint64_t p_permittedArrowDirectionsWithRect_view(GFRect rect, UXView* view);

    void noteEditorViewControllerDidEndEditing(DXNoteEditorViewController* controller) override;
    // The note view pulls its annotation and theme through these two calls instead of keeping a
    // copy set by the editor, so both may answer null.
    DXAnnotation* noteEditorViewControllerAnnotationToEdit(DXNoteEditorViewController*) override { return annotation(); }
    DXAnnotationTheme* themeForNoteEditorViewController(DXNoteEditorViewController*) override { return annotationTheme(); }
    bool popoverControllerShouldDismissPopover(UXPopoverController* popover) override;
    void popoverControllerDidDismissPopover(UXPopoverController* popover) override;

    static void obRegister(OBRegistry&);

private:
    DXNotePopoverEditorController();
    void p_willShow();
    void p_didShow();
    void p_willHide();
    void p_didHide();

    // Weak, so an owner that holds the editor and is also its delegate forms no cycle.
    OBWeakDelegate<DXAnnotationEditorDelegate> _delegate;
    Ref<DXAnnotation> _annotation;
    Ref<DXAnnotationTheme> _annotationTheme;
    Ref<VXTheme> _theme;
    bool _editsOnLaunch = false;
    bool _preferVerticalPresentation = false;
    // Both are filled by make and never replaced afterwards.
    Ref<DXNoteEditorViewController> _noteEditorViewController;
    Ref<UXPopoverController> _popoverController;
};
