/*
 * Checks the strip geometry by reading vertices back from the buffers after an update, without
 * drawing. The picture is 130 by 100 with a blur fraction of 2/13, so the band is 20 wide and the
 * expected numbers can be worked out by hand. Straight wipes are checked in mid-run and where the
 * band is cut off, diagonals by vertex count and slope, and an unknown code by its report and
 * fallback.
 */
#include "app/textbook/slideshows/animations/transitions/SWWipeDataBuffer.h"

#include "app/textbook/slideshows/animations/transitions/SWEffectTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"

#include <cmath>

namespace {

class SWWipeDataBufferTest : public swtest::EffectTest {
protected:
    Ref<SWWipeDataBuffer> wipe(uint64_t direction, double width = 130, double height = 100) {
        Ref<SWWipeDataBuffer> b = SWWipeDataBuffer::makeWithVertexRect_textureRect(GFRectMake(0, 0, width, height),
                                                                                   GFRectMake(0, 0, 1, 1));
        b->setDirection(direction);
        b->setBlurFraction(2.0 / 13);
        return b;
    }
    // Looked up by name, so one helper serves both strips.
    static GFPoint position(RVDGLDataBuffer* buffer, size_t i) {
        return buffer->GLPoint2DForAttribute_atIndex(buffer->vertexAttributeNamed("Position"), i);
    }
    static double opacity(SWWipeDataBuffer* b, size_t i) {
        return b->wipeDataBuffer()->valuesOfAttribute_atIndex(b->wipeOpacityAttribute(), i)[0];
    }
};

}  // namespace

TEST_F(SWWipeDataBufferTest, LeftToRightAtHalfOnA130By100Image) {
    Ref<SWWipeDataBuffer> b = wipe(11);
    size_t solid = 0, fading = 0;
    // The trailing edge is at 150 × 0.5 - 20 = 55 and the leading edge 20 further on, at 75.
    b->updateWipeWithPercent_solidVertexCount_wipeVertexCount(0.5, &solid, &fading);
    ASSERT_EQ(solid, 4u);
    ASSERT_EQ(fading, 4u);
    // Strip order matters: the two points on the start side of y come in turn with the two
    // opposite, and the band below pairs its points by edge instead.
    const GFPoint solidCorners[] = {{0, 0}, {55, 0}, {0, 100}, {55, 100}};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(position(b->solidDataBuffer(), i), solidCorners[i]) << i;
    const GFPoint band[] = {{55, 0}, {55, 100}, {75, 0}, {75, 100}};
    const double ramp[] = {1, 1, 0, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(position(b->wipeDataBuffer(), i), band[i]) << i;
        EXPECT_DOUBLE_EQ(opacity(b.get(), i), ramp[i]) << i;
    }
    // Texture coordinates follow the position within the picture.
    EXPECT_EQ(b->p_texCoordFromX_y(65, 25), GFPointMake(0.5f, 0.25f));
}

TEST_F(SWWipeDataBufferTest, ClampedBandsCarryTheRampsOpacityWhereTheyAreCut) {
    struct Case { uint64_t direction; double percent; size_t index; GFPoint where; double opacity; };
    // At 0.05 the trailing edge lies 12.5 outside the left side: the ramp there is 1 − 12.5/20.
    // At 0.95 the leading edge lies 12.5 past the right side: the ramp there is 12.5/20.
    for (const Case& k : {Case{11, 0.05, 0, {0, 0}, 0.375}, Case{11, 0.05, 2, {7.5, 0}, 0},
                          Case{11, 0.95, 0, {122.5, 0}, 1}, Case{11, 0.95, 2, {130, 0}, 0.625},
                          Case{12, 0.95, 2, {0, 100}, 0.625}, Case{14, 0, 0, {0, 0}, 0}, Case{14, 1, 2, {0, 100}, 1}}) {
        Ref<SWWipeDataBuffer> b = wipe(k.direction);
        size_t solid = 0, fading = 0;
        b->updateWipeWithPercent_solidVertexCount_wipeVertexCount(k.percent, &solid, &fading);
        const GFPoint p = position(b->wipeDataBuffer(), k.index);
        // Tolerances are needed because the vertices are stored as floats.
        EXPECT_NEAR(p.x, k.where.x, 1e-4) << k.direction << " at " << k.percent;
        EXPECT_NEAR(p.y, k.where.y, 1e-4) << k.direction << " at " << k.percent;
        EXPECT_NEAR(opacity(b.get(), k.index), k.opacity, 1e-6) << k.direction << " at " << k.percent;
    }
}

TEST_F(SWWipeDataBufferTest, DiagonalEdgesStayParallelToTheFarDiagonalAndPastTheCentreNeedSixVertices) {
    struct Case { uint64_t direction; double percent; size_t solid; };
    // The change from 4 to 6 comes where the trailing edge passes the centre, at about 0.556 for
    // this size, so 0.45 and 0.6 lie on either side of it.
    for (const Case& k : {Case{21, 0.25, 4}, Case{21, 0.45, 4}, Case{21, 0.6, 6}, Case{23, 0.6, 6}, Case{22, 0.3, 4},
                          Case{24, 0.9, 6}}) {
        Ref<SWWipeDataBuffer> b = wipe(k.direction);
        size_t solid = 0, fading = 0;
        b->updateWipeWithPercent_solidVertexCount_wipeVertexCount(k.percent, &solid, &fading);
        EXPECT_EQ(solid, k.solid) << k.direction << " at " << k.percent;
        // The trailing line of the band: its two ends lie on the two sides through the start corner while the
        // edge is short of the far sides, and its slope is the far diagonal's, −H/W from the corner.
        const GFPoint a = position(b->wipeDataBuffer(), 0), c = position(b->wipeDataBuffer(), 1);
        // Past the centre these two vertices have moved to the far sides, so the slope is compared
        // for the earlier phase alone.
        if (k.solid != 4) continue;
        // Directions 21 and 24 start at the top left and bottom right, where the edge rises to the
        // right; for 22 and 23 it falls.
        const double slope = (k.direction == 21 || k.direction == 24) ? 100.0 / 130 : -100.0 / 130;
        EXPECT_NEAR((c.y - a.y) / (c.x - a.x), slope, 1e-3) << k.direction << " at " << k.percent;
    }
}

TEST_F(SWWipeDataBufferTest, AnUnknownDirectionIsReportedAndPlaysAsLeftToRight) {
    Ref<SWWipeDataBuffer> b = wipe(77);
    // The capture has to exist before the update that reports.
    OBAssertionCapture capture;
    size_t solid = 0, fading = 0;
    b->updateWipeWithPercent_solidVertexCount_wipeVertexCount(0.5, &solid, &fading);
    EXPECT_TRUE(capture.contains("Unknown direction!"));
    // Vertex 3 is the solid strip's far corner, the same point as for direction 11 at 0.5.
    EXPECT_EQ(position(b->solidDataBuffer(), 3), GFPointMake(55, 100));
}
