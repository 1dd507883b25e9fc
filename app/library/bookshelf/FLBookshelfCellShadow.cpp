/*
 * Renders a cover's shadow by building a small layer tree and drawing it, either into a new image
 * or into a caller's context. Both entry points share the same layer builder and differ in the
 * clip: the image cuts the shadow off at the cover's bottom edge, the context version at its top
 * edge.
 */
#include "app/library/bookshelf/FLBookshelfCellShadow.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(FLBookshelfCellShadow);

namespace {
constexpr GFFloat kInset = 11;

// The shadows draw nothing worth keeping; the class still hears memory warnings once used.
void listenForMemoryWarnings() {
    static const Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        UXApplicationDidReceiveMemoryWarningNotification, nullptr, nullptr, [](OBNotification*) {});
    (void)token;
}

// A white cover-shaped layer casting the shadow, inside a container that clips it.
Ref<UXLayer> shadowLayers(GFRect cover, GFRect clip, GFSize offset, GFFloat radius) {
    // The container's frame is the clip, and the cover is shifted by the clip's origin because a
    // sublayer's frame is relative to its parent.
    Ref<UXLayer> container = UXLayer::make();
    container->setFrame(clip);
    container->setMasksToBounds(true);
    Ref<UXLayer> shape = UXLayer::make();
    shape->setFrame({{cover.origin.x - clip.origin.x, cover.origin.y - clip.origin.y}, cover.size});
    shape->setBackgroundColor(GFColor::white());
    shape->setShadowColor(GFColor::black());
    shape->setShadowOpacity(0.15f);
    shape->setShadowRadius(radius);
    shape->setShadowOffset(offset);
    // An explicit path gives the shadow's outline directly, so it need not be derived from the
    // layer's content.
    shape->setShadowPath(GFPath::makeWithRect(shape->bounds()));
    container->addSublayer(shape.get());
    return container;
}
}  // namespace

Ref<UXImage> FLBookshelfCellShadow::shadowForSize(GFSize size) {
    listenForMemoryWarnings();
    const GFRect inset = GFRectInset({{0, 0}, size}, kInset, kInset);
    // Returns before the image context is opened, so begin and end stay paired. A size of 20 by 20
    // loses 22 each way and gives nil.
    if (GFRectIsNull(inset) || !(inset.size.width > 0 && inset.size.height > 0)) return nullptr;
    UXGraphicsBeginImageContextWithOptions(size, false, UXScreen::mainScreen()->scale());
    // For 100 by 150 the cover is {11, 11} sized 78 by 128 and the clip is 139 high, which is
    // where the cover ends.
    Ref<UXLayer> layers = shadowLayers(inset, {{0, 0}, {size.width, size.height - kInset}}, {0, 2}, 3.5);
    layers->renderInContext(UXGraphicsGetCurrentContext());
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

void FLBookshelfCellShadow::drawShadowWithMaskForFrame_scale_context(GFRect frame, GFFloat scale, GFContext* context) {
    listenForMemoryWarnings();
    if (!context || !(scale > 0)) return;
    // One device pixel in the frame's units: at scale 2 the cover is inset by 11.5, while the
    // shadow's offset and radius grow to 4 and 7.
    const GFFloat p = 1 / scale;
    const GFRect cover = GFRectInset(frame, kInset + p, kInset + p);
    if (GFRectIsNull(cover)) return;
    const GFRect clip{{frame.origin.x, frame.origin.y + kInset + p}, {frame.size.width, frame.size.height - kInset - p}};
    context->saveGState();
    Ref<UXLayer> layers = shadowLayers(cover, clip, {0, 2 * scale}, 3.5 * scale);
    // Rendering starts from the layer's own origin and ignores its frame's position, so the
    // context is moved there; the saved state gives the caller its transform back.
    context->translateCTM(clip.origin.x, clip.origin.y);
    layers->renderInContext(context);
    context->restoreGState();
}

void FLBookshelfCellShadow::obRegister(OBRegistry& r) {
    r.def<FLBookshelfCellShadow, OBObject>("FLBookshelfCellShadow")
        .classMethod("shadowForSize:", &FLBookshelfCellShadow::shadowForSize)
        .classMethod("drawShadowWithMaskForFrame:scale:context:", &FLBookshelfCellShadow::drawShadowWithMaskForFrame_scale_context);
}
