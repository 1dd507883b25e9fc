/*
 * Advances one coordinate and its speed by a step of some milliseconds. The standard step coasts
 * and clamps at the edges; the bouncing step splits its time at the edge, coasting up to it and
 * letting the spring act for the rest. Both change position and speed in place, so each step
 * starts from the results of the one before.
 */
#include "HXGuidedPanDeceleration.h"

#include <algorithm>
#include <cmath>

double HXGuidedPanDeceleration::stepFactor(double x) { return x < -0.5 ? std::exp(x) : 1 + x * (1 + x / 2); }

// Sums the geometric series factor + factor^2 + ... over ms terms, so a factor of 1 would divide
// by zero. At 0.998 the sum approaches 499: a speed of 1 without boost never coasts further than
// about 499 points.
double HXGuidedPanDeceleration::travelFactor(double ms, double factor, double lnFactor) {
    return (1 - stepFactor(ms * lnFactor)) / (1 - factor) * factor;
}

void HXGuidedPanDeceleration::standard(double& position, double ms, double min, double max, double factor, double lnFactor,
                                       double& velocity, const Boost& boost) {
    // A maximum below the minimum collapses the range to the minimum.
    const double hi = std::max(min, max);
    // The position moves first because the travel is worked out from the speed at the start of the
    // step.
    position += boost.multiplier * velocity * travelFactor(ms, factor, lnFactor);
    velocity *= stepFactor(ms * lnFactor);
    if (position < min) position = min, velocity = 0;
    else if (position > hi) position = hi, velocity = 0;
}

bool HXGuidedPanDeceleration::bouncing(double& position, double ms, double last, double min, double max, double factor,
                                       double lnFactor, double* velocityIn, Boost& boost) {
    if (!velocityIn) return false;
    double& v = *velocityIn;
    const double hi = std::max(min, max);
    double remaining = 0;
    if (last < min || last > hi) {
        remaining = ms;
    } else if (v != 0 && !std::isnan(v)) {
        const double moved = position + boost.multiplier * v * travelFactor(ms, factor, lnFactor);
        double inside = ms;
        // Shares out the time in proportion to distance: from 90 towards 110 with the edge at 100,
        // a 16 ms step coasts for 8 ms and springs for 8.
        if (moved < min) inside = (last - min) * ms / (last - moved);
        else if (moved > hi) inside = (hi - last) * ms / (moved - last);
        remaining = ms - inside;
        if (inside >= ms) {
            position = moved;
            v *= stepFactor(ms * lnFactor);
        } else if (inside > 0) {
            position = last + travelFactor(inside, factor, lnFactor) * v * boost.multiplier;
            v *= stepFactor(inside * lnFactor);
        }
    }
    if (remaining > 0) {
        const double a = stepFactor(remaining * lnFactor), b = stepFactor(remaining * -kSpring);
        const double speed = std::isnan(v) ? 0 : v;
        // The distance past the edge shrinks by b, and the remaining speed then adds its own
        // damped push.
        position = position < min ? min + b * (position - min) : hi + b * (position - hi);
        position += (1 - a) * b * factor * speed / (1 - factor);
        v = a * b * speed;
        boost.reset();
    }
    if (position >= hi + kEdgeTolerance || position <= min - kEdgeTolerance) {
        boost.reset();
        return true;
    }
    return false;
}
