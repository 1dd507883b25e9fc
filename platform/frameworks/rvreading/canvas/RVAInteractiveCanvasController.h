#pragma once
// The application's canvas controller: the engine's, with document modes (a
// reading mode and others the app names); a change of mode is announced to
// the subclass before and after.

#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"

class RVAInteractiveCanvasController : public RVDInteractiveCanvasController {
public:
    static Ref<RVAInteractiveCanvasController> make();

    int64_t documentMode() const noexcept { return _mode; }                        // "documentMode"
    void setDocumentMode_animated(int64_t mode, bool animated);                     // "setDocumentMode:animated:"
    // Dispatched hooks around a change of mode.
    void willSetDocumentToMode_fromMode_animated(int64_t mode, int64_t from, bool animated);
    void didSetDocumentToMode_fromMode_animated(int64_t mode, int64_t from, bool animated);

    static void obRegister(OBRegistry&);

protected:
    RVAInteractiveCanvasController() = default;

private:
    void impl_hook(int64_t, int64_t, bool) {}
    int64_t _mode = 0;
};
