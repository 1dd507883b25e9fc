#pragma once
// A viewport widget: drawables shown on an inner canvas of their own size
// inside a box drawn by a background shape, whose fill colour and stroke are
// the box's and, shown in the engine's pop-over, the pop-over's. A pop-up target
// kept by identifier while a book is read. The canvas size comes from the
// book: one that is not finite, not above 0 or past the engine's largest
// canvas reads as the default 180 × 200.

#include "app/textbook/widgets/RVWFrameViewSettings.h"
#include "app/textbook/widgets/RVWPopUpInfo.h"

#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <cmath>
#include <vector>

class OBRegistry;
class RVWPopoverTheme;

class HXWViewportInfo : public RVDDrawableInfo, public RVWPopUpInfo, public RVWFrameViewSettings {
public:
    static constexpr GFSize kDefaultCanvasSize{180, 200};
    static constexpr double kLargestCanvasSide = 32767;

    // "initWithContext:geometry:": with the pop-over theme (gradient on, no content insets, fades 8 at top and bottom).
    static Ref<HXWViewportInfo> makeWithContext_geometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);
    ~HXWViewportInfo() override;

    // The fill colour of a shape's style, none (reported) when the fill is not a colour.
    static Ref<RVUColor> fillColorOfShape(const RVDShapeInfo* shape, const char* reporter);
    static GFSize usableCanvasSize(GFSize size);

    // "setBackgroundShape:": its fill colour becomes the theme's background.
    void setBackgroundShape(Ref<RVDShapeInfo> shape);
    RVDShapeInfo* backgroundShape() const noexcept { return _backgroundShape.get(); }
    RVUColor* popoverBackgroundColor() const;  // the theme's
    void setStroke(Ref<RVDStroke> stroke);     // "setStroke:": the theme's too
    RVDStroke* stroke() const noexcept { return _stroke.get(); }
    void setCanvasInfos(std::vector<Ref<RVDDrawableInfo>> infos) { _canvasInfos = std::move(infos); }
    const std::vector<Ref<RVDDrawableInfo>>& canvasInfos() const noexcept { return _canvasInfos; }
    void setCanvasSize(GFSize size) { _canvasSize = size; }
    GFSize canvasSize() const noexcept { return usableCanvasSize(_canvasSize); }
    void setContentPadding(double padding) { _contentPadding = padding; }
    double contentPadding() const noexcept { return std::isfinite(_contentPadding) && _contentPadding > 0 ? _contentPadding : 0; }
    void setPopoverTheme(Ref<RVWPopoverTheme> theme);

    // Pop-up info.
    void updateBackgroundColor(RVUColor* color) override;  // none: the shape's fill again, light grey without a shape
    OBObject* frameViewSettings() override { return this; }
    OBObject* popUpInfo() { return this; }
    RVWPopoverTheme* popoverTheme() override { return _popoverTheme.get(); }

    // Frame view settings.
    std::vector<Ref<RVDInfo>> frameCanvasInfos() override;
    GFSize frameCanvasSize() override { return canvasSize(); }
    GFEdgeInsets frameCanvasContentInsets() override;
    GFSize frameViewSize() override;  // the background shape's size

    static void obRegister(OBRegistry&);

private:
    HXWViewportInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);
    std::vector<Ref<OBObject>> canvasInfoObjects() const;
    OBClass* impl_layoutClass() { return classNamed("HXWViewportLayout"); }
    OBClass* impl_repClass() { return classNamed("HXWViewportRep"); }

    Ref<RVDShapeInfo> _backgroundShape;
    std::vector<Ref<RVDDrawableInfo>> _canvasInfos;
    double _contentPadding = 0;
    Ref<RVDStroke> _stroke;
    Ref<RVWPopoverTheme> _popoverTheme;
    GFSize _canvasSize = kDefaultCanvasSize;
};
