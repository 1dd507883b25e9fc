// Effects of the layer toolkit against a peer, in one run:
// - a Gaussian blur of 2048 × 1536 RGBA pixels at radius (standard deviation) 30, beside Pillow's
//   GaussianBlur (python3-pil, run by Debian's /usr/bin/python3) on the same premultiplied pixels,
//   timed inside the peer so its start-up and decoding do not count;
// - a 1024 × 768 window rendered plain, then with a backdrop and a layer in perspective over it.
// The last entry prints the ratios (ours over the peer's; with over without).
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImageFilter.h"
#include "platform/ui/UXBackdropLayer.h"
#include "platform/ui/UXLayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs four measurements, each of which leaves its time in a variable of this namespace, and a
// closing entry that divides them. The entries run in the order they are registered, so the
// closing one has to stay last. Both blurs take their pixels from one cached image, and both
// window renders go through one function that differs only in the layers it is given. The times
// are measured by hand and passed to the benchmark library, which keeps setup out of them.
constexpr size_t width = 2048, height = 1536;
constexpr double radius = 30;

// Seconds, overwritten by each iteration, so the last one stands. Zero means that the measurement
// did not run or failed.
double blurOurs = 0, blurPeer = 0, renderPlain = 0, renderEffects = 0;

// Deterministic, busy pixels: bands of colour with noise and partial alpha, premultiplied.
Ref<GFImage> testImage() {
    static Ref<GFImage> image = [] {
        std::vector<uint32_t> words(width * height);
        uint32_t seed = 12345;
        for (size_t y = 0; y < height; ++y)
            for (size_t x = 0; x < width; ++x) {
                // The unsigned multiplication wraps around by definition, so the fixed seed gives
                // the same noise on every run.
                seed = seed * 1664525u + 1013904223u;
                // Alpha lies between 128 and 255, so no pixel is fully transparent.
                uint32_t a = 128 + ((seed >> 24) & 0x7F);
                // Scaling by alpha keeps every channel at or below it, as premultiplied pixels
                // require: 100 at alpha 128 becomes 12800 / 255 = 50.
                auto pre = [&](uint32_t c) { return c * a / 255; };
                uint32_t r = pre((x * 255 / width) & 0xFF), g = pre((y * 255 / height) & 0xFF), b = pre((seed >> 8) & 0xFF);
                words[y * width + x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        return GFImage::makeWithPixels(width, height, GFBitmapFormat::RGBA, reinterpret_cast<const uint8_t*>(words.data()),
                                       width * 4);
    }();
    return image;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void GaussianBlur2048x1536Radius30(benchmark::State& state) {
    // Fetched before the loop, so generating the pixels is not counted.
    Ref<GFImage> image = testImage();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Ref<GFImage> out = GFImageFilter::gaussianBlur(*image, radius);
        benchmark::DoNotOptimize(out);
        blurOurs = seconds(start);
        state.SetIterationTime(blurOurs);
    }
}
BENCHMARK(GaussianBlur2048x1536Radius30)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

void PillowGaussianBlur2048x1536Radius30(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The process ID in the name keeps runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("ui-effects-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string png = (dir / "pixels.png").string(), script = (dir / "blur.py").string();
    testImage()->writeToFile(png, GFImageFileType::PNG);
    // The stream is a temporary that closes at the end of this statement, so the script is
    // completely on disk before Python starts. Pillow's RGBa mode is the premultiplied one, which
    // the conversion restores after the PNG. The script blurs twice and prints the shorter time as
    // its only output.
    std::ofstream(script) << "import sys, time\n"
                             "from PIL import Image, ImageFilter\n"
                             "im = Image.open(sys.argv[1]).convert('RGBa')\n"
                             "im.load()\n"
                             "best = None\n"
                             "for _ in range(2):\n"
                             "    t = time.perf_counter(); out = im.filter(ImageFilter.GaussianBlur(" << radius << ")); "
                             "d = time.perf_counter() - t\n"
                             "    best = d if best is None else min(best, d)\n"
                             "print(best)\n";
    for (auto _ : state) {
        std::string command = "/usr/bin/python3 " + script + " " + png;
        FILE* pipe = popen(command.c_str(), "r");
        double peer = 0;
        // If Python or Pillow is missing, the shell still starts but no number arrives, so the
        // scan is what detects it. The peer's time then stays 0 and the folder is still removed
        // after the loop.
        if (!pipe || std::fscanf(pipe, "%lf", &peer) != 1) {
            if (pipe) pclose(pipe);
            state.SkipWithError("the peer (python3-pil) did not run");
            break;
        }
        pclose(pipe);
        blurPeer = peer;
        state.SetIterationTime(peer);
    }
    fs::remove_all(dir);
}
BENCHMARK(PillowGaussianBlur2048x1536Radius30)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// A window's worth of layers: stripes and cards; with effects, a toolbar backdrop and a card in perspective.
Ref<UXLayer> window(bool effects) {
    Ref<UXLayer> root = UXLayer::make();
    root->setBounds({{0, 0}, {1024, 768}});
    root->setPosition({512, 384});
    root->setBackgroundColor(GFColor::white());
    for (int i = 0; i < 48; ++i) {
        Ref<UXLayer> card = UXLayer::make();
        // Eight columns and six rows, 124 apart. Card 10 is in column 2, row 1, at (268, 144); the
        // last card ends at (988, 740), inside the window.
        card->setFrame({{GFFloat(20 + (i % 8) * 124), GFFloat(20 + (i / 8) * 124)}, {100, 100}});
        // The three remainders together repeat only after 105 cards, so all 48 colours differ.
        card->setBackgroundColor(GFColor::makeRGB((i % 3) / 2.0, (i % 5) / 4.0, (i % 7) / 6.0));
        card->setCornerRadius(8);
        root->addSublayer(card.get());
    }
    if (!effects) return root;
    Ref<UXBackdropLayer> bar = UXBackdropLayer::make();
    // The bar covers the top 64 points, and the first row of cards starts at 20, so it has
    // coloured content beneath it.
    bar->setFrame({{0, 0}, {1024, 64}});
    bar->setBlurRadius(10);
    bar->setSaturation(1.8);
    root->addSublayer(bar.get());
    UXTransform3D eye = UXTransform3DIdentity;
    // This puts the eye 500 points from the plane: a point at depth z is scaled by 500 / (500 -
    // z). Set on the root, it applies to all its sublayers, but flat cards at depth 0 keep their
    // size.
    eye.m34 = -1.0 / 500;
    root->setSublayerTransform(eye);
    Ref<UXLayer> turned = UXLayer::make();
    turned->setBounds({{0, 0}, {300, 200}});
    turned->setPosition({512, 420});
    turned->setBackgroundColor(GFColor::makeRGB(0.2, 0.4, 0.9));
    // One radian about the vertical axis moves the side edges 150 × sin 1, about 126, towards and
    // away from the eye, scaling them by about 1.34 and 0.80. Without the turn the perspective
    // would not show.
    turned->setTransform(UXTransform3DMakeRotation(1.0, 0, 1, 0));
    root->addSublayer(turned.get());
    return root;
}

// The tree is built once, outside the timing. Each pass draws into a new bitmap, so allocating it
// counts in both variants and no earlier pixels remain. The time goes out through the reference to
// the caller's variable.
void render(benchmark::State& state, bool effects, double& result) {
    Ref<UXLayer> root = window(effects);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Ref<GFContext> c = GFContext::makeBitmap(GFSize{1024, 768}, 1, GFBitmapFormat::RGBA, true);
        root->renderInContext(c.get());
        benchmark::DoNotOptimize(c->data());
        result = seconds(start);
        state.SetIterationTime(result);
    }
}

void RenderWindow1024x768Plain(benchmark::State& state) { render(state, false, renderPlain); }
BENCHMARK(RenderWindow1024x768Plain)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void RenderWindow1024x768BackdropAndPerspective(benchmark::State& state) { render(state, true, renderEffects); }
BENCHMARK(RenderWindow1024x768BackdropAndPerspective)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void Ratios(benchmark::State& state) {
    // The loop has nothing to measure; it is there because the library expects each benchmark to
    // run its state.
    for (auto _ : state) benchmark::DoNotOptimize(blurOurs);
    // A missing divisor gives a ratio of 0 instead of a division by zero, for example when a
    // filter left out the peer.
    state.counters["blur_ours_over_pillow"] = blurPeer > 0 ? blurOurs / blurPeer : 0;
    state.counters["render_effects_over_plain"] = renderPlain > 0 ? renderEffects / renderPlain : 0;
    std::printf("blur: ours %.3f s, Pillow %.3f s, ratio %.2f; window: plain %.1f ms, backdrop and perspective %.1f ms, "
                "ratio %.2f\n",
                blurOurs, blurPeer, blurPeer > 0 ? blurOurs / blurPeer : 0, renderPlain * 1000, renderEffects * 1000,
                renderPlain > 0 ? renderEffects / renderPlain : 0);
}
BENCHMARK(Ratios)->Iterations(1);

}  // namespace
