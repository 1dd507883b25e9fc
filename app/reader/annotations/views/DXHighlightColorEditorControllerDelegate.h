#pragma once
// What the highlight colour bar reports: a new colour, a delete, the note, the
// share sheet and the edit menu. The editor is always the first argument.

#include "app/reader/annotations/views/DXAnnotationEditorDelegate.h"

class DXAnnotationTheme;
class DXHighlightColorEditorController;

class DXHighlightColorEditorControllerDelegate : public DXAnnotationEditorDelegate {
public:
    // "editorController:setTheme:forAnnotation:"
    virtual void editorController_setTheme_forAnnotation(DXHighlightColorEditorController* editor, DXAnnotationTheme* theme,
                                                        DXAnnotation* annotation) = 0;
    // "editorController:deleteAnnotation:"
    virtual void editorController_deleteAnnotation(DXHighlightColorEditorController* editor, DXAnnotation* annotation) = 0;
    // "editorController:editNote:", once the bar began hiding.
    virtual void editorController_editNote(DXHighlightColorEditorController* editor, DXAnnotation* annotation) = 0;
    // "editorController:showEditMenuForAnnotation:", once the bar began hiding.
    virtual void editorController_showEditMenuForAnnotation(DXHighlightColorEditorController* editor,
                                                           DXAnnotation* annotation) = 0;
    // Optional.
    virtual void editorController_shareAnnotation(DXHighlightColorEditorController*, DXAnnotation*) {}
    virtual bool editorController_isSharingEnabledForAnnotation(DXHighlightColorEditorController*, DXAnnotation*) {
        return false;
    }
    virtual bool editorController_isRightArrowEnabledForAnnotation(DXHighlightColorEditorController*, DXAnnotation*) {
        return true;
    }
};
