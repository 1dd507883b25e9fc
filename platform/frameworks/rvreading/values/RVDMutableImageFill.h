#pragma once
// An image fill a reader finishes after making it: the size the image fills at
// (its natural size in points, from its resolution; empty for the image's own)
// and the image it was thinned from.

#include "platform/frameworks/rvreading/values/RVDImageFill.h"

class RVDMutableImageFill : public RVDImageFill {
public:
    static constexpr double kMaxFillSide = 100'000;

    // "initWithImageData:technique:tintColor:size:originalImageData:"; null without data.
    static Ref<RVDMutableImageFill> makeWithImageData_technique_tintColor_size_originalImageData(
        RVPData* data, int32_t technique, RVUColor* tint, GFSize size, RVPData* originalImageData);
    ~RVDMutableImageFill() override;

    GFSize fillSize() const noexcept { return _fillSize; }  // "fillSize"
    // "setFillSize:": a side that is not finite or not above 0 empties the size; sides are held to kMaxFillSide.
    void setFillSize(GFSize size);
    RVPData* originalImageData() const noexcept { return _original.get(); }  // "originalImageData"
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

private:
    RVDMutableImageFill(Ref<RVPData> data, int32_t technique, Ref<RVUColor> tint, Ref<RVPData> original);
    GFSize _fillSize{0, 0};
    Ref<RVPData> _original;
};
