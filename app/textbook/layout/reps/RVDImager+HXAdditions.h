#pragma once
// The textbook's ways of drawing drawables and text as pictures through the
// engine's imager: each makes an imager for the document root and lets it go
// after. A missing image, layout or rep is reported and leaves the out values
// as they were; a picture past the drawing limits is no picture.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"

#include <vector>

class RVDImager;
class RVDInfo;
class RVDLayout;
class RVDRep;
class RVDShapeInfo;
class RVWPShapeInfo;
class RVWPStorage;

// "GFImageForInfo:documentRoot:", "GFImageOfSize:forInfo:documentRoot:"
Ref<GFImage> hxImagerGFImageForInfo_documentRoot(RVDInfo* info, OBObject* documentRoot);
Ref<GFImage> hxImagerGFImageOfSize_forInfo_documentRoot(GFSize size, RVDInfo* info, OBObject* documentRoot);
// "imageForInfo:layoutRect:contentsScale:documentRoot:": the out rectangle is where the drawable
// itself sits in the picture, which covers its whole culling frame.
Ref<RVUImage> hxImagerImageForInfo_layoutRect_contentsScale_documentRoot(RVDInfo* info, GFRect* layoutRect,
                                                                         double contentsScale, OBObject* documentRoot);
// "imageForShapeInfo:viewScale:screenScale:lines:layoutRect:useCullingRect:documentRoot:": the out lines
// are the text's lines.
Ref<RVUImage> hxImagerImageForShapeInfo_viewScale_screenScale_lines_layoutRect_useCullingRect_documentRoot(
    RVWPShapeInfo* shape, double viewScale, double screenScale, std::vector<RVWPLineFragment>* lines,
    GFRect* layoutRect, bool useCullingRect, OBObject* documentRoot);
// "imageForStorage:maxWidth:lines:layoutRect:useCullingRect:maxLines:allowsLastLineTruncation:contentsScale:documentRoot:"
Ref<RVUImage> hxImagerImageForStorage_maxWidth_lines_layoutRect_useCullingRect_maxLines_allowsLastLineTruncation_contentsScale_documentRoot(
    RVWPStorage* storage, double maxWidth, std::vector<RVWPLineFragment>* lines, GFRect* layoutRect,
    bool useCullingRect, int64_t maxLines, bool allowsLastLineTruncation, double contentsScale,
    OBObject* documentRoot);
// "imageForStorage:maxWidth:lines:contentsScale:documentRoot:": no rectangle, no culling, no line limit.
Ref<RVUImage> hxImagerImageForStorage_maxWidth_lines_contentsScale_documentRoot(RVWPStorage* storage, double maxWidth,
                                                                                std::vector<RVWPLineFragment>* lines,
                                                                                double contentsScale,
                                                                                OBObject* documentRoot);
// "imageSizedForShapeWithSinglePixelStroke:contentsScale:documentRoot:": the shape's path bounds drawn with
// the shape moved half a point in and a point smaller, so a one-pixel stroke falls on whole pixels; the
// shape's own geometry is put back after.
Ref<RVUImage> hxImagerImageSizedForShapeWithSinglePixelStroke_contentsScale_documentRoot(RVDShapeInfo* shape,
                                                                                        double contentsScale,
                                                                                        OBObject* documentRoot);
// "p_layoutForInfo:", "p_repForInfo:" of an imager's own canvas.
RVDLayout* hxImagerLayoutForInfo(RVDImager* imager, RVDInfo* info);
RVDRep* hxImagerRepForInfo(RVDImager* imager, RVDInfo* info);
