#pragma once
// For the slide-show GL benchmarks: the animation bundle found beside the build's programs, frames of a
// renderer's GL layer as its display link would ask them, and the plain peer: textured quads in static
// buffers drawn with a minimal texture-and-opacity program.
#include "VynRatioReport.h"
#include "VynRawGL.h"

#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLLayer.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

inline constexpr int kVynGLFrames = 60;

// The frames per second each benchmark of the run measured, for the ratio printed after its peer.
inline std::map<std::string, double>& vynGLFpsByName() {
    static std::map<std::string, double> shared;
    return shared;
}

// Frames per second over every iteration of kVynGLFrames frames, kept for the ratio.
inline double vynRecordGLFps(benchmark::State& state, const std::string& name, double seconds) {
    const double fps = seconds > 0 ? double(kVynGLFrames) * double(state.iterations()) / seconds : 0;
    state.counters["fps"] = fps;
    vynGLFpsByName()[name] = fps;
    return fps;
}

// Prints ours ÷ the peer's frames per second (the peer just measured at peerFps), with a detail of what was drawn,
// and has the run's ratio report compare the two.
inline void vynReportGLFpsRatio(const std::string& ours, const std::string& peer, double peerFps, const std::string& detail = {}) {
    VynRatioReport::shared().compare(ours, peer);
    if (!vynGLFpsByName().count(ours) || peerFps <= 0) return;
    std::printf("%s fps / %s fps = %.2f (%.1f / %.1f%s%s)\n", ours.c_str(), peer.c_str(), vynGLFpsByName()[ours] / peerFps,
                vynGLFpsByName()[ours], peerFps, detail.empty() ? "" : "; ", detail.c_str());
}

// Registers "<label>Renderer" and "<label>PlainLoop" for one row, three iterations each, in milliseconds.
template <class Row, class Ours, class Peer>
void vynRegisterGLPair(const std::string& label, Ours ours, Peer peer, const Row& row) {
    benchmark::RegisterBenchmark((label + "Renderer").c_str(), ours, row)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark((label + "PlainLoop").c_str(), peer, row)->Unit(benchmark::kMillisecond)->Iterations(3);
}

inline const char* const kVynQuadVertex =
    "uniform mat4 MVPMatrix;\nattribute vec2 Position;\nattribute vec2 TexCoord;\nvarying vec2 vTexCoord;\n"
    "void main() { vTexCoord = TexCoord; gl_Position = MVPMatrix * vec4(Position, 0.0, 1.0); }\n";
inline const char* const kVynQuadFragment =
    "precision mediump float;\nuniform sampler2D Texture;\nuniform float Opacity;\nvarying vec2 vTexCoord;\n"
    "void main() { gl_FragColor = texture2D(Texture, vTexCoord) * Opacity; }\n";

// The animation bundle is the build's: the benchmarks live beside its "bin".
inline void vynUseBuildBundles() {
    static bool once = [] {
        namespace fs = std::filesystem;
        setenv("VYN_BUNDLES_DIR", (fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin").c_str(), 0);
        return true;
    }();
    (void)once;
}

// Frames per second of the renderer's GL layer drawn at evenly spread times before its end.
inline double vynDrawLayerFrames(RVDGLLayer* layer, double start, double duration) {
    auto begin = std::chrono::steady_clock::now();
    for (int f = 0; f < kVynGLFrames; ++f) layer->displayAtLayerTime(start + duration * 0.98 * f / kVynGLFrames);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return seconds > 0 ? kVynGLFrames / seconds : 0;
}

// Triangles of quads (x, y, w, h), with texture coordinates over each whole quad or the part given.
inline void vynAddQuad(std::vector<float>& positions, std::vector<float>& coords, GFRect r,
                       GFRect texture = GFRectMake(0, 0, 1, 1)) {
    const float x0 = float(r.origin.x), y0 = float(r.origin.y), x1 = float(GFRectGetMaxX(r)), y1 = float(GFRectGetMaxY(r));
    const float s0 = float(texture.origin.x), t0 = float(texture.origin.y), s1 = float(GFRectGetMaxX(texture)),
                t1 = float(GFRectGetMaxY(texture));
    const float p[] = {x0, y0, x1, y0, x0, y1, x0, y1, x1, y0, x1, y1};
    const float t[] = {s0, t0, s1, t0, s0, t1, s0, t1, s1, t0, s1, t1};
    positions.insert(positions.end(), std::begin(p), std::end(p));
    coords.insert(coords.end(), std::begin(t), std::end(t));
}

// Quads in two static buffers (positions at attribute 0, texture coordinates at 1), drawn in one call.
struct VynRawPass {
    GLuint positions = 0, coords = 0;
    GLsizei vertices = 0;
    void make(const std::vector<GFRect>& quads, const std::vector<GFRect>& textureRects = {}) {
        std::vector<float> p, t;
        for (size_t i = 0; i < quads.size(); ++i)
            vynAddQuad(p, t, quads[i], i < textureRects.size() ? textureRects[i] : GFRectMake(0, 0, 1, 1));
        positions = rawBuffer(p);
        coords = rawBuffer(t);
        vertices = GLsizei(p.size() / 2);
    }
    void draw(GLuint texture) const {
        glBindTexture(GL_TEXTURE_2D, texture);
        attribute(0, positions, 2);
        attribute(1, coords, 2);
        glDrawArrays(GL_TRIANGLES, 0, vertices);
    }
    void free() const {
        const GLuint b[] = {positions, coords};
        glDeleteBuffers(2, b);
    }
};
