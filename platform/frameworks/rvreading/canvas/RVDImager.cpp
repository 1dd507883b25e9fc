/*
 * Renders infos into a bitmap away from the screen. newImage lays out the imager's own canvas,
 * picks a rectangle and a pixel size, and draws through a context scaled and shifted to fit. The
 * one-info calls go through newImage too, so a clip, scale or size set earlier still applies to
 * them.
 */
#include "RVDImager.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapContextCreate.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"

#include <cmath>

OB_REGISTERS(RVDImager);

Ref<RVDImager> RVDImager::makeWithDocumentRoot(OBObject* documentRoot) {
    Ref<RVDImager> imager = adopt(new RVDImager());
    imager->_documentRoot = Weak<OBObject>(documentRoot);
    imager->_canvas = RVDCanvas::make();
    return imager;
}

RVDImager::~RVDImager() = default;

void RVDImager::setViewScale(GFFloat scale) {
    if (std::isfinite(scale) && scale > 0) _viewScale = scale;
}

Ref<GFImage> RVDImager::newImage() {
    // The layout comes first because the content bounds asked for below depend on it.
    _canvas->setInfosToDisplay(_infos);
    _canvas->layoutIfNeeded();
    const GFRect rect = GFRectIsNull(_clip) ? _canvas->unscaledContentBounds() : _clip;
    // Written as "not above 0" so that a NaN side is turned away as well.
    if (GFRectIsNull(rect) || !(rect.size.width > 0) || !(rect.size.height > 0)) return nullptr;
    // One positive side is enough to choose the scaled size: {NAN, 10} is passed on as it stands
    // and refused by the bitmap creation.
    const bool sized = _scaledSize.width > 0 || _scaledSize.height > 0;
    const GFSize pixels = sized ? _scaledSize : GFSize{rect.size.width * _viewScale, rect.size.height * _viewScale};
    Ref<OBError> error;
    Ref<GFContext> context = RVDBitmapContextCreate(kRVDBitmapContextColor | kRVDBitmapContextAlpha, pixels, &error);
    if (!context) {
        OB_REPORT("-[RVDImager newImage]", "no image of %g by %g pixels: %s", double(pixels.width), double(pixels.height),
                  error ? error->localizedDescription().c_str() : "");
        return nullptr;
    }
    // Reps draw at the scale they show at, so text and outlines stay sharp.
    const GFFloat sx = GFFloat(context->width()) / rect.size.width, sy = GFFloat(context->height()) / rect.size.height;
    // The scales come from the context's whole pixels, not from the size asked for: 1.5 pixels
    // become 2, and the drawing fills both.
    _canvas->setContentsScale(std::max(sx, sy));
    context->scaleCTM(sx, sy);
    // Set after the scale, so the shift counts in unscaled points and the rectangle's origin lands
    // on pixel 0.
    context->translateCTM(-rect.origin.x, -rect.origin.y);
    _canvas->drawInContext(context.get());
    return context->makeImage();
}

Ref<GFImage> RVDImager::GFImageForInfo(RVDInfo* info) {
    if (!info) return nullptr;
    // The list is moved aside and put back whether or not newImage gives an image.
    std::vector<Ref<RVDInfo>> kept = std::move(_infos);
    _infos = {Ref<RVDInfo>(info)};
    Ref<GFImage> image = newImage();
    _infos = std::move(kept);
    return image;
}

Ref<GFImage> RVDImager::GFImageOfSize_forInfo(GFSize size, RVDInfo* info) {
    // The size stays set after the call; a later newImage uses it until {0, 0} is set.
    setScaledImageSize(size);
    return GFImageForInfo(info);
}

void RVDImager::obRegister(OBRegistry& r) {
    r.def<RVDImager, OBObject>("RVDImager")
        .classMethod("initWithDocumentRoot:", &RVDImager::makeWithDocumentRoot)
        .exposed("documentRoot", &RVDImager::documentRoot)
        .exposed("canvas", &RVDImager::canvas)
        .exposed("infos", &RVDImager::infos)
        .exposed("setInfos:", &RVDImager::setInfos)
        .exposed("viewScale", &RVDImager::viewScale)
        .exposed("setViewScale:", &RVDImager::setViewScale)
        .exposed("scaledImageSize", &RVDImager::scaledImageSize)
        .exposed("setScaledImageSize:", &RVDImager::setScaledImageSize)
        .exposed("unscaledClipRect", &RVDImager::unscaledClipRect)
        .exposed("setUnscaledClipRect:", &RVDImager::setUnscaledClipRect)
        .exposed("newImage", &RVDImager::newImage)
        .exposed("GFImageForInfo:", &RVDImager::GFImageForInfo)
        .exposed("GFImageOfSize:forInfo:", &RVDImager::GFImageOfSize_forInfo);
}
