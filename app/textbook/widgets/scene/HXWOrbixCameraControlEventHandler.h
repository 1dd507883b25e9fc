#pragma once
// The camera control the scene widget installs. It adds nothing to the kit's
// control: the scene controller sets its axis, gimbal lock, inertia and
// friction from the widget's rotation constraint.

#include "platform/scene/SNCameraControlEventHandler.h"

class HXWSceneController;
class OBRegistry;

class HXWOrbixCameraControlEventHandler : public SNCameraControlEventHandler {
public:
    static Ref<HXWOrbixCameraControlEventHandler> makeWithSceneController(HXWSceneController* controller);
    HXWSceneController* sceneController() const { return _sceneController.lock().get(); }
    static void obRegister(OBRegistry&);

private:
    HXWOrbixCameraControlEventHandler() = default;
    bool mouseWasDragged = false;
    Weak<HXWSceneController> _sceneController;
};
