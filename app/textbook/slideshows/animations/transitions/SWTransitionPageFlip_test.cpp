/*
 * Tests the page flip from its registration and direction codes, through the curl's arithmetic, to
 * mesh vertices and rendered pixels. The drawing tests start an effect with begin, which first
 * ends the one before, and then ask for frames; frameAt sets the percent, renders and reads the
 * frame buffer back. The mesh checks read what the latest frame left in the colour buffer, so a
 * frame has to come before the reading. The direction, curl and opacity checks call static methods
 * and need no begun effect.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionPageFlip.h"

#include "app/textbook/slideshows/animations/transitions/SWTransitionTesting.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDCapabilities.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"

#include <cmath>
#include <numbers>

using namespace swtransitiontest;

namespace {

class SWTransitionPageFlipTest : public TransitionTest {
protected:
    // The index is column + row × 30 on the 30 × 30 mesh. The colour buffer is dereferenced
    // unchecked, so flip must have begun on a slide that has a size.
    RVDGLPoint3D vertex(const char* attribute, size_t index) const {
        RVDGLDataBuffer* mesh = flip->colorDataBuffer();
        return mesh->GLPoint3DForAttribute_atIndex(mesh->vertexAttributeNamed(attribute), index);
    }
    // Assigned from begin in each test that draws. The base fixture's effect refers to the same
    // object and is the one end() notifies; this reference keeps the object alive after that,
    // until it is reassigned or the fixture goes.
    Ref<SWTransitionPageFlip> flip;
};

// Sends a one-entry dictionary through the upgrade or the downgrade and returns what the entry
// holds afterwards. The two ways use different keys. The defaults (type 3, classic, version 1)
// describe a case that converts, so a test overrides only the argument whose limit it checks.
OBValue converted(bool upgrade, uint64_t direction, int32_t type = 3, bool classic = true, uint64_t version = 1) {
    const std::string key = upgrade ? "SWTransitionAttributesDirection" : "direction";
    OBValue attributes = OBValue::dictionary({{key, OBValue(direction)}});
    std::string name, warning;
    if (upgrade)
        SWTransitionPageFlip::upgradeAttributes(&attributes, name, &warning, type, classic, version);
    else
        SWTransitionPageFlip::downgradeAttributes(&attributes, &name, &warning, type, classic, version);
    return attributes[key];
}

}  // namespace

// Everything is asked by string through the runtime, so a missing or misspelt registration fails
// here even though the C++ class compiles.
TEST_F(SWTransitionPageFlipTest, ClassAnswersByName) {
    OBClass* cls = obClassNamed("SWTransitionPageFlip");
    ASSERT_TRUE(cls);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationName")).stringValue(), "orivane:pageflip");
    EXPECT_EQ(obSendBoxed(cls, obSel("animationCategory")).longLongValue(), 202);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationFilter")).stringValue(), "Standard");
    const OBValue types = obSendBoxed(cls, obSel("supportedTypes"));
    // Asserted rather than expected, so that the test stops before types[0] could be read from an
    // empty list.
    ASSERT_EQ(types.array().size(), 1u);
    EXPECT_EQ(types[0].longLongValue(), 3);
    EXPECT_EQ(obSendBoxed(cls, obSel("directionType")).unsignedLongLongValue(), 4u);
    EXPECT_DOUBLE_EQ(obSend<double>(cls, obSel("thumbnailImageDurationFractionForType:"), int32_t(3)), 0.6666666666666666);
    EXPECT_TRUE(cls->conformsTo(obProtocolNamed("SWAnimationPluginArchiving")));
    Ref<OBObject> made = cls->makeInstance();
    EXPECT_TRUE(obConformsToProtocol(made.get(), "SWFrameAnimator"));
    for (const char* hook : {"animationWillBeginWithContext:", "renderFrameWithContext:", "animationDidEndWithContext:"})
        EXPECT_TRUE(obRespondsToSelector(made.get(), obSel(hook))) << hook;
}

TEST_F(SWTransitionPageFlipTest, ClassicDirectionsUpgradeAndDowngrade) {
    struct Case { bool upgrade; uint64_t from, to; };
    // 0 and 5 lie outside the classic codes 1 to 4 and upgrade to 12; 21 lies outside 11 to 14 and
    // downgrades to 1, the classic code of 12.
    for (const Case& k : {Case{true, 1, 12}, Case{true, 2, 11}, Case{true, 3, 14}, Case{true, 4, 13}, Case{true, 0, 12},
                          Case{true, 5, 12}, Case{false, 11, 2}, Case{false, 12, 1}, Case{false, 13, 4},
                          Case{false, 14, 3}, Case{false, 21, 1}})
        EXPECT_EQ(converted(k.upgrade, k.from).unsignedLongLongValue(), k.to) << k.upgrade << " " << k.from;
    // Only transitions of classic files up to the last classic version convert.
    EXPECT_EQ(converted(true, 1, 1).unsignedLongLongValue(), 1u);
    EXPECT_EQ(converted(true, 1, 3, false).unsignedLongLongValue(), 1u);
    // The version bound is exclusive: 100000000000 itself is left as it was, while one less still
    // converts.
    EXPECT_EQ(converted(true, 1, 3, true, 100000000000ull).unsignedLongLongValue(), 1u);
    EXPECT_EQ(converted(true, 1, 3, true, 99999999999ull).unsignedLongLongValue(), 12u);
    EXPECT_EQ(converted(false, 11, 3, false).unsignedLongLongValue(), 11u);
    // As the legacy player asks it by name, for a file of version 90000000000.
    OBValue attributes = OBValue::dictionary({{"SWTransitionAttributesDirection", OBValue(uint64_t(3))}});
    std::string warning;
    obSend<void>(obClassNamed("SWTransitionPageFlip"), obSel("upgradeAttributes:animationName:warning:type:isFromClassic:version:"),
                 &attributes, std::string(), &warning, int32_t(3), true, uint64_t(90000000000));
    EXPECT_EQ(attributes["SWTransitionAttributesDirection"].unsignedLongLongValue(), 14u);
}

TEST_F(SWTransitionPageFlipTest, FoldLineCylinderAndOpacity) {
    const double pi = std::numbers::pi;
    struct Case { double p; uint64_t direction; SWTransitionPageFlip::Curl curl; };
    for (const Case& k : {Case{0, 12, {0, -pi / 4, 1.2, 0.5, 0}}, Case{1, 12, {1, 0, -1.2, double(0.2f), pi}},
                          Case{0, 13, {0, pi / 4, 1.2, 0.5, 0}}, Case{0, 14, {0, -3 * pi / 4, 1.2, 0.5, 0}},
                          Case{0, 11, {0, -pi / 4, 1.2, 0.5, 0}}, Case{1, 14, {1, -pi / 2, -1.2, double(0.2f), pi}},
                          Case{0.5, 12, {(std::sin(-pi / 4) + 1.5) / 2, 0, 0, 0, 0}}}) {
        const SWTransitionPageFlip::Curl c = SWTransitionPageFlip::curlAtPercent(k.p, k.direction);
        EXPECT_NEAR(c.e, k.curl.e, 1e-12) << k.p << " " << k.direction;
        // The 0.5 row fills in only e; its remaining zeros are not compared, as the expected
        // values are derived from e. With e ≈ 0.396 the offset is about 0.249, the radius about
        // 0.341 and the wrap angle about 2.49, so neither the radius floor of 0.2 nor the cap at π
        // takes effect in this row.
        if (k.p == 0.5) {
            EXPECT_NEAR(c.c, 1.2 * (1 - 2 * c.e), 1e-12);
            EXPECT_NEAR(c.R, std::max(0.5 - 2 * double(0.2f) * c.e, double(0.2f)), 1e-12);
            EXPECT_NEAR(c.theta, std::min(2 * pi * c.e, pi), 1e-12);
            continue;
        }
        EXPECT_NEAR(c.a, k.curl.a, 1e-12) << k.p << " " << k.direction;
        EXPECT_NEAR(c.c, k.curl.c, 1e-12);
        // Compared exactly, which is why the table writes double(0.2f): the float widened to
        // double is not equal to the double 0.2.
        EXPECT_EQ(c.R, k.curl.R);
        EXPECT_NEAR(c.theta, k.curl.theta, 1e-12);
    }
    struct Opacity { double p; float opacity; };
    // At 0.875 the page is halfway through its fade: (1 − 0.875) / 0.25 = 0.5. These values are
    // exact in binary, so no tolerance is needed.
    for (const Opacity& k : {Opacity{0, 1}, Opacity{0.75, 1}, Opacity{0.875, 0.5}, Opacity{1, 0}})
        EXPECT_EQ(SWTransitionPageFlip::pageOpacity(k.p), k.opacity) << k.p;
}

TEST_F(SWTransitionPageFlipTest, TheStartIsFlatEvenPastTheFoldLineAndTheEndTurnedOver) {
    flip = begin<SWTransitionPageFlip>(12, false);
    ASSERT_TRUE(flip->colorDataBuffer());
    EXPECT_EQ(flip->colorDataBuffer()->vertexCount(), 900u);
    frameAt(0);
    for (size_t i = 0; i < 30; ++i)
        for (size_t j = 0; j < 30; ++j) {
            // j is the column and i the row. Column 29 lands on 29 × 1024 / 29 = 1024, so the
            // points span the slide from edge to edge.
            const RVDGLPoint3D v = vertex(kRVDGLShaderAttributePosition, j + i * 30);
            EXPECT_NEAR(v.x, double(j) * double(kWidth) / 29, 1e-3);
            EXPECT_NEAR(v.y, double(i) * double(kHeight) / 29, 1e-3);
            EXPECT_EQ(v.z, 0);
            // Along the starting fold angle of −π/4 the corner (1, −1) projects to √2 ≈ 1.414,
            // beyond the offset of 1.2, so the position of the fold line alone would not leave it
            // flat.
            const RVDGLPoint3D n = vertex(kRVDGLShaderAttributeNormal, j + i * 30);
            EXPECT_EQ(n.z, -1) << "the corner (1, −1) is past the line, yet flat: " << i << " " << j;
        }
    // An unknown code turns the page as 12 does.
    std::vector<RVDGLPoint3D> twelve;
    frameAt(0.4);
    // Copied out before flip is reassigned, because vertex reads whichever effect flip holds at
    // the time.
    for (size_t i = 0; i < 900; ++i) twelve.push_back(vertex(kRVDGLShaderAttributePosition, i));
    flip = begin<SWTransitionPageFlip>(99, false);
    frameAt(0.4);
    for (size_t i = 0; i < 900; ++i) {
        const RVDGLPoint3D v = vertex(kRVDGLShaderAttributePosition, i);
        EXPECT_TRUE(v.x == twelve[i].x && v.y == twelve[i].y && v.z == twelve[i].z) << i;
    }
    frameAt(1);
    // Every vertex is past the fold line: the page lies turned over to the left of where it was, rolled
    // round the cylinder near the line and facing the viewer beyond it.
    for (size_t i = 0; i < 900; ++i) {
        EXPECT_LE(vertex(kRVDGLShaderAttributePosition, i).x, double(kWidth) * 0.5 + 1) << i;
        // X maps the column to −1…1. At the end the fold line stands at −1.2 with angle 0, so X +
        // 1.2 is the distance past it, and π × 0.2 ≈ 0.628 is half the cylinder's circumference.
        // Column 7 (distance 0.683) is the first whose normal is checked; column 6 (0.614) is
        // still on the roll.
        const double X = 2 * double(i % 30) / 29 - 1;
        if (X + 1.2 > std::numbers::pi * double(0.2f)) {
            EXPECT_NEAR(vertex(kRVDGLShaderAttributeNormal, i).z, 1, 1e-6) << i;
        }
    }
}

TEST_F(SWTransitionPageFlipTest, FramesAtZeroHalfAndOneWithAndWithoutMotionBlur) {
    // The probe is initialised but not begun through the fixture, since begin overwrites the
    // motion blur choice that is checked here.
    Ref<SWTransitionPageFlip> probe = SWTransitionPageFlip::make();
    probe->initWithAnimationContext(animation.get());
    EXPECT_EQ(probe->shouldDrawMotionBlur(), !animation->capabilities()->isRendererH5OrBelow());
    struct Case { uint64_t direction; bool blur; size_t scale = 1; };
    for (const Case& k : {Case{12, false}, Case{12, true}, Case{11, false}, Case{13, true}, Case{14, false}, Case{12, false, 2}}) {
        const std::string name = "pageflip-" + std::to_string(k.direction) + (k.blur ? "-blur" : "") + "-x" + std::to_string(k.scale);
        // Must be set before begin, which reads it when making the textures. At 2 the images have
        // 2048 × 1536 pixels while the frame buffer stays at 1024 × 768.
        imageScale = k.scale;  // slide images of more pixels than points lie on the slide all the same
        flip = begin<SWTransitionPageFlip>(k.direction, k.blur);
        EXPECT_EQ(bool(flip->motionBlurEffect()), k.blur) << name;
        EXPECT_EQ(bool(flip->velocityDataBuffer()), k.blur) << name;
        expectStartMiddleEnd(name);
    }
}

TEST_F(SWTransitionPageFlipTest, TheFadingPageComposesAlikeWithAndWithoutMotionBlur) {
    // Past three quarters the page only fades: it has lain still since the frame before.
    flip = begin<SWTransitionPageFlip>(12, false);
    // The first frame at 0.9 brings the page there from where begin left it; the second finds it
    // in place, so the image kept shows a page at rest. The blurred run below repeats the same two
    // steps.
    frameAt(0.9);
    Ref<GFImage> plain = frameAt(0.9);
    flip = begin<SWTransitionPageFlip>(12, true);
    frameAt(0.9);
    Ref<GFImage> blurred = frameAt(0.9);
    // Faded twice, the whole page would differ; only its edges may move by the velocity buffer's rounding.
    EXPECT_LE(mismatchShare(*blurred, *plain, 3), 0.01);
}

TEST_F(SWTransitionPageFlipTest, ASlideOfNoSizeDrawsNothing) {
    // imageScale is still 1 here, so begin uses these 0 × 0 images; at another scale it would make
    // its own.
    outgoingImage = GFImage::makeWithPixelBuffer(0, 0, GFBitmapFormat::RGBA, GFPixelBytes(), 0);
    incomingImage = outgoingImage;
    flip = begin<SWTransitionPageFlip>(12, true);
    EXPECT_FALSE(flip->colorDataBuffer());
    EXPECT_FALSE(flip->motionBlurEffect());
    // The target keeps the show's size, so the middle pixel exists. All zeros means that the frame
    // was cleared and nothing was drawn over it.
    EXPECT_EQ(frameAt(0.5)->pixelAt(kWidth / 2, kHeight / 2), (GFPixel{0, 0, 0, 0}));
}
