/*
 * Builds a small layer tree, a masking clip with a canvas layer inside it, and answers a canvas
 * controller's layer-host requests from that tree. The controller is held weakly, so the methods
 * that go through it to the canvas check for null and fall back to null or an empty list.
 * Scrolling changes the clip's bounds origin while framing changes its bounds size and position,
 * so neither disturbs the other. A handover moves the sublayers first and tears down afterwards,
 * because teardown ends by telling the controller that its host is gone. Requests for dialogs
 * become assertion reports, and registration makes the methods reachable by selector name.
 */
#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasSubviewsController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(HXWClippingLayerHost);

namespace {
// Texts for the two groups of refused calls: the four presenters report the first, the pair for
// modal operations the second. The tests search the reports for these words, so a change here
// needs one there.
constexpr const char* kPresentError = "should present error";
constexpr const char* kModal = "should not be called";
}  // namespace

// The layers are joined before the subviews controller is made, since that controller is handed
// the host itself and can ask it for them from then on.
Ref<HXWClippingLayerHost> HXWClippingLayerHost::make() {
    Ref<HXWClippingLayerHost> host = adopt(new HXWClippingLayerHost());
    host->_layer = RVDNoDefaultImplicitActionLayer::make();
    host->_layer->setMasksToBounds(true);
    host->_canvasLayer = RVDCanvasLayer::make();
    host->_layer->addSublayer(host->_canvasLayer.get());
    host->_subviewsController = RVDCanvasSubviewsController::makeWithLayerAndSubviewHost(host.get());
    return host;
}

// Null when no controller was set or it has gone. The strong reference from lock() ends with this
// call, so the plain pointer does not keep the controller alive: use it at once and do not store
// it.
RVDInteractiveCanvasController* HXWClippingLayerHost::interactiveCanvasController() const { return _icc.lock().get(); }

// An object of another class casts to null, and null clears both the weak reference and the canvas
// layer's controller, so the two stay in step whatever is passed.
void HXWClippingLayerHost::setInteractiveCanvasController(OBObject* icc) {
    auto* controller = dynamic_cast<RVDInteractiveCanvasController*>(icc);
    _icc = Weak<RVDInteractiveCanvasController>(controller);
    _canvasLayer->setController(controller);
}

UXLayer* HXWClippingLayerHost::canvasLayer() { return _canvasLayer.get(); }

// The tiles belong to the canvas, not to this host, so there is nothing to give until a controller
// with a canvas is set.
RVDTilingHostingLayer* HXWClippingLayerHost::topLevelTilingLayer() {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    return icc && icc->canvas() ? icc->canvas()->tilingLayer() : nullptr;
}

std::vector<Ref<RVDRep>> HXWClippingLayerHost::topLevelReps() const {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    return icc && icc->canvas() ? icc->canvas()->topLevelReps() : std::vector<Ref<RVDRep>>{};
}

// Geometry.

GFRect HXWClippingLayerHost::frame() const { return _layer->frame(); }

// Size and position are set apart because the bounds origin holds the scroll and has to be carried
// over. The position is the middle of the rectangle: a frame at (10, 20) of 100 by 50 gives (10 +
// 50, 20 + 25) = (60, 45).
void HXWClippingLayerHost::setFrame(GFRect frame) {
    _layer->setBounds({_layer->bounds().origin, frame.size});
    _layer->setPosition({GFRectGetMidX(frame), GFRectGetMidY(frame)});
}

GFPoint HXWClippingLayerHost::contentOffset() const { return _layer->bounds().origin; }

// Only the origin changes. On a clip of 300 by 300, an offset of (0, 200) shows y 200 to 500 of
// the canvas layer. The offset is not limited here to the size of the canvas.
void HXWClippingLayerHost::setContentOffset(GFPoint offset) { _layer->setBounds({offset, _layer->bounds().size}); }

// The other host is asked by selector, so it need not be of this class. If it is null or has no
// canvasLayer, the target is null and the sublayers just leave this tree.
void HXWClippingLayerHost::teardownAndTransferCanvasLayersToHost(OBObject* host) {
    static const OBSel canvasLayerSel = obSel("canvasLayer"), canvasViewSel = obSel("canvasView");
    UXLayer* target = host && obRespondsToSelector(host, canvasLayerSel) ? obSend<UXLayer*>(host, canvasLayerSel) : nullptr;
    // A host may respond and still answer null, as this class does. Then view is null and the
    // sublayers are meant for the target alone.
    UXView* view = host && obRespondsToSelector(host, canvasViewSel) ? obSend<RVDCanvasView*>(host, canvasViewSel) : nullptr;
    // A copy of the list, because the loop takes layers out of the one being read. Its strong
    // references also keep a layer alive between leaving its old parent and joining the next.
    const std::vector<Ref<UXLayer>> moving = _canvasLayer->sublayers();
    for (const Ref<UXLayer>& sublayer : moving) {
        // A view host's canvas layer is the canvas's own layer: it goes back into the canvas view.
        UXLayer* into = sublayer.get() == target && view ? view->layer() : target;
        // Keeps a layer from being added to itself. That would come up when the sublayer is the
        // target and no view was found, or when it is the view's own layer; it is then only
        // detached.
        if (into && into != sublayer.get()) into->addSublayer(sublayer.get());
        else sublayer->removeFromSuperlayer();
    }
    // Keeps this object alive to the end of the method. Teardown tells the controller its host is
    // gone, and whatever references are dropped in answer, _layer is still needed on the last
    // line.
    Ref<HXWClippingLayerHost> keep(this);
    teardown();
    _layer->removeFromSuperlayer();
}

// Refused without a view.

void HXWClippingLayerHost::presentError_completionHandler(OBError*, std::function<void()>) {
    // The report carries the method's name and the fixed text only. The error and the completion
    // are unnamed parameters and are dropped, so a caller must not wait for the completion before
    // going on.
    RVU_ASSERT_FAILURE("-[HXWClippingLayerHost presentError:completionHandler:]", "%s", kPresentError);
}

void HXWClippingLayerHost::presentErrors_withLocalizedDescription_completionHandler(const std::vector<Ref<OBError>>&,
                                                                                    const std::string&,
                                                                                    std::function<void()>) {
    RVU_ASSERT_FAILURE("-[HXWClippingLayerHost presentErrors:withLocalizedDescription:completionHandler:]", "%s",
                       kPresentError);
}

void HXWClippingLayerHost::presentMovieCompatibilityAlertForUnplayableMovieURLs_completionHandler(
    const std::vector<Ref<OBURL>>&, std::function<void()>) {
    RVU_ASSERT_FAILURE("-[HXWClippingLayerHost presentMovieCompatibilityAlertForUnplayableMovieURLs:completionHandler:]",
                       "%s", kPresentError);
}

void HXWClippingLayerHost::presentMovieCompatibilityAlertForUnplayableMoviePasteboardDrawableProviders_completionHandler(
    const std::vector<Ref<OBObject>>&, std::function<void()>) {
    RVU_ASSERT_FAILURE(
        "-[HXWClippingLayerHost presentMovieCompatibilityAlertForUnplayableMoviePasteboardDrawableProviders:completionHandler:]",
        "%s", kPresentError);
}

void HXWClippingLayerHost::beginModalOperationWithLocalizedMessage_progress_cancelHandler(const std::string&, OBObject*,
                                                                                          std::function<void()>) {
    RVU_ASSERT_FAILURE("-[HXWClippingLayerHost beginModalOperationWithLocalizedMessage:progress:cancelHandler:]", "%s",
                       kModal);
}

void HXWClippingLayerHost::endModalOperation() {
    RVU_ASSERT_FAILURE("-[HXWClippingLayerHost endModalOperation]", "%s", kModal);
}

// The block runs before this method returns, so the caller's state must be ready when it asks. The
// check matters because calling an empty std::function throws.
void HXWClippingLayerHost::promptForAnnotationAuthorNameWithCompletionBlock(std::function<void(const std::string&)> block) {
    if (block) block(std::string());
}

// The order counts: the layers and subviews go first, then what is left is checked, and the
// controller hears of it last, when this host has nothing more to take down.
void HXWClippingLayerHost::teardown() {
    _layer->setDelegate(nullptr);
    _canvasLayer->teardown();
    _subviewsController->teardown();
    // Read after the subviews controller's own teardown, so a view listed here is one that
    // outlasted it. The report joins the descriptions with commas, two views giving "first,
    // second".
    const std::vector<Ref<UXView>> left = _subviewsController->repChildViews();
    if (!left.empty()) {
        std::string views;
        for (const Ref<UXView>& v : left) views += (views.empty() ? "" : ", ") + v->description();
        RVU_ASSERT_FAILURE("-[HXWClippingLayerHost teardown]", "subviews of layerhost %@ not torn down: %s",
                           static_cast<const OBObject*>(this), views.c_str());
    }
    // Skipped when no controller was set or it has already gone, so a host can be torn down after
    // its controller.
    if (RVDInteractiveCanvasController* icc = interactiveCanvasController()) icc->i_layerHostHasBeenTornDown();
}

void HXWClippingLayerHost::obRegister(OBRegistry& r) {
    using C = HXWClippingLayerHost;
    // Senders find a method by the exact text, with one colon for each argument. The canvasLayer
    // and canvasView entries are also what teardownAndTransferCanvasLayersToHost looks up on the
    // host that takes over, so a handover between two hosts of this class depends on them.
    r.def<C, OBObject>("HXWClippingLayerHost")
        .adopts(RVDCanvasLayerHostingProtocol)
        .exposed("setInteractiveCanvasController:", &C::setInteractiveCanvasController)
        .exposed("interactiveCanvasController", &C::interactiveCanvasController)
        .exposed("frame", &C::frame)
        .exposed("setFrame:", &C::setFrame)
        .exposed("teardownAndTransferCanvasLayersToHost:", &C::teardownAndTransferCanvasLayersToHost)
        .exposed("presentError:completionHandler:", &C::presentError_completionHandler)
        .exposed("presentErrors:withLocalizedDescription:completionHandler:",
                 &C::presentErrors_withLocalizedDescription_completionHandler)
        .exposed("presentMovieCompatibilityAlertForUnplayableMovieURLs:completionHandler:",
                 &C::presentMovieCompatibilityAlertForUnplayableMovieURLs_completionHandler)
        .exposed("presentMovieCompatibilityAlertForUnplayableMoviePasteboardDrawableProviders:completionHandler:",
                 &C::presentMovieCompatibilityAlertForUnplayableMoviePasteboardDrawableProviders_completionHandler)
        .exposed("beginModalOperationWithLocalizedMessage:progress:cancelHandler:",
                 &C::beginModalOperationWithLocalizedMessage_progress_cancelHandler)
        .exposed("endModalOperation", &C::endModalOperation)
        .exposed("viewDidLoad", &C::viewDidLoad)
        .exposed("viewDidUnload", &C::viewDidUnload)
        .exposed("canvasDidUpdateRepsFromLayouts", &C::canvasDidUpdateRepsFromLayouts)
        .exposed("hideMoviePlaybackHUD", &C::hideMoviePlaybackHUD)
        .exposed("showMoviePlaybackHUD:withFrame:", &C::showMoviePlaybackHUD_withFrame)
        .exposed("isViewLoaded", &C::isViewLoaded)
        .exposed("becomeFirstResponder", &C::becomeFirstResponder)
        .exposed("resignFirstResponder", &C::resignFirstResponder)
        .exposed("isInFocusedContainer", &C::isInFocusedContainer)
        .exposed("undoManager", &C::undoManager)
        .exposed("canvasView", &C::canvasView)
        .exposed("newMoviePlaybackHUDWithFrame:playerController:movieRep:", &C::newMoviePlaybackHUDWithFrame_playerController_movieRep)
        .exposed("newAudioPlaybackHUDWithFrame:audioRep:delegate:", &C::newAudioPlaybackHUDWithFrame_audioRep_delegate)
        .exposed("newAnnotationPopoverController", &C::newAnnotationPopoverController)
        .exposed("asVynCVC", &C::asVynCVC)
        .exposed("viewController", &C::viewController)
        .exposed("containerView", &C::containerView)
        .exposed("containerViewController", &C::containerViewController)
        .exposed("promptForAnnotationAuthorNameWithCompletionBlock:", &C::promptForAnnotationAuthorNameWithCompletionBlock)
        .exposed("teardown", &C::teardown)
        .exposed("clippingLayer", &C::clippingLayer)
        .exposed("contentOffset", &C::contentOffset)
        .exposed("setContentOffset:", &C::setContentOffset)
        .exposed("topLevelTilingLayer", &C::topLevelTilingLayer)
        .exposed("containerLayer", &C::containerLayer)
        .exposed("topLevelReps", &C::topLevelReps)
        .exposed("subviewsController", &C::subviewsController)
        .exposed("layer", &C::layer)
        .exposed("canvasLayer", &C::canvasLayer);
}
