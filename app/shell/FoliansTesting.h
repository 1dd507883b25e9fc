#pragma once
// Shared by the app's end-to-end tests: the programs of the build, the images they write, the logs of a run,
// the sample books and an X server of their own for the window's cases.

#include "platform/core/OBJSONSerialization.h"
#include "platform/draw/GFImage.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace folianstest {

inline std::string bin(const std::string& name) { return std::string(VYN_BINARY_DIR) + "/bin/" + name; }

inline Ref<GFImage> png(const std::string& path) { return GFImage::makeWithContentsOfFile(path); }

// The sanitizers' instrumented app runs several times slower: its waits and pauses are that much longer.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kAppSlowdown = 5;
#else
inline constexpr int kAppSlowdown = 1;
#endif

// How long a wait on the app may last.
inline std::chrono::seconds waitBound(int seconds) { return std::chrono::seconds(seconds * kAppSlowdown); }

// How long a window stays unchanged before what it shows counts as settled: on a loaded machine the app may
// stand still mid-step (a page drawn in parts) while captures come quickly.
inline std::chrono::milliseconds settleTime() { return std::chrono::milliseconds(400 * kAppSlowdown); }

// What a run wrote, shown when it ended badly (a crash prints its stack there).
inline std::string readAll(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sample books imported once for the program; each test runs on a copy (the app writes its root).
inline const std::string& sampleRoot() {
    // Kept for the whole run: the removal at exit runs after the statics made before it are gone.
    static const std::string& root = *new std::string([] {
        std::string folder = (std::filesystem::temp_directory_path() / ("folians-sample-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(folder);
        setenv("FOLIANS_LIBRARY", bin("folians-library").c_str(), 1);
        setenv("VYN_BUILD_DIR", VYN_BINARY_DIR, 1);
        auto result = OBTestProcess::run({"/usr/bin/timeout", "120", "/bin/bash", std::string(VYN_SOURCE_DIR) + "/scripts/sample-library", folder});
        EXPECT_EQ(result.status, 0) << result.output;
        std::atexit([] { std::filesystem::remove_all(sampleRoot()); });
        return folder;
    }());
    return root;
}

struct Cell {
    std::string assetID, title;
    double x = 0, y = 0, width = 0, height = 0;
};

inline std::vector<Cell> cellsIn(const std::string& output) {
    std::vector<Cell> cells;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        OBValue row = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr);
        if (!row.isDictionary() || row["frame"].count() != 4) continue;
        cells.push_back({row["assetID"].stringValue(), row["title"].stringValue(), row["frame"][0].doubleValue(),
                         row["frame"][1].doubleValue(), row["frame"][2].doubleValue(), row["frame"][3].doubleValue()});
    }
    return cells;
}

// The share of pixels two images of one size differ in (1 when the sizes differ or one is missing).
inline double luminance(const GFPixel& p) { return 0.2126 * p.red + 0.7152 * p.green + 0.0722 * p.blue; }

// The phone's library tab bar at scale 1, headless and in the window.
inline constexpr size_t kTabBarTop = 725, kTabBarBottom = 780;

// The tab bar holds its tabs across its width, not the library's alone in its middle.
inline bool tabBarWhole(const Ref<GFImage>& image) {
    if (!image || image->height() < kTabBarBottom) return false;
    const double bar = luminance(image->pixelAt(2, (kTabBarTop + kTabBarBottom) / 2));
    auto marksIn = [&](size_t left, size_t right) {
        size_t marks = 0;
        for (size_t y = kTabBarTop; y < kTabBarBottom; ++y)
            for (size_t x = left; x < right; ++x) marks += std::abs(luminance(image->pixelAt(x, y)) - bar) > 60;
        return marks;
    };
    return marksIn(4, image->width() / 5) > 20 && marksIn(image->width() * 4 / 5, image->width() - 4) > 20;
}

inline double differingShare(const Ref<GFImage>& a, const Ref<GFImage>& b) {
    if (!a || !b || a->width() != b->width() || a->height() != b->height()) return 1;
    size_t differing = 0;
    for (size_t y = 0; y < a->height(); ++y)
        for (size_t x = 0; x < a->width(); ++x)
            if (a->argbAt(x, y) != b->argbAt(x, y)) ++differing;
    return double(differing) / double(a->width() * a->height());
}


// What a window manager's close button does: the window is asked to close (WM_DELETE_WINDOW).
bool askToClose(const std::string& window);

// An X server of its own, its display named in the environment while it lives. Its screen holds the phone's
// window at scale 3 (1125 × 2436).
class XServer {
public:
    XServer() : _server({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x2560x24", "-nolisten", "tcp"}) {
        _number = _server.readLine();
        if (const char* old = std::getenv("DISPLAY")) _old = old;
        setenv("DISPLAY", (":" + _number).c_str(), 1);
    }
    ~XServer() { _old ? setenv("DISPLAY", _old->c_str(), 1) : unsetenv("DISPLAY"); }
    bool running() const { return !_number.empty(); }

    // The app's window, once it is mapped.
    std::string window() {
        auto found = OBTestProcess::run({"/usr/bin/timeout", "60", "/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^Folians$"});
        std::string id = found.output.substr(0, found.output.find('\n'));
        return found.status == 0 ? id : std::string();
    }
    bool capture(const std::string& window, const std::string& path) {
        return OBTestProcess::run({"/usr/bin/timeout", "30", "/usr/bin/import", "-window", window, path}).status == 0;
    }
    // Captures until the window shows what `wanted` says, each capture a full round trip (bounded).
    Ref<GFImage> captureUntil(const std::string& window, const std::string& path, const std::function<bool(const Ref<GFImage>&)>& wanted) {
        Ref<GFImage> last;
        for (auto until = std::chrono::steady_clock::now() + waitBound(60); std::chrono::steady_clock::now() < until;) {
            if (capture(window, path) && (last = png(path)) && wanted(last)) return last;
        }
        return last;
    }
    // Captures until `wanted` holds and three captures in a row are the same over the settling time.
    Ref<GFImage> captureSettled(const std::string& window, const std::string& path, const std::function<bool(const Ref<GFImage>&)>& wanted) {
        Ref<GFImage> last;
        int same = 0;
        auto since = std::chrono::steady_clock::now();
        return captureUntil(window, path, [&](const Ref<GFImage>& shown) {
            same = last && differingShare(last, shown) == 0 ? same + 1 : 0;
            if (!same) since = std::chrono::steady_clock::now();
            last = shown;
            return same >= 2 && std::chrono::steady_clock::now() - since >= settleTime() && wanted(shown);
        });
    }
    // A key pressed and released with the window focused, as a keyboard sends it (an X keysym name).
    bool key(const std::string& window, const std::string& name) {
        return OBTestProcess::run({"/usr/bin/timeout", "30", "/usr/bin/xdotool", "windowfocus", "--sync", window, "key", "--window",
                                   window, name})
                   .status == 0;
    }
    // A click of the left button at the middle of the cell (points at window scale 1).
    bool click(const std::string& window, const Cell& cell) {
        return OBTestProcess::run({"/usr/bin/timeout", "30", "/usr/bin/xdotool", "mousemove", "--window", window,
                                   std::to_string(int(cell.x + cell.width / 2)), std::to_string(int(cell.y + cell.height / 2)), "click", "1"})
                   .status == 0;
    }
    // What a window manager's close button does: the window is asked to close (WM_DELETE_WINDOW).
    bool close(const std::string& window) { return askToClose(window); }

private:
    OBTestProcess _server;
    std::string _number;
    std::optional<std::string> _old;
};


}  // namespace folianstest
