#pragma once
// Where a bar sits, as its delegate says: toolbars and navigation bars ask
// positionForBar: and draw their hairline on the side away from the screen's edge.

class UXView;

enum UXBarPosition : int64_t {
    UXBarPositionAny = 0,
    UXBarPositionBottom = 1,
    UXBarPositionTop = 2,
    UXBarPositionTopAttached = 3,
};

class UXBarPositioningDelegate {
public:
    virtual ~UXBarPositioningDelegate() = default;
    // "positionForBar:"
    virtual UXBarPosition positionForBar(UXView*) { return UXBarPositionAny; }
};
