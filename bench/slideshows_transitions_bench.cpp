// The slide shows' GL transitions on llvmpipe, frames per second through the transition renderer's real GL
// layer (each frame drawn and read back into the layer's contents) over a 1024 × 768 show, each against a
// plain GL loop on the same context drawing the textured quads the effect draws: the two slides, or the
// incoming slide under 10,000 pieces of the outgoing one. Effects are found by class name; one this
// build does not register is skipped.
#include "VynGLQuads.h"
#include "VynRatioReport.h"

#include "app/textbook/slideshows/SWXRendererTesting.h"
#include "app/textbook/slideshows/SWXTransitionRenderer.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLLayer.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/gl/GLContext.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kDuration = 2.5;
constexpr GFSize kShow = {1024, 768};

struct Effect {
    const char* className;
    uint64_t direction;
    size_t pieces;  // quads the outgoing slide is cut into; 0 draws it whole
};
const Effect kEffects[] = {{"SWTransitionConfetti", 122, 10000}, {"SWTransitionFlop", 11, 0}, {"SWTransitionPageFlip", 11, 0}};

// The renderer of the effect over the test show, started and held at its first frame; null when the class
// is not registered or cannot draw here.
struct Playing {
    swxrender::Show show{kShow};
    Ref<SWXZinjoEffect> effect;
    Ref<SWXTransitionRenderer> renderer;
    double start = 0;
    bool begin(benchmark::State& state, const Effect& e) {
        vynUseBuildBundles();
        OBClass* cls = obClassNamed(e.className);
        if (!cls) {
            state.SkipWithError((std::string(e.className) + " is not registered in this build").c_str());
            return false;
        }
        const std::string name = obSendBoxed(cls, obSel("animationName")).stringValue();
        effect = show.renderedEffect(show.effectDict("transition", name, kDuration));
        renderer = SWXTransitionRenderer::makeWithEffectClass(cls, e.direction, kDuration, effect.get(), show.session.get());
        start = UXCurrentMediaTime();
        renderer->animateWithDelay(0);
        if (!renderer->glLayer() || !renderer->glLayer()->context()) {
            state.SkipWithError("no GL layer");
            return false;
        }
        renderer->glLayer()->stopAnimation();
        return true;
    }
    ~Playing() {
        if (renderer) renderer->teardown();
    }
};

void TransitionRenderer(benchmark::State& state, const Effect& e) {
    Playing playing;
    if (!playing.begin(state, e)) return;
    double seconds = 0;
    const std::string name = std::string(e.className) + "Renderer";
    vynTimed(state, name.c_str(), [&] {
        seconds += kVynGLFrames / vynDrawLayerFrames(playing.renderer->glLayer(), playing.start, kDuration);
    });
    vynRecordGLFps(state, name, seconds);
}

// The incoming slide, then the outgoing one whole or as a grid of pieces each showing its part, fading.
std::vector<GFRect> pieceGrid(size_t pieces, std::vector<GFRect>* textureRects) {
    const size_t wide = size_t(std::lround(std::sqrt(double(pieces) * kShow.width / kShow.height)));
    const size_t high = pieces / wide;
    std::vector<GFRect> quads;
    for (size_t i = 0; i < pieces; ++i) {
        const double x = double(i % wide) / double(wide), y = double((i / wide) % high) / double(high);
        quads.push_back(GFRectMake(x * kShow.width, y * kShow.height, kShow.width / double(wide), kShow.height / double(high)));
        textureRects->push_back(GFRectMake(x, y, 1 / double(wide), 1 / double(high)));
    }
    return quads;
}

void PlainLoop(benchmark::State& state, const Effect& e) {
    Playing playing;
    if (!playing.begin(state, e)) return;
    playing.renderer->glLayer()->setCurrentContext();
    Ref<RVDTexturedRectangle> from = RVDTexturedRectangle::makeWithImage(playing.show.session->GFImageForTextureName("from"));
    Ref<RVDTexturedRectangle> to = RVDTexturedRectangle::makeWithImage(playing.show.session->GFImageForTextureName("to"));
    from->setupSingleTexture();
    to->setupSingleTexture();
    Ref<RVDGLFrameBuffer> target = RVDGLFrameBuffer::makeWithSize(kShow);
    const GFRect slide = GFRectMake(0, 0, kShow.width, kShow.height);
    VynRawPass incoming, outgoing;
    incoming.make({slide});
    std::vector<GFRect> textureRects;
    outgoing.make(e.pieces ? pieceGrid(e.pieces, &textureRects) : std::vector<GFRect>{slide}, textureRects);
    GLuint program = rawProgram(kVynQuadVertex, kVynQuadFragment, {"Position", "TexCoord"});
    float ortho[16];
    RVDTransform3DToFloats(RVDTransform3DMakeOrtho(0, kShow.width, 0, kShow.height, -1, 1), ortho);
    const GLint mvp = glGetUniformLocation(program, "MVPMatrix"), opacity = glGetUniformLocation(program, "Opacity");
    std::vector<uint8_t> pixels(size_t(kShow.width * kShow.height * 4));
    double seconds = 0;
    const std::string name = std::string(e.className) + "PlainLoop";
    vynTimed(state, name.c_str(), [&] {
        auto begin = std::chrono::steady_clock::now();
        for (int f = 0; f < kVynGLFrames; ++f) {
            glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
            glViewport(0, 0, GLsizei(kShow.width), GLsizei(kShow.height));
            glClear(GL_COLOR_BUFFER_BIT);
            glUseProgram(program);
            glUniformMatrix4fv(mvp, 1, GL_FALSE, ortho);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glUniform1f(opacity, 1);
            incoming.draw(to->singleTextureName());
            glUniform1f(opacity, 1 - float(f) / kVynGLFrames);
            outgoing.draw(from->singleTextureName());
            glReadPixels(0, 0, GLsizei(kShow.width), GLsizei(kShow.height), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    });
    const double fps = vynRecordGLFps(state, name, seconds);
    incoming.free(), outgoing.free();
    glDeleteProgram(program);
    vynReportGLFpsRatio(std::string(e.className) + "Renderer", name, fps);
}

const bool registered = [] {
    for (const Effect& e : kEffects) vynRegisterGLPair(e.className, TransitionRenderer, PlainLoop, e);
    return true;
}();

}  // namespace
