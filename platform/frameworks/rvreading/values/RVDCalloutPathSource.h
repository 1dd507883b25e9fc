#pragma once
// A speech bubble: a box filling the upper part of the natural size with a tail
// to a point below it. The tail leaves the box's middle (a round quote bubble) or
// near its left corner (a box quote bubble).

#include "platform/frameworks/rvreading/infos/RVDPathSource.h"

#include <vector>

class RVDCalloutPathSource : public RVDPathSource {
public:
    // "pathSourceWithTailPosition:tailAtCenter:naturalSize:"; the tail's tip (0 to 1 of the size) is held in the box.
    static Ref<RVDCalloutPathSource> pathSourceWithTailPosition_tailAtCenter_naturalSize(GFPoint tip, bool atCenter,
                                                                                           GFSize size);

    GFPoint tailPosition() const noexcept { return _tip; }     // "tailPosition"
    bool isTailAtCenter() const noexcept { return _atCenter; }  // "isTailAtCenter"
    Ref<RVDBezierPath> bezierPath() const override;

    static void obRegister(OBRegistry&);

private:
    Ref<RVDPathSource> copySource() const override { return adopt(new RVDCalloutPathSource(*this)); }
    bool isEqualSource(const RVDPathSource& other) const override;
    RVDCalloutPathSource(GFPoint tip, bool atCenter, GFSize size) : RVDPathSource(0, size), _tip(tip), _atCenter(atCenter) {}
    GFPoint _tip;
    bool _atCenter;
};
