#pragma once
// A fill drawn from a stored image, laid by a technique and optionally tinted.

#include "platform/frameworks/rvreading/values/RVDFill.h"

#include "platform/draw/geometry/GFGeometry.h"

class GFContext;
class GFImage;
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

    // "paintRect:inContext:" with the decoded image: laid in the rect by the technique (natural and tile at
    // `naturalSize`, the image's own size when that is empty), clipped to the rect, upright in the
    // context's y-down space. Nothing for an empty or non-finite rect.
    void paintRect_inContext_image(GFRect rect, GFContext* context, const GFImage& image, GFSize naturalSize) const;
    static constexpr size_t kMaxTiles = 10'000;

protected:
    RVDImageFill(Ref<RVPData> data, int32_t technique, Ref<RVUColor> tint);

private:
    Ref<RVPData> _data;
    int32_t _technique;
    Ref<RVUColor> _tint;
};
