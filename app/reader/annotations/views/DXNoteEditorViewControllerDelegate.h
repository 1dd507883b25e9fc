#pragma once
// What the note editor's content asks of the editor that shows it.

class DXAnnotation;
class DXAnnotationTheme;
class DXNoteEditorViewController;

class DXNoteEditorViewControllerDelegate {
public:
    virtual ~DXNoteEditorViewControllerDelegate() = default;
    // "noteEditorViewControllerDidEndEditing:"
    virtual void noteEditorViewControllerDidEndEditing(DXNoteEditorViewController* controller) = 0;
    // "noteEditorViewControllerAnnotationToEdit:"
    virtual DXAnnotation* noteEditorViewControllerAnnotationToEdit(DXNoteEditorViewController* controller) = 0;
    // "themeForNoteEditorViewController:"
    virtual DXAnnotationTheme* themeForNoteEditorViewController(DXNoteEditorViewController* controller) = 0;
};
