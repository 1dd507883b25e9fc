/*
 * Builds an image fill that also carries a size to fill at and a second piece of image data. The
 * factory has the base class check the data and technique first, then makes the real object and
 * passes the size through the setter, so a new fill and a changed one obey the same bounds.
 */
#include "RVDMutableImageFill.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <cmath>

OB_REGISTERS(RVDMutableImageFill);

RVDMutableImageFill::RVDMutableImageFill(Ref<RVPData> data, int32_t technique, Ref<RVUColor> tint, Ref<RVPData> original)
    : RVDImageFill(std::move(data), technique, std::move(tint)), _original(std::move(original)) {}
RVDMutableImageFill::~RVDMutableImageFill() = default;

Ref<RVDMutableImageFill> RVDMutableImageFill::makeWithImageData_technique_tintColor_size_originalImageData(
    RVPData* data, int32_t technique, RVUColor* tint, GFSize size, RVPData* originalImageData) {
    // This base fill is made just for its checks and dropped on return. A null answer ends the
    // call, and the technique is read back from it rather than from the argument, so 99 arrives as
    // the natural size technique.
    Ref<RVDImageFill> checked = imageFillWithData_technique_tintColor(data, technique, tint);
    if (!checked) return nullptr;
    Ref<RVDMutableImageFill> fill = adopt(new RVDMutableImageFill(Ref<RVPData>(data), checked->technique(),
                                                                  Ref<RVUColor>(tint), Ref<RVPData>(originalImageData)));
    fill->setFillSize(size);
    return fill;
}

void RVDMutableImageFill::setFillSize(GFSize size) {
    // Finiteness has to be tested by itself, since infinity is above 0 and would otherwise be cut
    // to kMaxFillSide. One bad side empties both: {0, 20} becomes {0, 0}, while {1e9, 5} becomes
    // {100000, 5}.
    const bool usable = std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
    _fillSize = usable ? GFSize{std::fmin(size.width, kMaxFillSide), std::fmin(size.height, kMaxFillSide)} : GFSize{0, 0};
}

bool RVDMutableImageFill::isEqual(const OBObject* other) const {
    // A null or an object of another class fails the cast and is unequal. The original image data
    // takes no part in the comparison.
    const auto* fill = dynamic_cast<const RVDMutableImageFill*>(other);
    return fill && RVDImageFill::isEqual(other) && fill->_fillSize.width == _fillSize.width &&
           fill->_fillSize.height == _fillSize.height;
}

void RVDMutableImageFill::obRegister(OBRegistry& r) {
    r.def<RVDMutableImageFill, RVDImageFill>("RVDMutableImageFill")
        .classMethod("initWithImageData:technique:tintColor:size:originalImageData:",
                     &RVDMutableImageFill::makeWithImageData_technique_tintColor_size_originalImageData)
        .exposed("fillSize", &RVDMutableImageFill::fillSize)
        .exposed("setFillSize:", &RVDMutableImageFill::setFillSize)
        .exposed("originalImageData", &RVDMutableImageFill::originalImageData);
}
