/*
 * Tests the shadow's geometry on its own, then the swatch's property by selector and the fact that
 * it draws.
 */
#include "RVDShadowSwatch.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <cmath>
#include <limits>

namespace {

class RVDShadowSwatchTest : public UXToolkitTest {};

TEST_F(RVDShadowSwatchTest, TheShadowFallsAlongItsAngleAndStaysNearTheTile) {
    const GFRect tile{{10, 10}, {40, 40}};
    struct Case {
        double angle, offset;
        GFPoint origin;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first four cases turn by quarters; 270 degrees with offset 500 is held to 40 / 4 = 10
    // and so lands at y 20. A NaN offset leaves the rect in place, and a NaN angle counts as 0, so
    // an offset of 4 moves it right to 14.
    for (const Case& c : {Case{0, 5, {15, 10}}, Case{90, 5, {10, 5}}, Case{180, 5, {5, 10}}, Case{270, 500, {10, 20}},
                          Case{315, nan, {10, 10}}, Case{nan, 4, {14, 10}}}) {
        const GFRect r = RVDShadowSwatch::shadowRectForTile(tile, c.angle, c.offset);
        // The cosine of 90 degrees does not come out as exactly zero in floating point, hence the
        // tolerance.
        EXPECT_NEAR(r.origin.x, c.origin.x, 1e-9) << c.angle << " " << c.offset;
        EXPECT_NEAR(r.origin.y, c.origin.y, 1e-9) << c.angle << " " << c.offset;
        EXPECT_EQ(r.size, tile.size);
    }
}

TEST_F(RVDShadowSwatchTest, ItKeepsItsShadowAndAnswersItByName) {
    Ref<RVDShadowSwatch> swatch = RVDShadowSwatch::make({{0, 0}, {52, 52}});
    EXPECT_EQ(obSend<Ref<OBObject>>(swatch.get(), obSel("shadow")), nullptr);
    Ref<RVDShadow> shadow = RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled(44.5, 5, 3, 0.5, RVUColor::colorWithWhite_alpha(0, 1).get(), true);
    obSend<void>(swatch.get(), obSel("setShadow:"), static_cast<OBObject*>(shadow.get()));
    EXPECT_EQ(swatch->shadow(), shadow.get());
    // Setting the shadow only marks the view, so drawing is forced here before the layer is asked
    // for contents.
    swatch->layer()->displayIfNeeded();
    EXPECT_NE(swatch->layer()->contents(), nullptr) << "drawn";
}

}  // namespace
