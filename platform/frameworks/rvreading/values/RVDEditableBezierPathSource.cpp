/*
 * Turns a bounded list of nodes, held as fractions of the natural size, into a path of straight
 * segments. Both factories answer null to bad input before they construct anything, so bezierPath
 * can count on at least one node, each finite. Moving a node leaves this source as it was and
 * builds another with the same closed flag and size.
 */
#include "RVDEditableBezierPathSource.h"

#include "platform/core/OBRegistry.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDEditableBezierPathSource);

namespace {
bool isFinite(GFPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

Ref<RVDEditableBezierPathSource> RVDEditableBezierPathSource::pathSourceWithNodes_closed_naturalSize(
    std::vector<GFPoint> nodes, bool closed, GFSize size) {
    if (nodes.empty() || nodes.size() > kMaxNodes || !std::all_of(nodes.begin(), nodes.end(), isFinite)) return nullptr;
    return adopt(new RVDEditableBezierPathSource(std::move(nodes), closed, size));
}

Ref<RVDEditableBezierPathSource> RVDEditableBezierPathSource::pathSourceByMovingNode_toPoint(size_t i, GFPoint point) const {
    if (i >= _nodes.size() || !isFinite(point)) return nullptr;
    std::vector<GFPoint> moved = _nodes;
    moved[i] = point;
    // The count is unchanged, so the limit still holds and only the new point needed a check.
    return adopt(new RVDEditableBezierPathSource(std::move(moved), _closed, naturalSize()));
}

Ref<RVDBezierPath> RVDEditableBezierPathSource::bezierPath() const {
    const GFSize size = naturalSize();
    Ref<RVDBezierPath> path = RVDBezierPath::make();
    for (size_t i = 0; i < _nodes.size(); ++i) {
        // In a natural size of 200 by 100, node (0.5, 0.25) lands at (100, 25).
        const GFPoint at{_nodes[i].x * size.width, _nodes[i].y * size.height};
        i == 0 ? path->moveToPoint(at) : path->lineToPoint(at);
    }
    if (_closed) path->closePath();
    return path;
}

bool RVDEditableBezierPathSource::isEqualSource(const RVDPathSource& other) const {
    const auto& source = static_cast<const RVDEditableBezierPathSource&>(other);
    // Passing both ends of both lists makes lists of different lengths unequal instead of reading
    // past the shorter one.
    return source._closed == _closed && std::equal(_nodes.begin(), _nodes.end(), source._nodes.begin(), source._nodes.end(),
                                                   [](GFPoint a, GFPoint b) { return a.x == b.x && a.y == b.y; });
}

void RVDEditableBezierPathSource::obRegister(OBRegistry& r) {
    r.def<RVDEditableBezierPathSource, RVDPathSource>("RVDEditableBezierPathSource")
        .classMethod("pathSourceWithNodes:closed:naturalSize:", &RVDEditableBezierPathSource::pathSourceWithNodes_closed_naturalSize)
        .exposed("isClosed", &RVDEditableBezierPathSource::isClosed);
}
