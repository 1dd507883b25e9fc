/*
 * Checks the picture-making additions to RVDImager by drawing small shapes and storages built in a
 * test context and measuring the results. Each test makes its own Text, whose context owns the
 * styles and storages that the shapes use. The calls report through their return value and through
 * out parameters, the layout rectangle and the line list, so the tests look at both, on success
 * and on failure. Sizes are given in points and compared in pixels after the contents scale is
 * applied.
 */
#include "RVDImager+HXAdditions.h"

#include "HXImagingTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDImager.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"

#include <gtest/gtest.h>

using namespace hximagingtest;

namespace {
// Builds an unrotated text box: the frame's origin and size become the geometry, no angle is
// passed, and the words go into a storage made by the same Text, so box and storage share one
// context.
Ref<RVWPShapeInfo> textBox(Text& text, GFRect frame, const std::string& words) {
    Ref<RVWPShapeStyle> style =
        RVWPShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(text.context.get(), "Box", nullptr, false);
    return RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
        text.context.get(), RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), style,
        text.storage(words));
}
}  // namespace

TEST(RVDImagerHXAdditions, ADrawableIsDrawnWithWhereItSitsInThePicture) {
    Text text;
    Ref<RVWPShapeInfo> box = textBox(text, {{30, 40}, {100, 20}}, "Boxed words");
    // Starting from the null rectangle shows that the call itself filled it in.
    GFRect where = GFRectNull;
    Ref<RVUImage> image = hxImagerImageForInfo_layoutRect_contentsScale_documentRoot(box.get(), &where, 2, nullptr);
    ASSERT_TRUE(image);
    // The rectangle is relative to the drawing, not to the page: the box sits at 30,40 but the
    // origin comes back as 0,0 with the size unchanged.
    EXPECT_TRUE(GFRectEqualToRect(where, {{0, 0}, {100, 20}})) << where.origin.x << "," << where.origin.y;
    // 100 points at a contents scale of 2 make 200 pixels.
    EXPECT_EQ(image->GFImageForNaturalSize()->width(), 200u);
    EXPECT_EQ(image->GFImageForNaturalSize()->scale(), 2);
    EXPECT_TRUE(hxImagerGFImageForInfo_documentRoot(box.get(), nullptr));
    // Here the size asked for decides the pixels: the 100 by 20 box is drawn into 50 by 10, a
    // picture 50 pixels wide.
    Ref<GFImage> sized = hxImagerGFImageOfSize_forInfo_documentRoot({50, 10}, box.get(), nullptr);
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->width(), 50u);
}

TEST(RVDImagerHXAdditions, ADrawablePastTheDrawingLimitsGivesNoPictureReported) {
    Text text;
    // At scale 2 this box would need 60000 pixels on each side.
    Ref<RVWPShapeInfo> huge = textBox(text, {{0, 0}, {30000, 30000}}, "Huge");
    // The capture has to exist before the failing call so that the reported assertion lands in it.
    OBAssertionCapture capture;
    GFRect where = GFRectNull;
    EXPECT_FALSE(hxImagerImageForInfo_layoutRect_contentsScale_documentRoot(huge.get(), &where, 2, nullptr));
    // A failed drawing leaves the caller's rectangle as it was, and further down the list of lines
    // stays empty too.
    EXPECT_TRUE(GFRectIsNull(where));
    EXPECT_TRUE(capture.contains("failed to generate image of shape info"));
    std::vector<RVWPLineFragment> lines;
    EXPECT_FALSE(hxImagerImageForShapeInfo_viewScale_screenScale_lines_layoutRect_useCullingRect_documentRoot(
        huge.get(), 1, 2, &lines, nullptr, false, nullptr));
    EXPECT_TRUE(lines.empty());
}

TEST(RVDImagerHXAdditions, TextAsAPictureGivesItsLinesAndPlace) {
    struct Row {
        bool useCulling;
        int64_t maxLines;
    };
    // With maxLines at 0 the text must wrap to two lines or more in the 60 point width; with 1 it
    // must stop at exactly one.
    const Row rows[] = {{false, 0}, {true, 0}, {true, 1}};
    for (const Row& row : rows) {
        Text text;
        Ref<RVWPStorage> storage = text.storage("one two three four five six seven");
        std::vector<RVWPLineFragment> lines;
        GFRect where = GFRectNull;
        Ref<RVUImage> image =
            hxImagerImageForStorage_maxWidth_lines_layoutRect_useCullingRect_maxLines_allowsLastLineTruncation_contentsScale_documentRoot(
                storage.get(), 60, &lines, &where, row.useCulling, row.maxLines, false, 1, nullptr);
        ASSERT_TRUE(image) << row.useCulling;
        EXPECT_GE(lines.size(), row.maxLines == 1 ? 1u : 2u) << row.useCulling << row.maxLines;
        if (row.maxLines == 1) {
            EXPECT_EQ(lines.size(), 1u);
        }
        // The width is the full 60 asked for, with or without culling. The origin is checked only
        // without culling, where it has to be 0,0.
        EXPECT_EQ(where.size.width, 60);
        if (!row.useCulling) {
            EXPECT_EQ(where.origin.x, 0);
            EXPECT_EQ(where.origin.y, 0);
        }
    }
    // The short form asks for no rectangle and still fills the lines.
    Text text;
    std::vector<RVWPLineFragment> lines;
    EXPECT_TRUE(hxImagerImageForStorage_maxWidth_lines_contentsScale_documentRoot(
        text.storage("one two three four five").get(), 60, &lines, 1, nullptr));
    EXPECT_FALSE(lines.empty());
}

TEST(RVDImagerHXAdditions, AShapeForASinglePixelStrokeIsDrawnAtItsPathsSizeAndKeepsItsGeometry) {
    Text text;
    // Kept in a variable so that the end of the test can compare the geometry by identity.
    Ref<RVDInfoGeometry> own = RVDInfoGeometry::makeWithPosition_size_angle({40, 50}, {11, 21});
    Ref<RVDShapeInfo> shape = RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        text.context.get(), own,
        RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(text.context.get(), "Line", nullptr, false),
        RVDPathSource::pathSourceForShapeType_naturalSize(0, {11, 21}));
    Ref<RVUImage> image = hxImagerImageSizedForShapeWithSinglePixelStroke_contentsScale_documentRoot(shape.get(), 2, nullptr);
    ASSERT_TRUE(image);
    // The 11 by 21 path at scale 2 gives 22 by 42 pixels, with nothing added for the stroke.
    EXPECT_EQ(image->GFImageForNaturalSize()->width(), 22u);
    EXPECT_EQ(image->GFImageForNaturalSize()->height(), 42u);
    // Compares pointers: the shape must hold the very same geometry object after drawing, not an
    // equal copy.
    EXPECT_EQ(shape->geometry(), own.get());
    // The additions answer by name on the engine's imager too.
    OBClass* imager = obClassNamed("RVDImager");
    ASSERT_TRUE(imager);
    // Class methods are found on the metaclass, instance methods on the class itself, hence the
    // two different lookups.
    EXPECT_TRUE(imager->metaclass()->lookupMethod(obSel("imageForInfo:layoutRect:contentsScale:documentRoot:")));
    EXPECT_TRUE(imager->lookupMethod(obSel("p_repForInfo:")));
}
