#pragma once
// What an annotation editor tells the reader: the edited text of a note, and
// (when the delegate answers them) that it is about to show, shown, about to
// hide and hidden. Editors never store an annotation themselves.

#include "platform/core/OBObject.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBWeakDelegate.h"

#include <string>

class DXAnnotation;

class DXAnnotationEditorDelegate {
public:
    virtual ~DXAnnotationEditorDelegate() = default;
    // "editorController:editedAnnotation:toText:"
    virtual void editorController_editedAnnotation_toText(OBObject* editor, DXAnnotation* annotation,
                                                         const std::string& text) = 0;
    // Optional.
    virtual void willShowAnnotationEditor(OBObject*) {}
    virtual void didShowAnnotationEditor(OBObject*) {}
    virtual void willHideAnnotationEditor(OBObject*) {}
    virtual void didHideAnnotationEditor(OBObject*) {}

    // Sends one of the four optional show and hide messages when the delegate answers it.
    static void tell(const OBWeakDelegate<DXAnnotationEditorDelegate>& delegate, std::string_view selector,
                     OBObject* editor) {
        const OBSel sel = obSel(selector);
        if (!delegate.respondsToSelector(sel)) return;
        if (auto held = delegate.lock()) obSend<void>(held.object.get(), sel, editor);
    }
};
