/*
 * Reads a layout's wrap settings and shape into a plain value, so cutting a line need not go back
 * to the layout. Floating obstacles are stored for the column, while anchored ones pass through
 * the same reader without being stored.
 */
#include "HXTextWrapCookie.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDWrapPolygon.h"

OB_REGISTERS(HXTextWrapCookie);

bool HXWrapObstacle::fromLayout(RVDLayout* layout, bool floating, HXWrapObstacle* out) {
    // Without a layout or a wrap, the caller's obstacle is left untouched.
    RVDExteriorTextWrap* wrap = layout ? layout->exteriorTextWrap() : nullptr;
    if (!wrap) return false;
    // A drawable made for the page while its text is laid out has no place yet: give it one first.
    if (layout->needsValidation())
        if (RVDLayoutController* controller = layout->layoutController()) controller->validateLayoutWithDependencies(layout);
    // Polygon and frame are read only after validation, because the copies taken here do not
    // follow later layout changes.
    Ref<RVDWrapPolygon> polygon = layout->wrapPolygon();
    out->type = wrap->type();
    out->direction = wrap->direction();
    out->fit = wrap->fitType();
    out->floating = floating;
    out->bounds = polygon ? polygon->bounds() : layout->frameInRoot();
    // A rectangle fit still takes its bounds from the polygon, but not the points.
    out->polygon = polygon && out->fit == 1 ? polygon->points() : std::vector<GFPoint>{};
    return true;
}

Ref<HXTextWrapCookie> HXTextWrapCookie::makeWithColumn_target(RVWPColumn* column, RVWPLayoutTarget* target) {
    Ref<HXTextWrapCookie> cookie = adopt(new HXTextWrapCookie());
    cookie->_column = Ref<RVWPColumn>(column);
    cookie->_target = target;
    return cookie;
}

void HXTextWrapCookie::addFloatingWrappable(HXWrapObstacle obstacle) {
    if (obstacle.type != 0) _floating.push_back(std::move(obstacle));
}

void HXTextWrapCookie::obRegister(OBRegistry& r) { r.def<HXTextWrapCookie, OBObject>("HXTextWrapCookie"); }
