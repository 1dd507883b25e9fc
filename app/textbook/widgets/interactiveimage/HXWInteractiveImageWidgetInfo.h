/*
 * Declares the model that the layout reads to place the picture, callouts, strip and sidebar. It
 * holds its parts by strong reference, while its getters hand out borrowed pointers that may be
 * null. The two display flags are wishes: in a compact expanded view the layout shows the strip
 * and drops the sidebar whatever they say. Setters without a body here check or relink their
 * value, so code inside the class should use them instead of writing the field.
 */
#pragma once
// An interactive image: one picture shown through the stage, and its viewports
// in order. Viewport 0 is the whole picture; every later one is a callout that
// brings its spot into view at its own zoom. The importer makes it and calls
// setup once; afterwards only its layout writes to it (the sidebar width).
// Indexes outside the viewports answer none; a sidebar width that is not
// finite reads as 0 (no width given).

#include "app/textbook/widgets/HXWWidgetInfo.h"

#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

#include <cstdint>
#include <vector>

#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageRadioPanelInfo.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/values/RVDFill.h"

class OBClass;
class OBRegistry;

// Instances come from the static maker only, as the constructor is private. Until setup has run,
// the callouts are empty and there is no strip model.
class HXWInteractiveImageWidgetInfo : public RVDDrawableInfo, public RVDContainerInfo, public HXWWidgetInfo {
public:
    // The largest signed 64-bit value, not uint64_t(-1). Compare with this constant when testing
    // the result of indexOfCallout.
    static constexpr uint64_t kNotFound = uint64_t(INT64_MAX);
    // A fixed answer for stageCornerRadius here; the widget layout takes its own radius from the
    // stage geometry instead.
    static constexpr double kStageCornerRadius = 3;
    // Height given to the strip's model in setup, whether or not the strip is shown.
    static constexpr double kTransportControlsHeight = 44;

    // "initWithContext:geometry:style:stageGeometry:"
    static Ref<HXWInteractiveImageWidgetInfo> makeWithContext_geometry_style_stageGeometry(RVPObjectContext* context,
                                                                                          Ref<RVDInfoGeometry> geometry,
                                                                                          Ref<RVSStyle> style,
                                                                                          Ref<HXWStageGeometry> stageGeometry);
    // Cuts the strip model's link back to this object.
    ~HXWInteractiveImageWidgetInfo() override;

    // "setupWithCallouts:backgroundSize:backgroundImageInfo:useSidebar:showTransportControls:"; callouts null
    // stands for no list, which is reported.
    void setupWithCallouts_backgroundSize_backgroundImageInfo_useSidebar_showTransportControls(
        const std::vector<Ref<HXWInteractiveImageCalloutInfo>>* callouts, GFSize backgroundSize, Ref<RVDInfo> backgroundImageInfo,
        bool useSidebar, bool showTransportControls);

    // A reference to the live list. Setup clears and refills it, so iterators must not be kept
    // across that call.
    const std::vector<Ref<HXWInteractiveImageCalloutInfo>>& callouts() const noexcept { return _callouts; }
    // Builds a new list of strong references, which stays valid if the callouts are replaced
    // meanwhile.
    std::vector<Ref<OBObject>> calloutEnumerator() const;            // "calloutEnumerator"
    uint64_t calloutCount() const noexcept { return _callouts.size(); }  // "calloutCount"
    HXWInteractiveImageCalloutInfo* calloutAtIndex(uint64_t index) const;  // "calloutAtIndex:"
    uint64_t indexOfCallout(const OBObject* callout) const;         // "indexOfCallout:": by identity
    double stageCornerRadius() const noexcept { return kStageCornerRadius; }  // "stageCornerRadius"

    HXWWidgetAdornmentInfo* adornmentInfo() const override { return _adornmentInfo.get(); }
    void setAdornmentInfo(Ref<HXWWidgetAdornmentInfo> adornment) override;
    // The background picture and the strip's model are not listed; the layout fetches them through
    // their own getters.
    std::vector<Ref<OBObject>> childInfos() override;  // the adornment alone, when there is one

    GFSize backgroundSize() const noexcept { return _backgroundSize; }
    // Stores 0 for a side that is negative, NaN or infinite.
    void setBackgroundSize(GFSize size);
    RVDFill* backgroundFill() const noexcept { return _backgroundFill.get(); }
    void setBackgroundFill(Ref<RVDFill> fill) { _backgroundFill = std::move(fill); }
    RVDInfo* backgroundImageInfo() const noexcept { return _backgroundImageInfo.get(); }
    void setBackgroundImageInfo(Ref<RVDInfo> info) { _backgroundImageInfo = std::move(info); }
    HXWInteractiveImageRadioPanelInfo* transportControlsInfo() const noexcept { return _transportControlsInfo.get(); }
    // Unlinks the former model when another takes its place.
    void setTransportControlsInfo(Ref<HXWInteractiveImageRadioPanelInfo> info);
    bool showTransportControls() const noexcept { return _showTransportControls; }
    void setShowTransportControls(bool show) { _showTransportControls = show; }
    double sidebarWidth() const noexcept { return _sidebarWidth; }
    // Also called by the layout while it computes geometry, which writes back the width it settled
    // on.
    void setSidebarWidth(double width);
    RVSStyle* style() const noexcept { return _style.get(); }
    void setStyle(Ref<RVSStyle> style) { _style = std::move(style); }
    HXWStageGeometry* stageGeometry() const noexcept { return _stageGeometry.get(); }
    void setStageGeometry(Ref<HXWStageGeometry> geometry) { _stageGeometry = std::move(geometry); }
    bool useSidebar() const noexcept { return _useSidebar; }
    void setUseSidebar(bool use) { _useSidebar = use; }
    RVSStyle* viewportStyle() const noexcept { return _viewportStyle.get(); }
    void setViewportStyle(Ref<RVSStyle> style) { _viewportStyle = std::move(style); }

    static void obRegister(OBRegistry&);

private:
    // Expects a geometry that is not null, which the maker makes sure of.
    HXWInteractiveImageWidgetInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);
    // Layout and rep are found by name, so the model need not include their headers; the strings
    // must match the registered names.
    OBClass* impl_layoutClass() { return classNamed("HXWInteractiveImageWidgetLayout"); }
    OBClass* impl_repClass() { return classNamed("HXWInteractiveImageWidgetRep"); }

    // In viewport order and without null entries, so loops over it use each entry unchecked.
    std::vector<Ref<HXWInteractiveImageCalloutInfo>> _callouts;
    bool _showTransportControls = false;
    bool _useSidebar = false;
    Ref<HXWWidgetAdornmentInfo> _adornmentInfo;
    Ref<RVDFill> _backgroundFill;
    Ref<RVDInfo> _backgroundImageInfo;
    Ref<HXWInteractiveImageRadioPanelInfo> _transportControlsInfo;
    // 0 or less makes the layout choose a quarter of the stage width.
    double _sidebarWidth = 0;
    Ref<RVSStyle> _style;
    Ref<HXWStageGeometry> _stageGeometry;
    Ref<RVSStyle> _viewportStyle;
    // Both sides are finite and not negative, because the setter is the only writer.
    GFSize _backgroundSize{0, 0};
};
