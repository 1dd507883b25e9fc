#pragma once
// Motion blur as a pass after drawing: the frame is drawn once into a colour buffer and once,
// with a velocity shader, into a velocity buffer; the result averages the colour along each
// pixel's velocity. A velocity shader writes 0.5 + velocity × "VelocityScale" into red and
// green, velocity in show points per frame; a velocity of 0 leaves the colour as drawn.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <GLES2/gl2.h>

class OBError;
class OBRegistry;
class RVDGLDataBuffer;
class RVDGLFrameBuffer;
class RVDGLShader;

class RVDGLMotionBlurEffect : public OBObject {
public:
    // The longest blur, as a share of the buffer's width or height.
    static constexpr double maximumBlur = 0.1;
    static constexpr int sampleCount = 9;

    // "initWithFramebufferSize:slideSize:" in the current context; null and the error when the
    // buffers cannot be made.
    static Ref<RVDGLMotionBlurEffect> makeWithFramebufferSize(GFSize framebufferSize, GFSize slideSize,
                                                              Ref<OBError>* error = nullptr);
    ~RVDGLMotionBlurEffect() override;

    // "bindColorFramebuffer" / "bindVelocityFramebuffer": bound and cleared (to no colour, no motion).
    void bindColorFramebuffer();
    void bindVelocityFramebuffer();
    // "updateVelocityScaleInShader:": sets the velocity shader's "VelocityScale" for this slide size.
    void updateVelocityScaleInShader(RVDGLShader* shader);
    // "unbindFramebufferAndBindGLFramebuffer:".
    void unbindFramebufferAndBindGLFramebuffer(GLuint framebuffer);
    // "drawResultWithCurrentGLFramebuffer:": the blurred colour into the frame buffer given.
    void drawResultWithCurrentGLFramebuffer(GLuint framebuffer);

    RVDGLFrameBuffer* colorFramebuffer() const noexcept { return _color.get(); }
    RVDGLFrameBuffer* velocityFramebuffer() const noexcept { return _velocity.get(); }

    static void obRegister(OBRegistry&);

private:
    RVDGLMotionBlurEffect(GFSize slideSize) : _slideSize(slideSize) {}

    GFSize _slideSize;
    Ref<RVDGLFrameBuffer> _color, _velocity;
    Ref<RVDGLShader> _composite;
    Ref<RVDGLDataBuffer> _quad;
};
