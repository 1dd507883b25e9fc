/*
 * Renders a masked picture through the imager and reads pixels on both sides of the mask's edge.
 */
#include "RVDImageRep.h"

#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDImager.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDMaskInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

namespace {
class RVDImageRepTest : public RVDCanvasTest {};
}  // namespace

TEST_F(RVDImageRepTest, AMaskCropsThePictureToItsOutline) {
    // One plain colour, so scaling 10 pixels up to 40 points cannot change what the inner pixel
    // should show.
    Ref<GFContext> bitmap = GFContext::makeBitmap(size_t(10), size_t(10));
    bitmap->setFillColorRGBA(1, 0, 0, 1);
    bitmap->fillRect({{0, 0}, {10, 10}});
    Ref<RVPData> red = RVPData::makeWithData_filename_context(bitmap->makeImage()->pngData(), "r.png", context.get());
    Ref<RVDImageInfo> picture = RVDImageInfo::makeWithContext_geometry_imageData(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {40, 40}), red);
    // The right half of the picture's own space.
    picture->setMaskInfo(RVDMaskInfo::makeWithContext_geometry_pathSource(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({20, 0}, {20, 40}),
        RVDPathSource::pathSourceForShapeType_naturalSize(RVDPathSource::RVDShapeTypeRectangle, {20, 40})));
    Ref<RVDImager> imager = RVDImager::makeWithDocumentRoot(nullptr);
    // The clip matches the picture's frame, leaving the masked-off half inside the rendered area
    // where it can be checked.
    imager->setUnscaledClipRect({{0, 0}, {40, 40}});
    imager->setInfos({picture});
    Ref<GFImage> image = imager->newImage();
    ASSERT_TRUE(image);
    // The mask covers x from 20 to 40, so 30 is well inside it and away from edge smoothing.
    EXPECT_TRUE(image->pixelAt(30, 20).isNear({255, 0, 0, 255}, 8));
    // At x 10, outside the mask, nothing may be painted.
    EXPECT_EQ(image->pixelAt(10, 20).alpha, 0);
}
