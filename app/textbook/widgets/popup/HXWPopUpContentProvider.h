#pragma once
// The content of a widget's pop-up in the engine's pop-over: a scrollable
// sub-canvas of its own showing the pop-up's frame canvas (its infos and size),
// its main view the frame view size times the canvas scale the pop-up opened
// at, the canvas inset by the frame's content insets. Links inside follow a
// single tap only, through the host's action, to the navigators given at
// creation; the edit menu is never offered, the selection pop-over is. Sizes,
// insets and scales that are not finite or below 0 read as 0. Main thread only.

#include "app/textbook/widgets/RVWPopoverControllerContentProvider.h"
#include "app/textbook/widgets/RVWPopoverControllerDisplayDelegate.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasControllerDelegate.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class HXWScrollableCanvasController;
class OBRegistry;

class HXWPopUpContentProvider : public OBObject,
                                public RVWPopoverControllerContentProvider,
                                public RVWPopoverControllerDisplayDelegate,
                                public HXWScrollableCanvasControllerDelegate {
public:
    // "initWithPopUpInfo:scale:documentRoot:scrollableCanvasHost:bookNavigator:documentNavigator:": the pop-up
    // and the document navigator are held; the root, the host and the book navigator are not.
    static Ref<HXWPopUpContentProvider> makeWithPopUpInfo_scale_documentRoot_scrollableCanvasHost_bookNavigator_documentNavigator(
        OBObject* popUpInfo, double scale, OBObject* documentRoot, OBObject* scrollableCanvasHost, OBObject* bookNavigator,
        OBObject* documentNavigator);
    ~HXWPopUpContentProvider() override;
    // The same, on an instance made by name; only the first call counts.
    void initWithPopUpInfo_scale_documentRoot_scrollableCanvasHost_bookNavigator_documentNavigator(
        OBObject* popUpInfo, double scale, OBObject* documentRoot, OBObject* scrollableCanvasHost, OBObject* bookNavigator,
        OBObject* documentNavigator);

    HXWScrollableCanvasController* scrollableCanvasController() const noexcept { return _scrollableCanvasController.get(); }
    OBObject* documentRoot() const { return _documentRoot.lock().get(); }
    OBObject* bookNavigator() const { return _bookNavigator.lock().get(); }
    OBObject* documentNavigator() const noexcept { return _documentNavigator.get(); }

    // The frame view settings, as read: not finite or below 0 is 0.
    GFSize frameViewSize() const;
    GFSize frameCanvasSize() const;
    GFEdgeInsets frameCanvasContentInsets() const;
    GFEdgeInsets p_scaledEdgeInsets(GFEdgeInsets insets) const;  // "p_scaledEdgeInsets:"
    void p_updateWithSettings(OBObject* settings);               // "p_updateWithSettings:"

    // The pop-over's content.
    void teardown() override;
    OBObject* popupInfo() override { return _popupInfo.get(); }
    UXView* popoverContentView() override;
    RVWPopoverTheme* popoverTheme() override;
    OBObject* popoverContentController() override;
    double scale() override { return _scale; }
    void displayModeDidChange(int64_t mode) override;
    GFSize unscaledContentSizeForFillScreen() override;
    void disableCanvasInteraction() override;

    // The scrollable canvas's questions.
    GFSize sizeOfCanvasForScrollableCanvasController(OBObject*) override { return frameCanvasSize(); }
    bool infosChangeForViewportChangeInScrollableCanvasController(OBObject*) override { return false; }
    std::vector<Ref<RVDInfo>> scrollableCanvasController_infosToDisplayForViewport(OBObject*, GFRect) override;
    GFEdgeInsets contentInsetsForScrollableCanvasController(OBObject*) override { return p_scaledEdgeInsets(frameCanvasContentInsets()); }
    OBObject* scrollableCanvasController_geometryProviderForLayout(OBObject*, OBObject*) override { return nullptr; }
    GFRect scrollableCanvasController_expandBoundsForHitTesting(OBObject*, GFRect bounds) override { return bounds; }
    OBObject* scrollableCanvasController_primaryTargetForGesture(OBObject*, OBObject*) override { return nullptr; }
    OBObject* scrollableCanvasHost() override { return _scrollableCanvasHost.lock().get(); }
    UXLayer* strokeLayerForScrollableCanvasController(OBObject*) override { return nullptr; }
    UXLayer* maskLayerForScrollableCanvasController(OBObject*) override { return nullptr; }
    bool scrollableCanvasController_allowsEditMenuForRep(OBObject*, OBObject*) override { return false; }
    bool scrollableCanvasController_shouldBeginEditingHXWPRep_withGesture(OBObject*, OBObject*, OBObject*) override { return true; }
    // Only the engine's immediate single tap: a held finger on a link selects, it does not follow it.
    bool scrollableCanvasController_allowsHyperlinkWithGesture_forRep(OBObject*, OBObject* gesture, OBObject*) override;
    double contentsScaleForScrollableCanvasController(OBObject*) override { return _scale; }
    bool deferViewCreationForScrollableCanvasController(OBObject*) override { return false; }
    bool allowSelectionPopover() override { return true; }
    // The host's "actionForHyperlink:inRep:gesture:", as the text canvas's delegate.
    Ref<OBObject> scrollableCanvasController_actionForHyperlink_inRep_gesture(OBObject*, OBObject* field, OBObject* rep,
                                                                              OBObject* gesture) override;
    OBObject* bookNavigatorForScrollableCanvasController(OBObject*) { return bookNavigator(); }
    OBObject* documentNavigatorForScrollableCanvasController(OBObject*) { return documentNavigator(); }
    bool scrollableCanvasControllerUseOverlayScrollerOnly(OBObject*) { return true; }
    GFEdgeInsets scrollViewContentInsetForScrollableCanvasController(OBObject*) { return {4, 0, 4, 0}; }

    static void obRegister(OBRegistry&);

private:
    HXWPopUpContentProvider() = default;
    OBObject* frameViewSettings() const;

    Ref<HXWScrollableCanvasController> _scrollableCanvasController;
    Ref<OBObject> _popupInfo;
    Weak<OBObject> _documentRoot;
    Weak<OBObject> _scrollableCanvasHost;
    double _scale = 0;
    Weak<OBObject> _bookNavigator;
    Ref<OBObject> _documentNavigator;
};
