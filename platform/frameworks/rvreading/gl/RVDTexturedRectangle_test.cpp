/*
 * Draws textured rectangles through a GL test fixture, reads the pixels back and compares them
 * with expected colours, and checks when textures are created, released or refused. Images come
 * from two helpers that fill pixel words by hand, so the expected values can be worked out
 * exactly. A rectangle starts without a texture: setupSingleTexture has to succeed before its
 * texture name can be bound for drawing. The object and call counts kept by the shim show what
 * reached GL.
 */
#include "RVDTexturedRectangle.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDGLTesting.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"

namespace {

using RVDTexturedRectangleTest = RVDGLTest;

// A w × h image of four quadrants, premultiplied: red, green / blue, half-transparent white.
Ref<GFImage> quadrants(size_t w, size_t h) {
    // The split falls at w / 2 and h / 2, so in a 32 × 24 image pixel (15, 11) is red, (16, 11)
    // green, (15, 12) blue and (16, 12) half-transparent white. Four different quadrants make a
    // flipped or mirrored draw show up as wrong pixels.
    std::vector<uint8_t> bytes(w * h * 4);
    auto* words = reinterpret_cast<uint32_t*>(bytes.data());
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x) {
            bool right = x >= w / 2, lower = y >= h / 2;
            words[y * w + x] = !lower ? (right ? 0xFF00FF00u : 0xFFFF0000u) : (right ? 0x80808080u : 0xFF0000FFu);
        }
    return GFImage::makeWithPixelBuffer(w, h, GFBitmapFormat::RGBA, std::move(bytes), w * 4);
}

// One colour everywhere, premultiplied 0xAARRGGBB.
Ref<GFImage> solid(uint32_t argb) {
    std::vector<uint8_t> bytes(4 * 4 * 4);
    for (size_t i = 0; i < 16; ++i) reinterpret_cast<uint32_t*>(bytes.data())[i] = argb;
    return GFImage::makeWithPixelBuffer(4, 4, GFBitmapFormat::RGBA, std::move(bytes), 16);
}

}  // namespace

TEST_F(RVDTexturedRectangleTest, ReadbackOfATexturedRectangleMatchesItsImage) {
    Ref<GFImage> image = quadrants(32, 24);
    Ref<RVDTexturedRectangle> rectangle = RVDTexturedRectangle::makeWithImage(image);
    ASSERT_TRUE(rectangle);
    EXPECT_EQ(rectangle->frame(), GFRectMake(0, 0, 32, 24));
    EXPECT_EQ(rectangle->singleTextureName(), 0u);
    Ref<RVDGLFrameBuffer> frame = target(32, 24);
    ASSERT_TRUE(rectangle->setupSingleTexture());
    ASSERT_TRUE(rectangle->setupSingleTexture());  // once
    EXPECT_EQ(shim->liveObjectCount(GLObjectKind::Texture), 2);  // the image's and the frame buffer's
    Ref<RVDGLShader> shader = RVDGLShader::makeDefaultTextureShader();
    ASSERT_TRUE(shader->isValid()) << shader->error()->localizedDescription();
    // The projection spans exactly the image's 32 × 24 units, so one unit covers one pixel and
    // each drawn pixel can be compared with the image pixel at the same position.
    shader->setMat4WithTransform3D_forUniform(RVDTransform3DMakeOrtho(0, 32, 0, 24, -1, 1), kRVDGLShaderUniformMVPMatrix);
    shader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    gl().glActiveTexture(GL_TEXTURE0);
    gl().glBindTexture(rectangle->singleTextureTarget(), rectangle->singleTextureName());
    RVDGLDataBuffer::makeWithVertexRect(rectangle->frame(), RVDRectUnit())->drawWithShader(shader.get());
    Ref<GFImage> drawn = read(32, 24);
    ASSERT_TRUE(drawn);
    // Mismatches are counted and checked once, so a bad draw gives one failure with a total
    // instead of up to 768 separate ones.
    size_t far = 0;
    for (size_t y = 0; y < 24; ++y)
        for (size_t x = 0; x < 32; ++x) far += !pixel(*drawn, x, y).isNear(pixel(*image, x, y), 2);
    EXPECT_EQ(far, 0u);
    // The second release must change nothing: the one texture still counted afterwards belongs to
    // the frame buffer.
    rectangle->releaseSingleTexture();
    rectangle->releaseSingleTexture();
    EXPECT_EQ(rectangle->singleTextureName(), 0u);
    EXPECT_EQ(shim->liveObjectCount(GLObjectKind::Texture), 1);
}

// The source pixel is (128, 0, 0, 128) over opaque blue (0, 0, 255, 255). For "over", blue keeps
// 255 × 127/255 = 127 and alpha is 128 + 127 = 255. With GL_SRC_ALPHA, red is scaled once more to
// 128 × 128/255 ≈ 64. In both additive cases alpha passes 255 and is clamped.
TEST_F(RVDTexturedRectangleTest, ReadbackOfBlendModesOverAnOpaqueBackground) {
    struct Case { GLenum source, destination; GFPixel expected; };
    const Case cases[] = {
        {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, {128, 0, 127, 255}},  // premultiplied "over"
        {GL_SRC_ALPHA, GL_ONE, {64, 0, 255, 255}},             // additive, as particles draw
        {GL_ONE, GL_ONE, {128, 0, 255, 255}},
    };
    Ref<RVDTexturedRectangle> rectangle = RVDTexturedRectangle::makeWithImage(solid(0x80800000u));
    ASSERT_TRUE(rectangle->setupSingleTexture());
    Ref<RVDGLShader> shader = RVDGLShader::makeDefaultTextureShader();
    shader->setMat4WithTransform3D_forUniform(identity(), kRVDGLShaderUniformMVPMatrix);
    for (const Case& c : cases) {
        // Each case draws into a new target cleared to blue, so no result builds on the blend
        // before it.
        Ref<RVDGLFrameBuffer> frame = target(4, 4);
        gl().glClearColor(0, 0, 1, 1);
        gl().glClear(GL_COLOR_BUFFER_BIT);
        gl().glEnable(GL_BLEND);
        gl().glBlendFunc(c.source, c.destination);
        gl().glBindTexture(GL_TEXTURE_2D, rectangle->singleTextureName());
        wholeView()->drawWithShader(shader.get());
        gl().glDisable(GL_BLEND);
        Ref<GFImage> drawn = read(4, 4);
        EXPECT_TRUE(pixel(*drawn, 1, 1).isNear(c.expected, 1))
            << c.source << "/" << c.destination << ": " << std::hex << pixel(*drawn, 1, 1).argb();
    }
}

TEST_F(RVDTexturedRectangleTest, AnImagePastTheContextsLimitIsRefusedBeforeUpload) {
    // One pixel over the limit in width only; two rows keep the buffer small.
    int64_t side = context->capabilities().maxTextureSize + 1;
    std::vector<uint8_t> bytes(size_t(side) * 4 * 2);
    Ref<GFImage> wide = GFImage::makeWithPixelBuffer(size_t(side), 2, GFBitmapFormat::RGBA, std::move(bytes),
                                                     size_t(side) * 4);
    Ref<RVDTexturedRectangle> rectangle = RVDTexturedRectangle::makeWithImage(wide);
    Ref<OBError> error;
    EXPECT_FALSE(rectangle->setupSingleTexture(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), GLContextErrorTooLarge);
    EXPECT_EQ(shim->countOf("glTexImage2D"), 0u);
    // With no current context even a 4 × 4 image must fail, and the error left from the size check
    // must be replaced by the new one.
    GLContext::clearCurrent();
    EXPECT_FALSE(RVDTexturedRectangle::makeWithImage(solid(0xFF000000u))->setupSingleTexture(&error));
    EXPECT_EQ(error->code(), GLContextErrorNotCurrent);
    context->makeCurrent();
}
