// The slide shows' GL kit on llvmpipe: 100 frames of 10,000 particles over a textured
// rectangle drawn through the kit, against the same GL calls made straight on the context;
// and a 1024 × 768 readback to PNG against the drawing layer writing the same image.
#include "VynRatioReport.h"
#include "VynRawGL.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBufferAttribute.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLParticleSystem.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLReadback.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// Frames in one timed pass. It also divides the loop index to give the animation position, so
// frame 25 is drawn at 0.25 and the last frame at 0.99; 1 is not reached.
constexpr int kFrames = 100;
// The frame buffer's size, and the extent of the orthographic projection both particle benchmarks
// use, so one unit of vertex position is one pixel.
constexpr GFFloat kWidth = 512, kHeight = 384;

// Both sides compile these sources. A particle moves in a straight line: with a speed of 0.3 and
// Percent at 0.5 it has shifted 0.3 * 0.5 * 100 = 15 units. Speed.z is passed in but does not
// affect the position. RawParticles looks the uniforms and attributes up by these spellings, so a
// rename has to be made there too.
const char* const kParticleVertex =
    "uniform mat4 MVPMatrix;\nuniform float Percent;\nattribute vec2 Position;\nattribute vec3 Speed;\n"
    "void main() { gl_Position = MVPMatrix * vec4(Position + Speed.xy * Percent * 100.0, 0.0, 1.0); }\n";
const char* const kParticleFragment =
    "precision mediump float;\nuniform float Opacity;\nvoid main() { gl_FragColor = vec4(Opacity); }\n";

// The state both sides share: a current context, its frame buffer, an image and the particle geometry.
struct Scene {
    // Initialised before the constructor's body runs, which needs it to make anything else.
    Ref<GLContext> context = GLContext::make();
    Ref<RVDGLFrameBuffer> frame;
    Ref<GFImage> image;
    // GL objects can only be made while a context is current, so makeCurrent() comes first. When
    // it fails, frame stays null, and that is the one sign the benchmarks test before they skip.
    Scene() {
        if (!context || !context->makeCurrent()) return;
        frame = RVDGLFrameBuffer::makeWithSize({kWidth, kHeight});
        image = GFImage::makeByDrawing({kWidth, kHeight}, 1, true, [](GFContext&) {});
    }
    // Made on first use and never deleted, so no GL object is torn down during static destruction
    // at exit. The benchmarks share the one context: a binding or clear colour left by one is
    // still there for the next.
    static Scene& shared() {
        static Scene* scene = new Scene();
        return *scene;
    }
};

// A grid of 100 × 100 cells gives the 10,000 particles, each cell 512 / 100 = 5.12 wide and 384 /
// 100 = 3.84 high.
class TSpeedyParticles : public RVDGLParticleSystem {
public:
    using RVDGLParticleSystem::RVDGLParticleSystem;
    static Ref<TSpeedyParticles> make(RVDGLShader* shader) {
        return adopt(new TSpeedyParticles(100, 100, {kWidth / 100, kHeight / 100}, {kWidth, kHeight},
                                          {kWidth, kHeight}, 1, 0, shader));
    }
    // The speed depends on the grid index alone, with no random part, so the kit's particles and
    // those copied for the raw side are the same. The point (8, 4) gets 1/7 - 0.5 = -0.357 across
    // and 4/5 - 0.5 = 0.3 up. No component leaves the range -0.5 to 0.5.
    std::array<float, 3> speedAtIndexPoint(RVDParticleIndexPoint p) override {
        return {float(p.x % 7) / 7.f - 0.5f, float(p.y % 5) / 5.f - 0.5f, 0};
    }
};

void KitParticles(benchmark::State& state) {
    Scene& scene = Scene::shared();
    if (!scene.frame) return state.SkipWithError("no GL context");
    UXTransform3D mvp = RVDTransform3DMakeOrtho(0, kWidth, 0, kHeight, -1, 1);
    Ref<RVDTexturedRectangle> rectangle = RVDTexturedRectangle::makeWithImage(scene.image);
    // Done before the timed block, which asks for singleTextureName() in every frame.
    rectangle->setupSingleTexture();
    Ref<RVDGLShader> textureShader = RVDGLShader::makeDefaultTextureShader();
    textureShader->setMat4WithTransform3D_forUniform(mvp, kRVDGLShaderUniformMVPMatrix);
    Ref<RVDGLDataBuffer> quad = RVDGLDataBuffer::makeWithVertexRect(rectangle->frame(), RVDRectUnit());
    Ref<RVDGLShader> particleShader = RVDGLShader::makeWithSources(
        kParticleVertex, kParticleFragment,
        {kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformPercent, kRVDGLShaderUniformOpacity},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeSpeed});
    particleShader->setMat4WithTransform3D_forUniform(mvp, kRVDGLShaderUniformMVPMatrix);
    Ref<TSpeedyParticles> particles = TSpeedyParticles::make(particleShader.get());
    particles->setupWithTexture_particleTextureSize_reverseDrawOrder(rectangle.get(), {}, false);
    GLFunctions& gl = scene.context->gl();
    vynTimed(state, "KitParticles", [&] {
        // Bound at the start of each pass, since other benchmarks bind frame buffers of their own
        // in the same context.
        scene.frame->bindFramebuffer();
        for (int f = 0; f < kFrames; ++f) {
            gl.glClear(GL_COLOR_BUFFER_BIT);
            gl.glBindTexture(GL_TEXTURE_2D, rectangle->singleTextureName());
            quad->drawWithShader(textureShader.get());
            // Blending is on for the particles only. It is switched off again below so that the
            // next frame's rectangle replaces what is there instead of being added to it.
            gl.glEnable(GL_BLEND);
            gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            particles->drawGLSLWithPercent_opacity(double(f) / kFrames, 0.5);
            gl.glDisable(GL_BLEND);
        }
        // GL calls may return before their work is done. Waiting here keeps the drawing itself
        // inside the measured time, as the raw side does too.
        gl.glFinish();
    });
}
BENCHMARK(KitParticles)->Unit(benchmark::kMillisecond)->Iterations(3);

// Registered after KitParticles because it ends by comparing the two timings, which needs both to
// have been taken.
void RawParticles(benchmark::State& state) {
    Scene& scene = Scene::shared();
    if (!scene.frame) return state.SkipWithError("no GL context");
    // The same vertices the kit draws, made once through it and then handed to raw buffers.
    Ref<TSpeedyParticles> particles = TSpeedyParticles::make(nullptr);
    // No shader or texture is given: this object only supplies vertex arrays and is not drawn.
    particles->setupWithTexture_particleTextureSize_reverseDrawOrder(nullptr, {}, false);
    RVDGLDataBuffer* made = particles->dataBuffer();
    GLuint positions = rawBuffer(made->vertexAttributeNamed(kRVDGLShaderAttributePosition)->values());
    GLuint speeds = rawBuffer(made->vertexAttributeNamed(kRVDGLShaderAttributeSpeed)->values());
    // Corners in triangle strip order, two along y = 0 and then two along y = kHeight. The texture
    // coordinates below follow the same order, corner for corner.
    GLuint quadPositions = rawBuffer({0, 0, kWidth, 0, 0, kHeight, kWidth, kHeight});
    GLuint quadTexCoords = rawBuffer({0, 0, 1, 0, 0, 1, 1, 1});
    Ref<RVDTexturedRectangle> rectangle = RVDTexturedRectangle::makeWithImage(scene.image);
    rectangle->setupSingleTexture();
    float mvp[16];
    RVDTransform3DToFloats(RVDTransform3DMakeOrtho(0, kWidth, 0, kHeight, -1, 1), mvp);
    Ref<RVDGLShader> textureSource = RVDGLShader::makeDefaultTextureShader();  // for its sources' program only
    GLuint textureProgram = textureSource->program();
    // The loop feeds Position through attribute 0 and Speed through attribute 1, in the order of
    // this list; changing one means changing the other.
    GLuint particleProgram = rawProgram(kParticleVertex, kParticleFragment, {"Position", "Speed"});
    GLint textureMVP = glGetUniformLocation(textureProgram, "MVPMatrix");
    GLint particleMVP = glGetUniformLocation(particleProgram, "MVPMatrix");
    GLint percent = glGetUniformLocation(particleProgram, "Percent");
    GLint opacity = glGetUniformLocation(particleProgram, "Opacity");
    GLsizei vertices = GLsizei(made->vertexCount());
    vynTimed(state, "RawParticles", [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, scene.frame->framebuffer());
        glViewport(0, 0, GLsizei(kWidth), GLsizei(kHeight));
        for (int f = 0; f < kFrames; ++f) {
            glClear(GL_COLOR_BUFFER_BIT);
            glBindTexture(GL_TEXTURE_2D, rectangle->singleTextureName());
            // Two programs take turns within each frame, and both draws use attributes 0 and 1.
            // The program, its matrix and its attributes are therefore set again before each draw,
            // or the rectangle would be read from the particles' buffers.
            glUseProgram(textureProgram);
            glUniformMatrix4fv(textureMVP, 1, GL_FALSE, mvp);
            attribute(0, quadPositions, 2);
            attribute(1, quadTexCoords, 2);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glUseProgram(particleProgram);
            glUniformMatrix4fv(particleMVP, 1, GL_FALSE, mvp);
            glUniform1f(percent, float(f) / kFrames);
            glUniform1f(opacity, 0.5f);
            attribute(0, positions, 2);
            attribute(1, speeds, 3);
            glDrawArrays(GL_TRIANGLES, 0, vertices);
            glDisable(GL_BLEND);
        }
        glFinish();
    });
    // Only what was made raw is deleted here. The texture program belongs to textureSource and is
    // left to it.
    const GLuint buffers[] = {positions, speeds, quadPositions, quadTexCoords};
    glDeleteBuffers(4, buffers);
    glDeleteProgram(particleProgram);
    VynRatioReport::shared().compare("KitParticles", "RawParticles");
}
BENCHMARK(RawParticles)->Unit(benchmark::kMillisecond)->Iterations(3);

// A 1024 × 768 frame buffer of the scene's context, bound and cleared to a colour.
Ref<RVDGLFrameBuffer> showSizedFrame() {
    Scene& scene = Scene::shared();
    // Null tells the caller to skip. Otherwise the new frame buffer is left bound, which the
    // readbacks rely on, as they are given a context and a rectangle but no frame buffer.
    if (!scene.frame) return nullptr;
    Ref<RVDGLFrameBuffer> frame = RVDGLFrameBuffer::makeWithSize({1024, 768});
    frame->bindFramebuffer();
    scene.context->gl().glClearColor(0.2f, 0.5f, 0.8f, 1);
    scene.context->gl().glClear(GL_COLOR_BUFFER_BIT);
    return frame;
}

// The frame is not mentioned again after the null test, but holding it keeps the frame buffer
// alive while its pixels are read.
void ReadbackToPNG(benchmark::State& state) {
    Ref<RVDGLFrameBuffer> frame = showSizedFrame();
    if (!frame) return state.SkipWithError("no GL context");
    GLContext& context = *Scene::shared().context;
    // DoNotOptimize keeps the compiler from dropping work whose result nobody uses.
    vynTimed(state, "ReadbackToPNG", [&] { benchmark::DoNotOptimize(GLReadback::pngData(context, 0, 0, 1024, 768)); });
}
BENCHMARK(ReadbackToPNG)->Unit(benchmark::kMillisecond);

void DrawingLayerPNG(benchmark::State& state) {
    Ref<RVDGLFrameBuffer> frame = showSizedFrame();
    if (!frame) return state.SkipWithError("no GL context");
    // The same pixels, already in the drawing layer's hands.
    Ref<GFImage> image = GLReadback::image(*Scene::shared().context, 0, 0, 1024, 768);
    // The pixels were fetched before the timer, so this side measures the PNG writing alone, while
    // ReadbackToPNG also pays for the read from GL in every run.
    vynTimed(state, "DrawingLayerPNG", [&] { benchmark::DoNotOptimize(image->pngData()); });
    VynRatioReport::shared().compare("ReadbackToPNG", "DrawingLayerPNG");
}
BENCHMARK(DrawingLayerPNG)->Unit(benchmark::kMillisecond);

}  // namespace
