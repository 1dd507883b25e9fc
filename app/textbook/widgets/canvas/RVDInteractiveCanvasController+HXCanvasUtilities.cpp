/*
 * Switches, finds and installs gesture recognizers on a canvas controller's canvas view, and
 * converts a gesture's location to a given canvas. The walks go from the controller through its
 * layer host to the canvas view, and ask the gesture dispatcher for each recognizer's kind.
 * Without a canvas view controller as layer host, or without a view, the list is empty and the
 * walks do nothing.
 */
#include "RVDInteractiveCanvasController+HXCanvasUtilities.h"

#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkGestureRecognizer.h"
#include "platform/frameworks/rvreading/app/RVWPVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDPressGestureRecognizer.h"
#include "platform/ui/UXGestureRecognizer.h"

#include <algorithm>

namespace {

RVDVynCanvasViewController* canvasViewControllerOf(RVDInteractiveCanvasController* icc) {
    return icc ? dynamic_cast<RVDVynCanvasViewController*>(icc->layerHost()) : nullptr;
}

// Held for the walk: switching one may make another go.
std::vector<Ref<UXGestureRecognizer>> recognizersOf(RVDInteractiveCanvasController* icc) {
    RVDVynCanvasViewController* cvc = canvasViewControllerOf(icc);
    UXView* view = cvc ? cvc->canvasView() : nullptr;
    return view ? view->gestureRecognizers() : std::vector<Ref<UXGestureRecognizer>>{};
}

// Needs a controller that is not null; the callers ask only about recognizers from its own list,
// which is empty for null. An empty kind also stands for having no dispatcher.
std::string_view kindOf(RVDInteractiveCanvasController* icc, const UXGestureRecognizer* recognizer) {
    RVDGestureDispatcher* dispatcher = icc->gestureDispatcher();
    return dispatcher ? dispatcher->gestureKindOfRecognizer(recognizer) : std::string_view();
}

// Recognizers without a kind are passed over, even if the list holds an empty string.
void setKindsEnabled(RVDInteractiveCanvasController* icc, const std::vector<std::string>& kinds, bool enabled) {
    for (const Ref<UXGestureRecognizer>& r : recognizersOf(icc)) {
        const std::string_view kind = kindOf(icc, r.get());
        if (!kind.empty() && std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) r->setEnabled(enabled);
    }
}

}  // namespace

// Takes recognizers without a kind as well, unlike hxDisableNormalGestures.
void hxDisableAllGestures(RVDInteractiveCanvasController* icc) {
    for (const Ref<UXGestureRecognizer>& r : recognizersOf(icc)) r->setEnabled(false);
}

// The link recognizer is switched off directly, whatever its kind. The others go only if the
// dispatcher knows a kind for them, so the rest on the view keep their state.
void hxDisableNormalGestures(RVDInteractiveCanvasController* icc) {
    RVDVynCanvasViewController* cvc = canvasViewControllerOf(icc);
    if (!cvc) return;
    cvc->loadViewIfNeeded();  // loaded, so a text canvas's link recognizer exists to be switched off
    if (auto* text = dynamic_cast<RVWPVynCanvasViewController*>(cvc))
        if (UXGestureRecognizer* link = text->hyperlinkGestureRecognizer()) link->setEnabled(false);
    for (const Ref<UXGestureRecognizer>& r : recognizersOf(icc))
        if (!kindOf(icc, r.get()).empty()) r->setEnabled(false);
}

void hxEnableGestureKinds(RVDInteractiveCanvasController* icc, const std::vector<std::string>& kinds) {
    setKindsEnabled(icc, kinds, true);
}

void hxDisableGestureKinds(RVDInteractiveCanvasController* icc, const std::vector<std::string>& kinds) {
    setKindsEnabled(icc, kinds, false);
}

// The walk runs to the end, so the last match wins. The result is borrowed: the walk's own
// references are gone on return, so a caller that keeps it must hold it.
UXGestureRecognizer* hxGestureWithKind(RVDInteractiveCanvasController* icc, std::string_view kind) {
    UXGestureRecognizer* found = nullptr;
    for (const Ref<UXGestureRecognizer>& r : recognizersOf(icc))
        if (!kind.empty() && kindOf(icc, r.get()) == kind) found = r.get();
    return found;
}

UXGestureRecognizer* hxGestureRecognizerWithKind(RVDInteractiveCanvasController* icc, std::string_view kind) {
    return hxGestureWithKind(icc, kind);
}

// Returns null, with nothing installed, when the dispatcher, view controller or view is missing.
// Each call makes a new recognizer, so installing just one is up to the caller.
Ref<UXGestureRecognizer> hxInstallImmediatePressGesture(RVDInteractiveCanvasController* icc, RVDVynCanvasViewController* cvc) {
    RVDGestureDispatcher* dispatcher = icc ? icc->gestureDispatcher() : nullptr;
    if (!dispatcher || !cvc) return {};
    const std::string kind(RVWPImmediatePress);
    Ref<RVDPressGestureRecognizer> press = RVDPressGestureRecognizer::makeWithGestureDispatcher_gestureKind(dispatcher, kind);
    // No minimum duration and no earlier tap, so one finger going down is enough.
    press->setMinimumPressDuration(0);
    press->setNumberOfTouchesRequired(1);
    press->setRequiredTapCount(0);
    // The view controller chooses the view for this very recognizer, so the press has to exist
    // before the view is known.
    UXView* view = cvc->viewForGestureRecognizer(press.get());
    if (!view) return {};
    dispatcher->addGestureRecognizer_forKind_toView(press.get(), kind, view);
    return press;
}

GFPoint hxGestureUnscaledLocationInICC(RVDGesture* gesture, RVDInteractiveCanvasController* icc) {
    if (!gesture) return {0, 0};
    UXGestureRecognizer* recognizer = gesture->gestureRecognizer();
    RVDCanvasView* view = icc ? icc->canvasView() : nullptr;
    if (!recognizer || !view) return gesture->unscaledLocationForICC(icc);
    // The touch is read again in this canvas's view and put in a temporary gesture of the same
    // kind, so the conversion starts from that view's bounds and the gesture passed in is left
    // unchanged.
    Ref<RVDGesture> there = RVDGesture::makeWithKind(gesture->gestureKind());
    there->setBoundsLocation(recognizer->locationInView(view));
    return there->unscaledLocationForICC(icc);
}
