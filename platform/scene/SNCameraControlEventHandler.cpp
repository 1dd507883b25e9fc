/*
 * Lets the user orbit, zoom and reset the view with pan, pinch and long press. The first gesture
 * puts a camera node of the handler's own into the scene, and from then on the pose is kept as a
 * pivot, an offset from it and an orientation. Gestures and the inertia timer change the offset
 * and orientation, and apply() copies them to the node. Turning changes both by the same rotation,
 * so the pivot keeps its place in the picture, while pinching changes just the offset's length.
 */
#include "platform/scene/SNCameraControlEventHandler.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/scene/SNCamera.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNScene.h"
#include "platform/scene/SNView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXPinchGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

OB_REGISTERS(SNCameraControlEventHandler);

Ref<SNCameraControlEventHandler> SNCameraControlEventHandler::make() { return adopt(new SNCameraControlEventHandler()); }

SNCameraControlEventHandler::~SNCameraControlEventHandler() {
    // The timer repeats on the main run loop and its block holds the handler weakly, so it could
    // outlast the handler if it were not invalidated here.
    if (_inertiaTimer) _inertiaTimer->invalidate();
}

void SNCameraControlEventHandler::attachToView(SNView* view) {
    // Detaching first takes the recognizers off the previous view and ends any coasting there.
    detachFromView();
    _view = Weak<SNView>(view);
    // The recognizers are made once and move along from view to view.
    if (!_pan) {
        _pan = UXGestureRecognizer::makeWithTarget_action<UXPanGestureRecognizer>(this, obSel("handlePan:"));
        _pinch = UXGestureRecognizer::makeWithTarget_action<UXPinchGestureRecognizer>(this, obSel("handlePinch:"));
        _longPress =
            UXGestureRecognizer::makeWithTarget_action<UXLongPressGestureRecognizer>(this, obSel("handleLongPress:"));
    }
    for (const auto& r : gestureRecognizers()) view->addGestureRecognizer(r.get());
}

void SNCameraControlEventHandler::detachFromView() {
    stopInertia();
    if (Ref<SNView> v = _view.lock())
        for (const auto& r : gestureRecognizers()) v->removeGestureRecognizer(r.get());
    _view = Weak<SNView>();
}

std::vector<Ref<UXGestureRecognizer>> SNCameraControlEventHandler::gestureRecognizers() const {
    if (!_pan) return {};
    return {_pan, _pinch, _longPress};
}

void SNCameraControlEventHandler::setStickyAxis(int64_t axis) {
    // 1 leaves only pitch, 2 leaves only yaw and 0 allows both; other values are ignored.
    if (axis >= 0 && axis <= 2) _stickyAxis = axis;
}

void SNCameraControlEventHandler::setInertiaEnabled(bool on) {
    _inertia = on;
    if (!on) stopInertia();
}

void SNCameraControlEventHandler::setFriction(double f) {
    // Friction is the share of speed lost in each inertia frame: 0 coasts until something stops
    // it, 1 leaves no speed after one frame.
    if (std::isfinite(f) && f >= 0 && f <= 1) _friction = f;
}

double SNCameraControlEventHandler::radiansPerPoint() const {
    SNView* v = view();
    double width = v ? double(v->bounds().size.width) : 0;
    // A drag across the full width makes half a turn, so in a view 400 points wide 100 points turn
    // by 45 degrees. The minimum of 1 avoids dividing by zero when there is no view or it has no
    // width.
    return std::numbers::pi / std::max(width, 1.0);
}

bool SNCameraControlEventHandler::takeCamera() {
    Ref<SNView> v = _view.lock();
    if (!v || !v->scene()) return false;
    // If the view has since been given another point of view, the pose is taken afresh from that
    // one.
    if (_camera && v->pointOfView() == _camera) return true;
    SNNode* root = v->scene()->rootNode().get();
    SNBox box = root->subtreeBoundingBox();
    _pivot = box.centre();
    Ref<SNNode> camera = SNNode::node();
    camera->setName("cameraControl");
    SNMatrix4 world;
    if (SNNode* pov = v->pointOfView().get()) {
        // The camera is copied so that the handler's node has settings separate from those of the
        // node it takes over from.
        camera->setCamera(pov->camera() ? pov->camera()->copy() : SNCamera::camera());
        // Reading the transform at the current media time lets the takeover begin from the pose at
        // this moment.
        world = pov->presentationWorldTransform(UXCurrentMediaTime());
    } else {
        camera->setCamera(SNCamera::camera());
        // With no point of view to start from, the camera stands on the +z side of the content at
        // three radii: 6 units for a radius of 2, and at least 1.5 for tiny or empty scenes.
        world = SNMatrix4MakeTranslation(_pivot + SNVector3{0, 0, std::max(box.radius(), 0.5f) * 3});
    }
    SNVector3 t, s;
    SNQuaternion q;
    // Giving up here leaves the scene without the new node and the view with its present point of
    // view.
    if (!SNMatrix4Decompose(world, &t, &q, &s)) return false;
    _offset = t - _pivot;
    // An offset of zero has no direction, so neither turning nor pinching could move the camera
    // away from the pivot.
    if (SNVector3Length(_offset) == 0) _offset = {0, 0, 1};
    _orientation = q;
    // This is the pose a long press returns to.
    _takenOffset = _offset;
    _takenOrientation = _orientation;
    double reach = std::max(double(box.radius()), 0.5);
    _minimumDistance = reach * 0.05;
    // The upper limit includes the starting distance, so a camera that begins very far out is not
    // pulled in by the first pinch. A radius of 2 otherwise allows distances from 0.1 to 200.
    _maximumDistance = std::max(reach * 100, double(SNVector3Length(_offset)));
    // apply() sets the pose as the node's own position and rotation, so the node goes directly
    // under the root and not under the node it replaces.
    root->addChildNode(camera.get());
    _camera = camera;
    // The pose is set before the view switches over, so the node is in place when it becomes the
    // point of view.
    apply();
    v->setPointOfView(camera);
    return true;
}

void SNCameraControlEventHandler::apply() {
    if (!_camera) return;
    _camera->setPosition(_pivot + _offset);
    _camera->setRotation(SNQuaternionToAxisAngle(_orientation));
}

void SNCameraControlEventHandler::rotateBy(double yaw, double pitch) {
    if (!_camera && !takeCamera()) return;
    // Sticky axes drop one part of the turn before anything is computed, for drags and inertia
    // alike.
    if (_stickyAxis == 2) pitch = 0;
    if (_stickyAxis == 1) yaw = 0;
    SNVector3 up = SNQuaternionRotate(_orientation, {0, 1, 0});
    SNVector3 right = SNQuaternionRotate(_orientation, {1, 0, 0});
    SNQuaternion turn;
    if (_gimbalLock || _stickyAxis == 2) {
        // Yaw about the world's vertical; pitch about the right axis kept level, so nothing rolls.
        SNVector3 level = SNVector3Normalize({right.x, 0, right.z});
        // A right axis pointing straight up or down has no level part, so the world's x axis
        // stands in.
        if (SNVector3Length(level) == 0) level = {1, 0, 0};
        SNQuaternion yawTurn = SNQuaternionFromAxisAngle({0, 1, 0, float(yaw)});
        SNQuaternion pitchTurn = SNQuaternionFromAxisAngle({level.x, level.y, level.z, float(pitch)});
        // The right-hand factor acts first: pitch about the level axis, then yaw about the
        // vertical. Since yaw about the vertical keeps a level axis level, the pair adds no roll.
        turn = SNQuaternionMultiply(yawTurn, pitchTurn);
        // A level right axis keeps the camera's own roll at none.
        _orientation = SNQuaternionNormalize(SNQuaternionMultiply(turn, _orientation));
        SNVector3 r = SNQuaternionRotate(_orientation, {1, 0, 0});
        // Roll can still be there from the pose that was taken over. Gimbal lock removes it,
        // whereas a sticky axis of 2 by itself keeps it.
        if (std::abs(r.y) > 1e-6f && _gimbalLock) {
            SNVector3 back = SNQuaternionRotate(_orientation, {0, 0, 1});
            // The level axes are rebuilt around the unchanged back axis: for a back of (0, 0, 1),
            // up cross back gives (1, 0, 0), and back cross right gives (0, 1, 0). Only roll
            // changes, so the camera looks the same way and the offset needs no matching
            // correction.
            SNVector3 levelRight = SNVector3Normalize(SNVector3Cross({0, 1, 0}, back));
            SNVector3 newUp = SNVector3Cross(back, levelRight);
            SNMatrix4 m;
            const SNVector3 cols[3] = {levelRight, newUp, back};
            for (int c = 0; c < 3; ++c) {
                m.m[c * 4] = cols[c].x;
                m.m[c * 4 + 1] = cols[c].y;
                m.m[c * 4 + 2] = cols[c].z;
            }
            SNMatrix4Decompose(m, nullptr, &_orientation, nullptr);
        }
    } else {
        // Free: about the camera's own up and right axes, so turns compose (and may roll).
        SNQuaternion yawTurn = SNQuaternionFromAxisAngle({up.x, up.y, up.z, float(yaw)});
        SNQuaternion pitchTurn = SNQuaternionFromAxisAngle({right.x, right.y, right.z, float(pitch)});
        turn = SNQuaternionMultiply(yawTurn, pitchTurn);
        // Normalising after each step keeps rounding errors from building up over many small
        // turns.
        _orientation = SNQuaternionNormalize(SNQuaternionMultiply(turn, _orientation));
    }
    // The offset gets the same turn as the orientation; turning just one would swing the pivot out
    // of its place in the view.
    _offset = SNQuaternionRotate(turn, _offset);
    apply();
}

void SNCameraControlEventHandler::handlePan(UXGestureRecognizer* recognizer) {
    auto* pan = static_cast<UXPanGestureRecognizer*>(recognizer);
    SNView* v = view();
    switch (pan->state()) {
    case UXGestureRecognizerStateBegan:
        stopInertia();
        // Translations count from the start of the gesture, so the last one has to be cleared or
        // the first step would include the previous drag.
        _lastTranslation = {};
        if (!takeCamera()) return;
        [[fallthrough]];
    case UXGestureRecognizerStateChanged: {
        GFPoint t = pan->translationInView(v);
        double k = radiansPerPoint();
        // Only the difference since the last event is turned. The minus signs make the content
        // follow the finger: 40 points to the right in a view 400 wide give a yaw of -18 degrees,
        // which moves the camera left.
        rotateBy(-(double(t.x) - _lastTranslation.x) * k, -(double(t.y) - _lastTranslation.y) * k);
        _lastTranslation = {float(t.x), float(t.y), 0};
        break;
    }
    case UXGestureRecognizerStateEnded: {
        GFPoint velocity = pan->velocityInView(v);
        double k = radiansPerPoint();
        // The velocity is in points per second, so the same factor turns it into radians per
        // second. A cancelled pan falls to the default case and starts no coasting.
        if (_inertia) startInertia(-double(velocity.x) * k, -double(velocity.y) * k);
        break;
    }
    default: break;
    }
}

void SNCameraControlEventHandler::handlePinch(UXGestureRecognizer* recognizer) {
    auto* pinch = static_cast<UXPinchGestureRecognizer*>(recognizer);
    if (pinch->state() == UXGestureRecognizerStateBegan) {
        stopInertia();
        if (!takeCamera()) return;
        // The pinch scale is cumulative, so distances are worked out from the one at the start;
        // using the current one would apply the scale again at each event.
        _pinchStartDistance = SNVector3Length(_offset);
    }
    if (pinch->state() != UXGestureRecognizerStateBegan && pinch->state() != UXGestureRecognizerStateChanged) return;
    double scale = pinch->scale();
    if (!(scale > 0) || !std::isfinite(scale) || !_camera) return;
    // Spreading the fingers to a scale of 2 halves the distance, from 6 to 3, within the limits
    // set at takeover.
    double distance = std::clamp(_pinchStartDistance / scale, _minimumDistance, _maximumDistance);
    _offset = SNVector3Normalize(_offset) * float(distance);
    apply();
}

void SNCameraControlEventHandler::handleLongPress(UXGestureRecognizer* recognizer) {
    // Acting only on the began state resets once per press, and without a taken camera there is no
    // pose to restore.
    if (recognizer->state() != UXGestureRecognizerStateBegan || !_camera) return;
    // Coasting has to end first, or the next frame would turn the camera away from the restored
    // pose.
    stopInertia();
    _offset = _takenOffset;
    _orientation = _takenOrientation;
    apply();
}

void SNCameraControlEventHandler::startInertia(double yawSpeed, double pitchSpeed) {
    stopInertia();
    _yawSpeed = yawSpeed;
    _pitchSpeed = pitchSpeed;
    // The finite check is needed as well, because a NaN speed compares false with the resting
    // speed and would start the timer.
    if (std::hypot(_yawSpeed, _pitchSpeed) < restingSpeed || !std::isfinite(_yawSpeed + _pitchSpeed)) return;
    // The handler owns the timer and the timer its block, so a strong reference here would form a
    // cycle.
    Weak<SNCameraControlEventHandler> weak(this);
    _inertiaTimer = OBTimer::makeWithFireDate(OBDate::withTimeIntervalSinceReferenceDate(UXCurrentMediaTime() + frameInterval),
                                              frameInterval, true, [weak](OBTimer*) {
                                                  if (auto h = weak.lock()) h->inertiaFrame();
                                              });
    // The common modes let coasting go on while the run loop is in a tracking mode.
    OBRunLoop::mainRunLoop()->addTimer_forMode(_inertiaTimer.get(), OBRunLoopCommonModes);
}

void SNCameraControlEventHandler::stopInertia() {
    if (_inertiaTimer) _inertiaTimer->invalidate();
    _inertiaTimer = nullptr;
}

void SNCameraControlEventHandler::inertiaFrame() {
    // Each frame advances by the nominal interval, not by measured time, so late frames make the
    // coasting last longer without making it jump.
    rotateBy(_yawSpeed * frameInterval, _pitchSpeed * frameInterval);
    // The decay is geometric: with a friction of 0.1, a speed of 2 goes to 1.8, then 1.62. It
    // approaches zero without a clean end, which is why the resting speed decides when to stop.
    _yawSpeed *= 1 - _friction;
    _pitchSpeed *= 1 - _friction;
    if (std::hypot(_yawSpeed, _pitchSpeed) < restingSpeed) stopInertia();
}

void SNCameraControlEventHandler::obRegister(OBRegistry& r) {
    // The three handler names must match the selectors that attachToView() gives to the
    // recognizers.
    r.def<SNCameraControlEventHandler, OBObject>("SNCameraControlEventHandler")
        .exposed("handlePan:", &SNCameraControlEventHandler::handlePan)
        .exposed("handlePinch:", &SNCameraControlEventHandler::handlePinch)
        .exposed("handleLongPress:", &SNCameraControlEventHandler::handleLongPress)
        .exposed("gestureRecognizers", &SNCameraControlEventHandler::gestureRecognizers)
        .property("stickyAxis", &SNCameraControlEventHandler::stickyAxis, &SNCameraControlEventHandler::setStickyAxis)
        .property("gimbalLockMode", &SNCameraControlEventHandler::gimbalLockMode,
                  &SNCameraControlEventHandler::setGimbalLockMode)
        .property("inertiaEnabled", &SNCameraControlEventHandler::inertiaEnabled,
                  &SNCameraControlEventHandler::setInertiaEnabled)
        .property("friction", &SNCameraControlEventHandler::friction, &SNCameraControlEventHandler::setFriction);
}
