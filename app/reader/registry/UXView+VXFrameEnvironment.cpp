/*
 * Lets a view answer the frame environment messages: the registration adds two methods to UXView
 * that forward to the free functions, so a send by name and a direct call give the same rectangle.
 */
#include "app/reader/registry/UXView+VXFrameEnvironment.h"

#include "app/reader/registry/VXFrameEnvironment.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

OB_REGISTERS_FN(vxRegisterViewFrameEnvironment);

GFRect vx_frameEnvironmentBounds(const UXView* view) { return view->bounds(); }

GFRect vx_frameEnvironmentFrame(const UXView* view) { return view->frame(); }

void vxRegisterViewFrameEnvironment(OBRegistry& r) {
    // The unchecked casts rely on these methods being added to UXView, which makes self a view.
    r.extend<UXView>()
        .method<GFRect(OBObject*)>("vx_frameEnvironmentBounds",
                                   [](OBObject* self) { return vx_frameEnvironmentBounds(static_cast<UXView*>(self)); })
        .method<GFRect(OBObject*)>("vx_frameEnvironmentFrame",
                                   [](OBObject* self) { return vx_frameEnvironmentFrame(static_cast<UXView*>(self)); })
        .adopts(VXFrameEnvironmentProtocol);
}
