#pragma once
// Bloom: what is drawn into the effect's frame buffer is drawn back over the frame as it is,
// and with it its glow: the same shrunk by the blur scale, blurred (nine taps across, then
// down) and scaled by the bloom amount; both with whatever blending the caller set (one, one
// for a glow).

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXTransform3D.h"

#include <GLES2/gl2.h>

class OBError;
class OBRegistry;
class RVDGLDataBuffer;
class RVDGLFrameBuffer;
class RVDGLShader;

class RVDGLBloomEffect : public OBObject {
public:
    // "initWithEffectSize:blurScale:" in the current context: the blur scale is held within
    // 1/64 … 1; null and the error when the buffers cannot be made.
    static Ref<RVDGLBloomEffect> makeWithEffectSize(GFSize effectSize, double blurScale, Ref<OBError>* error = nullptr);
    ~RVDGLBloomEffect() override;

    // "bindFramebuffer": the effect's buffer, cleared, for the bright parts to be drawn into. The viewport it
    // replaces is the one the bloom is drawn back into (a view in pixels, larger than the effect on a
    // scaled screen).
    void bindFramebuffer();
    // "unbindFramebufferAndBindGLFramebuffer:".
    void unbindFramebufferAndBindGLFramebuffer(GLuint framebuffer);
    // "drawBloomEffectWithMVPMatrix:bloomAmount:currentGLFramebuffer:": what was drawn and its glow, each
    // as a rectangle of the effect's size at the origin under the matrix, into the frame buffer given.
    void drawBloomEffectWithMVPMatrix_bloomAmount_currentGLFramebuffer(const UXTransform3D& mvp, double bloomAmount,
                                                                       GLuint framebuffer);

    GFSize effectSize() const noexcept { return _effectSize; }
    GFSize blurSize() const noexcept;

    static void obRegister(OBRegistry&);

private:
    explicit RVDGLBloomEffect(GFSize effectSize) : _effectSize(effectSize) {}
    void blurPass(RVDGLFrameBuffer& from, RVDGLFrameBuffer& to, GFPoint step);

    GFSize _effectSize;
    GLint _viewport[4] = {0, 0, 0, 0};
    Ref<RVDGLFrameBuffer> _effect, _blurA, _blurB;
    Ref<RVDGLShader> _blur, _draw;
    Ref<RVDGLDataBuffer> _wholeView, _rectangle;
};
