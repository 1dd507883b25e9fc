// The slide shows' GL renderers on llvmpipe, frames per second through the real GL layer (each frame drawn
// and read back into the layer's contents): the build renderer drawing Flame over a 1024 × 768 show, and
// the transition renderer drawing a two-quad test transition over it, each against a plain GL loop
// drawing the same textured quads on the same context and reading the same pixels back.
#include "VynGLQuads.h"
#include "VynRatioReport.h"

#include "app/textbook/slideshows/SWXGLBuildRenderer.h"
#include "app/textbook/slideshows/SWXRendererTesting.h"
#include "app/textbook/slideshows/SWXTransitionRenderer.h"
#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/builds/SWBuildFlame.h"
#include "app/textbook/slideshows/animations/builds/SWBuildFlameSystem.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLLayer.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/gl/GLContext.h"
#include "platform/ui/UXLayer.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Measures two renderer and plain-loop pairs, one for a build and one for a transition. The
// renderer benchmarks start a real animation, stop the layer's own playback and let
// vynDrawLayerFrames step through the frames. The plain loops create their textures, buffers and
// program first, then time only the drawing and the read-back of kFrames frames. Each plain loop
// ends by registering its pair with the ratio report, using the same names that were passed to
// vynTimed.
constexpr int kFrames = kVynGLFrames;
constexpr double kDuration = 2.5;
// Centred in the 1024 × 768 show: (1024 - 400) / 2 = 312 and (768 - 200) / 2 = 284.
const GFRect kObject = GFRectMake(312, 284, 400, 200);

void FlameBuildRenderer(benchmark::State& state) {
    vynUseBuildBundles();
    swxrender::Show show({1024, 768}, kObject);
    Ref<SWXZinjoEffect> effect = show.renderedEffect(show.effectDict("buildIn", "com.orivane.Deskora.Showdeck.QLVFlame", kDuration));
    Ref<SWXGLBuildRenderer> r = SWXGLBuildRenderer::makeWithEffectClass(obClassNamed("SWBuildFlame"), 0, kDuration,
                                                                        effect.get(), show.session.get());
    SWAnimatedBuild::Parameters p;
    p.buildType = SWAnimatedBuild::BuildIn;
    p.duration = kDuration;
    r->setAnimatedBuild(SWAnimatedBuild::make(p).get());
    // Taken just before the animation starts, so that the frame times vynDrawLayerFrames works out
    // from it line up with the animation's own beginning.
    const double start = UXCurrentMediaTime();
    r->animateAfterDelay(0);
    if (!r->glLayer()) return state.SkipWithError("no GL layer");
    // From here on the frames are asked for by vynDrawLayerFrames, not by the layer's own
    // playback.
    r->glLayer()->stopAnimation();
    double fps = 0;
    // The rate is assigned, not summed, so the counter shows the last timed run.
    vynTimed(state, "FlameBuildRenderer", [&] { fps = vynDrawLayerFrames(r->glLayer(), start, kDuration); });
    state.counters["fps"] = fps;
    r->stopAnimations();
}
BENCHMARK(FlameBuildRenderer)->Unit(benchmark::kMillisecond)->Iterations(3);

// The quads Flame draws, on the same context: the object, the particle squares into a half-size buffer with
// the flame image, and that buffer stretched back; each frame read back as the GL layer does.
void FlamePlainLoop(benchmark::State& state) {
    vynUseBuildBundles();
    swxrender::Show show({1024, 768}, kObject);
    Ref<SWXZinjoEffect> effect = show.renderedEffect(show.effectDict("buildIn", "com.orivane.Deskora.Showdeck.QLVFlame", kDuration));
    // This renderer is not timed. It supplies the GL context and the layer frame, so the plain
    // loop works at the same size as the real build.
    Ref<SWXGLBuildRenderer> r = SWXGLBuildRenderer::makeWithEffectClass(obClassNamed("SWBuildFlame"), 0, kDuration,
                                                                        effect.get(), show.session.get());
    SWAnimatedBuild::Parameters p;
    p.duration = kDuration;
    r->setAnimatedBuild(SWAnimatedBuild::make(p).get());
    r->animateAfterDelay(0);
    if (!r->glLayer()) return state.SkipWithError("no GL layer");
    r->glLayer()->stopAnimation();
    // GL calls act on the current context, so this must come before the textures, buffers and
    // program below are created.
    r->glLayer()->setCurrentContext();
    const GFRect frame = r->glLayer()->frame();
    // Asks the build class itself for the count, so the loop's load follows a change in how Flame
    // picks its number of particles.
    const size_t particles = SWBuildFlame::p_particleCountForDuration(kDuration, kObject.size);
    const double side = 0.5 * kObject.size.height;
    std::vector<GFRect> squares;
    // Spreads the squares over 50 columns 8 points apart and 7 rows 20 points apart. Square 57
    // falls in column 7 and row 1, at (56, 20). As 50 and 7 share no factor, positions repeat only
    // after 350 squares.
    for (size_t i = 0; i < particles; ++i)
        squares.push_back(GFRectMake(double(i % 50) * kObject.size.width / 50, double(i % 7) * 20, side, side));
    VynRawPass object, flames, composite;
    object.make({GFRectMake(kObject.origin.x - frame.origin.x, 10, kObject.size.width, kObject.size.height)});
    flames.make(squares);
    composite.make({GFRectMake(0, 0, frame.size.width / 2, frame.size.height / 2)});
    Ref<RVDTexturedRectangle> image = RVDTexturedRectangle::makeWithImage(show.session->GFImageForTextureName("obj"));
    image->setupSingleTexture();
    // Rounded down so that an odd frame size still gives whole pixels: a width of 401 makes a
    // buffer 200 wide.
    Ref<RVDGLFrameBuffer> half = RVDGLFrameBuffer::makeWithSize({std::floor(frame.size.width / 2), std::floor(frame.size.height / 2)});
    Ref<RVDGLFrameBuffer> target = RVDGLFrameBuffer::makeWithSize(frame.size);
    GLuint program = rawProgram(kVynQuadVertex, kVynQuadFragment, {"Position", "TexCoord"});
    float full[16], doubled[16], halved[16];
    RVDTransform3DToFloats(RVDTransform3DMakeOrtho(0, frame.size.width, 0, frame.size.height, -1, 1), full);
    // The viewport keeps the full frame size while the half-size buffer is bound, so this
    // projection covers twice the frame to shrink the drawing: a point at x = 200 lands on pixel
    // 100.
    RVDTransform3DToFloats(RVDTransform3DMakeOrtho(0, 2 * frame.size.width, 0, 2 * frame.size.height, -1, 1), doubled);
    // Maps half the frame onto the whole viewport, so the composite quad, itself half the frame's
    // size, fills the target.
    RVDTransform3DToFloats(RVDTransform3DMakeOrtho(0, frame.size.width / 2, 0, frame.size.height / 2, -1, 1), halved);
    const GLint mvp = glGetUniformLocation(program, "MVPMatrix"), opacity = glGetUniformLocation(program, "Opacity");
    std::vector<uint8_t> pixels(size_t(frame.size.width * frame.size.height * 4));
    double fps = 0;
    vynTimed(state, "FlamePlainLoop", [&] {
        auto begin = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
            glViewport(0, 0, GLsizei(frame.size.width), GLsizei(frame.size.height));
            glClear(GL_COLOR_BUFFER_BIT);
            glUseProgram(program);
            glEnable(GL_BLEND);
            // Source factor one expects colours already multiplied by their alpha. It is set again
            // in each frame because the particle pass changes it.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glUniformMatrix4fv(mvp, 1, GL_FALSE, full);
            // Runs from 0 up to just below 1. The cast matters, since dividing the two integers
            // would give 0 in every frame.
            glUniform1f(opacity, float(f) / kFrames);
            object.draw(image->singleTextureName());
            glBindFramebuffer(GL_FRAMEBUFFER, half->framebuffer());
            // The particles are added to what the buffer holds, so without this clear they would
            // pile up from frame to frame.
            glClear(GL_COLOR_BUFFER_BIT);
            // Additive blending: overlapping squares brighten each other, and the order they are
            // drawn in does not change the sum.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glUniformMatrix4fv(mvp, 1, GL_FALSE, doubled);
            glUniform1f(opacity, 1);
            flames.draw(image->singleTextureName());
            // Has to be bound again before the composite, both to draw over the object and because
            // glReadPixels reads the bound framebuffer.
            glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glUniformMatrix4fv(mvp, 1, GL_FALSE, halved);
            composite.draw(half->currentGLTexture());
            // Reading into client memory makes GL finish the frame first, so the clock covers the
            // rendering and not just the queuing of commands.
            glReadPixels(0, 0, GLsizei(frame.size.width), GLsizei(frame.size.height), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        fps = seconds > 0 ? kFrames / seconds : 0;
    });
    state.counters["fps"] = fps;
    // The GL objects are deleted before the renderer that supplied their context is stopped.
    object.free(), flames.free(), composite.free();
    glDeleteProgram(program);
    r->stopAnimations();
    VynRatioReport::shared().compare("FlameBuildRenderer", "FlamePlainLoop");
}
BENCHMARK(FlamePlainLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

void TestTransitionRenderer(benchmark::State& state) {
    vynUseBuildBundles();
    // Must come before obClassNamed below looks up the test transition's class by name.
    swxrender::registerTestEffects();
    swxrender::Show show({1024, 768}, kObject);
    Ref<SWXZinjoEffect> effect = show.renderedEffect(show.effectDict("transition", "com.example.test-crossfade", kDuration));
    Ref<SWXTransitionRenderer> r = SWXTransitionRenderer::makeWithEffectClass(obClassNamed("SWXTestTransition"), 0,
                                                                              kDuration, effect.get(), show.session.get());
    const double start = UXCurrentMediaTime();
    r->animateWithDelay(0);
    if (!r->glLayer()) return state.SkipWithError("no GL layer");
    r->glLayer()->stopAnimation();
    double fps = 0;
    vynTimed(state, "TestTransitionRenderer", [&] { fps = vynDrawLayerFrames(r->glLayer(), start, kDuration); });
    state.counters["fps"] = fps;
    r->teardown();
}
BENCHMARK(TestTransitionRenderer)->Unit(benchmark::kMillisecond)->Iterations(3);

// The two slide quads over the whole show with the incoming one blended in, read back each frame.
void TransitionPlainLoop(benchmark::State& state) {
    vynUseBuildBundles();
    swxrender::Show show({1024, 768}, kObject);
    // No renderer is started here, so the loop makes its own context. It is declared ahead of the
    // textures and the framebuffer, so it is released after them when the function returns.
    Ref<GLContext> context = GLContext::make();
    if (!context || !context->makeCurrent()) return state.SkipWithError("no GL context");
    Ref<RVDTexturedRectangle> from = RVDTexturedRectangle::makeWithImage(show.session->GFImageForTextureName("from"));
    Ref<RVDTexturedRectangle> to = RVDTexturedRectangle::makeWithImage(show.session->GFImageForTextureName("to"));
    from->setupSingleTexture();
    to->setupSingleTexture();
    Ref<RVDGLFrameBuffer> target = RVDGLFrameBuffer::makeWithSize({1024, 768});
    VynRawPass quad;
    // With the identity matrix these are clip coordinates: -1 to 1 on both axes covers the whole
    // viewport.
    quad.make({GFRectMake(-1, -1, 2, 2)});
    GLuint program = rawProgram(kVynQuadVertex, kVynQuadFragment, {"Position", "TexCoord"});
    float identity[16];
    RVDTransform3DToFloats(UXTransform3D{}, identity);
    const GLint mvp = glGetUniformLocation(program, "MVPMatrix"), opacity = glGetUniformLocation(program, "Opacity");
    std::vector<uint8_t> pixels(1024 * 768 * 4);
    double fps = 0;
    vynTimed(state, "TransitionPlainLoop", [&] {
        auto begin = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
            glViewport(0, 0, 1024, 768);
            glClear(GL_COLOR_BUFFER_BIT);
            glUseProgram(program);
            glUniformMatrix4fv(mvp, 1, GL_FALSE, identity);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glUniform1f(opacity, 1);
            quad.draw(from->singleTextureName());
            // Only the incoming slide's opacity changes over the run; the outgoing one is drawn at
            // full opacity beneath it in each frame.
            glUniform1f(opacity, float(f) / kFrames);
            quad.draw(to->singleTextureName());
            glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        // Guards the division in case the clock shows no time passed; the rate is then reported as
        // 0.
        fps = seconds > 0 ? kFrames / seconds : 0;
    });
    state.counters["fps"] = fps;
    quad.free();
    glDeleteProgram(program);
    VynRatioReport::shared().compare("TestTransitionRenderer", "TransitionPlainLoop");
}
BENCHMARK(TransitionPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
