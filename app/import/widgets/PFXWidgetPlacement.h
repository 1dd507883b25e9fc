#pragma once
// What a widget reader learns from its element's child results: the stage
// drawable (a group when there are several), title, caption and background
// shapes, stage thumbnail, fallback image, the stage geometry, the expanded-only
// flag and the order its own drawables are laid out in. Made fresh at the
// widget element's end, with the widget element as current entry.

#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"

#include <string>
#include <vector>

class OBRegistry;
class PFXDrawablePlacement;
class PFXHtmlReaderState;
class PFXHtmlStackEntry;
class RVDDrawableInfo;
class RVDShapeStyle;

class PFXWidgetPlacement : public OBObject {
public:
    // "initWithInfoGeometry:"
    static Ref<PFXWidgetPlacement> makeWithInfoGeometry(Ref<RVDInfoGeometry> geometry);
    // "widgetPlacementWithDrawablePlacement:readerState:": from the current (widget) entry's child results.
    static Ref<PFXWidgetPlacement> widgetPlacementWithDrawablePlacement_readerState(PFXDrawablePlacement* placement,
                                                                                   PFXHtmlReaderState* state);
    // "mapDefaultBackgroundShapeWithPlacement:readerState:": a rounded rectangle of the widget's size.
    static Ref<HXWWidgetBackgroundInfo> mapDefaultBackgroundShapeWithPlacement_readerState(PFXDrawablePlacement* placement,
                                                                                          PFXHtmlReaderState* state);
    // "mapBackgroundShapeStyleWithStackEntry:readerState:": the book's stroke, opacity, shadow and fill over the
    // sheet's widget background style.
    static Ref<RVDShapeStyle> mapBackgroundShapeStyleWithStackEntry_readerState(PFXHtmlStackEntry* entry,
                                                                               PFXHtmlReaderState* state);

    // "hasChildrenForAdornmentInfo": a title, caption or background (used or not).
    bool hasChildrenForAdornmentInfo() const { return _titleShape || _captionShape || _backgroundShape; }

    RVDInfo* stageDrawable() const noexcept { return _stageDrawable.get(); }
    void setStageDrawable(Ref<RVDInfo> drawable) { _stageDrawable = std::move(drawable); }
    RVDInfo* expandedStageDrawable() const noexcept { return _expandedStageDrawable.get(); }
    void setExpandedStageDrawable(Ref<RVDInfo> drawable) { _expandedStageDrawable = std::move(drawable); }
    RVDInfoGeometry* infoGeometry() const noexcept { return _infoGeometry.get(); }
    void setInfoGeometry(Ref<RVDInfoGeometry> geometry) { _infoGeometry = std::move(geometry); }
    RVDInfoGeometry* stageGeometry() const noexcept { return _stageGeometry.get(); }
    void setStageGeometry(Ref<RVDInfoGeometry> geometry) { _stageGeometry = std::move(geometry); }
    RVWPShapeInfo* titleShape() const noexcept { return _titleShape.get(); }
    void setTitleShape(Ref<RVWPShapeInfo> shape) { _titleShape = std::move(shape); }
    RVWPShapeInfo* captionShape() const noexcept { return _captionShape.get(); }
    void setCaptionShape(Ref<RVWPShapeInfo> shape) { _captionShape = std::move(shape); }
    HXWWidgetBackgroundInfo* backgroundShape() const noexcept { return _backgroundShape.get(); }
    void setBackgroundShape(Ref<HXWWidgetBackgroundInfo> shape);
    bool useBackgroundShape() const noexcept { return _useBackgroundShape; }
    void setUseBackgroundShape(bool use) { _useBackgroundShape = use; }
    RVDInfo* stageThumb() const noexcept { return _stageThumb.get(); }
    void setStageThumb(Ref<RVDInfo> thumb) { _stageThumb = std::move(thumb); }
    RVDImageInfo* fallbackImage() const noexcept { return _fallbackImage.get(); }
    void setFallbackImage(Ref<RVDImageInfo> image);
    const std::vector<Ref<RVDInfo>>& orderedChildDrawables() const noexcept { return _orderedChildDrawables; }
    void setOrderedChildDrawables(std::vector<Ref<RVDInfo>> drawables) { _orderedChildDrawables = std::move(drawables); }
    double contentPadding() const noexcept { return _contentPadding; }
    void setContentPadding(double padding) { _contentPadding = padding; }
    RVDExteriorTextWrap* exteriorTextWrap() const noexcept { return _exteriorTextWrap.get(); }
    void setExteriorTextWrap(Ref<RVDExteriorTextWrap> wrap);
    const std::string& contentLayout() const noexcept { return _contentLayout; }
    void setContentLayout(std::string layout) { _contentLayout = std::move(layout); }
    bool expandedOnly() const noexcept { return _expandedOnly; }
    void setExpandedOnly(bool expandedOnly) { _expandedOnly = expandedOnly; }

    // The index of the info in the ordered child drawables, or -1.
    int64_t orderOfChild(const RVDInfo* info) const;

    static void obRegister(OBRegistry&);

private:
    PFXWidgetPlacement() = default;
    ~PFXWidgetPlacement() override;
    void takeChildResults(PFXHtmlReaderState* state, bool holdLastBack);
    void addStageContent(const Ref<RVDDrawableInfo>& drawable, PFXHtmlReaderState* state);
    void finishStage(PFXHtmlReaderState* state);

    std::vector<Ref<RVDInfo>> _orderedChildDrawables;
    Ref<RVDInfo> _stageDrawable;
    Ref<RVDInfo> _expandedStageDrawable;
    Ref<RVWPShapeInfo> _titleShape;
    Ref<RVWPShapeInfo> _captionShape;
    Ref<HXWWidgetBackgroundInfo> _backgroundShape;
    bool _useBackgroundShape = false;
    Ref<RVDInfo> _stageThumb;
    Ref<RVDImageInfo> _fallbackImage;
    Ref<RVDInfoGeometry> _infoGeometry;
    Ref<RVDInfoGeometry> _stageGeometry;
    bool _expandedOnly = false;
    double _contentPadding = 0;
    Ref<RVDExteriorTextWrap> _exteriorTextWrap;
    std::string _contentLayout;
    bool _grouped = false;  // the stage drawable is the group this placement made
};
