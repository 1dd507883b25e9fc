/*
 * Answers whether a presentation covers the screen, as a C++ function and as a runtime method that
 * calls it.
 */
#include "app/mediacore/controllers/UXPresentationController+VXAdditions.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXViewController.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/ui/UXPresentationController.h"

OB_REGISTERS_FN(vxRegisterPresentationControllerAdditions);

bool vx_isFullScreen(UXPresentationController* presentation) {
    // A null controller ends here too. After the report the answer is false, the same as for an
    // unadapted popover.
    if (!presentation || !presentation->presentingViewController()) {
        VXAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
            "-[UXPresentationController(VXAdditions) vx_isFullScreen]", __FILE__, __LINE__,
            "View Controller is not presented yet so this question doesn't make sense");
        return false;
    }
    if (presentation->presentationStyle() != UXModalPresentationStylePopover) return true;
    // A popover counts as full screen once the toolkit has adapted it to another style.
    return presentation->_isAdapted();
}

void vxRegisterPresentationControllerAdditions(OBRegistry& r) {
    r.extend<UXPresentationController>().method<bool(OBObject*)>(
        "vx_isFullScreen", [](OBObject* o) { return vx_isFullScreen(static_cast<UXPresentationController*>(o)); });
}
