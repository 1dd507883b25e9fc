// HXDocumentViewController: what the loaded view adds over the canvas (the
// guided pan and reveal-TOC pan controllers, page displacement, link previews,
// the autoplay of widgets, a press recognised together with the scroll view's
// pan), the pan guide it offers the canvas, guided pan's answers and the zoom to
// a column that sets its target.
// The collaborators belong to other parts of the reader and are made by name:
// one not in the program is none, and what it would do is not done.

#include "HXDocumentViewController.h"
#include "app/textbook/widgets/reps/HXWAutoplayController.h"

#include "app/textbook/documentview/HXMadeByName.h"
#include "app/textbook/layout/HXBodyLayout.h"
#include "app/textbook/layout/HXPageLayout.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXScrollView.h"

#include <cmath>

OB_REGISTERS_FN(obRegisterHXDocumentViewControllerGuidedPan);

namespace {

bool askBool(OBObject* object, const char* selector) {
    const OBSel sel = obSel(selector);
    return object && obRespondsToSelector(object, sel) && obSend<bool>(object, sel);
}

// A guided pan target's kind; a page target is kind 0, as is no target at all.
int32_t targetKind(OBObject* target) {
    static const OBSel sel = obSel("guidedPanTargetKind");
    return target && obRespondsToSelector(target, sel) ? obSend<int32_t>(target, sel) : 0;
}

constexpr double kGuidedPanFadeInDuration = 0.15;

// Fades the pages the enumerator gives, the initial page staying opaque.
void animateDisplacement(OBObject* displacement, double progress, double delay, double duration, int64_t page,
                         HXPageViewEnumerator pages) {
    static const OBSel sel = obSel("animateOpacityAndDisplaymentProgess:delay:duration:initialPageIndex:enumerator:");
    if (displacement && obRespondsToSelector(displacement, sel))
        obSend<void>(displacement, sel, progress, delay, duration, page, std::move(pages));
}

}  // namespace

void HXDocumentViewController::p_setUpViewCollaborators() {
    view()->setAutoresizesSubviews(false);
    p_setUpPageNumberViews();
    p_setUpPinchToShowTOC();
    p_setUpTapRecognizer();
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc) return;
    auto* canvas = static_cast<OBObject*>(icc);
    static const OBSel setDelegate = obSel("setDelegate:");
    _guidedPanController = hxMakeByName("HXGuidedPanController", "initWithInteractiveCanvasController:", canvas);
    if (_guidedPanController && obRespondsToSelector(_guidedPanController.get(), setDelegate))
        obSend<void>(_guidedPanController.get(), setDelegate, static_cast<OBObject*>(this));
    _revealTOCPanController = nullptr;
    p_makeRevealTOCPanController();
    _pageViewDisplacement = hxMakeByName("HXPageViewDisplacement", "initWithView:scrollView:", static_cast<OBObject*>(view()),
                                         static_cast<OBObject*>(icc->scrollView()));
    Ref<HXWAutoplayController> autoplay = HXWAutoplayController::make();
    autoplay->setInteractiveCanvasController(canvas);
    _autoplayController = autoplay;
    // Press-to-preview of links, pulsing its target.
    _previewController = hxMakeByName("HXPreviewController", "initWithInteractiveCanvasController:canvasViewController:hostView:",
                                      canvas, static_cast<OBObject*>(canvasViewController()), static_cast<OBObject*>(view()));
    static const OBSel pulse = obSel("setWillPulse:");
    if (_previewController && obRespondsToSelector(_previewController.get(), setDelegate))
        obSend<void>(_previewController.get(), setDelegate, static_cast<OBObject*>(this));
    if (_previewController && obRespondsToSelector(_previewController.get(), pulse)) obSend<void>(_previewController.get(), pulse, true);
    // Firm presses on the document's view peek through it.
    if (dynamic_cast<UXViewControllerPreviewingDelegate*>(_previewController.get()))
        registerForPreviewingWithDelegate_sourceView(_previewController.get(), view());
    // A press on the canvas is recognised while the scroll view pans.
    RVDGestureDispatcher* dispatcher = icc->gestureDispatcher();
    UXGestureRecognizer* press = dispatcher ? dispatcher->gestureRecognizerWithKind(RVWPImmediatePress) : nullptr;
    if (press && icc->scrollView()) dispatcher->allowSimultaneousRecognitionByRecognizers({press, icc->scrollView()->panGestureRecognizer()});
}

// The pull needs the canvas, which comes with the document: a view loaded before its document gets it as the
// document loads.
void HXDocumentViewController::p_makeRevealTOCPanController() {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc || isEpub() || _revealTOCPanController) return;
    _revealTOCPanController = hxMakeByName("HXRevealTOCPanController", "initWithDelegate:interactiveCanvasController:",
                                         revealTOCDelegate(), static_cast<OBObject*>(icc));
}

void HXDocumentViewController::p_teardownViewCollaborators() {
    if (auto* autoplay = dynamic_cast<HXWAutoplayController*>(_autoplayController.get())) autoplay->teardown();
    _autoplayController = nullptr;
    _pageViewDisplacement = nullptr;
    std::vector<Ref<UXPreviewingContext>> previewing = previewingContexts();
    for (const Ref<UXPreviewingContext>& context : previewing)
        if (_previewController && context->delegate() == _previewController.get()) unregisterForPreviewingWithContext(context.get());
    p_releaseTapRecognizer();
}

// The pan guide: guided pan along columns when compact and focused on a target, else a pull towards the
// table of contents from a zoomed-out page.

OBObject* HXDocumentViewController::panGuideForInteractiveCanvasController_withMovementDirection(OBObject*, GFPoint direction) {
    if ((isCompactWidth() || isCompactHeight()) && askBool(_guidedPanController.get(), "wantsToHandlePan"))
        return _guidedPanController.get();
    static const OBSel wants = obSel("wantsToHandlePanInDirection:");
    if (std::fabs(currentViewScale() - zoomedOutViewScale()) < kScaleTolerance && _revealTOCPanController &&
        obRespondsToSelector(_revealTOCPanController.get(), wants) && obSend<bool>(_revealTOCPanController.get(), wants, direction))
        return _revealTOCPanController.get();
    return nullptr;
}

bool HXDocumentViewController::interactiveCanvasControllerShouldUseGuidedPan_withMovementDirection(OBObject* icc,
                                                                                                  GFPoint direction) {
    return panGuideForInteractiveCanvasController_withMovementDirection(icc, direction) != nullptr;
}

// The guided pan steers every drag while it is focused on a column; a pull to the table of contents
// depends on each drag's direction and is offered per drag by the canvas's host.
void HXDocumentViewController::p_updatePanGuide() {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc) return;
    const bool guided = (isCompactWidth() || isCompactHeight()) && askBool(_guidedPanController.get(), "wantsToHandlePan");
    icc->setPanGuide(guided ? _guidedPanController.get() : nullptr);
}

// Guided pan's delegate.

GFSize HXDocumentViewController::guidedPanUnscaledPageSize() { return p_currentPageSize(); }

double HXDocumentViewController::guidedPanZoomedOutViewScale() const { return zoomedOutViewScale(); }

double HXDocumentViewController::guidedPanFillScreenViewScale() { return fitHeightViewScale(); }

void HXDocumentViewController::guidedPanWillBegin() {
    _inGuidedPan = true;
    static const OBSel hide = obSel("hideToolbarAnimated:");
    if (OBObject* toolbar = toolbarDelegate(); toolbar && obRespondsToSelector(toolbar, hide)) obSend<void>(toolbar, hide, true);
    if (!p_allowsPageDisplacement()) return;
    const uint64_t current = currentRelativePageIndex();
    animateDisplacement(_pageViewDisplacement.get(), 0, 0, kGuidedPanFadeInDuration, current == OBNotFound ? -1 : int64_t(current),
                        p_pageDisplacementEnumerator(nullptr, false, true));
}

void HXDocumentViewController::guidedPanWillAnimateFrom_to_duration(OBObject* from, OBObject* to, double duration) {
    static const OBSel pageIndex = obSel("guidedPanRelativePageIndexWithController:");
    if (!p_allowsPageDisplacement() || !to || targetKind(to) != 0 || !obRespondsToSelector(to, pageIndex)) return;
    // Boxed: the target takes the guided pan controller as its own class.
    const int64_t page = obSendBoxed(to, pageIndex, {OBValue(_guidedPanController)}).longLongValue();
    // From a column the fade starts sooner: the zoom out to the page is longer.
    const double share = from && targetKind(from) != 0 ? 0.2 : 0.5;
    HXPageViewEnumerator pages = p_pageDisplacementEnumerator(nullptr, false, true);
    animateDisplacement(_pageViewDisplacement.get(), 1, share * duration, (1 - share) * duration, page,
                        [pages, page](const HXPageViewBlock& block) {
                            pages([&](OBObject* view, int64_t index) {
                                if (index != page) block(view, index);
                            });
                        });
}

void HXDocumentViewController::guidedPanDidEnd() {
    p_canvasDidZoom();
    _inGuidedPan = false;
    p_updatePanGuide();
}

uint64_t HXDocumentViewController::guidedPanPageIndexForLayout(OBObject* layout) {
    auto* body = dynamic_cast<HXBodyLayout*>(layout);
    HXPageLayout* page = body ? body->pageLayout() : dynamic_cast<HXPageLayout*>(layout);
    auto* info = page ? dynamic_cast<HXModelPageInfo*>(page->info()) : nullptr;
    const uint64_t absolute = info ? info->absolutePageIndex() : OBNotFound;
    return absolute != OBNotFound && _activeSectionController ? _activeSectionController->relativePageIndexForAbsolutePageIndex(absolute)
                                                             : OBNotFound;
}

// Zoom to a column: the guided pan then steers along it.

void HXDocumentViewController::interactiveCanvasController_didZoomToColumn_ofRep(OBObject*, OBObject* column, OBObject* rep) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc) return;
    icc->endEditing();
    static const OBSel setTarget = obSel("setTarget:");
    auto* zoomed = dynamic_cast<RVDRep*>(rep);
    OBObject* layout = zoomed ? static_cast<OBObject*>(zoomed->layout()) : nullptr;
    Ref<OBObject> target = hxMakeByName("HXGuidedPanColumnTarget", "initWithLayout:column:", layout, column);
    if (_guidedPanController && target && obRespondsToSelector(_guidedPanController.get(), setTarget))
        obSend<void>(_guidedPanController.get(), setTarget, target.get());
    p_updatePanGuide();
}

void HXDocumentViewController::interactiveCanvasControllerDidZoom(OBObject*) {
    p_canvasDidZoom();
    p_updatePanGuide();
}

void obRegisterHXDocumentViewControllerGuidedPan(OBRegistry& r) {
    using C = HXDocumentViewController;
    r.extend<C>()
        .exposed("guidedPanController", &C::guidedPanController)
        .exposed("revealTOCPanController", &C::revealTOCPanController)
        .exposed("autoplayController", &C::autoplayController)
        .exposed("pageViewDisplacement", &C::pageViewDisplacement)
        .exposed("previewController", &C::previewController)
        .exposed("inGuidedPan", &C::inGuidedPan)
        .exposed("panGuideForInteractiveCanvasController:withMovementDirection:",
                 &C::panGuideForInteractiveCanvasController_withMovementDirection)
        .exposed("interactiveCanvasControllerShouldUseGuidedPan:withMovementDirection:",
                 &C::interactiveCanvasControllerShouldUseGuidedPan_withMovementDirection)
        .exposed("guidedPanUnscaledPageSize", &C::guidedPanUnscaledPageSize)
        .exposed("guidedPanZoomedOutViewScale", &C::guidedPanZoomedOutViewScale)
        .exposed("guidedPanFillScreenViewScale", &C::guidedPanFillScreenViewScale)
        .exposed("guidedPanWillBegin", &C::guidedPanWillBegin)
        .exposed("guidedPanWillAnimateFrom:to:duration:", &C::guidedPanWillAnimateFrom_to_duration)
        .exposed("guidedPanDidEnd", &C::guidedPanDidEnd)
        .exposed("guidedPanPageIndexForLayout:", &C::guidedPanPageIndexForLayout)
        .exposed("interactiveCanvasController:didZoomToColumn:ofRep:", &C::interactiveCanvasController_didZoomToColumn_ofRep)
        .exposed("interactiveCanvasControllerDidZoom:", &C::interactiveCanvasControllerDidZoom)
        .exposed("interactiveCanvasControllerDidAnimateViewScale:", &C::interactiveCanvasControllerDidZoom);
}
