/*
 * Checks the Confetti build and its particle system, from the answers by name and the plain
 * arithmetic up to pixels read back from a real GL context. The fixture's begin runs the same
 * order a renderer needs, effect rectangle, framebuffer, then setup, and frameAt draws one percent
 * and reads it back. The pixel helpers map image positions to show points through effectFrame, so
 * they hold only for the latest begin. Random speeds are either seeded or checked by relations
 * that hold for any draw.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildConfetti.h"

#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/builds/SWBuildConfettiSystem.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVURandom.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLReadback.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

// The colour that objectImage paints; the two must change together.
const GFPixel green{0, 200, 0, 255};

Ref<GFImage> objectImage(size_t width, size_t height) {
    std::vector<uint8_t> bytes(width * height * 4);
    // Writes only green and alpha, since the vector starts out as zeros.
    for (size_t i = 0; i < width * height; ++i) bytes[i * 4 + 1] = 200, bytes[i * 4 + 3] = 255;
    return GFImage::makeWithPixelBuffer(width, height, GFBitmapFormat::RGBA, std::move(bytes), width * 4);
}

class SWBuildConfettiTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // Seeds the generator so that the pieces' random speeds and turns repeat from run to run.
        RVURandomSeed(11);
        Ref<OBError> error;
        context = GLContext::make(&error);
        ASSERT_TRUE(context) << "EGL is missing";
        ASSERT_TRUE(context->makeCurrent(&error));
        show = UXLayer::make();
        show->setFrame(GFRectMake(0, 0, 1024, 768));
        animation = SWAnimationContext::makeWithShowSize({1024, 768}, 1, show.get(), true);
    }
    void TearDown() override {
        GLContext::clearCurrent();
        UXToolkitTest::TearDown();
    }
    // Starts a fresh build over an object at the given frame in show points. Its ASSERT_TRUE only
    // leaves this function, so a test goes on after a failure here.
    void begin(int32_t type, uint64_t direction, GFRect frame) {
        confetti = SWBuildConfetti::make();
        confetti->initWithAnimationContext(animation.get());
        SWAnimatedBuild::Parameters p;
        p.buildType = type;
        p.duration = 1.5;
        p.direction = direction;
        record = SWAnimatedBuild::make(p);
        // The image is at least 1 × 1 even for a frame without width, while the texture's frame
        // below keeps the true size, so the empty case reaches the build.
        texture = RVDTexturedRectangle::makeWithImage(
            objectImage(size_t(std::max(1.0, frame.size.width)), size_t(std::max(1.0, frame.size.height))));
        texture->setFrame(GFRectMake(0, 0, frame.size.width, frame.size.height));
        // The canvas origin takes the object's bottom edge as y, which is what the build's
        // vertical offset is worked out from.
        texture->setFrameOnCanvas(GFRectMake(frame.origin.x, GFRectGetMaxY(frame), frame.size.width, frame.size.height));
        textures = {texture};
        plugin = SWAnimationPluginContext::make();
        plugin->setRendererType(2);
        plugin->setAnimatedBuild(record.get());
        // Passed by address, so the vector is a member and still stands when frameAt renders
        // later.
        plugin->setTextures(&textures);
        // Comes before the framebuffer, which is made to this size, and before the setup, which
        // reads the stored rectangle.
        effectFrame = confetti->frameOfEffectWithFrame_context(frame, plugin.get());
        // An empty effect rectangle still needs something to draw into, so 16 × 16 stands in.
        target = RVDGLFrameBuffer::makeWithSize(effectFrame.size.width > 0 ? effectFrame.size : GFSize{16, 16});
        ASSERT_TRUE(target);
        target->bindFramebuffer();
        confetti->animationWillBeginWithContext(plugin.get());
    }
    // Needs begin first. One pixel of the image is one show point, since the framebuffer has the
    // effect rectangle's size.
    Ref<GFImage> frameAt(double percent) {
        target->bindFramebuffer();
        plugin->setPercent(percent);
        confetti->renderFrameWithContext(plugin.get());
        const GFSize s = target->size();
        return GLReadback::image(*context, 0, 0, int64_t(s.width), int64_t(s.height));
    }
    static GFPixel at(const GFImage& image, size_t x, size_t y) {
        return GFPixel::read(image.bytes(), image.bytesPerRow(), image.format(), x, y);
    }
    // Lit pixels outside the object, and the mean row (from the top, in show points) of all lit pixels.
    size_t litOutside(const GFImage& image, GFRect object, double* meanY = nullptr) const {
        size_t outside = 0, lit = 0;
        double rows = 0;
        for (size_t y = 0; y < image.height(); ++y)
            for (size_t x = 0; x < image.width(); ++x) {
                // Faint pixels up to 8 of 255 don't count as lit.
                if (at(image, x, y).alpha <= 8) continue;
                // Takes the pixel's centre, so a pixel that touches the object's edge from outside
                // isn't counted as inside.
                const double sx = effectFrame.origin.x + x + 0.5, sy = effectFrame.origin.y + y + 0.5;
                ++lit, rows += sy;
                if (!GFRectContainsPoint(object, GFPointMake(sx, sy))) ++outside;
            }
        // The mean is 0 when nothing is lit, which keeps the division from meeting zero.
        if (meanY) *meanY = lit ? rows / double(lit) : 0;
        return outside;
    }
    bool allTransparent(const GFImage& image) const {
        // Stricter than litOutside: alpha may be at most 2, so a frame can be neither transparent
        // here nor lit there.
        for (size_t y = 0; y < image.height(); ++y)
            for (size_t x = 0; x < image.width(); ++x)
                if (at(image, x, y).alpha > 2) return false;
        return true;
    }
    // The object as it is: its colour over a grid of points across it, nothing around it.
    bool objectOnly(const GFImage& image, GFRect object) const {
        for (double fx : {0.05, 0.3, 0.5, 0.77, 0.95})
            for (double fy : {0.05, 0.4, 0.5, 0.95}) {
                // Shifts a show point into the image. For the object of 160 × 120 at (400, 300)
                // scattered with direction 122, the effect starts at (240, 140), so the first
                // sample is pixel (168, 166).
                const size_t x = size_t(object.origin.x + fx * object.size.width - effectFrame.origin.x);
                const size_t y = size_t(object.origin.y + fy * object.size.height - effectFrame.origin.y);
                if (!at(image, x, y).isNear(green, 3)) return false;
            }
        return litOutside(image, object) == 0;
    }
    // Reads what is in the bound framebuffer, so it belongs right after the frameAt whose picture
    // it checks.
    void writePNG(const std::string& name) {
        const GFSize s = target->size();
        std::optional<OBData> png = GLReadback::pngData(*context, 0, 0, int64_t(s.width), int64_t(s.height));
        ASSERT_TRUE(png);
        const auto path = std::filesystem::temp_directory_path() / ("swbuildconfetti-" + name + ".png");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the next line reads it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->bytes()), std::streamsize(png->length()));
        EXPECT_TRUE(GFImage::makeWithContentsOfFile(path.string())) << path;
        std::filesystem::remove(path);
    }

    // Declared first, so this reference is the last of the members to be released, after those of
    // the texture and framebuffer.
    Ref<GLContext> context;
    Ref<UXLayer> show;
    Ref<SWAnimationContext> animation;
    Ref<SWBuildConfetti> confetti;
    Ref<SWAnimatedBuild> record;
    Ref<RVDTexturedRectangle> texture;
    SWAnimationPluginContext::Textures textures;
    Ref<SWAnimationPluginContext> plugin;
    Ref<RVDGLFrameBuffer> target;
    // Set by begin and used by the pixel helpers to turn image positions into show points.
    GFRect effectFrame{};
};

}  // namespace

TEST_F(SWBuildConfettiTest, ClassAnswersAndClassicDirectionsByName) {
    OBClass* cls = obClassNamed("SWBuildConfetti");
    ASSERT_TRUE(cls);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationName")).stringValue(), "com.orivane.Deskora.Showdeck.QLVConfetti");
    EXPECT_EQ(obSendBoxed(cls, obSel("animationCategory")).longLongValue(), 203);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationFilter")).stringValue(), "Standard");
    const OBValue types = obSendBoxed(cls, obSel("supportedTypes"));
    ASSERT_EQ(types.array().size(), 2u);
    EXPECT_EQ(types[1].longLongValue(), 2);
    // The attribute is stored as the float 1.5, which a double holds exactly, so no tolerance is
    // needed.
    EXPECT_DOUBLE_EQ(obSendBoxed(cls, obSel("defaultAttributes"))["SWBuildAttributesDuration"].doubleValue(), 1.5);
    EXPECT_TRUE(obConformsToProtocol(cls->makeInstance().get(), "SWFrameBuildAnimator"));
    EXPECT_TRUE(cls->conformsTo(obProtocolNamed("SWAnimationPluginArchiving")));

    const OBSel up = obSel("upgradeAttributes:animationName:warning:type:isFromClassic:version:");
    const OBSel down = obSel("downgradeAttributes:animationName:warning:type:isToClassic:version:");
    struct Case { bool upgrade; int32_t type; bool classic; uint64_t version; int64_t before, after; };
    // Besides the plain conversions, the cases leave the value alone for type 3, for attributes
    // that aren't classic and for version 100000000000, one past the last converted. An unknown 14
    // upgrades to 122, and an unknown 7 downgrades to 122.
    for (const Case& k : {Case{true, 1, true, 90000000000, 12, 121}, Case{true, 2, true, 1, 11, 122},
                          Case{true, 1, true, 1, 14, 122}, Case{true, 3, true, 1, 12, 12},
                          Case{true, 1, false, 1, 12, 12}, Case{true, 1, true, 100000000000, 12, 12},
                          Case{false, 2, true, 1, 122, 11}, Case{false, 1, true, 1, 121, 12},
                          Case{false, 1, true, 1, 7, 122}, Case{false, 1, false, 1, 121, 121}}) {
        // The two ways keep the direction under different keys, so each case has to fill the one
        // its method reads.
        const char* key = k.upgrade ? "SWBuildAttributesDirection" : "direction";
        OBValue attributes = OBValue::dictionary({{key, OBValue(k.before)}});
        std::string warning, name;
        // The two calls differ in the name, a string by value for the upgrade and a pointer for
        // the downgrade, as the registered methods take it.
        if (k.upgrade) obSend<void>(cls, up, &attributes, std::string(), &warning, k.type, k.classic, k.version);
        else obSend<void>(cls, down, &attributes, &name, &warning, k.type, k.classic, k.version);
        EXPECT_EQ(attributes[key].longLongValue(), k.after) << k.upgrade << " " << k.before << " type " << k.type;
    }
    OBValue none = OBValue::dictionary({});
    SWBuildConfetti::upgradeDirection(&none, "SWBuildAttributesDirection");
    EXPECT_TRUE(none["SWBuildAttributesDirection"].isNull()) << "nothing added where there was no direction";
}

TEST_F(SWBuildConfettiTest, EasingOpacityAndFall) {
    // With p and q both 0.5 the terms are 0.5, 0.25 × 0.75 and 0.75 × 0.875; half their sum is
    // 0.671875.
    EXPECT_DOUBLE_EQ(SWBuildConfetti::pieceProgress(0.5), 0.671875);
    struct Case { bool in; double percent, system, opacity; };
    // Builds in mirror builds out at the ends; the middle case shows the extra squaring that only
    // a build in gets.
    for (const Case& k : {Case{false, 0, 0, 1}, Case{false, 1, 1, 0}, Case{true, 0, 1, 0}, Case{true, 1, 0, 1},
                          Case{true, 0.5, 0.671875 * 0.671875, 0.5}}) {
        EXPECT_DOUBLE_EQ(SWBuildConfetti::systemPercent(k.in, k.percent), k.system) << k.in << " " << k.percent;
        EXPECT_DOUBLE_EQ(SWBuildConfetti::pieceOpacity(k.in, k.percent), k.opacity) << k.in << " " << k.percent;
    }
    const GFSize slide{1024, 768};
    // The share is 1, so the fall is 2 × 768 × (1 − 0.5).
    EXPECT_DOUBLE_EQ(SWBuildConfetti::fallDistance(false, 1, slide, slide), 768) << "by the object's height";
    // The share of 4 is held at 1, but the height is still the object's own: 2 × 1536 × 0.5.
    EXPECT_DOUBLE_EQ(SWBuildConfetti::fallDistance(false, 1, {2048, 1536}, slide), 1536) << "larger counts as the slide";
    // A build in ends where the object belongs, so nothing of the fall may be left.
    EXPECT_DOUBLE_EQ(SWBuildConfetti::fallDistance(true, 1, slide, slide), 0);
    // A sixteenth of the slide: f = ½, so (2 − ½) heights.
    EXPECT_DOUBLE_EQ(SWBuildConfetti::fallDistance(false, 1, {256, 192}, slide), 1.5 * 192);
}

TEST_F(SWBuildConfettiTest, PieceCountsAndGridsStayWithinTenThousand) {
    const GFSize slide{1024, 768};
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case { GFSize object; size_t count; };
    // Half the slide gives 0.5^¼ ≈ 0.8409 and so 8,408 after rounding down. 4096 × 768 has a share
    // of 4, held at 1, and 1e300 squared overflows to the same full count. A side of zero, NaN or
    // infinity gives no pieces.
    for (const Case& k : {Case{slide, 10000}, Case{{512, 768}, 8408}, Case{{256, 192}, 5000}, Case{{4096, 768}, 10000},
                          Case{{1e300, 1e300}, 10000}, Case{{0, 768}, 0}, Case{{nan, 10}, 0}, Case{{inf, 10}, 0},
                          Case{{1, 1}, 335}}) {
        const size_t n = SWBuildConfettiSystem::pieceCountForObject(k.object, slide);
        EXPECT_EQ(n, k.count) << k.object.width << " × " << k.object.height;
        size_t wide = 0, high = 0;
        // A count of 0 has no grid to ask for.
        if (n == 0) continue;
        ASSERT_TRUE(SWBuildConfettiSystem::gridForPieceCount(n, k.object, &wide, &high, nullptr));
        EXPECT_LE(wide * high, n);
        // Whole rows lose at most part of one row: 335 pieces for 1 × 1 become 18 × 18 = 324,
        // which is still 96.7 percent.
        EXPECT_GE(double(wide * high), 0.95 * double(n));
    }
    EXPECT_EQ(SWBuildConfettiSystem::pieceCountForObject({100, 100}, {0, 768}), 0u) << "a slide without area";
    size_t wide = 0, high = 0;
    ASSERT_TRUE(SWBuildConfettiSystem::gridForPieceCount(10000, slide, &wide, &high, nullptr));
    EXPECT_EQ(wide, 115u);
    EXPECT_EQ(high, 86u);
    // The unclamped column count would be √(5000 × 10,000) ≈ 7071; held at 5,000 it leaves exactly
    // one row.
    ASSERT_TRUE(SWBuildConfettiSystem::gridForPieceCount(5000, {10000, 1}, &wide, &high, nullptr));
    EXPECT_EQ(wide * high, 5000u) << "a thin object: one row";
    // Refused for the slide alone, as 100 pieces over 10 × 10 make a good grid.
    EXPECT_FALSE(SWBuildConfettiSystem::makeWithNumberOfParticles(100, {10, 10}, {0, 0}, 1, 122, nullptr));
}

TEST_F(SWBuildConfettiTest, TheCentrePieceRisesTheFullDomeAndSpeedsFollowTheDome) {
    struct Case { GFSize object; double k; };
    // k is 1 − 0.75 × √share: an object equal to the slide and a larger one both give 0.25, and a
    // sixteenth gives 0.8125.
    for (const Case& c : {Case{{1024, 768}, 0.25}, Case{{4096, 4096}, 0.25}, Case{{256, 192}, 1 - 0.75 * 0.25}}) {
        Ref<SWBuildConfettiSystem> s = SWBuildConfettiSystem::makeWithNumberOfParticles(
            SWBuildConfettiSystem::pieceCountForObject(c.object, {1024, 768}), c.object, {1024, 768}, 1.5, 122, nullptr);
        ASSERT_TRUE(s);
        const double pw = double(s->particlesWide()), ph = double(s->particlesHigh());
        const double scale = 1 / (std::max(pw, ph) * 0.5 + 20), k20 = 20 * c.k;
        EXPECT_DOUBLE_EQ(s->speedMax(), std::min(c.object.width, c.object.height) * 0.025 * (std::max(pw, ph) * 0.5 + 20));
        // Takes the centre, where the dome is highest, the corner, where its height is 0, and a
        // point near the corner.
        for (RVDParticleIndexPoint point : {RVDParticleIndexPoint{s->particlesWide() / 2, s->particlesHigh() / 2},
                                            RVDParticleIndexPoint{0, 0}, RVDParticleIndexPoint{3, 5}}) {
            const auto v = s->speedAtIndexPoint(point);
            const double dx = double(point.x) - pw / 2, dy = double(point.y) - ph / 2;
            // Take the outward part away: what is left is the random unit vector's spread.
            const double u = (v[0] / scale - c.k * dx) / k20, w = (v[1] / scale - c.k * dy) / k20;
            // The two sideways parts give back only the size of the random z, not its sign. That
            // is enough, because the speed uses its absolute value.
            const double z = std::sqrt(std::max(0.0, 1 - (u * u + w * w)));
            const double dz = std::sqrt(std::max(0.0, (pw * pw + ph * ph) / 4 - dx * dx - dy * dy));
            // The tolerance allows for the speeds being stored as floats and for the square root
            // magnifying their rounding.
            EXPECT_NEAR(v[2], (c.k * dz - k20 * z) * scale, 2e-3) << point.x << "," << point.y;
        }
        const auto r = s->rotationAtIndexPoint({0, 0});
        for (float value : r) EXPECT_LE(std::abs(value), 1.0f);
    }
}

TEST_F(SWBuildConfettiTest, TheEffectRectangleGrowsByTheLargerSideAndFallsToTheBottom) {
    Ref<SWBuildConfetti> c = SWBuildConfetti::make();
    c->initWithAnimationContext(animation.get());
    struct Case { uint64_t direction; GFRect frame, expected; };
    // The first two share an object with margin 100 and differ only in the bottom edge, 450
    // against the slide's 768. In the third a margin of 1000 reaches past each edge and is cut to
    // the whole slide. A zero width and a NaN origin give the empty rectangle.
    for (const Case& k : {Case{122, {{400, 300}, {100, 50}}, {{300, 200}, {300, 250}}},
                          Case{121, {{400, 300}, {100, 50}}, {{300, 200}, {300, 568}}},
                          Case{122, {{0.5, 10}, {1000, 700}}, {{0, 0}, {1024, 768}}},
                          Case{122, {{10, 10}, {0, 40}}, GFRectZero},
                          Case{121, {{std::nan(""), 10}, {10, 40}}, GFRectZero}}) {
        // The context carries only a build with a direction; no texture or GL setup is needed to
        // work out the rectangle.
        SWAnimatedBuild::Parameters p;
        p.direction = k.direction;
        Ref<SWAnimatedBuild> b = SWAnimatedBuild::make(p);
        Ref<SWAnimationPluginContext> pc = SWAnimationPluginContext::make();
        pc->setAnimatedBuild(b.get());
        EXPECT_EQ(c->frameOfEffectWithFrame_context(k.frame, pc.get()), k.expected) << k.direction;
    }
}

TEST_F(SWBuildConfettiTest, FramesAtZeroHalfAndOneInAndOutBothDirections) {
    const GFRect object = GFRectMake(400, 300, 160, 120);
    struct Case { int32_t type; uint64_t direction; const char* name; };
    double meanScatter = 0, meanFall = 0;
    for (const Case& k : {Case{SWAnimatedBuild::BuildIn, 122, "in-122"}, Case{SWAnimatedBuild::BuildOut, 122, "out-122"},
                          Case{SWAnimatedBuild::BuildOut, 121, "out-121"}, Case{SWAnimatedBuild::BuildIn, 121, "in-121"}}) {
        begin(k.type, k.direction, object);
        ASSERT_TRUE(confetti->particleSystem()) << k.name;
        // The object covers 19,200 of 786,432 square points, about 0.0244, whose fourth root
        // 0.3953 gives 3,952. The grid is √(3,952 × 4 / 3) ≈ 73 columns by 54 rows.
        EXPECT_EQ(confetti->particleSystem()->particleCount(), 3942u) << k.name << ": 73 × 54 of 3,952 pieces";
        const bool in = k.type == SWAnimatedBuild::BuildIn;
        Ref<GFImage> start = frameAt(0);
        writePNG(std::string(k.name) + "-0");
        Ref<GFImage> middle = frameAt(0.5);
        writePNG(std::string(k.name) + "-50");
        Ref<GFImage> end = frameAt(1);
        // A build in goes from empty to whole and a build out from whole to empty, so each end is
        // checked both for what it shows and for what it must not.
        EXPECT_EQ(allTransparent(*start), in) << k.name << ": the slide without the object";
        EXPECT_EQ(objectOnly(*end, object), in) << k.name << ": the slide with the object";
        EXPECT_EQ(objectOnly(*start, object), !in) << k.name;
        EXPECT_EQ(allTransparent(*end), !in) << k.name;
        EXPECT_FALSE(allTransparent(*middle)) << k.name;
        double meanY = 0;
        EXPECT_GT(litOutside(*middle, object, &meanY), 100u) << k.name << ": pieces flown off the object";
        // Keeps the mean row for the builds out only, so the two directions are compared at the
        // same progress; a build in is eased differently.
        if (!in) (k.direction == 121 ? meanFall : meanScatter) = meanY;
        OBAssertionCapture quiet;
        confetti->animationDidEndWithContext(plugin.get());
        EXPECT_TRUE(quiet.reports().empty());
        // Starts at 1, so the check below can't pass unless the query writes the 0.
        GLint blend = 1;
        context->gl().glGetIntegerv(GL_BLEND, &blend);
        EXPECT_EQ(blend, 0) << "blending left off";
    }
    // At 0.5 the fall is 2 × 120 × 0.25 × (1 − 0.5 × 0.3953) ≈ 48 points. A margin of 20 leaves
    // room for pieces that scatter unevenly.
    EXPECT_GT(meanFall, meanScatter + 20) << "direction 121 falls as it scatters";
}

TEST_F(SWBuildConfettiTest, AnObjectWithoutAreaDrawsNothingAndATextureCountButOneIsReported) {
    begin(SWAnimatedBuild::BuildOut, 122, GFRectMake(10, 10, 0, 40));
    EXPECT_EQ(effectFrame, GFRectZero);
    EXPECT_FALSE(confetti->particleSystem());
    // The frame is still cleared without a particle system, so it reads back transparent.
    EXPECT_TRUE(allTransparent(*frameAt(0)));
    EXPECT_TRUE(allTransparent(*frameAt(0.5)));

    // Catches the report about the texture count, so it can be checked here.
    OBAssertionCapture capture;
    confetti = SWBuildConfetti::make();
    confetti->initWithAnimationContext(animation.get());
    SWAnimationPluginContext::Textures two = {RVDTexturedRectangle::makeWithImage(objectImage(8, 8)),
                                              RVDTexturedRectangle::makeWithImage(objectImage(8, 8))};
    // Only the last texture gets a frame, because the build uses that one. Its size is what gives
    // the pieces an area.
    two[1]->setFrame(GFRectMake(0, 0, 8, 8));
    Ref<SWAnimationPluginContext> c = SWAnimationPluginContext::make();
    c->setTextures(&two);
    // This context has no build record, so the setup also runs on the defaults, direction 122 and
    // a duration of 0.
    confetti->frameOfEffectWithFrame_context(GFRectMake(10, 10, 8, 8), c.get());
    confetti->animationWillBeginWithContext(c.get());
    EXPECT_TRUE(capture.contains("Effect expects one texture. Passed (2) textures."));
    // A texture name other than 0 shows which texture was set up: the last one, with the first
    // left alone.
    EXPECT_NE(two[1]->singleTextureName(), 0u);
    EXPECT_EQ(two[0]->singleTextureName(), 0u);
    // The report didn't stop the setup, so there are pieces to draw.
    ASSERT_TRUE(confetti->particleSystem());
}
