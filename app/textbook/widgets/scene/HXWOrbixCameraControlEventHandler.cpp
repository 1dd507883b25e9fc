/*
 * Builds the camera control handler with a link back to its scene controller, and registers the
 * class under the kit's handler as its base.
 */
#include "app/textbook/widgets/scene/HXWOrbixCameraControlEventHandler.h"

#include "app/textbook/widgets/scene/HXWSceneController.h"

#include "platform/dispatch/OBTimer.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNView.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXWOrbixCameraControlEventHandler);

Ref<HXWOrbixCameraControlEventHandler> HXWOrbixCameraControlEventHandler::makeWithSceneController(HXWSceneController* controller) {
    Ref<HXWOrbixCameraControlEventHandler> handler = adopt(new HXWOrbixCameraControlEventHandler());
    // The link is weak because the controller owns the view this handler is installed on; a strong
    // one could close a cycle and keep all three alive.
    handler->_sceneController = Weak<HXWSceneController>(controller);
    return handler;
}

void HXWOrbixCameraControlEventHandler::obRegister(OBRegistry& r) {
    using C = HXWOrbixCameraControlEventHandler;
    r.def<C, SNCameraControlEventHandler>("HXWOrbixCameraControlEventHandler")
        .ivar("mouseWasDragged", &C::mouseWasDragged)
        .exposed("sceneController", &C::sceneController);
}
