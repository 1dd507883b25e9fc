// Tracing an image's opaque pixels: the cracks between pixels inside and
// outside the threshold are directed edges (inside on the right, y down), every
// vertex has as many edges out as in, so following unused edges closes loops.

#include "RVDBezierPath.h"

#include "platform/draw/GFImage.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Out-edge directions from a pixel corner, clockwise on screen.
enum : uint8_t { kRight = 1, kDown = 2, kLeft = 4, kUp = 8 };
constexpr uint8_t kDirections[4] = {kRight, kDown, kLeft, kUp};
constexpr int kDX[4] = {1, 0, -1, 0};
constexpr int kDY[4] = {0, 1, 0, -1};

class Cracks {
public:
    Cracks(const GFImage& image, double alphaThreshold)
        : _w(image.width()), _h(image.height()), _out((_w + 1) * (_h + 1), 0) {
        const double minimum = alphaThreshold * 255;
        std::vector<uint8_t> inside(_w * _h);
        for (size_t y = 0; y < _h; ++y)
            for (size_t x = 0; x < _w; ++x) inside[y * _w + x] = image.pixelAt(x, y).alpha >= minimum;
        auto in = [&](size_t x, size_t y, int dx, int dy) {
            const int64_t nx = int64_t(x) + dx, ny = int64_t(y) + dy;
            return nx >= 0 && ny >= 0 && size_t(nx) < _w && size_t(ny) < _h && inside[size_t(ny) * _w + size_t(nx)];
        };
        for (size_t y = 0; y < _h; ++y)
            for (size_t x = 0; x < _w; ++x) {
                if (!inside[y * _w + x]) continue;
                if (!in(x, y, 0, -1)) _out[vertex(x, y)] |= kRight;
                if (!in(x, y, 1, 0)) _out[vertex(x + 1, y)] |= kDown;
                if (!in(x, y, 0, 1)) _out[vertex(x + 1, y + 1)] |= kLeft;
                if (!in(x, y, -1, 0)) _out[vertex(x, y + 1)] |= kUp;
            }
    }

    // The corners of the next loop, from the first vertex in row order with an unused edge; empty at the end.
    std::vector<GFPoint> nextLoop() {
        while (_scan < _out.size() && !_out[_scan]) ++_scan;
        std::vector<GFPoint> corners;
        if (_scan == _out.size()) return corners;
        size_t x = _scan % (_w + 1), y = _scan / (_w + 1);
        int heading = -1;
        do {
            const int turn = nextHeading(_out[vertex(x, y)], heading);
            if (turn != heading) corners.push_back({GFFloat(x), GFFloat(y)});
            heading = turn;
            _out[vertex(x, y)] &= uint8_t(~kDirections[heading]);
            x = size_t(int64_t(x) + kDX[heading]);
            y = size_t(int64_t(y) + kDY[heading]);
        } while (vertex(x, y) != _scan);
        return corners;
    }

private:
    size_t vertex(size_t x, size_t y) const noexcept { return y * (_w + 1) + x; }
    // Where two loops touch at a corner, turning right keeps diagonal pixels apart.
    static int nextHeading(uint8_t out, int heading) {
        if (heading < 0)
            for (int d = 0; d < 4; ++d)
                if (out & kDirections[d]) return d;
        for (int turn : {1, 0, 3, 2}) {
            const int d = (heading + turn) % 4;
            if (out & kDirections[d]) return d;
        }
        return heading;  // not reached: every vertex entered has an edge out
    }

    size_t _w, _h;
    std::vector<uint8_t> _out;
    size_t _scan = 0;
};

std::vector<GFPoint> thinned(const std::vector<GFPoint>& corners, double spacing) {
    std::vector<GFPoint> kept;
    for (const GFPoint& p : corners)
        if (kept.empty() || std::hypot(p.x - kept.back().x, p.y - kept.back().y) >= spacing) kept.push_back(p);
    return kept;
}

}  // namespace

Ref<RVDBezierPath> RVDBezierPath::tracedPathForImage_alphaThreshold_pointSpacing(const GFImage* image, double alphaThreshold,
                                                                                double pointSpacing) {
    if (!image || !image->width() || !image->height() || !std::isfinite(alphaThreshold)) return nullptr;
    const double spacing = std::isfinite(pointSpacing) ? pointSpacing : 0;
    Cracks cracks(*image, alphaThreshold);
    Ref<RVDBezierPath> path = make();
    for (std::vector<GFPoint> loop = cracks.nextLoop(); !loop.empty(); loop = cracks.nextLoop()) {
        const std::vector<GFPoint> points = thinned(loop, spacing);
        if (points.size() < 3) continue;
        bool added = path->moveToPoint(points.front());
        for (size_t i = 1; added && i < points.size(); ++i) added = path->lineToPoint(points[i]);
        if (!added || !path->closePath()) return nullptr;
    }
    return path->isEmpty() ? nullptr : path;
}
