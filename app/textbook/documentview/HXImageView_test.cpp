/*
 * Gives the view a picture drawn in memory and then data that is no picture, checking the layer's
 * bounds, the reported pixel size and the failure report.
 */
#include "HXImageView.h"

#include "app/textbook/model/additions/HXImageLayer.h"

#include "platform/core/OBAssertion.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class HXImageViewTest : public UXToolkitTest {};

// Draws an opaque blue bitmap and encodes it as PNG, so the test needs no picture file and knows
// the exact pixel size.
OBData pngOfSize(size_t width, size_t height) {
    Ref<GFContext> bitmap = GFContext::makeBitmap(width, height);
    bitmap->setFillColorRGBA(0, 0, 1, 1);
    bitmap->fillRect({{0, 0}, {double(width), double(height)}});
    return bitmap->makeImage()->pngData();
}

TEST_F(HXImageViewTest, ShowsTheDataReducedAndKeepsItsPixelSize) {
    Ref<HXImageView> view = HXImageView::make({{0, 0}, {10, 10}});
    ASSERT_TRUE(dynamic_cast<HXImageLayer*>(view->layer()));
    EXPECT_EQ(view->nativeSize(), (GFSize{0, 0}));
    Ref<RVPData> data = RVPData::makeWithData_filename_context(pngOfSize(200, 100), "picture.png", nullptr);
    view->setImageData_maxSize_setLayerBounds(data.get(), {50, 50}, true);
    EXPECT_EQ(view->nativeSize(), (GFSize{200, 100}));
    // Fitting 200 by 100 into 50 by 50 takes the smaller ratio, 50/200 = 0.25, which gives 50 by
    // 25; nativeSize() still reports the full size.
    EXPECT_EQ(view->layer()->bounds().size, (GFSize{50, 25})) << "decoded no larger than asked";

    Ref<RVPData> garbage = RVPData::makeWithData_filename_context(OBData::fromString("not a picture"), "x.png", nullptr);
    // Must exist before the call below, so that the report made while decoding is captured.
    OBAssertionCapture reports;
    view->setImageData_maxSize_setLayerBounds(garbage.get(), {50, 50}, false);
    EXPECT_TRUE(reports.contains("failed to generate thumbnail image"));
    EXPECT_FALSE(view->layer()->contents()) << "data that does not decode shows nothing";
}

}  // namespace
