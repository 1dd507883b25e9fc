#pragma once
// The layout of an interactive image, on the page and expanded: where the
// stage lies and how round it is, where the transport strip goes, how wide the
// sidebar is, and the stage's current zoom and offset, whose change re-places
// the placards. It owns one placard layout per drawn callout, the sidebar
// layout and the two control containers that carry them onto the stage's
// overlay canvas. The stage itself is the rep's overlayable zoomable canvas.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/HXWWidgetLayout.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutLayoutDelegate.h"

#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

#include <utility>
#include <vector>

class HXWControlContainer;
class HXWInteractiveImageCalloutInfo;
class HXWInteractiveImageCalloutLayout;
class HXWInteractiveImageRadioPanelLayout;
class HXWInteractiveImageSidebarLayout;
class HXWInteractiveImageWidgetInfo;
class HXWOverlayableZoomableCanvasController;

class HXWInteractiveImageWidgetLayout : public HXWContainerLayout,
                                        public HXWWidgetLayout,
                                        public HXWInteractiveImageCalloutLayoutDelegate,
                                        public HXWInteractiveImageSidebarLayoutDelegate,
                                        public RVDLayoutGeometryProvider {
public:
    static constexpr double kTransportControlsHeight = 44;
    static constexpr double kCalloutFontScaleInPanel = 0.8;
    static constexpr uint64_t kTransportControlsTag = 3;  // how the expanded view's control panel knows the strip

    static Ref<HXWInteractiveImageWidgetLayout> makeWithInfo(RVDInfo* info);  // "initWithInfo:"
    ~HXWInteractiveImageWidgetLayout() override;

    HXWInteractiveImageWidgetInfo* interactiveImageInfo() const;

    // HXWWidgetLayout.
    bool isExpanded() const override;
    bool isCompactFlowPresentation() const override;
    bool isReflowablePresentation() const override;
    OBObject* delegate() const override { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) override;  // a new one refreshes the placards and the sidebar
    bool isCompactHeight() const;
    bool isCompactWidth() const;

    double baseViewScale() const;                             // "baseViewScale"
    double baseViewScaleForStageSize(GFSize size) const;      // "baseViewScaleForStageSize:"
    bool stageVisible() const { return true; }                // "stageVisible"
    GFSize zoomableCanvasSize() const;                        // "zoomableCanvasSize"
    std::vector<Ref<OBObject>> infosForStageContentViewport(GFRect viewport) const;  // "infosForStageContentViewport:"
    GFRect stageFrame() const noexcept { return _stageFrame; }
    double stageCornerRadius() const noexcept { return _stageCornerRadius; }
    GFRect transportControlsFrame() const noexcept { return _transportControlsFrame; }
    GFRect sidebarFrame() const noexcept { return _sidebarFrame; }
    bool captionPanelVisible() const noexcept { return _captionPanelVisible; }
    void setCaptionPanelVisible(bool visible) { _captionPanelVisible = visible; }

    double viewScale() const noexcept { return _viewScale; }
    GFPoint contentOffset() const noexcept { return _contentOffset; }
    void setViewScale_contentOffset_animated(double scale, GFPoint offset, bool animated);  // "setViewScale:contentOffset:animated:"
    uint64_t selectedCalloutIndex() const noexcept { return _selectedCalloutIndex; }
    void setSelectedCalloutIndex(uint64_t index) { _selectedCalloutIndex = index; }
    HXWOverlayableZoomableCanvasController* stageCanvasController() const noexcept { return _stageCanvasController.get(); }
    void setStageCanvasController(HXWOverlayableZoomableCanvasController* controller);

    Ref<GFColor> primaryColor();                                     // "primaryColor", cached
    std::vector<HXWInteractiveImageCalloutLayout*> calloutLayouts() const;  // "calloutLayouts", in reading order
    HXWInteractiveImageCalloutLayout* calloutLayoutForCallout(const HXWInteractiveImageCalloutInfo* callout) const;
    GFRect calloutFrameWithViewScale(double scale) const;           // "calloutFrameWithViewScale:"
    void updateSelectedCallout(HXWInteractiveImageCalloutInfo* callout);  // "updateSelectedCallout:"
    void invalidateCalloutFrames();
    std::vector<Ref<OBObject>> infosForContainer() const;            // "infosForContainer"
    void invalidateForSizeChange();                                  // "invalidateForSizeChange"
    HXWInteractiveImageSidebarLayout* sidebarLayout() const noexcept { return _sidebarLayout.get(); }
    HXWControlContainer* calloutContainer() const noexcept { return _calloutContainer.get(); }
    HXWControlContainer* sidebarContainer() const noexcept { return _sidebarContainer.get(); }
    HXWInteractiveImageRadioPanelLayout* transportControlLayout() const noexcept { return _transportControlLayout.get(); }
    bool showsTransportControls() const;  // the author asked, or captions are in the panel
    bool captionsInPanel() const;
    bool useTitleOnlyForCallout() const;

    // Panels of the expanded view: 0 the title, 1 the caption, 2 the controls.
    bool hasContentForPanel(int64_t panel) const;                    // "hasContentForPanel:"
    std::vector<Ref<OBObject>> infosForPanel(int64_t panel) const;   // "infosForPanel:"
    std::vector<Ref<OBObject>> additionalLayoutsForPanel(int64_t panel) const;  // "additionalLayoutsForPanel:"
    bool isCombinedPanelVisible() const;                             // "isCombinedPanelVisible"

    // Delegate answers.
    GFPoint interactiveImageCallout_convertContentPointToUnscaledOverlayPoint(OBObject* callout, GFPoint point) override;
    double interactiveImageCalloutFontScale(OBObject* callout) override;
    GFSize interactiveImageSidebarSize(OBObject* sidebar) override;
    bool interactiveImageSidebarIsExpanded(OBObject* sidebar) override;
    std::vector<Ref<OBObject>> controlContainerAdditionalChildLayouts(OBObject* containerLayout);
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;  // "layoutGeometryForLayout:"

    static void obRegister(OBRegistry&);

private:
    HXWInteractiveImageWidgetLayout() = default;
    void p_updateCalloutLayouts();
    void p_updateSidebarLayouts();
    void p_invalidateExternal();
    std::vector<Ref<OBObject>> impl_childrenForLayout();
    std::vector<Ref<RVDLayout>> impl_additionalLayouts();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    void impl_updateChildrenFromInfo();
    void impl_wasAddedToLayoutController(RVDLayoutController* controller);
    bool askSizeClass(const char* layoutSelector, const char* canvasSelector) const;

    GFRect _stageFrame = GFRectZero;
    double _stageCornerRadius = 0;
    bool _captionPanelVisible = false;
    Weak<OBObject> _delegate;
    Ref<HXWInteractiveImageSidebarLayout> _sidebarLayout;
    double _viewScale = 1;
    GFPoint _contentOffset{0, 0};
    uint64_t _selectedCalloutIndex = 0;
    Ref<HXWOverlayableZoomableCanvasController> _stageCanvasController;
    Ref<HXWInteractiveImageRadioPanelLayout> _transportControlLayout;
    Ref<GFColor> _primaryColor;
    std::vector<std::pair<Ref<HXWInteractiveImageCalloutInfo>, Ref<HXWInteractiveImageCalloutLayout>>> _calloutLayoutsMap;
    Ref<HXWControlContainer> _calloutContainer;
    Ref<HXWControlContainer> _sidebarContainer;
    GFRect _sidebarFrame = GFRectZero;
    GFRect _transportControlsFrame = GFRectZero;
};
