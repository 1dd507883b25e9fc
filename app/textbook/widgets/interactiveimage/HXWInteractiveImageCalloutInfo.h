#pragma once
// One step of an interactive image: the zoom and pan of the picture for it and,
// for a callout, its placard (box, title, description) and leader line as the
// package drew them. The overview step has only a scale and an offset. A scale
// that is not finite or not above 0 reads as 1 and an offset that is not finite
// as 0, so no zoom divides by zero; offsets and the leader line's ends stay
// within a million points.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

class OBRegistry;

class HXWInteractiveImageCalloutInfo : public OBObject {
public:
    // "initWithViewScale:contentOffset:groupShape:titleStorage:titleGeometry:descriptionStorage:descriptionGeometry:lineShape:"
    static Ref<HXWInteractiveImageCalloutInfo> makeWithViewScale_contentOffset_groupShape_titleStorage_titleGeometry_descriptionStorage_descriptionGeometry_lineShape(
        double viewScale, GFPoint contentOffset, Ref<RVDShapeInfo> groupShape, Ref<RVWPStorage> titleStorage,
        Ref<RVDInfoGeometry> titleGeometry, Ref<RVWPStorage> descriptionStorage, Ref<RVDInfoGeometry> descriptionGeometry,
        Ref<RVDShapeInfo> lineShape);
    // "initWithViewScale:contentOffset:": the overview step.
    static Ref<HXWInteractiveImageCalloutInfo> makeWithViewScale_contentOffset(double viewScale, GFPoint contentOffset);

    RVDShapeInfo* groupShape() const noexcept { return _groupShape.get(); }
    void setGroupShape(Ref<RVDShapeInfo> shape) { _groupShape = std::move(shape); }
    RVWPStorage* titleStorage() const noexcept { return _titleStorage.get(); }
    void setTitleStorage(Ref<RVWPStorage> storage) { _titleStorage = std::move(storage); }
    RVDInfoGeometry* titleGeometry() const noexcept { return _titleGeometry.get(); }
    void setTitleGeometry(Ref<RVDInfoGeometry> geometry) { _titleGeometry = std::move(geometry); }
    RVWPStorage* descriptionStorage() const noexcept { return _descriptionStorage.get(); }
    void setDescriptionStorage(Ref<RVWPStorage> storage) { _descriptionStorage = std::move(storage); }
    RVDInfoGeometry* descriptionGeometry() const noexcept { return _descriptionGeometry.get(); }
    void setDescriptionGeometry(Ref<RVDInfoGeometry> geometry) { _descriptionGeometry = std::move(geometry); }
    RVDShapeInfo* lineShape() const noexcept { return _lineShape.get(); }
    void setLineShape(Ref<RVDShapeInfo> shape) { _lineShape = std::move(shape); }
    double viewScale() const noexcept { return _viewScale; }
    void setViewScale(double scale);
    GFPoint contentOffset() const noexcept { return _contentOffset; }
    void setContentOffset(GFPoint offset);
    GFPoint sourcePoint() const noexcept { return _sourcePoint; }
    void setSourcePoint(GFPoint p);
    GFPoint targetPoint() const noexcept { return _targetPoint; }
    void setTargetPoint(GFPoint p);
    double marginInset() const noexcept { return _marginInset; }
    double verticalSpacing() const noexcept { return _verticalSpacing; }  // "verticalSpacing"

    GFPoint placardFixedPoint() const noexcept { return _sourcePoint; }  // "placardFixedPoint"
    GFRect unscaledTitleRect() const;                                   // "unscaledTitleRect"
    bool shouldDraw() const noexcept { return _groupShape != nullptr; }  // "shouldDraw"
    GFEdgeInsets contentInset() const noexcept { return {_marginInset, _marginInset, _marginInset, _marginInset}; }
    bool hasTitle() const;        // the title storage holds text
    bool hasDescription() const;  // the description storage holds text

    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    HXWInteractiveImageCalloutInfo() = default;

    Ref<RVDShapeInfo> _groupShape;
    Ref<RVWPStorage> _titleStorage;
    Ref<RVDInfoGeometry> _titleGeometry;
    Ref<RVWPStorage> _descriptionStorage;
    Ref<RVDInfoGeometry> _descriptionGeometry;
    Ref<RVDShapeInfo> _lineShape;
    double _viewScale = 1;
    GFPoint _contentOffset{0, 0};
    GFPoint _sourcePoint{0, 0};
    GFPoint _targetPoint{0, 0};
    double _marginInset = 0;
    double _verticalSpacing = 0;
};
