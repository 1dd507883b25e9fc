/*
 * Answers the frame environment messages for view controllers, through free functions that the
 * registration also binds as runtime methods.
 */
#include "app/reader/registry/UXViewController+VXFrameEnvironment.h"

#include "app/reader/registry/VXFrameEnvironment.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS_FN(vxRegisterViewControllerFrameEnvironment);

GFRect vx_frameEnvironmentBounds(const UXViewController* controller) {
    // viewIfLoaded can answer null, which selects the screen; asking for view() instead would load
    // the view.
    const UXView* view = controller->viewIfLoaded();
    return view ? view->bounds() : UXScreen::mainScreen()->bounds();
}

GFRect vx_frameEnvironmentFrame(const UXViewController* controller) {
    const UXView* view = controller->viewIfLoaded();
    // Before loading, this equals the bounds answer. Afterwards they can differ: a view framed at
    // (10, 20) gives that origin here and (0, 0) for its unmoved bounds.
    return view ? view->frame() : UXScreen::mainScreen()->bounds();
}

void vxRegisterViewControllerFrameEnvironment(OBRegistry& r) {
    r.extend<UXViewController>()
        .method<GFRect(OBObject*)>("vx_frameEnvironmentBounds",
                                   [](OBObject* self) { return vx_frameEnvironmentBounds(static_cast<UXViewController*>(self)); })
        .method<GFRect(OBObject*)>("vx_frameEnvironmentFrame",
                                   [](OBObject* self) { return vx_frameEnvironmentFrame(static_cast<UXViewController*>(self)); })
        .adopts(VXFrameEnvironmentProtocol);
}
