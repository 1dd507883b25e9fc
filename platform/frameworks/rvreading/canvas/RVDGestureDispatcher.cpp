#include "RVDGestureDispatcher.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(RVDGestureDispatcher);

Ref<RVDGestureDispatcher> RVDGestureDispatcher::makeWithInteractiveCanvasController(RVDInteractiveCanvasController* icc) {
    Ref<RVDGestureDispatcher> d = adopt(new RVDGestureDispatcher());
    d->_icc = Weak<RVDInteractiveCanvasController>(icc);
    return d;
}

RVDGestureDispatcher::~RVDGestureDispatcher() { uninstall(); }

void RVDGestureDispatcher::installOnView(UXView* view) {
    uninstall();
    if (!view) return;
    const OBSel action = obSel("handleGestureRecognizer:");
    Ref<UXTapGestureRecognizer> tap = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, action);
    Ref<UXTapGestureRecognizer> doubleTap = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, action);
    doubleTap->setNumberOfTapsRequired(2);
    // A single tap waits until no second tap came, so a double tap is never also two single ones.
    tap->requireGestureRecognizerToFail(doubleTap.get());
    Ref<UXLongPressGestureRecognizer> press =
        UXGestureRecognizer::makeWithTarget_action<UXLongPressGestureRecognizer>(this, action);
    _kinds[tap.get()] = std::string(RVDShortTap);
    _kinds[doubleTap.get()] = std::string(RVWPImmediateDoubleTap);
    _kinds[press.get()] = std::string(RVWPLongPress);
    for (UXGestureRecognizer* r : {static_cast<UXGestureRecognizer*>(tap.get()), static_cast<UXGestureRecognizer*>(doubleTap.get()),
                                   static_cast<UXGestureRecognizer*>(press.get())}) {
        view->addGestureRecognizer(r);
        _recognizers.emplace_back(r);
    }
}

void RVDGestureDispatcher::uninstall() {
    for (const Ref<UXGestureRecognizer>& r : _recognizers)
        if (UXView* v = r->view()) v->removeGestureRecognizer(r.get());
    _recognizers.clear();
    _kinds.clear();
    _byRecognizer.clear();
    _running.clear();
}

void RVDGestureDispatcher::handleGestureRecognizer(UXGestureRecognizer* recognizer) {
    Ref<RVDInteractiveCanvasController> icc = _icc.lock();
    auto kind = _kinds.find(recognizer);
    if (!icc || kind == _kinds.end()) return;
    Ref<RVDGesture>& gesture = _byRecognizer[recognizer];
    if (!gesture || gesture->isFinished()) {
        gesture = RVDGesture::makeWithKind(kind->second);
        gesture->_icc = Weak<OBObject>(icc.get());
        // A new gesture ends the wait of a delayed tap's second part.
        icc->cancelDelayedTapAction();
    }
    gesture->setGestureState(int64_t(recognizer->state()));
    gesture->setBoundsLocation(recognizer->locationInView(icc->canvasView()));
    Ref<RVDGesture> keep = gesture;
    dispatchGesture(keep.get());
    if (keep->isFinished()) _byRecognizer.erase(recognizer);
}

std::vector<OBObject*> RVDGestureDispatcher::targetsForGesture(RVDGesture* gesture) {
    std::vector<OBObject*> out;
    Ref<RVDInteractiveCanvasController> icc = _icc.lock();
    if (!icc) return out;
    RVDRep* hit = icc->canvas()->hitRep_withGesture_passingTest(gesture->unscaledLocationForICC(icc.get()), gesture, nullptr);
    for (RVDRep* rep = hit; rep; rep = rep->parentRep())
        if (dynamic_cast<RVDGestureTarget*>(rep)) out.push_back(rep);
    out.push_back(icc.get());
    return out;
}

void RVDGestureDispatcher::dispatchGesture(RVDGesture* gesture) {
    Running& running = _running[gesture];
    running.gesture = Ref<RVDGesture>(gesture);
    const int64_t state = gesture->gestureState();
    if (!running.chosen && (state == RVDGestureStateBegan || state == RVDGestureStateEnded)) {
        running.chosen = true;
        for (OBObject* candidate : targetsForGesture(gesture)) {
            auto* target = dynamic_cast<RVDGestureTarget*>(candidate);
            if (target && target->canHandleGesture(gesture)) {
                running.target = Weak<OBObject>(candidate);
                target->willBeginHandlingGesture(gesture);
                break;
            }
        }
    }
    if (Ref<OBObject> target = running.target.lock()) dynamic_cast<RVDGestureTarget*>(target.get())->handleGesture(gesture);
    if (gesture->isFinished()) _running.erase(gesture);
}

void RVDGestureDispatcher::obRegister(OBRegistry& r) {
    r.def<RVDGestureDispatcher, OBObject>("RVDGestureDispatcher")
        .exposed("handleGestureRecognizer:", &RVDGestureDispatcher::handleGestureRecognizer);
}
