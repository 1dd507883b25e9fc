#pragma once
// A viewport widget: drawables shown on an inner canvas of their own size
// inside a pop-over frame with a background shape, whose colour and stroke
// become the pop-over's. A pop-up target kept by identifier while a book is read.

#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <vector>

class OBRegistry;

class HXWViewportInfo : public RVDDrawableInfo {
public:
    static Ref<HXWViewportInfo> makeWithContext_geometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);

    // "setBackgroundShape:": its style's fill must be a colour, which becomes the pop-over's background
    // (otherwise "viewport widget must have a background color" is reported).
    void setBackgroundShape(Ref<RVDShapeInfo> shape);
    RVDShapeInfo* backgroundShape() const noexcept { return _backgroundShape.get(); }
    RVUColor* popoverBackgroundColor() const noexcept { return _backgroundColor.get(); }
    void setStroke(Ref<RVDStroke> stroke) { _stroke = std::move(stroke); }
    RVDStroke* stroke() const noexcept { return _stroke.get(); }
    void setCanvasInfos(std::vector<Ref<RVDDrawableInfo>> infos) { _canvasInfos = std::move(infos); }
    const std::vector<Ref<RVDDrawableInfo>>& canvasInfos() const noexcept { return _canvasInfos; }
    void setCanvasSize(GFSize size) { _canvasSize = size; }
    GFSize canvasSize() const noexcept { return _canvasSize; }
    void setContentPadding(double padding) { _contentPadding = padding; }
    double contentPadding() const noexcept { return _contentPadding; }

    static void obRegister(OBRegistry&);

private:
    using RVDDrawableInfo::RVDDrawableInfo;

    Ref<RVDShapeInfo> _backgroundShape;
    Ref<RVUColor> _backgroundColor;
    Ref<RVDStroke> _stroke;
    std::vector<Ref<RVDDrawableInfo>> _canvasInfos;
    GFSize _canvasSize{};
    double _contentPadding = 0;
};
