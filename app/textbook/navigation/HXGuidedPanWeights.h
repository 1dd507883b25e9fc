#pragma once
// The guided pan's pulls and claims as plain functions: how strongly a well
// draws the picture for a distance, and what it claims at release for its
// shares of the last two steps and the release velocity.

#include "platform/draw/geometry/GFGeometry.h"

#include <cstdint>

struct HXGuidedPanWeights {
    // What a well claims at release; the controller takes the highest, the first of equals.
    enum Rating : int32_t {
        kNoClaim = 0,
        kFading = 1,
        kPage = 2,
        kColumn = 3,
        kNeighbourDrag = 4,
        kColumnScroll = 5,
        kNeighbourFling = 6,
    };
    static constexpr double kFlingSpeed = 300;  // bounds points per second

    // 1 at 0, 0 at 1 and beyond, along half a cosine (in single precision).
    static double raisedCosine(double t);
    // The column's pull: the distance across from its strip with the overflow past its ends.
    static double columnWeight(GFPoint distance, GFPoint unconsumedMovement, double blendDistance);
    // A neighbour's pull: at most about 0.79 inside its strip, 0 at the blend distance.
    static double neighbourWeight(GFPoint distance, double blendDistance);
    static int32_t columnRating(double blended, double previousBlended, GFPoint velocity);
    static int32_t neighbourRating(double blended, double previousBlended, GFPoint velocity, bool previous);
    // From the rect to the point: zero inside, across or down beside it, to the nearest corner off it.
    static GFPoint distanceFromRect(GFRect rect, GFPoint point);
    static GFPoint normalized(GFPoint v);
    static double length(GFPoint v);
};
