/*
 * Decodes a picture at the size it is shown, keeps the result, and draws it upright inside an
 * optional mask. Drawing asks image() first, which decodes again just when a larger size is
 * wanted.
 */
#include "RVDImageRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDResizeKnobTracker.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/layout/RVDImageLayout.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDImageRep);

RVDImageInfo* RVDImageRep::imageInfo() const { return dynamic_cast<RVDImageInfo*>(info()); }

GFImage* RVDImageRep::image() {
    RVDImageInfo* image = imageInfo();
    if (!image || !image->imageData()) return nullptr;
    RVDCanvas* c = canvas();
    const GFFloat scale = c ? c->viewScale() * c->contentsScale() : 1;
    const GFRect bounds = naturalBounds();
    // The longer side in device pixels: 200 by 100 at view scale 1.5 and contents scale 2 asks for
    // 600.
    const double side = std::ceil(std::max(bounds.size.width, bounds.size.height) * scale);
    // At least 1, so empty bounds still give a valid size.
    const size_t wanted = size_t(std::clamp(side, 1.0, double(kMaxDecodedPixels)));
    if (!_image || wanted > _decodedFor) {
        _image = GFImage::makeThumbnail(image->imageData()->data(), wanted);
        _decodedFor = wanted;
    }
    return _image.get();
}

void RVDImageRep::impl_drawInContext(GFContext* context) {
    GFImage* picture = image();
    if (!picture) return;
    // Natural space runs y down; the context draws images upright in a y-up space.
    const GFRect bounds = naturalBounds();
    context->saveGState();
    // A mask crops the picture to its outline.
    auto* placed = dynamic_cast<const RVDImageLayout*>(layout());
    // imageInfo() cannot be null here, since image() returned a picture. The clip comes before the
    // flip because the outline is in natural space.
    if (RVDMaskInfo* mask = imageInfo()->maskInfo())
        if (Ref<RVDBezierPath> outline = placed && placed->hasMaskFrame() ? mask->maskPathInFrame(placed->maskFrame()) : mask->maskPath()) {
            context->beginPath();
            context->addPath(*outline->gfPath());
            context->clip();
        }
    // Flips about the middle of the bounds: with y from 10 to 50 the shift is 60, so 10 lands on
    // 50 and 50 on 10.
    context->translateCTM(0, GFRectGetMinY(bounds) + GFRectGetMaxY(bounds));
    context->scaleCTM(1, -1);
    context->drawImage(bounds, *picture);
    context->restoreGState();
}

std::vector<Ref<OBObject>> RVDImageRep::impl_createKnobs() { return RVDMakeStandardKnobs(this); }

void RVDImageRep::obRegister(OBRegistry& r) {
    r.def<RVDImageRep, RVDRep>("RVDImageRep")
        .factory([] { return Ref<OBObject>(adopt(new RVDImageRep())); })
        .exposed("imageInfo", &RVDImageRep::imageInfo)
        .dispatched("shouldCreateKnobs", &RVDImageRep::impl_shouldCreateKnobs)
        .dispatched("createKnobs", &RVDImageRep::impl_createKnobs)
        .dispatched("drawInContext:", &RVDImageRep::impl_drawInContext);
}
