#pragma once
// The column deceleration's steps as plain functions of one coordinate: a
// geometric slow-down per millisecond and, past an edge, a spring that pulls
// the position back while the speed dies out.

struct HXGuidedPanDeceleration {
    static constexpr double kFactor = 0.998;                         // speed kept per millisecond
    static constexpr double kLnFactor = -0.0020020026706730793;      // its natural logarithm
    static constexpr double kSpring = 0.01005;                       // the spring's pull per millisecond
    static constexpr double kFinishedSquaredSpeed = 0.0001;          // (points per millisecond)^2
    static constexpr double kEdgeTolerance = 0.5;

    // The speed left after a step whose exponent is x: exact for long steps, second order for short ones.
    static double stepFactor(double x);
    // How far a step of ms milliseconds goes per unit of speed.
    static double travelFactor(double ms, double factor = kFactor, double lnFactor = kLnFactor);

    // The fast-scroll state both steps share: a factor on every velocity step, reset at a bounce.
    struct Boost {
        double count = 0;
        double multiplier = 1;
        void reset() { count = 0, multiplier = 1; }
    };
    // Slows down and stops dead at the edges.
    static void standard(double& position, double ms, double min, double max, double factor, double lnFactor, double& velocity,
                         const Boost& boost);
    // Slows down and springs back from past an edge; true when the position ends at least half a point beyond one.
    static bool bouncing(double& position, double ms, double last, double min, double max, double factor, double lnFactor,
                         double* velocity, Boost& boost);
};
