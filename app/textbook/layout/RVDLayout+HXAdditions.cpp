/*
 * Finds the page and section a layout stands in by walking up its parents, and fits a geometry
 * into a frame by composing transforms. The page index is read from the page that the walk finds,
 * and fitting without a scale works one out and hands over to the version that takes it.
 * Registration adds the lookups to the engine's layout class as messages.
 */
#include "RVDLayout+HXAdditions.h"

#include "HXBodyLayout.h"
#include "HXPageLayout.h"
#include "HXSectionLayout.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"

#include <algorithm>

OB_REGISTERS_FN(hxRegisterLayoutAdditions);

uint64_t hxPageIndexOfLayout(const RVDAbstractLayout* layout) {
    HXPageLayout* page = hxPageLayoutOfLayout(layout);
    return page ? page->pageIndex() : HXNoPageIndex;
}

HXPageLayout* hxPageLayoutOfLayout(const RVDAbstractLayout* layout) {
    // The walk starts at the layout itself, so a page layout answers with itself, and a null
    // layout falls straight through to null.
    for (const RVDAbstractLayout* l = layout; l; l = l->parent())
        if (auto* page = dynamic_cast<HXPageLayout*>(const_cast<RVDAbstractLayout*>(l))) return page;
    return nullptr;
}

HXSectionLayout* hxSectionLayoutOfLayout(const RVDAbstractLayout* layout) {
    for (const RVDAbstractLayout* l = layout; l; l = l->parent())
        if (auto* section = dynamic_cast<HXSectionLayout*>(const_cast<RVDAbstractLayout*>(l))) return section;
    return nullptr;
}

Ref<RVDLayoutGeometry> hxLayoutGeometryFittingLayoutGeometry_inFrame(const RVDLayoutGeometry* geometry, GFRect frame) {
    const GFRect f = geometry ? geometry->frame() : GFRect{};
    const double w = f.size.width, h = f.size.height;
    // The smaller ratio keeps the whole geometry inside the frame: 100 by 50 into 50 by 50 gives
    // min(0.5, 1) = 0.5. Testing both sides first also avoids dividing by zero.
    const double scale = w > 0 && h > 0 ? std::min(frame.size.width / w, frame.size.height / h) : 1;
    return hxLayoutGeometryFittingLayoutGeometry_inFrame_scale(geometry, frame, scale);
}

Ref<RVDLayoutGeometry> hxLayoutGeometryFittingLayoutGeometry_inFrame_scale(const RVDLayoutGeometry* geometry,
                                                                          GFRect frame, double scale) {
    if (!geometry) return nullptr;
    const GFRect f = geometry->frame();
    GFAffineTransform t = geometry->transform();
    // The order matters: the centre goes to the origin first, so that scaling leaves it there, and
    // then to the frame's centre. For {10, 10, 100, 50} at 0.5 into {0, 0, 50, 50}, the centre
    // (60, 35) moves to the origin, then to (25, 25).
    t = GFAffineTransformConcat(t, GFAffineTransformMakeTranslation(-(f.origin.x + f.size.width / 2),
                                                                    -(f.origin.y + f.size.height / 2)));
    t = GFAffineTransformConcat(t, GFAffineTransformMakeScale(scale, scale));
    t = GFAffineTransformConcat(t, GFAffineTransformMakeTranslation(frame.origin.x + frame.size.width / 2,
                                                                    frame.origin.y + frame.size.height / 2));
    return RVDLayoutGeometry::makeWithSize_transform(geometry->size(), t);
}

void hxRegisterLayoutAdditions(OBRegistry& r) {
    r.extend<RVDLayout>()
        .method<uint64_t(OBObject*)>("pageIndex",
                                     [](OBObject* self) { return hxPageIndexOfLayout(static_cast<RVDLayout*>(self)); })
        .method<HXPageLayout*(OBObject*)>("pageLayout",
                                          [](OBObject* self) { return hxPageLayoutOfLayout(static_cast<RVDLayout*>(self)); })
        .method<HXSectionLayout*(OBObject*)>(
            "sectionLayout", [](OBObject* self) { return hxSectionLayoutOfLayout(static_cast<RVDLayout*>(self)); });
}
