#pragma once
// What every engine layout answers in the textbook: the index of the page it
// stands on (2^32 − 1 outside pages), its page and section layouts, and the
// fitting of a layout geometry into a frame.

#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

#include <cstdint>

class HXPageLayout;
class HXSectionLayout;
class RVDAbstractLayout;

inline constexpr uint64_t HXNoPageIndex = 4294967295u;

// "pageIndex": the page layout's index above the layout; HXNoPageIndex without one.
uint64_t hxPageIndexOfLayout(const RVDAbstractLayout* layout);
// "pageLayout", "sectionLayout": the nearest of each kind at or above the layout.
HXPageLayout* hxPageLayoutOfLayout(const RVDAbstractLayout* layout);
HXSectionLayout* hxSectionLayoutOfLayout(const RVDAbstractLayout* layout);
// "layoutGeometryFittingLayoutGeometry:inFrame:(scale:)": the geometry keeps its size and is centred in
// the frame, scaled to fit (by 1 when its width or height is not above 0), or by the given scale.
Ref<RVDLayoutGeometry> hxLayoutGeometryFittingLayoutGeometry_inFrame(const RVDLayoutGeometry* geometry, GFRect frame);
Ref<RVDLayoutGeometry> hxLayoutGeometryFittingLayoutGeometry_inFrame_scale(const RVDLayoutGeometry* geometry,
                                                                          GFRect frame, double scale);
