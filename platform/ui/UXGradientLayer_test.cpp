/*
 * Renders a black-to-white gradient into a 10 by 2 bitmap and checks single pixels with even
 * spacing, with given locations and with a location count that does not match.
 */
#include "platform/ui/UXGradientLayer.h"

#include "platform/draw/GFContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTesting.h"

namespace {
class UXGradientLayerTest : public UXToolkitTest {};
}  // namespace

TEST_F(UXGradientLayerTest, FillsItsBoundsFromStartToEndAtTheLocations) {
    Ref<UXGradientLayer> g = UXGradientLayer::make();
    g->setBounds({{0, 0}, {10, 2}});
    g->setColors(OBValue(OBArray{OBValue(GFColor::makeRGB(0, 0, 0)), OBValue(UXColor::colorWithWhite_alpha(1, 1))}));
    g->setStartPoint({0, 0.5});
    g->setEndPoint({1, 0.5});
    // Each call draws into a new bitmap, so nothing of an earlier rendering shows through.
    auto grey = [&](int x) {
        Ref<GFContext> c = GFContext::makeBitmap(GFSize{10, 2}, 1, GFBitmapFormat::RGBA, true);
        g->renderInContext(c.get());
        return int(c->pixelAt(size_t(x), 1).red);
    };
    EXPECT_NEAR(grey(0), 13, 3);   // pixel centres at 0.5 … 9.5 of 10
    EXPECT_NEAR(grey(5), 140, 3);
    g->setLocations(OBValue(OBArray{OBValue(0.5), OBValue(1.0)}));
    EXPECT_NEAR(grey(2), 0, 1);  // before the first location: its colour
    // The centre of pixel 7 lies at 0.75, halfway from 0.5 to 1, and half of 255 is about 128.
    EXPECT_NEAR(grey(7), 128, 3);
    g->setLocations(OBValue(OBArray{OBValue(0.5)}));  // one location for two colours: even spacing
    EXPECT_NEAR(grey(5), 140, 3);
}
