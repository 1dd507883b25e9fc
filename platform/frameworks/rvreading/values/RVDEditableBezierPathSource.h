#pragma once
// A shape the reader draws point by point: its nodes (in the box of the natural
// size, each 0 to 1 of it) joined by lines, open or closed. Editing makes a new
// source with the nodes moved. A book's node list is bounded.

#include "platform/frameworks/rvreading/infos/RVDPathSource.h"

#include <vector>

class RVDEditableBezierPathSource : public RVDPathSource {
public:
    static constexpr size_t kMaxNodes = 4096;

    // "pathSourceWithNodes:closed:naturalSize:"; null with no node, too many or one not finite.
    static Ref<RVDEditableBezierPathSource> pathSourceWithNodes_closed_naturalSize(std::vector<GFPoint> nodes, bool closed,
                                                                                   GFSize size);

    const std::vector<GFPoint>& nodes() const noexcept { return _nodes; }
    bool isClosed() const noexcept { return _closed; }  // "isClosed"
    // A copy with node i at point; null when i is past the nodes or the point is not finite.
    Ref<RVDEditableBezierPathSource> pathSourceByMovingNode_toPoint(size_t i, GFPoint point) const;
    Ref<RVDBezierPath> bezierPath() const override;

    static void obRegister(OBRegistry&);

private:
    Ref<RVDPathSource> copySource() const override { return adopt(new RVDEditableBezierPathSource(*this)); }
    bool isEqualSource(const RVDPathSource& other) const override;
    RVDEditableBezierPathSource(std::vector<GFPoint> nodes, bool closed, GFSize size)
        : RVDPathSource(0, size), _nodes(std::move(nodes)), _closed(closed) {}
    std::vector<GFPoint> _nodes;
    bool _closed;
};
