#pragma once
// What a canvas editor shares with the editors it stands for: its way back to
// the editor (held weakly, as the editor holds the helper).

#include "platform/core/OBObject.h"

class OBRegistry;
class RVDCanvasEditor;

class RVDCanvasEditorHelper : public OBObject {
public:
    static Ref<RVDCanvasEditorHelper> makeWithCanvasEditor(RVDCanvasEditor* editor);  // "initWithCanvasEditor:"
    RVDCanvasEditor* canvasEditor() const;                                           // "canvasEditor"

    static void obRegister(OBRegistry&);

private:
    RVDCanvasEditorHelper() = default;
    Weak<RVDCanvasEditor> _canvasEditor;
};
