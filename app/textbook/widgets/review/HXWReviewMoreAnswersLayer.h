#pragma once
// The callout a multiple-answer question shows while right answers are still
// missing: a white rounded box with a wedge pointing down at the answers and
// the message "Select more answers." centred in it. Its question rep places
// it and keeps its scale at the canvas's view scale; it draws at that scale.

#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionShapeLayer.h"

class OBRegistry;
class RVDBezierPath;
class UXTextLayer;

class HXWReviewMoreAnswersLayer : public RVDNoDefaultImplicitActionShapeLayer {
public:
    // Where a wedge sits: on the top edge, the right, the bottom or the left; none.
    enum Direction : int64_t { kNone = 0, kUp = 1, kRight = 2, kDown = 3, kLeft = 4 };
    static constexpr GFFloat kWedgeWidth = 24;
    static constexpr GFFloat kWedgeHeight = 14;
    static constexpr GFFloat kCornerRadius = 3.5;
    static constexpr GFFloat kTextInset = 10;
    static constexpr GFFloat kFontSize = 14;

    static Ref<HXWReviewMoreAnswersLayer> make();  // "init"

    double scale() const noexcept { return _scale; }
    void setScale(double scale);  // "setScale:": the path, font and text frame follow
    GFSize layerSize() const noexcept { return _layerSize; }
    UXTextLayer* textLayer() const noexcept { return _textLayer.get(); }
    // "setContentsScale:": the text draws at the same contents scale.
    void setContentsScale(GFFloat scale);

    // "p_pathWithDirection:origin:size:scale:includeWedge:": a rounded rectangle of the size at the
    // origin, in scaled points, with a wedge on the side the direction names.
    static Ref<RVDBezierPath> p_pathWithDirection_origin_size_scale_includeWedge(int64_t direction, GFPoint origin, GFSize size,
                                                                               double scale, bool includeWedge);

    static void obRegister(OBRegistry&);

private:
    HXWReviewMoreAnswersLayer() = default;
    void setUp();
    void p_updatePath();
    void p_updateTextLayerFrame();

    double _scale = 1;
    GFSize _layerSize{220, 40};
    Ref<UXTextLayer> _textLayer;
};
