#pragma once
// The camera control a scene view installs: a one-or-more-finger pan orbits the
// camera about the centre of the scene's bounding box, a pinch moves it nearer or
// farther, and a long press puts it back where the control took it. Taking the
// camera (on the first gesture) puts a copy of the view's point of view in the
// scene and makes it the point of view.
//
// Constraints: a sticky axis of 2 turns only about the vertical axis (yaw), 1
// only about the horizontal one (pitch); gimbal lock mode turns about the world's
// vertical axis and the camera's level right axis, so the camera never rolls.
// With inertia, a pan released while moving keeps turning, slowed each 1/60 s
// frame of the media clock by the friction (a share of the speed), until it stops.

#include "platform/core/OBObject.h"
#include "platform/scene/SNMath.h"

#include <vector>

class OBRegistry;
class OBTimer;
class SNNode;
class SNView;
class UXGestureRecognizer;
class UXLongPressGestureRecognizer;
class UXPanGestureRecognizer;
class UXPinchGestureRecognizer;

class SNCameraControlEventHandler : public OBObject {
public:
    static constexpr double frameInterval = 1.0 / 60;
    // Turning slower than this (radians a second) ends the inertia.
    static constexpr double restingSpeed = 0.01;

    static Ref<SNCameraControlEventHandler> make();
    SNCameraControlEventHandler() = default;
    ~SNCameraControlEventHandler() override;

    SNView* view() const { return _view.lock().get(); }
    // The view's setEventHandler: calls these.
    void attachToView(SNView* view);
    void detachFromView();

    // Pan, pinch and long press, in that order.
    std::vector<Ref<UXGestureRecognizer>> gestureRecognizers() const;
    UXPanGestureRecognizer* panGestureRecognizer() const { return _pan.get(); }
    UXPinchGestureRecognizer* pinchGestureRecognizer() const { return _pinch.get(); }
    UXLongPressGestureRecognizer* longPressGestureRecognizer() const { return _longPress.get(); }

    int64_t stickyAxis() const noexcept { return _stickyAxis; }
    // 0 none, 1 pitch only, 2 yaw only; other values are refused.
    void setStickyAxis(int64_t axis);
    bool gimbalLockMode() const noexcept { return _gimbalLock; }
    void setGimbalLockMode(bool on) { _gimbalLock = on; }
    bool inertiaEnabled() const noexcept { return _inertia; }
    void setInertiaEnabled(bool on);
    double friction() const noexcept { return _friction; }
    // 0 to 1; other values are refused.
    void setFriction(double friction);
    bool isInertiaRunning() const noexcept { return _inertiaTimer != nullptr; }

    // The node the control moves (the copy it put in the scene), once it has taken the camera.
    SNNode* cameraNode() const { return _camera.get(); }
    // Turns the camera about the pivot by the angles (radians), under the constraints.
    void rotateBy(double yaw, double pitch);

    static void obRegister(OBRegistry&);

private:
    void handlePan(UXGestureRecognizer* recognizer);
    void handlePinch(UXGestureRecognizer* recognizer);
    void handleLongPress(UXGestureRecognizer* recognizer);
    bool takeCamera();
    void apply();
    void startInertia(double yawSpeed, double pitchSpeed);
    void stopInertia();
    void inertiaFrame();
    // Radians a point of drag: a drag across the view's width is half a turn.
    double radiansPerPoint() const;

    Weak<SNView> _view;
    Ref<UXPanGestureRecognizer> _pan;
    Ref<UXPinchGestureRecognizer> _pinch;
    Ref<UXLongPressGestureRecognizer> _longPress;
    int64_t _stickyAxis = 0;
    bool _gimbalLock = false;
    bool _inertia = false;
    double _friction = 0.1;

    Ref<SNNode> _camera;
    SNVector3 _pivot{};
    SNVector3 _offset{0, 0, 1};   // camera position less the pivot
    SNQuaternion _orientation{};
    SNVector3 _takenOffset{0, 0, 1};
    SNQuaternion _takenOrientation{};
    double _pinchStartDistance = 1;
    double _minimumDistance = 0.01, _maximumDistance = 1000;
    SNVector3 _lastTranslation{};
    Ref<OBTimer> _inertiaTimer;
    double _yawSpeed = 0, _pitchSpeed = 0;
};
