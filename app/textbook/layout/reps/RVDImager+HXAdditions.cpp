/*
 * Turns infos, shapes and text storages into pictures, with a new RVDImager for each call. A
 * storage is first wrapped in a shape with a style and geometry made for the occasion, then goes
 * through the same path as any text shape. That path draws first, then looks up the layout or rep
 * on the same imager's canvas to fill the out values. Without an image the result is null; if only
 * the layout or rep is missing, the picture is still returned.
 */
#include "RVDImager+HXAdditions.h"

#include "app/textbook/layout/HXImagerWPShapeInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDImager.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/canvas/RVWPShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"
#include "platform/frameworks/rvutility/RVUImage.h"

OB_REGISTERS_FN(hxRegisterImagerAdditions);

namespace {
constexpr const char* kNilValue = "invalid nil value for '%s'";
constexpr const char* kNoImage = "failed to generate image of shape info";
constexpr int32_t kStrokeProperty = 517;
constexpr int32_t kMaximumLinesProperty = 155;

// Changes the scale attached to the image, not how much was drawn: 200 pixels at scale 2 make a
// picture 100 points wide. The caller must therefore pass the scale that turns its pixels back
// into the points it wants.
Ref<RVUImage> pictureAtScale(const Ref<GFImage>& image, double scale) {
    return RVUImage::imageWithGFImage(image->copyWithScale(scale, GFImageOrientation::Up));
}

// The imager's one drawable at a view scale; none reported.
Ref<GFImage> drawOne(RVDImager* imager, RVDInfo* info, double viewScale, const char* operation) {
    imager->setInfos({Ref<RVDInfo>(info)});
    imager->setViewScale(viewScale);
    Ref<GFImage> image = imager->newImage();
    if (!image) OB_REPORT(operation, "%s", kNoImage);
    return image;
}
}  // namespace

// Reports only a missing canvas or controller. A null from the controller's own lookup is passed
// back silently, so callers must check for it and report it themselves.
RVDLayout* hxImagerLayoutForInfo(RVDImager* imager, RVDInfo* info) {
    RVDLayoutController* controller = imager->canvas() ? imager->canvas()->layoutController() : nullptr;
    if (!controller) {
        OB_REPORT("-[RVDImager(HXPrivateAdditions) p_layoutForInfo:]", kNilValue, "layoutController");
        return nullptr;
    }
    return controller->layoutForInfo(info);
}

// A missing controller gives two reports, one from the layout lookup and one from here.
RVDRep* hxImagerRepForInfo(RVDImager* imager, RVDInfo* info) {
    RVDLayout* layout = hxImagerLayoutForInfo(imager, info);
    if (!layout) {
        OB_REPORT("-[RVDImager(HXPrivateAdditions) p_repForInfo:]", kNilValue, "layout");
        return nullptr;
    }
    // The canvas needs no second check, since a layout is found only through it.
    return imager->canvas()->repForLayout(layout);
}

Ref<GFImage> hxImagerGFImageForInfo_documentRoot(RVDInfo* info, OBObject* documentRoot) {
    return RVDImager::makeWithDocumentRoot(documentRoot)->GFImageForInfo(info);
}

Ref<GFImage> hxImagerGFImageOfSize_forInfo_documentRoot(GFSize size, RVDInfo* info, OBObject* documentRoot) {
    return RVDImager::makeWithDocumentRoot(documentRoot)->GFImageOfSize_forInfo(size, info);
}

Ref<RVUImage> hxImagerImageForInfo_layoutRect_contentsScale_documentRoot(RVDInfo* info, GFRect* layoutRect,
                                                                         double contentsScale, OBObject* documentRoot) {
    static const char* operation = "+[RVDImager(HXAdditions) imageForInfo:layoutRect:contentsScale:documentRoot:]";
    Ref<RVDImager> imager = RVDImager::makeWithDocumentRoot(documentRoot);
    Ref<GFImage> image = drawOne(imager.get(), info, contentsScale, operation);
    if (!image) return nullptr;
    if (layoutRect) {
        if (RVDLayout* layout = hxImagerLayoutForInfo(imager.get(), info)) {
            // The picture starts at the culling frame's corner, so the drawable's frame is shifted
            // by that corner. With the frame at (10, 20) and the culling frame at (6, 16), the
            // drawable sits at (4, 4) in the picture.
            const GFRect culling = layout->frameForCulling();
            *layoutRect = RVDRoundedRect(GFRectOffset(layout->geometry()->frame(), -culling.origin.x, -culling.origin.y));
        } else {
            OB_REPORT(operation, kNilValue, "layout");
        }
    }
    return pictureAtScale(image, contentsScale);
}

Ref<RVUImage> hxImagerImageForShapeInfo_viewScale_screenScale_lines_layoutRect_useCullingRect_documentRoot(
    RVWPShapeInfo* shape, double viewScale, double screenScale, std::vector<RVWPLineFragment>* lines,
    GFRect* layoutRect, bool useCullingRect, OBObject* documentRoot) {
    static const char* operation =
        "+[RVDImager(HXAdditions) imageForShapeInfo:viewScale:screenScale:lines:layoutRect:useCullingRect:documentRoot:]";
    Ref<RVDImager> imager = RVDImager::makeWithDocumentRoot(documentRoot);
    // The shape is drawn at both scales multiplied, but the picture is marked with the screen
    // scale alone, so the view scale shows as a larger picture. A width of 100 points at view
    // scale 2 and screen scale 2 is drawn 400 pixels wide and comes back as 200 points.
    Ref<GFImage> image = drawOne(imager.get(), shape, viewScale * screenScale, operation);
    if (!image) return nullptr;
    // The cast also gives null for a rep of another kind, which is then reported just like a
    // missing one.
    auto* shapeRep = dynamic_cast<RVWPShapeRep*>(hxImagerRepForInfo(imager.get(), shape));
    RVWPRep* textRep = shapeRep ? shapeRep->containedRep() : nullptr;
    if (!shapeRep) OB_REPORT(operation, kNilValue, "shapeRep");
    else if (!textRep) OB_REPORT(operation, kNilValue, "wpRep");
    // The caller's list is cleared only once there is a text rep to read, so a failure leaves its
    // old contents. The lines of several columns are joined in column order.
    if (lines && textRep) {
        lines->clear();
        for (const Ref<RVWPColumn>& column : textRep->columns())
            lines->insert(lines->end(), column->lineFragments().begin(), column->lineFragments().end());
    }
    if (layoutRect && shapeRep) {
        RVDLayout* layout = shapeRep->layout();
        // Without culling the rectangle starts at (0, 0). With it, a culling origin of (-3, -2)
        // puts the box at (3, 2), leaving room for what is drawn beyond its top left corner. Only
        // the size of the shape's frame is used, not its position.
        const GFPoint origin = useCullingRect ? layout->frameForCulling().origin : GFPoint{0, 0};
        *layoutRect = RVDRoundedRect({{-origin.x, -origin.y}, layout->geometry()->frame().size});
    }
    return pictureAtScale(image, screenScale);
}

Ref<RVUImage> hxImagerImageForStorage_maxWidth_lines_layoutRect_useCullingRect_maxLines_allowsLastLineTruncation_contentsScale_documentRoot(
    RVWPStorage* storage, double maxWidth, std::vector<RVWPLineFragment>* lines, GFRect* layoutRect,
    bool useCullingRect, int64_t maxLines, bool allowsLastLineTruncation, double contentsScale,
    OBObject* documentRoot) {
    // Checked before anything else because the context for the style, geometry and shape is taken
    // from the storage.
    if (!storage) {
        OB_REPORT("+[RVDImager(HXAdditions) imageForStorage:maxWidth:lines:layoutRect:useCullingRect:maxLines:"
                  "allowsLastLineTruncation:contentsScale:documentRoot:]",
                  kNilValue, "storage");
        return nullptr;
    }
    RVPObjectContext* context = storage->context();
    // The sheet is not read again below; this reference keeps it alive until the drawing is done.
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    Ref<RVWPShapeStyle> style =
        RVWPShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "imager", nullptr, false);
    // An empty stroke keeps the box made for the text from showing an outline in the picture.
    style->setValue_forProperty(OBValue(Ref<OBObject>(RVDStroke::emptyStroke())), kStrokeProperty);
    // The line limit travels in the style, not as an argument to the drawing; 0 stands for no
    // limit, as the shorter form passes it.
    style->setValue_forProperty(OBValue(maxLines), kMaximumLinesProperty);
    sheet->addStyle(style.get());
    // Only the width is fixed here; no height is given for the text.
    Ref<RVDInfoGeometry> geometry = RVDInfoGeometry::makeWithWidth(GFFloat(maxWidth));
    // With culling, the imager's own text box, whose picture takes in lines past the box.
    Ref<RVWPShapeInfo> shape =
        useCullingRect ? Ref<RVWPShapeInfo>(HXImagerWPShapeInfo::makeWithContext_geometry_style_wpStorage(
                             context, geometry, style, Ref<RVWPStorage>(storage)))
                       : RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(context, geometry, style,
                                                                                 Ref<RVWPStorage>(storage));
    shape->setAllowsLastLineTruncation(allowsLastLineTruncation);
    // The contents scale goes in as the screen scale, with a view scale of 1, so it changes the
    // sharpness and not the size: 300 points at scale 2 are 600 pixels and still 300 points.
    return hxImagerImageForShapeInfo_viewScale_screenScale_lines_layoutRect_useCullingRect_documentRoot(
        shape.get(), 1, contentsScale, lines, layoutRect, useCullingRect, documentRoot);
}

Ref<RVUImage> hxImagerImageForStorage_maxWidth_lines_contentsScale_documentRoot(RVWPStorage* storage, double maxWidth,
                                                                                std::vector<RVWPLineFragment>* lines,
                                                                                double contentsScale,
                                                                                OBObject* documentRoot) {
    return hxImagerImageForStorage_maxWidth_lines_layoutRect_useCullingRect_maxLines_allowsLastLineTruncation_contentsScale_documentRoot(
        storage, maxWidth, lines, nullptr, false, 0, false, contentsScale, documentRoot);
}

Ref<RVUImage> hxImagerImageSizedForShapeWithSinglePixelStroke_contentsScale_documentRoot(RVDShapeInfo* shape,
                                                                                        double contentsScale,
                                                                                        OBObject* documentRoot) {
    // A null shape gives null without a report, unlike a null storage above.
    if (!shape) return nullptr;
    Ref<RVDImager> imager = RVDImager::makeWithDocumentRoot(documentRoot);
    // The path is measured before the geometry is changed below, so the clip has the shape's
    // original size.
    Ref<RVDBezierPath> path = shape->pathSource() ? shape->pathSource()->bezierPath() : nullptr;
    imager->setUnscaledClipRect({{0, 0}, path ? path->bounds().size : GFSize{0, 0}});
    imager->setViewScale(contentsScale);
    // This reference keeps the original geometry alive while the shape holds the temporary one.
    Ref<RVDInfoGeometry> own(shape->geometry());
    const GFSize size = own ? own->size() : GFSize{0, 0};
    // For a shape of 100 by 60 the temporary frame is 99 by 59 at (0.5, 0.5). A stroke one point
    // wide, centred on its left edge, then covers 0 to 1, and on its right edge 99 to 100, all
    // within the clip.
    shape->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({0.5, 0.5}, {size.width - 1, size.height - 1},
                                                                    own ? own->angle() : 0));
    Ref<GFImage> image = imager->GFImageForInfo(shape);
    // Put back before the image is looked at, so the caller's shape is restored even when nothing
    // was drawn. An early return added between the two setGeometry calls would leave it altered.
    shape->setGeometry(own);
    return image ? pictureAtScale(image, imager->viewScale()) : nullptr;
}

// Adds these names to the existing RVDImager class. The two lambdas cast the receiver without a
// check, so they must be called on an RVDImager.
void hxRegisterImagerAdditions(OBRegistry& r) {
    r.extend<RVDImager>()
        .classMethod("GFImageForInfo:documentRoot:", &hxImagerGFImageForInfo_documentRoot)
        .classMethod("GFImageOfSize:forInfo:documentRoot:", &hxImagerGFImageOfSize_forInfo_documentRoot)
        .classMethod("imageForInfo:layoutRect:contentsScale:documentRoot:",
                     &hxImagerImageForInfo_layoutRect_contentsScale_documentRoot)
        .classMethod("imageSizedForShapeWithSinglePixelStroke:contentsScale:documentRoot:",
                     &hxImagerImageSizedForShapeWithSinglePixelStroke_contentsScale_documentRoot)
        .classMethod("imageForStorage:maxWidth:lines:contentsScale:documentRoot:",
                     &hxImagerImageForStorage_maxWidth_lines_contentsScale_documentRoot)
        .method<RVDLayout*(OBObject*, RVDInfo*)>("p_layoutForInfo:", [](OBObject* self, RVDInfo* info) {
            return hxImagerLayoutForInfo(static_cast<RVDImager*>(self), info);
        })
        .method<RVDRep*(OBObject*, RVDInfo*)>("p_repForInfo:", [](OBObject* self, RVDInfo* info) {
            return hxImagerRepForInfo(static_cast<RVDImager*>(self), info);
        });
}
