#pragma once
// Draws a list of infos into an image offscreen, with a canvas and layout
// controller of its own: the infos' culling frames (or a clip rectangle of
// unscaled points) at a view scale, or stretched to a scaled image size. An
// image past the drawing layer's limits is refused (reported) before any bitmap
// is made.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/draw/GFImage.h"

#include <vector>

class OBRegistry;
class RVDCanvas;
class RVDInfo;

class RVDImager : public OBObject {
public:
    static Ref<RVDImager> makeWithDocumentRoot(OBObject* documentRoot);  // "initWithDocumentRoot:", not held
    ~RVDImager() override;

    OBObject* documentRoot() const { return _documentRoot.lock().get(); }  // "documentRoot"
    RVDCanvas* canvas() const noexcept { return _canvas.get(); }          // "canvas"
    const std::vector<Ref<RVDInfo>>& infos() const noexcept { return _infos; }  // "infos"
    void setInfos(std::vector<Ref<RVDInfo>> infos) { _infos = std::move(infos); }  // "setInfos:"
    GFFloat viewScale() const noexcept { return _viewScale; }             // "viewScale"
    void setViewScale(GFFloat scale);                                     // not finite or not above 0: ignored
    // The image's size in pixels; zero (the default) takes the drawn rectangle times the view scale.
    GFSize scaledImageSize() const noexcept { return _scaledSize; }       // "scaledImageSize"
    void setScaledImageSize(GFSize size) { _scaledSize = size; }          // "setScaledImageSize:"
    // The unscaled rectangle drawn; the null rect (the default) takes the infos' culling frames.
    GFRect unscaledClipRect() const noexcept { return _clip; }            // "unscaledClipRect"
    void setUnscaledClipRect(GFRect rect) { _clip = rect; }               // "setUnscaledClipRect:"

    // The infos drawn, or none when nothing shows or the image would be too large.
    Ref<GFImage> newImage();                                              // "newImage"
    // One info's image; the imager's infos are left as they were.
    Ref<GFImage> GFImageForInfo(RVDInfo* info);                           // "GFImageForInfo:"
    Ref<GFImage> GFImageOfSize_forInfo(GFSize size, RVDInfo* info);       // "GFImageOfSize:forInfo:"

    static void obRegister(OBRegistry&);

private:
    RVDImager() = default;
    Weak<OBObject> _documentRoot;
    Ref<RVDCanvas> _canvas;
    std::vector<Ref<RVDInfo>> _infos;
    GFFloat _viewScale = 1;
    GFSize _scaledSize{0, 0};
    GFRect _clip = GFRectNull;
};
