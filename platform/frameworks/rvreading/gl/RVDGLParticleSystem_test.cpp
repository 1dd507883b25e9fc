/*
 * Checks the particle grid in three ways: the vertex values that set-up writes, the calls and
 * pixels of a draw, and the refusal of impossible grids before GL objects exist. A subclass with
 * random speeds counts its hook calls, which shows that the hook runs once per particle and that a
 * seed repeats the result. Set-up works without a shader, so the first test passes null; drawing
 * needs a valid one.
 */
#include "RVDGLParticleSystem.h"

#include "platform/core/OBError.h"

#include <algorithm>
#include <cmath>
#include "platform/frameworks/rvreading/gl/RVDGLDataBufferAttribute.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDGLTesting.h"
#include "platform/frameworks/rvutility/RVURandom.h"

namespace {

using RVDGLParticleSystemTest = RVDGLTest;

// Random speeds, as the effects draw them, and a count of how often each hook was asked.
class TRandomParticles : public RVDGLParticleSystem {
public:
    static Ref<TRandomParticles> make(size_t wide, size_t high, RVDGLShader* shader) {
        // Goes straight to the constructor, past the grid checks of the makers, so the tests pass
        // sizes known to be small.
        return adopt(new TRandomParticles(wide, high, shader));
    }
    std::array<float, 3> speedAtIndexPoint(RVDParticleIndexPoint) override {
        ++asked;
        // A braced list is evaluated from left to right, so the two random draws come in a fixed
        // order and the same seed gives the same pair.
        return {float(RVURandomBetween(-1, 1)), float(RVURandom()), 0};
    }
    size_t asked = 0;

private:
    TRandomParticles(size_t wide, size_t high, RVDGLShader* shader)
        : RVDGLParticleSystem(wide, high, {10, 10}, {double(wide) * 10, double(high) * 10}, {100, 100}, 1, 0, shader) {}
};

// Maps positions 0 to 200 onto clip space -1 to 1, which is why the drawing test uses a 200 × 200
// object.
const char* const kVertex =
    "uniform float Percent;\nattribute vec2 Position;\nattribute vec3 Speed;\n"
    "void main() { gl_Position = vec4(Position * 0.01 - 1.0 + Speed.xy * Percent, 0.0, 1.0); }\n";
const char* const kFragment =
    "precision mediump float;\nuniform float Opacity;\nvoid main() { gl_FragColor = vec4(Opacity); }\n";

std::vector<float> speeds(RVDGLParticleSystem& system) {
    std::vector<float> values;
    RVDGLDataBuffer* buffer = system.dataBuffer();
    auto* speed = buffer->vertexAttributeNamed(kRVDGLShaderAttributeSpeed);
    // Steps six vertices at a time, as the first vertex of a particle speaks for the rest: a 3 × 2
    // grid gives 6 × 3 = 18 floats.
    for (size_t v = 0; v < buffer->vertexCount(); v += RVDGLParticleSystem::verticesPerParticle)
        for (float f : buffer->valuesOfAttribute_atIndex(speed, v)) values.push_back(f);
    return values;
}

}  // namespace

TEST_F(RVDGLParticleSystemTest, SetUpAsksEachHookOncePerParticleAndASeedRepeatsIt) {
    Ref<TRandomParticles> first = TRandomParticles::make(3, 2, nullptr);
    // Seeded right before set-up, where the random numbers are drawn; both systems must start from
    // the same state.
    RVURandomSeed(7);
    ASSERT_TRUE(first->setupWithTexture_particleTextureSize_reverseDrawOrder(nullptr, {}, false));
    EXPECT_EQ(first->asked, 6u);
    Ref<TRandomParticles> second = TRandomParticles::make(3, 2, nullptr);
    RVURandomSeed(7);
    ASSERT_TRUE(second->setupWithTexture_particleTextureSize_reverseDrawOrder(nullptr, {}, false));
    EXPECT_EQ(speeds(*first), speeds(*second));
    // 3 × 2 particles of six vertices each.
    EXPECT_EQ(first->dataBuffer()->vertexCount(), 36u);
    // The particle at (1, 1): its cell of the object, and the cell's part of the texture.
    RVDGLDataBuffer* buffer = first->dataBuffer();
    // Index 1 × 3 + 1 = 4, so its vertices start at 24. This holds because the rows were not
    // reversed.
    size_t corner = first->indexFromPoint({1, 1}) * RVDGLParticleSystem::verticesPerParticle;
    // The object is 30 × 20 with cells of 10, so the particle spans (10, 10) to (20, 20) with its
    // centre at (15, 15). Vertex 5 is the far corner and vertex 1 the one at (1, 0).
    struct Row { const char* attribute; size_t vertex; std::vector<float> values; };
    const Row table[] = {
        {kRVDGLShaderAttributePosition, corner, {10, 10}},
        {kRVDGLShaderAttributePosition, corner + 5, {20, 20}},
        {kRVDGLShaderAttributeTexCoord, corner + 5, {2.f / 3, 1}},
        {kRVDGLShaderAttributeParticleTexCoord, corner + 1, {1, 0}},
        {kRVDGLShaderAttributeCenter, corner + 3, {15, 15}},
        {kRVDGLShaderAttributeLifeSpan, corner, {0, 1}},
        {kRVDGLShaderAttributeColor, corner, {1, 1, 1, 1}},
    };
    for (const Row& row : table)
        EXPECT_EQ(buffer->valuesOfAttribute_atIndex(buffer->vertexAttributeNamed(row.attribute), row.vertex),
                  row.values)
            << row.attribute << " " << row.vertex;
}

TEST_F(RVDGLParticleSystemTest, ReadbackOfParticlesDrawnWithPercentAndOpacity) {
    Ref<RVDGLFrameBuffer> frame = target(20, 20);
    Ref<RVDGLShader> shader = RVDGLShader::makeWithSources(
        kVertex, kFragment, {kRVDGLShaderUniformPercent, kRVDGLShaderUniformOpacity},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeSpeed});
    ASSERT_TRUE(shader->isValid()) << shader->error()->localizedDescription();
    Ref<RVDGLParticleSystem> system =
        RVDGLParticleSystem::makeWithNumberOfParticles(400, {200, 200}, {200, 200}, 1, 0, shader.get());
    ASSERT_TRUE(system);
    EXPECT_EQ(system->particlesWide(), 20u);
    EXPECT_EQ(system->particlesHigh(), 20u);
    ASSERT_TRUE(system->setupWithTexture_particleTextureSize_reverseDrawOrder(nullptr, {}, false));
    // Drops the calls made while setting up, so that those of the draw stand alone.
    shim->clearCalls();
    // Percent 0 takes the speed out of the position, so the cells cover the target without moving.
    system->drawGLSLWithPercent_opacity(0, 0.5);
    EXPECT_EQ(shim->callNames({"glUniform1f", "glDrawArrays"}),
              (std::vector<std::string>{"glUniform1f", "glUniform1f", "glDrawArrays"}));
    auto draw = std::find_if(shim->calls().begin(), shim->calls().end(),
                             [](const GLRecordedCall& call) { return call.name == "glDrawArrays"; });
    ASSERT_NE(draw, shim->calls().end());
    // 400 particles × 6 vertices = 2400, in one draw.
    EXPECT_EQ(draw->args, (std::vector<std::string>{std::to_string(GL_TRIANGLES), "0", "2400"}));
    Ref<GFImage> image = read(20, 20);
    // Half of 255 is 127.5, so a byte may round either way; hence the tolerance of 1.
    EXPECT_TRUE(pixel(*image, 10, 10).isNear({128, 128, 128, 128}, 1));
    // The system holds the shader as well, so both references must go before the shader can be
    // freed and the count reach zero.
    system = nullptr;
    shader = nullptr;
    frame = nullptr;
    EXPECT_EQ(shim->liveObjectCount(), 0);
}

TEST_F(RVDGLParticleSystemTest, AbsurdGridsFailClearlyBeforeAnyBufferIsMade) {
    struct Case { size_t count; GFSize object; };
    // Zero and 2^40 stop at the count check, the latter without a wrapped product; a width of 0 or
    // NaN stops at the area check.
    for (Case c : {Case{0, {10, 10}}, Case{size_t(1) << 40, {10, 10}}, Case{100, {0, 10}}, Case{100, {NAN, 1}}}) {
        Ref<OBError> error;
        EXPECT_FALSE(RVDGLParticleSystem::makeWithNumberOfParticles(c.count, c.object, {}, 1, 0, nullptr, &error));
        EXPECT_TRUE(error) << c.count;
    }
    Ref<OBError> error;
    // 1e6 × 1e6 asks for 1e12 particles, far over the limit of 200000.
    EXPECT_FALSE(RVDGLParticleSystem::makeWithParticleSize({1, 1}, {1e6, 1e6}, {1, 1}, {1, 1}, 1, 0, nullptr, &error));
    EXPECT_TRUE(error);
    EXPECT_EQ(shim->liveObjectCount(), 0);
}
