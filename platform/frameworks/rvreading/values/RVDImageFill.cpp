#include "RVDImageFill.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/values/RVDValueEquality.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(RVDImageFill);

RVDImageFill::RVDImageFill(Ref<RVPData> data, int32_t technique, Ref<RVUColor> tint)
    : _data(std::move(data)), _technique(technique), _tint(std::move(tint)) {}
RVDImageFill::~RVDImageFill() = default;

Ref<RVDImageFill> RVDImageFill::imageFillWithData_technique_tintColor(RVPData* data, int32_t technique, RVUColor* tint) {
    if (!data) return nullptr;
    if (technique < RVDImageFillTechniqueNatural || technique > RVDImageFillTechniqueScaleToFit)
        technique = RVDImageFillTechniqueNatural;
    return adopt(new RVDImageFill(Ref<RVPData>(data), technique, Ref<RVUColor>(tint)));
}

Ref<RVPData> RVDImageFill::imageData() const { return _data; }
Ref<RVUColor> RVDImageFill::tintColor() const { return _tint; }

Ref<RVUColor> RVDImageFill::referenceColor() const { return tintColor(); }

bool RVDImageFill::isEqual(const OBObject* other) const {
    const auto* fill = dynamic_cast<const RVDImageFill*>(other);
    return fill && fill->_technique == _technique && fill->_data == _data && rvdEqualParts(fill->_tint.get(), _tint.get());
}

void RVDImageFill::obRegister(OBRegistry& r) {
    r.def<RVDImageFill, RVDFill>("RVDImageFill")
        .classMethod("imageFillWithData:technique:tintColor:", &RVDImageFill::imageFillWithData_technique_tintColor)
        .exposed("imageData", &RVDImageFill::imageData)
        .exposed("technique", &RVDImageFill::technique)
        .exposed("tintColor", &RVDImageFill::tintColor);
}
