#pragma once
// A shape's rep: the outline filled with the style's fill (a colour, a gradient
// or an image laid by its technique), stroked, with the style's line ends (521
// head, 522 tail) at the ends of an open outline; hit where the outline is
// (within the slop, its box grown by the slop).

#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

class RVDImageFill;
class RVDShapeInfo;
class RVDShapeLayout;

class RVDStroke;

class RVDShapeRep : public RVDRep {
public:
    static constexpr size_t kMaxDecodedPixels = 4096;
    RVDShapeInfo* shapeInfo() const;      // "shapeInfo"
    RVDShapeLayout* shapeLayout() const;  // "shapeLayout"
    // Strokes the context's current path as the stroke lays it: colour, width, caps, joins and dashes.
    static void strokeCurrentPath(GFContext* context, const RVDStroke& stroke);
    // Fills the context's current path with a colour or a gradient fill (over `bounds`), or with `picture` laid
    // by an image fill's technique; nothing for another fill. The path is used up.
    static void fillCurrentPath(GFContext* context, GFRect bounds, OBObject* fill, GFImage* picture = nullptr);
    static void obRegister(OBRegistry&);

protected:
    RVDShapeRep() = default;

private:
    // Selected, it shows the nine standard knobs and resizes by them (unless locked).
    bool impl_shouldCreateKnobs() { return isSelected(); }
    std::vector<Ref<OBObject>> impl_createKnobs();
    void impl_drawInContext(GFContext* context);
    GFFloat impl_layerOutset();
    void drawFill(GFContext* context, const RVDBezierPath& path, OBObject* fill);
    // An image fill's picture, decoded once per image.
    GFImage* fillImage(const RVDImageFill* fill);
    Ref<RVPData> _fillImageData;
    Ref<GFImage> _fillImage;
    bool impl_containsPoint_withSlop(GFPoint point, GFFloat slop);
    // The outline flattened once per path the layout gives.
    Ref<RVDBezierPath> _hitPath;
    GFRect _hitPathBounds{};
    std::vector<std::vector<GFPoint>> _hitPolygons;
};
