#include "RVDGLEdgeDistanceField.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/rvreading/gl/RVDGLTesting.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureLoader.h"

#include <cmath>

namespace {

using RVDGLEdgeDistanceFieldTest = RVDGLTest;

}  // namespace

TEST(RVDGLEdgeDistanceField, DistancesInsideASmallShapeAsATable) {
    // A 7 × 5 image with an opaque 5 × 3 block in the middle and one transparent hole at (3, 2).
    const size_t w = 7, h = 5;
    std::vector<uint8_t> alpha(w * h, 0);
    for (size_t y = 1; y < 4; ++y)
        for (size_t x = 1; x < 6; ++x) alpha[y * w + x] = 255;
    alpha[2 * w + 3] = 0;
    std::vector<float> field = RVDGLEdgeDistanceField::distancesForAlpha(alpha, w, h, 2);
    const std::vector<float> expected = {
        0, 0,   0,   0,   0,   0,   0,  //
        0, 0.5, 0.5, 0.5, 0.5, 0.5, 0,  //
        0, 0.5, 0.5, 0,   0.5, 0.5, 0,  //
        0, 0.5, 0.5, 0.5, 0.5, 0.5, 0,  //
        0, 0,   0,   0,   0,   0,   0,
    };
    ASSERT_EQ(field.size(), expected.size());
    for (size_t i = 0; i < field.size(); ++i) EXPECT_NEAR(field[i], expected[i], 1e-6) << i;
    // A wide block: distance grows inward until the maximum.
    std::vector<uint8_t> solid(9 * 9, 255);
    std::vector<float> ramp = RVDGLEdgeDistanceField::distancesForAlpha(solid, 9, 9, 3);
    EXPECT_NEAR(ramp[4 * 9 + 0], 1.0 / 3, 1e-6);  // next to the border
    EXPECT_NEAR(ramp[4 * 9 + 1], 2.0 / 3, 1e-6);
    EXPECT_NEAR(ramp[4 * 9 + 4], 1, 1e-6);        // past the maximum, held at 1
    EXPECT_NEAR(ramp[1 * 9 + 1], 2.0 / 3, 1e-6);
    EXPECT_TRUE(RVDGLEdgeDistanceField::distancesForAlpha(solid, 10, 10, 3).empty());  // too few bytes
}

TEST_F(RVDGLEdgeDistanceFieldTest, ReadbackOfTheFieldOfATexture) {
    std::vector<uint8_t> bytes(8 * 8 * 4, 0);
    auto* words = reinterpret_cast<uint32_t*>(bytes.data());
    for (size_t y = 0; y < 8; ++y)
        for (size_t x = 0; x < 8; ++x) words[y * 8 + x] = x < 4 ? 0xFFFFFFFFu : 0;
    Ref<GFImage> image = GFImage::makeWithPixelBuffer(8, 8, GFBitmapFormat::RGBA, std::move(bytes), 32);
    Ref<RVDGLTextureInfo> source = RVDGLTextureLoader::textureWithImage(*image, nullptr);
    ASSERT_TRUE(source);
    Ref<RVDGLEdgeDistanceField> field = RVDGLEdgeDistanceField::makeWithTextureName(source->name(), 8, 8, 4);
    ASSERT_TRUE(field);
    // Draw the field's texture back out and read it.
    Ref<RVDGLFrameBuffer> frame = RVDGLFrameBuffer::makeWithSize({8, 8});
    GLuint framebuffer = 0;
    gl().glGenFramebuffers(1, &framebuffer);
    gl().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, field->textureName(), 0);
    Ref<GFImage> read = this->read(8, 8);
    gl().glDeleteFramebuffers(1, &framebuffer);
    ASSERT_TRUE(read);
    // Row 3 from the top: the opaque left half rises 1/4, 2/4, 2/4, 1/4 of the way; the right half is 0.
    const uint8_t expected[8] = {64, 128, 128, 64, 0, 0, 0, 0};
    for (size_t x = 0; x < 8; ++x) EXPECT_NEAR(pixel(*read, x, 3).red, expected[x], 1) << x;
    Ref<OBError> error;
    EXPECT_FALSE(RVDGLEdgeDistanceField::makeWithTextureName(source->name(), 1 << 20, 8, 4, &error));
    EXPECT_TRUE(error);
}
