// A pinch over an open book closes it under the fingers: the container turns the pinch's scale into the
// progress of the book presenter's interactive pop, and on release finishes or cancels it. The reader says
// whether it may be pinched and how the scale maps to progress; both are asked by name, since any plug-in's
// reader may answer them.

#include "app/shell/presenting/FLAssetPresentingViewController.h"

#include "app/shell/presenting/FLBookFlowController.h"
#include "app/shell/presenting/UXViewController+VXFlowControllerHosting.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXPercentDrivenInteractiveTransition.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::string_view pinchDelegateProtocol = "VXPinchToCloseDelegate";
constexpr std::string_view pinchGestureDelegateProtocol = "VXPinchToCloseGestureDelegate";

// One flag for the whole application: only one pinch-driven close runs at a time.
bool closeStarted = false;

// The reader's answer to a message of the protocol it adopts, or none when it adopts or answers none.
std::optional<OBValue> askReader(OBObject* reader, std::string_view protocol, const OBSel& selector, const OBArray& args = {}) {
    if (!reader || !obConformsToProtocol(reader, protocol) || !obRespondsToSelector(reader, selector)) return std::nullopt;
    return obSendBoxed(reader, selector, args);
}

// Off and on again: the gesture ends (cancelled) and the book stays open.
void endGesture(UXGestureRecognizer* recognizer) {
    recognizer->setEnabled(false);
    recognizer->setEnabled(true);
}

double numberOr(const std::optional<OBValue>& value, double fallback) {
    return value && value->isNumber() ? value->doubleValue() : fallback;
}

}  // namespace

bool FLAssetPresentingViewController::interactiveCloseStarted() { return closeStarted; }

std::optional<double> FLAssetPresentingViewController::pinchToCloseProgress(double scale, double minimumScale, double dampening) {
    if (!std::isfinite(scale) || !std::isfinite(minimumScale) || !std::isfinite(dampening)) return std::nullopt;
    return std::clamp((1 - std::max(scale, minimumScale)) * dampening, 0.0, 1.0);
}

bool FLAssetPresentingViewController::pinchToCloseReleaseFinishes(double velocity, double scale) {
    if (!std::isfinite(velocity) || !std::isfinite(scale)) return false;
    return velocity <= 0.2 && (velocity < -2.5 || scale < 0.66);
}

void FLAssetPresentingViewController::setUpPinchToClose(UXView* root) {
    _pinchToCloseGR = UXGestureRecognizer::makeWithTarget_action<UXPinchGestureRecognizer>(this, OB_SEL("handlePinchToCloseGR:"));
    _pinchToCloseGR->setDelegate(this);
    root->addGestureRecognizer(_pinchToCloseGR.get());
}

// --- The gesture's delegate -----------------------------------------------------------------------------------

bool FLAssetPresentingViewController::isTransitioningForPinch() const {
    // A push, pop, presentation or dismissal gives the container a coordinator; the swap sets the flag.
    return transitionCoordinator() || (_stateFlags & Transitioning);
}

bool FLAssetPresentingViewController::gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) {
    if (!recognizer || recognizer != _pinchToCloseGR.get()) return true;
    if (isTransitioningForPinch() || !_assetViewController || _isResigningActive) return false;
    static const OBSel shouldBegin = obSel("pinchToCloseGestureRecognizerShouldBegin:");
    std::optional<OBValue> answer =
        askReader(_assetViewController.get(), pinchGestureDelegateProtocol, shouldBegin, {OBValue(Ref<OBObject>(recognizer))});
    return !answer || answer->boolValue();
}

bool FLAssetPresentingViewController::gestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(UXGestureRecognizer* recognizer,
                                                                                                 UXGestureRecognizer* other) {
    if (!recognizer || recognizer != _pinchToCloseGR.get()) return false;
    static const OBSel requiredToFail = obSel("pinchToCloseGestureRecognizer:shouldBeRequiredToFailByGestureRecognizer:");
    std::optional<OBValue> answer = askReader(_assetViewController.get(), pinchGestureDelegateProtocol, requiredToFail,
                                              {OBValue(Ref<OBObject>(recognizer)), OBValue(Ref<OBObject>(other))});
    return answer && answer->boolValue();
}

// --- The gesture ------------------------------------------------------------------------------------------------

void FLAssetPresentingViewController::handlePinchToCloseGR(UXPinchGestureRecognizer* recognizer) {
    if (!recognizer) return;
    Ref<FLAssetPresentingViewController> keep(this);
    switch (recognizer->state()) {
    case UXGestureRecognizerStateBegan:
        closeStarted = false;
        pinchToCloseStart(recognizer);
        break;
    case UXGestureRecognizerStateChanged:
        if (closeStarted) pinchToCloseUpdate(recognizer);
        else pinchToCloseStart(recognizer);
        break;
    case UXGestureRecognizerStateEnded:
        pinchToCloseRelease(recognizer);
        break;
    case UXGestureRecognizerStateCancelled:
        cancelPinchToCloseTransition();
        break;
    default:
        break;
    }
}

// The close starts once the fingers first come closer than where they landed.
void FLAssetPresentingViewController::pinchToCloseStart(UXPinchGestureRecognizer* recognizer) {
    if (!(recognizer->scale() < 1)) return;
    static const OBSel supports = obSel("supportsPinchToClose");
    static const OBSel willBegin = obSel("pinchToCloseWillBegin");
    static const OBSel dismiss = obSel("bookPresenterDismissBookViewController:withInteractiveTransition:");
    Ref<OBObject> reader(_assetViewController.get());
    Ref<OBObject> presenter(vxAncestorFlowControllerConformingToProtocol(this, FLBookPresentingProtocolName));
    const std::optional<OBValue> supported = askReader(reader.get(), pinchDelegateProtocol, supports);
    bool started = false;
    if (supported && supported->boolValue() && presenter && obRespondsToSelector(presenter.get(), dismiss)) {
        if (obRespondsToSelector(reader.get(), willBegin)) obSendBoxed(reader.get(), willBegin);
        _pinchToCloseDelegate = reader;
        _percentDrivenTransition = UXPercentDrivenInteractiveTransition::make();
        obSendBoxed(presenter.get(), dismiss, {OBValue(Ref<OBObject>(this)), OBValue(Ref<OBObject>(_percentDrivenTransition))});
        // A presenter stack that cannot pop interactively leaves the container where it was: no close runs.
        started = transitionCoordinator() != nullptr;
        if (!started) {
            _percentDrivenTransition = nullptr;
            _pinchToCloseDelegate = nullptr;
        }
    }
    if (!started) endGesture(recognizer);
    closeStarted = true;
    pinchToCloseUpdate(recognizer);
}

void FLAssetPresentingViewController::pinchToCloseUpdate(UXPinchGestureRecognizer* recognizer) {
    if (!_pinchToCloseDelegate || !closeStarted || !_percentDrivenTransition) return;
    static const OBSel minimum = obSel("pinchToCloseMinimumScale");
    static const OBSel dampening = obSel("pinchToCloseScaleDampening");
    OBObject* reader = _pinchToCloseDelegate.get();
    const std::optional<double> progress = pinchToCloseProgress(recognizer->scale(), numberOr(askReader(reader, pinchDelegateProtocol, minimum), 0),
                                                                numberOr(askReader(reader, pinchDelegateProtocol, dampening), 1));
    if (progress) return _percentDrivenTransition->updateInteractiveTransition(*progress);
    // A scale (or a reader's mapping) that is no number cannot say where the close is: it springs back.
    cancelPinchToCloseTransition();
    endGesture(recognizer);
}

void FLAssetPresentingViewController::pinchToCloseRelease(UXPinchGestureRecognizer* recognizer) {
    // No touch reaches the app until the close's last animations have run.
    beginIgnoringInteractionEvents();
    UXTransaction::begin();
    UXTransaction::setCompletionBlock([] { endIgnoringInteractionEvents(); });
    if (_percentDrivenTransition && pinchToCloseReleaseFinishes(recognizer->velocity(), recognizer->scale()))
        _percentDrivenTransition->finishInteractiveTransition();
    else
        cancelPinchToCloseTransition();
    UXTransaction::commit();
}

void FLAssetPresentingViewController::cancelPinchToCloseTransition() {
    // The pinch's transition and reader go with its cancel, so a later close runs the usual disappearance.
    Ref<UXPercentDrivenInteractiveTransition> transition = std::exchange(_percentDrivenTransition, nullptr);
    _pinchToCloseDelegate = nullptr;
    if (!transition) return;
    // A transition cancelled where it started would not end: it is moved on a little first.
    if (transition->percentComplete() == 0) transition->updateInteractiveTransition(0.001);
    transition->cancelInteractiveTransition();
}

void FLAssetPresentingViewController::registerPinchToClose(OBRegistry& r) {
    using C = FLAssetPresentingViewController;
    r.extend<C>()
        .adopts("UXGestureRecognizerDelegate")
        .ivar("pinchToCloseGR", &C::_pinchToCloseGR)
        .ivar("percentDrivenTransition", &C::_percentDrivenTransition)
        .ivar("pinchToCloseDelegate", &C::_pinchToCloseDelegate)
        .exposed("handlePinchToCloseGR:", &C::handlePinchToCloseGR)
        .exposed("gestureRecognizerShouldBegin:", &C::gestureRecognizerShouldBegin)
        .exposed("gestureRecognizer:shouldBeRequiredToFailByGestureRecognizer:", &C::gestureRecognizer_shouldBeRequiredToFailByGestureRecognizer);
}
