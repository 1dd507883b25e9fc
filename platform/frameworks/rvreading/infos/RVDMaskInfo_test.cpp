/*
 * Follows one rectangular mask from its path source to the bounds of its outline, then to the
 * picture that holds it.
 */
#include "platform/frameworks/rvreading/infos/RVDMaskInfo.h"

#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RVDMaskInfo, TheOutlineIsPlacedByItsGeometryInThePicturesSpace) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVDPathSource> square = RVDPathSource::pathSourceForShapeType_naturalSize(RVDPathSource::RVDShapeTypeRectangle, {100, 100});
    Ref<RVDMaskInfo> mask = RVDMaskInfo::makeWithContext_geometry_pathSource(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 20}, {30, 40}), square);
    ASSERT_TRUE(mask);
    // The source was made at 100 by 100, so a width of 30 and a height of 40 show that the
    // geometry's size replaced the natural one.
    const GFRect bounds = mask->maskPath()->bounds();
    EXPECT_EQ(bounds.origin.x, 10);
    EXPECT_EQ(bounds.origin.y, 20);
    EXPECT_EQ(bounds.size.width, 30);
    EXPECT_EQ(bounds.size.height, 40);
    EXPECT_EQ(RVDMaskInfo::makeWithContext_geometry_pathSource(context.get(), nullptr, square)->maskPath()->bounds().size.width, 100)
        << "without a geometry, the source's natural size";
    // No source means no mask at all, unlike a missing geometry, which has a fallback.
    EXPECT_FALSE(RVDMaskInfo::makeWithContext_geometry_pathSource(context.get(), nullptr, nullptr));

    Ref<RVDImageInfo> picture = RVDImageInfo::makeWithContext_geometry_imageData(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {50, 50}), nullptr);
    picture->setMaskInfo(mask);
    // The setter took a copy of the reference, so the test's own mask is still there to compare
    // with.
    EXPECT_EQ(picture->maskInfo(), mask.get());
}
