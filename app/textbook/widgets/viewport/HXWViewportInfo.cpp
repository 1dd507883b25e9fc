#include "app/textbook/widgets/viewport/HXWViewportInfo.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(HXWViewportInfo);

Ref<HXWViewportInfo> HXWViewportInfo::makeWithContext_geometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) {
    return adopt(new HXWViewportInfo(context, geometry ? geometry : RVDInfoGeometry::make()));
}

void HXWViewportInfo::setBackgroundShape(Ref<RVDShapeInfo> shape) {
    _backgroundShape = std::move(shape);
    _backgroundColor = nullptr;
    if (!_backgroundShape) return;
    RVSStyle* style = _backgroundShape->shapeStyle();
    Ref<RVDColorFill> fill = style ? style->valueForProperty(516).objectAs<RVDColorFill>() : nullptr;
    if (!fill) {
        OB_REPORT("-[HXWViewportInfo setBackgroundShape:]", "viewport widget must have a background color");
        return;
    }
    _backgroundColor = fill->color();
}

void HXWViewportInfo::obRegister(OBRegistry& r) {
    r.def<HXWViewportInfo, RVDDrawableInfo>("HXWViewportInfo").factory(nullptr);
}
