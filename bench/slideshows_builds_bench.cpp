// The slide shows' GL builds on llvmpipe, frames per second through the build renderer's real GL layer (each
// frame drawn and read back into the layer's contents) over a 1024 × 768 show, each against a plain GL loop on
// the same context drawing as many textured quads as the build draws pieces and particles, into the same
// buffers, and reading the same pixels back. The builds are a table: a row names the class, the build type and
// direction, and what the peer draws, read from the build's own systems once it has begun.
#include "VynGLQuads.h"
#include "VynRatioReport.h"

#include "app/textbook/slideshows/SWXGLBuildRenderer.h"
#include "app/textbook/slideshows/SWXRendererTesting.h"
#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/builds/SWBuildCrumble.h"
#include "app/textbook/slideshows/animations/builds/SWBuildCrumbleSystem.h"
#include "app/textbook/slideshows/animations/builds/SWBuildFireworks.h"
#include "app/textbook/slideshows/animations/builds/SWBuildFireworksSystem.h"
#include "app/textbook/slideshows/animations/builds/SWBuildShimmer.h"
#include "app/textbook/slideshows/animations/builds/SWBuildSmokeSystem.h"
#include "app/textbook/slideshows/animations/builds/SWShimmerEffect.h"
#include "app/textbook/slideshows/animations/builds/SWShimmerObjectSystem.h"
#include "app/textbook/slideshows/animations/builds/SWShimmerParticleSystem.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLBloomEffect.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLLayer.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureLoader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVURandom.h"
#include "platform/ui/UXLayer.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kDuration = 2.5;
constexpr GFSize kShow = {1024, 768};
// A large object, so the counts that follow its share of the slide are well above their floors.
const GFRect kObject = GFRectMake(192, 144, 640, 480);

// The percent of the frame as vynDrawLayerFrames asks the renderer for it.
double percentOfFrame(int frame) { return 0.98 * frame / kVynGLFrames; }

// One draw of the peer: textured quads (or their first triangles) into the layer's buffer or an off-screen
// one, from the object, a picture of the animation bundle or an off-screen buffer.
struct PeerPass {
    static constexpr int kLayer = -1, kObjectTexture = -1, kImageTexture = -2;
    int target = kLayer;          // an index into the plan's buffers, or the layer's
    int source = kObjectTexture;  // an index into the plan's buffers, the object or the image
    const char* image = nullptr;  // the picture's name, for kImageTexture
    enum class Blend { Over, Replace, Add } blend = Blend::Over;
    bool clear = false;
    std::vector<GFRect> quads, textureRects;
    size_t triangles = 0;  // set: only that many triangles of the quads
    // Set: drawn only at the percents of this window (start, length) past its start, as a particle system is.
    std::array<double, 2> window{0, 0};
    bool drawsAt(double percent) const {
        if (!(window[1] > 0)) return true;
        const double q = (percent - window[0]) / window[1];
        return q > 0 && q <= 1;
    }
};
struct PeerPlan {
    std::vector<GFSize> bufferSizes;  // the off-screen buffers, as the build makes them
    std::vector<PeerPass> passes;
    std::string counts;  // what the build made, for the report
    std::string error;   // why there is nothing to compare, when there is not
    // Quads drawn a frame, over the renderer's percents.
    double meanQuads() const {
        size_t n = 0;
        for (int f = 0; f < kVynGLFrames; ++f)
            for (const PeerPass& p : passes)
                if (p.drawsAt(percentOfFrame(f))) n += p.triangles ? (p.triangles + 1) / 2 : std::max<size_t>(1, p.quads.size());
        return double(n) / kVynGLFrames;
    }
};

struct Build {
    const char* label;
    const char* className;
    int32_t buildType;
    uint64_t direction;
    // What the build draws a frame, from its systems once begun, in the layer's points.
    PeerPlan (*plan)(OBObject* plugin, GFRect layerFrame);
};

// The object's rectangle in the layer's points.
GFRect objectInLayer(GFRect layerFrame) {
    return GFRectMake(kObject.origin.x - layerFrame.origin.x, kObject.origin.y - layerFrame.origin.y, kObject.size.width,
                      kObject.size.height);
}

// A grid of wide × high cells over the area, each textured with its own part of the texture.
void addGrid(PeerPass& pass, GFRect area, size_t wide, size_t high) {
    for (size_t y = 0; y < high; ++y)
        for (size_t x = 0; x < wide; ++x) {
            const double u = double(x) / double(wide), v = double(y) / double(high);
            pass.quads.push_back(GFRectMake(area.origin.x + u * area.size.width, area.origin.y + v * area.size.height,
                                            area.size.width / double(wide), area.size.height / double(high)));
            pass.textureRects.push_back(GFRectMake(u, v, 1 / double(wide), 1 / double(high)));
        }
}

// The whole layer, from a texture covering it.
PeerPass wholeLayer(int target, int source) {
    PeerPass pass;
    pass.target = target;
    pass.source = source;
    return pass;
}

// Shimmer: the object's grid of pieces, then on each glint a star of five quads of the glint picture.
PeerPlan shimmerPlan(OBObject* plugin, GFRect layerFrame) {
    PeerPlan plan;
    auto* build = dynamic_cast<SWBuildShimmer*>(plugin);
    SWShimmerEffect* effect = build ? build->effect() : nullptr;
    if (!effect || !effect->objectSystem()) return plan;
    const GFRect object = objectInLayer(layerFrame);
    const SWShimmerObjectSystem& pieces = *effect->objectSystem();
    PeerPass piecePass;
    piecePass.clear = true;
    addGrid(piecePass, object, pieces.particlesWide(), pieces.particlesHigh());
    plan.passes.push_back(piecePass);
    plan.counts = std::to_string(pieces.particleCount()) + " pieces";
    if (const SWShimmerParticleSystem* glints = effect->particleSystem()) {
        plan.counts += ", " + std::to_string(glints->particleCount()) + " glints";
        PeerPass glintPass;
        glintPass.source = PeerPass::kImageTexture;
        glintPass.image = "SWBuildShimmer";
        const GFSize size = glints->particleSize();
        for (size_t i = 0; i < glints->particleCount(); ++i) {
            // On the pieces in turn, then the extra ones spread over the object.
            const GFRect& on = piecePass.quads[i % piecePass.quads.size()];
            const GFPoint at = i < piecePass.quads.size()
                                   ? on.origin
                                   : GFPointMake(object.origin.x + RVURandomBetween(0, object.size.width),
                                                 object.origin.y + RVURandomBetween(0, object.size.height));
            for (const auto& shape : SWShimmerParticleSystem::glintShape) {
                const GFPoint a{at.x + shape[0][0] * size.width, at.y + shape[0][1] * size.height};
                const GFPoint b{at.x + shape[2][0] * size.width, at.y + shape[2][1] * size.height};
                glintPass.quads.push_back(RVDRectWithPoints({std::min(a.x, b.x), std::min(a.y, b.y)},
                                                            {std::max(a.x, b.x), std::max(a.y, b.y)}));
            }
        }
        plan.passes.push_back(glintPass);
    }
    return plan;
}

// Crumble: the pieces' triangles flat into a quarter-size buffer, that blurred into a second one and stretched
// over the layer as the shadow, the triangles again over it, then the row of smoke puffs.
PeerPlan crumblePlan(OBObject* plugin, GFRect layerFrame) {
    PeerPlan plan;
    auto* build = dynamic_cast<SWBuildCrumble*>(plugin);
    SWBuildCrumbleSystem* shatter = build ? build->shatterSystem() : nullptr;
    if (!shatter) return plan;
    const GFRect object = objectInLayer(layerFrame);
    // The triangles as halves of a grid of quads over the object, as near its shape as the count allows.
    const size_t triangles = shatter->particleCount();
    const size_t quads = (triangles + 1) / 2;
    const size_t wide = std::max<size_t>(1, size_t(std::lround(std::sqrt(double(quads) * object.size.width / object.size.height))));
    PeerPass pieces;
    addGrid(pieces, object, wide, (quads + wide - 1) / wide);
    pieces.triangles = triangles;
    plan.counts = std::to_string(triangles) + " triangles";
    if (RVDGLFrameBuffer* shadowBuffer = build->shadowFramebuffer()) {
        plan.bufferSizes = {shadowBuffer->size(), shadowBuffer->size()};
        PeerPass shadow = pieces;
        shadow.target = 0;
        shadow.clear = true;
        shadow.blend = PeerPass::Blend::Replace;
        plan.passes.push_back(shadow);
        PeerPass blur = wholeLayer(1, 0);
        blur.clear = true;
        plan.passes.push_back(blur);
        PeerPass composite = wholeLayer(PeerPass::kLayer, 1);
        composite.clear = true;
        plan.passes.push_back(composite);
    } else {
        pieces.clear = true;
    }
    plan.passes.push_back(pieces);
    if (const SWBuildSmokeSystem* smoke = build->smokeSystem()) {
        PeerPass puffs;
        puffs.source = PeerPass::kImageTexture;
        puffs.image = "SWBuildAnvil-Smoke";
        const GFSize size = smoke->particleSize();
        const size_t n = smoke->particleCount();
        plan.counts += ", " + std::to_string(n) + " puffs";
        for (size_t i = 0; i < n; ++i)
            puffs.quads.push_back(GFRectMake(object.origin.x + object.size.width * (double(i) + 0.5) / double(n) - size.width / 2,
                                             GFRectGetMaxY(object) - size.height / 2, size.width, size.height));
        plan.passes.push_back(puffs);
    }
    return plan;
}

// A firework's sparks as squares of their mean size, spread over a disc of half its size about its burst
// point, drawn only while it is alive.
PeerPass sparkPass(const SWBuildFireworksSystem& firework, GFRect object, int target) {
    PeerPass pass;
    pass.target = target;
    pass.source = PeerPass::kImageTexture;
    pass.image = "SWBuildFireworks";
    const auto [start, length] = firework.lifeSpan();
    pass.window = {double(start), double(length)};
    const GFSize range = firework.randomParticleSizeMinMax();
    const double side = std::max(1.0, (range.width + range.height) / 2);
    const GFPoint at{object.origin.x + firework.startingPoint().x, object.origin.y + firework.startingPoint().y};
    const size_t n = firework.particleCount();
    for (size_t i = 0; i < n; ++i) {
        const double r = firework.maxDistance() / 2 * std::sqrt((double(i) + 0.5) / double(n)), a = 2.399963 * double(i);
        pass.quads.push_back(GFRectMake(at.x + r * std::cos(a) - side / 2, at.y + r * std::sin(a) - side / 2, side, side));
    }
    return pass;
}

// Fireworks with bloom: the object; last frame's trails into the trails buffer and the sparks of each firework
// alive over them; the trails and the sparks again into the bloom buffer; that shrunk to the blur size and
// blurred across and down; then the bloom buffer and its glow added over the layer.
PeerPlan fireworksPlan(OBObject* plugin, GFRect layerFrame) {
    PeerPlan plan;
    auto* build = dynamic_cast<SWBuildFireworks*>(plugin);
    if (!build || build->fireworksSystems().empty() || !build->framebuffer()) return plan;
    if (!build->shouldApplyBloomEffect() || !build->bloomEffect()) {
        plan.error = "this renderer is of the older class: no bloom";
        return plan;
    }
    const GFRect object = objectInLayer(layerFrame);
    enum { kTrails, kLastTrails, kBloom, kBlurA, kBlurB };
    const GFSize trails = build->framebuffer()->size(), blur = build->bloomEffect()->blurSize();
    plan.bufferSizes = {trails, trails, build->bloomEffect()->effectSize(), blur, blur};
    PeerPass drawn;
    drawn.clear = true;
    drawn.quads = {object};
    plan.passes.push_back(drawn);
    PeerPass last = wholeLayer(kTrails, kLastTrails);
    last.clear = true;
    plan.passes.push_back(last);
    size_t sparks = 0;
    for (const Ref<SWBuildFireworksSystem>& firework : build->fireworksSystems()) {
        plan.passes.push_back(sparkPass(*firework, object, kTrails));
        sparks += firework->particleCount();
    }
    PeerPass bloom = wholeLayer(kBloom, kTrails);
    bloom.clear = true;
    plan.passes.push_back(bloom);
    for (const Ref<SWBuildFireworksSystem>& firework : build->fireworksSystems())
        plan.passes.push_back(sparkPass(*firework, object, kBloom));
    for (auto [target, source] : {std::pair{kBlurA, kBloom}, {kBlurB, kBlurA}, {kBlurA, kBlurB}}) {
        PeerPass pass = wholeLayer(target, source);
        pass.clear = true;
        pass.blend = PeerPass::Blend::Replace;
        plan.passes.push_back(pass);
    }
    for (int source : {kBloom, kBlurA}) {
        PeerPass pass = wholeLayer(PeerPass::kLayer, source);
        pass.blend = PeerPass::Blend::Add;
        plan.passes.push_back(pass);
    }
    plan.counts = std::to_string(build->fireworksSystems().size()) + " fireworks of " +
                  std::to_string(build->fireworksSystems().front()->particleCount()) + " sparks (" +
                  std::to_string(sparks) + "), bloom";
    return plan;
}

const Build kBuilds[] = {
    {"ShimmerIn", "SWBuildShimmer", SWAnimatedBuild::BuildIn, 0, shimmerPlan},
    {"ShimmerOut", "SWBuildShimmer", SWAnimatedBuild::BuildOut, 0, shimmerPlan},
    {"CrumbleOut", "SWBuildCrumble", SWAnimatedBuild::BuildOut, 11, crumblePlan},
    {"FireworksIn", "SWBuildFireworks", SWAnimatedBuild::BuildIn, 0, fireworksPlan},
};

// The build renderer of the row over the test show, begun (its warm-up frame drawn) and held at its first
// frame; false, with the benchmark skipped, when the class is not registered or cannot draw here.
struct Playing {
    swxrender::Show show{kShow, kObject};
    Ref<SWXZinjoEffect> effect;
    Ref<SWXGLBuildRenderer> renderer;
    double start = 0;
    bool begin(benchmark::State& state, const Build& b) {
        vynUseBuildBundles();
        RVURandomSeed(7);
        OBClass* cls = obClassNamed(b.className);
        if (!cls) {
            state.SkipWithError((std::string(b.className) + " is not registered in this build").c_str());
            return false;
        }
        const std::string name = obSendBoxed(cls, obSel("animationName")).stringValue();
        const char* type = b.buildType == SWAnimatedBuild::BuildIn ? "buildIn" : "buildOut";
        effect = show.renderedEffect(show.effectDict(type, name, kDuration));
        renderer = SWXGLBuildRenderer::makeWithEffectClass(cls, b.direction, kDuration, effect.get(), show.session.get());
        SWAnimatedBuild::Parameters p;
        p.buildType = b.buildType;
        p.duration = kDuration;
        p.direction = b.direction;
        renderer->setAnimatedBuild(SWAnimatedBuild::make(p).get());
        start = UXCurrentMediaTime();
        renderer->animateAfterDelay(0);
        if (!renderer->glLayer() || !renderer->glLayer()->context()) {
            state.SkipWithError("no GL layer");
            return false;
        }
        renderer->glLayer()->stopAnimation();
        return true;
    }
    ~Playing() {
        if (renderer) renderer->stopAnimations();
    }
};

// Whether the layer's picture holds anything but transparent pixels.
bool anyPixelDrawn(const OBObject* contents) {
    const auto* image = dynamic_cast<const GFImage*>(contents);
    if (!image) return false;
    for (size_t y = 0; y < image->height(); ++y)
        for (size_t x = 0; x < image->width(); ++x)
            if (GFPixel::read(image->bytes(), image->bytesPerRow(), image->format(), x, y).alpha > 0) return true;
    return false;
}

void BuildRenderer(benchmark::State& state, const Build& b) {
    Playing playing;
    if (!playing.begin(state, b)) return;
    double seconds = 0;
    const std::string name = std::string(b.label) + "Renderer";
    RVDGLLayer* layer = playing.renderer->glLayer();
    const int64_t before = layer->framesDrawn();
    vynTimed(state, name.c_str(), [&] { seconds += kVynGLFrames / vynDrawLayerFrames(layer, playing.start, kDuration); });
    // A frame the layer did not draw would make the rate a measure of nothing.
    const int64_t drawn = layer->framesDrawn() - before, asked = int64_t(kVynGLFrames) * int64_t(state.iterations());
    if (drawn != asked)
        return state.SkipWithError(("the layer drew " + std::to_string(drawn) + " of " + std::to_string(asked) + " frames").c_str());
    layer->displayAtLayerTime(playing.start + kDuration / 2);
    if (!anyPixelDrawn(layer->contents().get())) return state.SkipWithError("the middle frame is empty");
    vynRecordGLFps(state, name, seconds);
}

// The plan's passes in static buffers with their textures and targets, drawn with the plain program.
class PeerFrame {
public:
    PeerFrame(const PeerPlan& plan, GFSize layer, GLuint objectTexture) : _plan(plan), _layer(layer), _object(objectTexture) {
        _target = RVDGLFrameBuffer::makeWithSize(layer);
        for (GFSize size : plan.bufferSizes) _buffers.push_back(RVDGLFrameBuffer::makeWithSize(size));
        for (const PeerPass& pass : plan.passes) {
            VynRawPass raw;
            raw.make(pass.quads.empty() ? std::vector<GFRect>{GFRectMake(0, 0, layer.width, layer.height)} : pass.quads,
                     pass.textureRects);
            if (pass.triangles) raw.vertices = GLsizei(std::min<size_t>(size_t(raw.vertices), pass.triangles * 3));
            _raw.push_back(raw);
            if (pass.image && !_images.count(pass.image))
                _images[pass.image] = RVDGLTextureLoader::textureWithContentsOfFile(
                    SWBundle()->pathForResource(pass.image, "png"), false, nullptr);
        }
        _program = rawProgram(kVynQuadVertex, kVynQuadFragment, {"Position", "TexCoord"});
        RVDTransform3DToFloats(RVDTransform3DMakeOrtho(0, layer.width, 0, layer.height, -1, 1), _ortho);
        _mvp = glGetUniformLocation(_program, "MVPMatrix");
        _opacity = glGetUniformLocation(_program, "Opacity");
        _pixels.resize(size_t(layer.width * layer.height * 4));
    }
    ~PeerFrame() {
        for (const VynRawPass& raw : _raw) raw.free();
        for (auto& [name, texture] : _images)
            if (texture) texture->releaseTexture();
        glDeleteProgram(_program);
    }
    void draw(double percent) {
        glUseProgram(_program);
        glUniformMatrix4fv(_mvp, 1, GL_FALSE, _ortho);
        glEnable(GL_BLEND);
        for (size_t i = 0; i < _plan.passes.size(); ++i) {
            const PeerPass& pass = _plan.passes[i];
            if (!pass.drawsAt(percent)) continue;
            RVDGLFrameBuffer* target = pass.target == PeerPass::kLayer ? _target.get() : _buffers[size_t(pass.target)].get();
            glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
            glViewport(0, 0, GLsizei(target->size().width), GLsizei(target->size().height));
            if (pass.clear) glClear(GL_COLOR_BUFFER_BIT);
            switch (pass.blend) {
                case PeerPass::Blend::Over: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
                case PeerPass::Blend::Replace: glBlendFunc(GL_ONE, GL_ZERO); break;
                case PeerPass::Blend::Add: glBlendFunc(GL_ONE, GL_ONE); break;
            }
            glUniform1f(_opacity, GLfloat(1 - 0.5 * percent));
            _raw[i].draw(texture(pass));
        }
        glBindFramebuffer(GL_FRAMEBUFFER, _target->framebuffer());
        glReadPixels(0, 0, GLsizei(_layer.width), GLsizei(_layer.height), GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
    }

private:
    GLuint texture(const PeerPass& pass) const {
        if (pass.source == PeerPass::kObjectTexture) return _object;
        if (pass.source == PeerPass::kImageTexture) {
            const auto found = _images.find(pass.image);
            return found != _images.end() && found->second ? found->second->name() : 0;
        }
        return _buffers[size_t(pass.source)]->currentGLTexture();
    }

    const PeerPlan& _plan;
    GFSize _layer;
    GLuint _object;
    Ref<RVDGLFrameBuffer> _target;
    std::vector<Ref<RVDGLFrameBuffer>> _buffers;
    std::vector<VynRawPass> _raw;
    std::map<std::string, Ref<RVDGLTextureInfo>> _images;
    GLuint _program = 0;
    float _ortho[16] = {};
    GLint _mvp = -1, _opacity = -1;
    std::vector<uint8_t> _pixels;
};

void PlainLoop(benchmark::State& state, const Build& b) {
    Playing playing;
    if (!playing.begin(state, b)) return;
    RVDGLLayer* layer = playing.renderer->glLayer();
    layer->setCurrentContext();
    const PeerPlan plan = b.plan(playing.renderer->loadPluginIfNeeded(), layer->frame());
    if (plan.passes.empty())
        return state.SkipWithError(plan.error.empty() ? "the build made no pieces to count" : plan.error.c_str());
    Ref<RVDTexturedRectangle> object = RVDTexturedRectangle::makeWithImage(playing.show.session->GFImageForTextureName("obj"));
    object->setupSingleTexture();
    PeerFrame frame(plan, layer->frame().size, object->singleTextureName());
    double seconds = 0;
    const std::string name = std::string(b.label) + "PlainLoop";
    vynTimed(state, name.c_str(), [&] {
        auto begin = std::chrono::steady_clock::now();
        for (int f = 0; f < kVynGLFrames; ++f) frame.draw(percentOfFrame(f));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    });
    state.counters["quads"] = plan.meanQuads();
    const double fps = vynRecordGLFps(state, name, seconds);
    char detail[160];
    std::snprintf(detail, sizeof detail, "%s: %.0f quads a frame over %.0f × %.0f", plan.counts.c_str(), plan.meanQuads(),
                  layer->frame().size.width, layer->frame().size.height);
    vynReportGLFpsRatio(std::string(b.label) + "Renderer", name, fps, detail);
}

const bool registered = [] {
    for (const Build& b : kBuilds) vynRegisterGLPair(b.label, BuildRenderer, PlainLoop, b);
    return true;
}();

}  // namespace
