/*
 * Checks the three-copy turn at three levels: class answers sent by name, the curves and copy
 * matrices as numbers, and whole frames rendered through the fixture. The matrix checks undo the
 * projection so that positions compare in slide units. Tests that read matrices or frames begin
 * the effect first and finish with end().
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionColorPlanes.h"

#include "app/textbook/slideshows/animations/transitions/SWEffectTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUMath.h"

#include <cmath>
#include <numbers>

namespace {

class SWTransitionColorPlanesTest : public swtest::EffectTest {
protected:
    Ref<SWTransitionColorPlanes> planes() {
        Ref<SWTransitionColorPlanes> p = SWTransitionColorPlanes::make();
        p->initWithAnimationContext(animation.get());
        return p;
    }
    // Where copy i puts the slide's centre before the projection.
    std::array<double, 3> centreOfCopy(SWTransitionColorPlanes* p, uint64_t direction, double percent, uint64_t i) {
        RVDTexturedRectangle* texture = textures[1].get();
        // The copy's matrix already holds the projection as its last factor, so appending the
        // inverse leaves the placement alone.
        const UXTransform3D m = UXTransform3DConcat(
            p->p_mvpMatrixWithTexture_direction_percent_colorIndex(texture, direction, percent, i),
            UXTransform3DInvert(animation->slideProjectionMatrix()));
        const double x = slideWidth / 2, y = slideHeight / 2;
        // Row-vector product for the point (x, y, 0, 1): the third row falls away with z = 0, and
        // there is no division by w because the projection has been cancelled.
        return {x * m.m11 + y * m.m21 + m.m41, x * m.m12 + y * m.m22 + m.m42, x * m.m13 + y * m.m23 + m.m43};
    }
};

}  // namespace

TEST_F(SWTransitionColorPlanesTest, ClassAnswersByName) {
    OBClass* cls = obClassNamed("SWTransitionColorPlanes");
    ASSERT_TRUE(cls);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationName")).stringValue(), "com.orivane.Deskora.Showdeck.QLVColorPlanes");
    EXPECT_EQ(obSendBoxed(cls, obSel("animationCategory")).longLongValue(), 202);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationFilter")).stringValue(), "Standard");
    EXPECT_EQ(obSendBoxed(cls, obSel("supportedTypes"))[0].longLongValue(), 3);
    EXPECT_EQ(obSendBoxed(cls, obSel("directionType")).unsignedLongLongValue(), 4u);
    EXPECT_DOUBLE_EQ(obSendBoxed(cls, obSel("defaultAttributes"))["SWTransitionAttributesDuration"].doubleValue(), 1.5);
    EXPECT_FALSE(obSendBoxed(cls, obSel("thumbnailImageNameForType:"), {OBValue(int32_t(3))}).stringValue().empty());
    EXPECT_TRUE(cls->conformsTo(obProtocolNamed("SWAnimationPluginArchiving")));
    OBValue attributes = OBValue::dictionary({{"SWTransitionAttributesDirection", OBValue(uint64_t(13))}});
    std::string warning;
    obSend<void>(cls, obSel("upgradeAttributes:animationName:warning:type:isFromClassic:version:"), &attributes,
                 std::string(), &warning, int32_t(3), true, uint64_t(90000000000));
    EXPECT_EQ(attributes["SWTransitionAttributesDirection"].unsignedLongLongValue(), 13u) << "carried over as it is";
}

TEST_F(SWTransitionColorPlanesTest, CopyMasksSeparationsAndDepths) {
    const RVDGLPoint4D masks[] = {{1, 0, 0, 1.0f / 3}, {0, 1, 0, 1.0f / 3}, {0, 0, 1, 1.0f / 3}};
    for (uint64_t i = 0; i < 3; ++i) {
        const RVDGLPoint4D m = SWTransitionColorPlanes::p_colorMaskAtIndex(i);
        EXPECT_NEAR(m.x, masks[i].x, 1e-6) << i;
        EXPECT_NEAR(m.y, masks[i].y, 1e-6) << i;
        EXPECT_NEAR(m.z, masks[i].z, 1e-6) << i;
        EXPECT_NEAR(m.w, masks[i].w, 1e-6) << i;
    }
    struct Case { double p, d; };
    for (const Case& k : {Case{0, 0}, Case{0.25, 20}, Case{0.5, 40}, Case{0.75, 20}, Case{1, 0}})
        EXPECT_NEAR(SWTransitionColorPlanes::p_separationForPercent_extent(k.p, 160), k.d, 1e-9) << k.p;
    EXPECT_NEAR(SWTransitionColorPlanes::p_depthForPercent_extent(0, 160), 0, 1e-9);
    EXPECT_NEAR(SWTransitionColorPlanes::p_depthForPercent_extent(1, 160), 0, 1e-9);
    // Both ends are zero whatever the amplitude, so a point in between checks the formula itself.
    const double r = RVUReverseSquare(0.3);
    EXPECT_NEAR(SWTransitionColorPlanes::p_depthForPercent_extent(0.3, 120), 120 * r * std::sin(-2 * std::numbers::pi * r), 1e-9);

    // The copies lie at −d, 0 and +d along the turned depth; direction 12 turns the other way about the same line.
    Ref<SWTransitionColorPlanes> p = planes();
    beginTransition(p.get(), 11);
    // Here a is the turn in radians, and d = 20 is the parting at 0.25 for an extent of 160, as in
    // the table above.
    const double percent = 0.25, a = RVUSineMap(percent) * std::numbers::pi, d = 20;
    for (uint64_t i = 0; i < 3; ++i) {
        const auto c = centreOfCopy(p.get(), 11, percent, i), middle = centreOfCopy(p.get(), 11, percent, 1);
        // Measuring from copy 1 removes the common depth, leaving −d, 0 and +d shortened by
        // cos(a).
        EXPECT_NEAR(c[2] - middle[2], (double(i) - 1) * d * std::cos(a), 1e-6) << i;
        EXPECT_NEAR(c[1], middle[1], 1e-6) << "turning about the vertical line";
        const auto other = centreOfCopy(p.get(), 12, percent, i);
        // The opposite angle flips the sine and keeps the cosine, so x is mirrored about the
        // centre while the depth stays equal.
        EXPECT_NEAR(other[0] - slideWidth / 2, -(c[0] - slideWidth / 2), 1e-6) << i;
        EXPECT_NEAR(other[2], c[2], 1e-6) << i;
        // Copy 1 is the middle itself; the others have to be shifted sideways, by d × sin(a).
        if (i != 1) {
            EXPECT_GT(std::fabs(c[0] - middle[0]), 1) << i;
        }
    }
    end();
}

TEST_F(SWTransitionColorPlanesTest, FramesAtZeroHalfAndOneAboutEitherLine) {
    // One direction for each centre line, since the two mirror the incoming picture along
    // different axes.
    for (uint64_t direction : {11u, 13u}) {
        Ref<SWTransitionColorPlanes> p = planes();
        beginTransition(p.get(), direction);
        expectTransitionFrames("direction " + std::to_string(direction));
        EXPECT_EQ(p->drawnCopies(), 3u);
        // From the half on, the incoming slide: nothing of the outgoing red, and its halves read the right way up.
        Ref<GFImage> half = frameAt(0.5);
        // Exactly 0.5 already belongs to the second half, as the draw call tests p < 0.5.
        for (size_t y = 0; y < half->height(); ++y)
            for (size_t x = 0; x < half->width(); ++x) ASSERT_LT(swtest::at(*half, x, y).red, 8) << x << " " << y;
        Ref<GFImage> later = frameAt(0.75);
        // Blue lies above green in the incoming slide. For direction 13 a missing flip would swap
        // them, and for 11 a flip along the wrong axis would. The limits are loose because at 0.75
        // the copies are still parted.
        const GFPixel top = swtest::at(*later, 80, 20), bottom = swtest::at(*later, 80, 100);
        EXPECT_GT(top.blue, 150) << direction;
        EXPECT_LT(top.green, 60) << direction;
        EXPECT_GT(bottom.green, 120) << direction;
        end();
    }
}

TEST_F(SWTransitionColorPlanesTest, AnUnknownDirectionIsReportedAndPlaysAsTheFirst) {
    Ref<SWTransitionColorPlanes> p = planes();
    OBAssertionCapture capture;
    beginTransition(p.get(), 0);
    EXPECT_TRUE(capture.contains("Unknown direction 0"));
    EXPECT_EQ(p->direction(), 11u);
    // At 1 the copies coincide again, their masks add up to white and the flip undoes the half
    // turn, so the frame has to equal the incoming slide exactly.
    EXPECT_EQ(swtest::differingPixels(*frameAt(1), *incoming), 0u);
    end();
}
