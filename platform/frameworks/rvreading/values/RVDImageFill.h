#pragma once
// A fill drawn from a stored image, laid by a technique and optionally tinted.

#include "platform/frameworks/rvreading/values/RVDFill.h"

class RVPData;

enum RVDImageFillTechnique : int32_t {
    RVDImageFillTechniqueNatural = 0,
    RVDImageFillTechniqueStretch = 1,
    RVDImageFillTechniqueTile = 2,
    RVDImageFillTechniqueScaleToFill = 3,
    RVDImageFillTechniqueScaleToFit = 4,
};

class RVDImageFill : public RVDFill {
public:
    // "imageFillWithData:technique:tintColor:"; null without data; an unknown technique is natural.
    static Ref<RVDImageFill> imageFillWithData_technique_tintColor(RVPData* data, int32_t technique, RVUColor* tint);
    ~RVDImageFill() override;

    Ref<RVPData> imageData() const;                          // "imageData"
    int32_t technique() const noexcept { return _technique; }  // "technique"
    Ref<RVUColor> tintColor() const;                        // "tintColor"
    int32_t fillType() const override { return RVDFillTypeImage; }
    Ref<RVUColor> referenceColor() const override;
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

private:
    RVDImageFill(Ref<RVPData> data, int32_t technique, Ref<RVUColor> tint);
    Ref<RVPData> _data;
    int32_t _technique;
    Ref<RVUColor> _tint;
};
