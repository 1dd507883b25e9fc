/*
 * Exercises smart strokes, frames and line presets through their factories: what each keeps of its
 * arguments, which figures are corrected, and which arguments give null instead of an object.
 */
#include "platform/frameworks/rvreading/values/RVDBrushStroke.h"
#include "platform/frameworks/rvreading/values/RVDFrame.h"
#include "platform/frameworks/rvreading/values/RVDLineEnd.h"
#include "platform/frameworks/rvreading/values/RVDLinePreset.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RVDSmartStroke, OnlyAnArtsNameMakesOneAndTheLineIsKept) {
    Ref<RVUColor> red = RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1);
    // Made through the derived kind but held as the base type, so the getters below are those of
    // the base classes.
    Ref<RVDSmartStroke> brush = RVDBrushStroke::strokeWithName_color_width("chalk", red.get(), 3);
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->strokeName(), "chalk");
    EXPECT_EQ(brush->width(), 3);
    EXPECT_TRUE(brush->color()->isEqual(red.get()));
    EXPECT_FALSE(brush->isNullStroke());
    // The empty name fails on length and the others on a character: the slash, the space, and the
    // percent and at signs. Dots alone would pass.
    for (const char* bad : {"", "../chalk", "chalk texture", "%@"})
        EXPECT_FALSE(RVDSmartStroke::strokeWithName_color_width(bad, red.get(), 1)) << bad;
    // 65 letters, each of them allowed, so only the length can refuse this name.
    EXPECT_FALSE(RVDSmartStroke::strokeWithName_color_width(std::string(RVDSmartStroke::kMaxNameLength + 1, 'a'), red.get(), 1));
}

TEST(RVDFrame, TheArtsWidthAtItsScaleIsTheStrokesWidth) {
    // An art 12 wide at scale 0.5 gives a stroke 6 wide.
    Ref<RVDFrameSpec> spec = RVDFrameSpec::frameSpecWithName_artWidth("Chrome", 12);
    Ref<RVDFrame> frame = RVDFrame::frameWithSpec_assetScale(spec.get(), 0.5);
    EXPECT_EQ(frame->width(), 6);
    EXPECT_EQ(obValueForKey(obValueForKey(frame.get(), "mSpec").object().get(), "mFrameName").stringValue(), "Chrome");
    // NaN falls back to the neutral scale 1, whereas a number that is too large is held at the
    // maximum.
    EXPECT_EQ(RVDFrame::frameWithSpec_assetScale(spec.get(), NAN)->assetScale(), 1);
    EXPECT_EQ(RVDFrame::frameWithSpec_assetScale(spec.get(), 1e9)->assetScale(), RVDFrame::kMaxScale);
    EXPECT_FALSE(RVDFrame::frameWithSpec_assetScale(nullptr, 1));
    EXPECT_FALSE(RVDFrameSpec::frameSpecWithName_artWidth("a/b", 1));
}

TEST(RVDLinePreset, EndsAreKnownMarksWithOutlines) {
    Ref<RVDLineEnd> arrow = RVDLineEnd::lineEndWithIdentifier("filled arrow");
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(arrow->isFilled());
    EXPECT_TRUE(arrow->path()->isTriangular());
    EXPECT_EQ(obValueForKey(arrow.get(), "mIdentifier").stringValue(), "filled arrow");
    // An unknown identifier gives no line end at all, rather than one without an outline.
    EXPECT_FALSE(RVDLineEnd::lineEndWithIdentifier("rocket"));
    Ref<RVDStroke> line = RVDStroke::strokeWithColor_width(RVUColor::blackColor().get(), 1);
    // Either end may be missing and then reads back as null, but the stroke is required, as the
    // last check shows.
    Ref<RVDLinePreset> preset = RVDLinePreset::linePresetWithStroke_headLineEnd_tailLineEnd(line.get(), arrow.get(), nullptr);
    EXPECT_EQ(preset->headLineEnd().get(), arrow.get());
    EXPECT_FALSE(preset->tailLineEnd());
    EXPECT_FALSE(RVDLinePreset::linePresetWithStroke_headLineEnd_tailLineEnd(nullptr, arrow.get(), arrow.get()));
}
