#include "RVWPShapeInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"

OB_REGISTERS(RVWPShapeInfo);

RVWPShapeInfo::RVWPShapeInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVDShapeStyle> style,
                             Ref<RVWPStorage> storage)
    : RVDShapeInfo(context, geometry, std::move(style),
                   RVDPathSource::pathSourceForShapeType_naturalSize(RVDPathSource::RVDShapeTypeRectangle,
                                                                     geometry ? geometry->size() : GFSize{})),
      _storage(std::move(storage)) {}

Ref<RVWPShapeInfo> RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(RVPObjectContext* context,
                                                                          Ref<RVDInfoGeometry> geometry,
                                                                          Ref<RVDShapeStyle> style,
                                                                          Ref<RVWPStorage> storage) {
    return adopt(new RVWPShapeInfo(context, std::move(geometry), std::move(style), std::move(storage)));
}

bool RVWPShapeInfo::isTextBox() const {
    RVDShapeStyle* style = shapeStyle();
    return style && style->styleKind() == RVSStyleKindTextShape;
}

Ref<RVWPSearch> RVWPShapeInfo::searchForString_options_onHit(std::string_view needle, uint64_t options,
                                                             RVWPSearch::HitBlock onHit) {
    if (!_storage) return {};
    return _storage->searchInRange_forString_options_onHit({0, _storage->length()}, needle, options, std::move(onHit));
}

void RVWPShapeInfo::obRegister(OBRegistry& r) {
    r.def<RVWPShapeInfo, RVDShapeInfo>("RVWPShapeInfo")
        .adopts("RVKSearchable")
        .exposed("searchForString:options:onHit:", &RVWPShapeInfo::searchForString_options_onHit)
        .exposed("continueSearch:", &RVWPShapeInfo::continueSearch)
        .exposed("containedStorage", &RVWPShapeInfo::containedStorage)
        .exposed("isTextBox", &RVWPShapeInfo::isTextBox)
        .exposed("lineHints", &RVWPShapeInfo::lineHints)
        .exposed("displaysInstructionalText", &RVWPShapeInfo::displaysInstructionalText)
        .dispatched("layoutClass", &RVWPShapeInfo::impl_layoutClass)
        .dispatched("repClass", &RVWPShapeInfo::impl_repClass);
}
