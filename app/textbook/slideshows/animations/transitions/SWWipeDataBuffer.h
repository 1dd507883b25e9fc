#pragma once
// The geometry of a soft-edged wipe: a solid strip over the part the edge has passed, drawn at the picture's
// opacity, and a fading strip just ahead of it whose vertex opacity falls from the picture's to nothing. Both
// strips hold six vertices, made once and rewritten in place for each percent; vertices are clamped to the
// picture and carry the opacity of the ramp where they are clamped, so clamping leaves the visible ramp alone.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXTransform3D.h"

#include <cstddef>
#include <cstdint>

class OBRegistry;
class RVDGLDataBuffer;
class RVDGLDataBufferAttribute;
class RVDGLShader;

class SWWipeDataBuffer : public OBObject {
public:
    static constexpr size_t maximumVertexCount = 6;

    // "initWithVertexRect:textureRect:" in the current GL context.
    static Ref<SWWipeDataBuffer> makeWithVertexRect_textureRect(GFRect vertexRect, GFRect textureRect);
    ~SWWipeDataBuffer() override;

    uint64_t direction() const noexcept { return mDirection; }
    void setDirection(uint64_t direction) noexcept { mDirection = direction; }
    double blurFraction() const noexcept { return mBlurFraction; }
    void setBlurFraction(double fraction) noexcept { mBlurFraction = fraction; }
    const UXTransform3D& MVPMatrix() const noexcept { return mMVPMatrix; }
    // Also the "MVPMatrix" of both shaders.
    void setMVPMatrix(const UXTransform3D& matrix);

    // Writes both strips for the percent; how many vertices of each to draw (4 or 6).
    void updateWipeWithPercent_solidVertexCount_wipeVertexCount(double percent, size_t* solidCount, size_t* wipeCount);
    void drawWipeWithPercent_opacity(double percent, double opacity);
    // The texture coordinate of a position in the vertex rectangle (the kit's rows run bottom-up).
    GFPoint p_texCoordFromX_y(double x, double y) const;

    RVDGLDataBuffer* solidDataBuffer() const noexcept { return mSolidDataBuffer.get(); }
    RVDGLDataBuffer* wipeDataBuffer() const noexcept { return mWipeDataBuffer.get(); }
    RVDGLDataBufferAttribute* wipeOpacityAttribute() const noexcept { return mWipeOpacityAttribute.get(); }
    // Frees the GL objects now.
    void teardown();

    static void obRegister(OBRegistry&);

private:
    SWWipeDataBuffer() = default;
    void p_updateVertexInBuffer_atIndex_x_y_opacity(RVDGLDataBuffer* buffer, size_t index, double x, double y,
                                                    double opacity);

    uint64_t mDirection = 0;
    double mBlurFraction = 0;
    UXTransform3D mMVPMatrix{};
    GFRect mVertexRect{};
    GFRect mTextureRect{};
    Ref<RVDGLDataBufferAttribute> mSolidPositionAttribute;
    Ref<RVDGLDataBufferAttribute> mSolidTexCoordAttribute;
    Ref<RVDGLDataBuffer> mSolidDataBuffer;
    Ref<RVDGLShader> mSolidShader;
    Ref<RVDGLDataBufferAttribute> mWipePositionAttribute;
    Ref<RVDGLDataBufferAttribute> mWipeTexCoordAttribute;
    Ref<RVDGLDataBufferAttribute> mWipeOpacityAttribute;
    Ref<RVDGLDataBuffer> mWipeDataBuffer;
    Ref<RVDGLShader> mWipeShader;
};
