#pragma once
// The layer host of a widget's sub-canvas that has no view yet: a clipping
// layer holding the canvas layer, so the canvas draws into a plain layer tree
// and scrolls inside the clip. No view, no undo, no dialogs: the presenters
// refuse (they report and never call their completion). When the canvas gets
// its view, the host hands its canvas layers over and tears itself down.
// Main thread only.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasLayerHosting.h"

#include <functional>
#include <string>
#include <vector>

class OBRegistry;
class RVDCanvasLayer;
class RVDCanvasSubviewsController;
class RVDInteractiveCanvasController;
class RVDRep;
class UXLayer;

class HXWClippingLayerHost : public OBObject, public RVDCanvasLayerHosting {
public:
    static Ref<HXWClippingLayerHost> make();  // "init"

    RVDInteractiveCanvasController* interactiveCanvasController() const;
    // "setInteractiveCanvasController:": kept (not held) and made the canvas layer's controller.
    void setInteractiveCanvasController(OBObject* icc);
    UXLayer* layer() const noexcept { return _layer.get(); }
    RVDCanvasSubviewsController* subviewsController() override { return _subviewsController.get(); }

    // The clip's frame; a new one keeps the bounds origin (the scroll) and centres the clip on the rectangle.
    GFRect frame() const;
    void setFrame(GFRect frame);
    // "teardownAndTransferCanvasLayersToHost:": this canvas layer's sublayers, in order, go to the other host's
    // canvas layer; this host is torn down and its clip leaves its superlayer.
    void teardownAndTransferCanvasLayersToHost(OBObject* host);

    // Refused: reported, and the completion is not called.
    void presentError_completionHandler(OBError* error, std::function<void()> completion) override;
    void presentErrors_withLocalizedDescription_completionHandler(const std::vector<Ref<OBError>>& errors,
                                                                  const std::string& description,
                                                                  std::function<void()> completion) override;
    void presentMovieCompatibilityAlertForUnplayableMovieURLs_completionHandler(const std::vector<Ref<OBURL>>& urls,
                                                                                std::function<void()> completion) override;
    void presentMovieCompatibilityAlertForUnplayableMoviePasteboardDrawableProviders_completionHandler(
        const std::vector<Ref<OBObject>>& providers, std::function<void()> completion) override;
    void beginModalOperationWithLocalizedMessage_progress_cancelHandler(const std::string& message, OBObject* progress,
                                                                        std::function<void()> cancel) override;
    void endModalOperation() override;

    // Nothing to do without a view.
    void viewDidLoad() {}
    void viewDidUnload() {}
    void canvasDidUpdateRepsFromLayouts() {}
    void hideMoviePlaybackHUD() {}
    void showMoviePlaybackHUD_withFrame(OBObject*, GFRect) {}
    bool isViewLoaded() override { return false; }
    bool becomeFirstResponder() { return false; }
    bool resignFirstResponder() { return false; }
    bool isInFocusedContainer() { return false; }
    OBObject* undoManager() { return nullptr; }
    RVDCanvasView* canvasView() override { return nullptr; }
    OBObject* asVynCVC() override { return nullptr; }
    OBObject* viewController() { return nullptr; }
    UXView* containerView() override { return nullptr; }
    OBObject* containerViewController() { return nullptr; }
    Ref<OBObject> newMoviePlaybackHUDWithFrame_playerController_movieRep(GFRect, OBObject*, OBObject*) { return nullptr; }
    Ref<OBObject> newAudioPlaybackHUDWithFrame_audioRep_delegate(GFRect, OBObject*, OBObject*) { return nullptr; }
    Ref<OBObject> newAnnotationPopoverController() { return nullptr; }
    // At once, with no name.
    void promptForAnnotationAuthorNameWithCompletionBlock(std::function<void(const std::string&)> block);

    // "teardown": the canvas layer and subviews controller torn down (rep views never taken back are reported),
    // then the canvas controller told its layer host is gone.
    void teardown() override;
    UXLayer* clippingLayer() override { return _layer.get(); }
    UXLayer* canvasLayer() override;
    // The scroll inside the clip: the clip's bounds origin.
    GFPoint contentOffset() const;
    void setContentOffset(GFPoint offset);
    // The canvas's tiles, and the layer they stand in.
    RVDTilingHostingLayer* topLevelTilingLayer() override;
    UXLayer* containerLayer() { return canvasLayer(); }
    std::vector<Ref<RVDRep>> topLevelReps() const;

    static void obRegister(OBRegistry&);

private:
    HXWClippingLayerHost() = default;

    Ref<RVDCanvasSubviewsController> _subviewsController;
    Weak<RVDInteractiveCanvasController> _icc;
    Ref<UXLayer> _layer;
    Ref<RVDCanvasLayer> _canvasLayer;
};
