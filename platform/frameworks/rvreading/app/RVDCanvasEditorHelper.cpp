/*
 * Builds the object that leads from a canvas editor's helper back to its editor. canvasEditor()
 * locks the weak link on each call and answers null once the editor is gone, so callers have to
 * check the result.
 */
#include "RVDCanvasEditorHelper.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVDCanvasEditor.h"

OB_REGISTERS(RVDCanvasEditorHelper);

Ref<RVDCanvasEditorHelper> RVDCanvasEditorHelper::makeWithCanvasEditor(RVDCanvasEditor* editor) {
    Ref<RVDCanvasEditorHelper> h = adopt(new RVDCanvasEditorHelper());
    h->_canvasEditor = Weak<RVDCanvasEditor>(editor);
    return h;
}

RVDCanvasEditor* RVDCanvasEditorHelper::canvasEditor() const { return _canvasEditor.lock().get(); }

void RVDCanvasEditorHelper::obRegister(OBRegistry& r) {
    r.def<RVDCanvasEditorHelper, OBObject>("RVDCanvasEditorHelper")
        .factory({})
        .exposed("canvasEditor", &RVDCanvasEditorHelper::canvasEditor);
}
