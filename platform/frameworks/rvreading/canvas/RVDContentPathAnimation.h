#pragma once
// A move of the visible area along content locations: at key times (fractions
// of the duration, rising from 0 to 1) it stands at each location, between them
// it moves along the straight line, eased by that segment's timing function.
// Times come from the media clock, so tests move through an animation exactly.

#include "platform/frameworks/rvreading/canvas/RVDContentLocation.h"
#include "platform/ui/UXMediaTimingFunction.h"

#include <vector>

class RVDContentPathAnimation : public OBObject {
public:
    // "initWithLocations:keyTimes:timingFunctions:duration:": null (reported) without locations, with
    // key times not one per location or not rising from 0 to 1, or a duration that is not finite and
    // not below 0. Timing functions are one per segment; missing ones are linear.
    static Ref<RVDContentPathAnimation> makeWithLocations_keyTimes_timingFunctions_duration(
        std::vector<Ref<RVDContentLocation>> locations, std::vector<double> keyTimes,
        std::vector<Ref<UXMediaTimingFunction>> timingFunctions, double duration);

    const std::vector<Ref<RVDContentLocation>>& locations() const noexcept { return _locations; }
    double duration() const noexcept { return _duration; }  // "duration"
    // "contentLocationAtTime:": seconds since the start; before it the first location, after the end the last.
    Ref<RVDContentLocation> contentLocationAtTime(double seconds) const;

    // Started on the media clock: the location now, and whether it has ended.
    void startAtMediaTime(double mediaTime) { _start = mediaTime; }
    Ref<RVDContentLocation> currentContentLocation() const;
    bool isFinished() const;

    static void obRegister(OBRegistry&);

private:
    RVDContentPathAnimation() = default;
    std::vector<Ref<RVDContentLocation>> _locations;
    std::vector<double> _keyTimes;
    std::vector<Ref<UXMediaTimingFunction>> _timing;
    double _duration = 0;
    double _start = 0;
};
