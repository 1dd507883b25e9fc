/*
 * Checks a path once when it is made, then answers the location for a time by finding the segment,
 * easing within it and interpolating. Lookup relies on the maker's checks and does none of its
 * own. The start time matters only to the two methods that read the media clock.
 */
#include "RVDContentPathAnimation.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDContentPathAnimation);

Ref<RVDContentPathAnimation> RVDContentPathAnimation::makeWithLocations_keyTimes_timingFunctions_duration(
    std::vector<Ref<RVDContentLocation>> locations, std::vector<double> keyTimes,
    std::vector<Ref<UXMediaTimingFunction>> timingFunctions, double duration) {
    const char* method = "-[RVDContentPathAnimation initWithLocations:keyTimes:timingFunctions:duration:]";
    // Only required with two or more locations; a single one is answered for any time without
    // reading its key time.
    const bool rising = std::is_sorted(keyTimes.begin(), keyTimes.end()) && !keyTimes.empty() &&
                        keyTimes.front() == 0 && keyTimes.back() == 1;
    if (locations.empty() || std::find(locations.begin(), locations.end(), nullptr) != locations.end() ||
        keyTimes.size() != locations.size() || (locations.size() > 1 && !rising) || !std::isfinite(duration) || duration < 0) {
        OB_REPORT(method, "a path animation needs locations, one rising key time each from 0 to 1, and a duration");
        return nullptr;
    }
    Ref<RVDContentPathAnimation> a = adopt(new RVDContentPathAnimation());
    a->_locations = std::move(locations);
    a->_keyTimes = std::move(keyTimes);
    a->_timing = std::move(timingFunctions);
    a->_duration = duration;
    return a;
}

Ref<RVDContentLocation> RVDContentPathAnimation::contentLocationAtTime(double seconds) const {
    // Written as a negated comparison so that a NaN time also gives the first location.
    if (_locations.size() == 1 || !(seconds > 0)) return _locations.front();
    // A zero duration counts as already over, which also avoids dividing by zero.
    const double t = _duration > 0 ? seconds / _duration : 1;
    if (t >= 1) return _locations.back();
    // With key times 0, 0.25, 1 and a duration of 2, second 1 gives t = 0.5; the first key above
    // it has index 2, so i = 1 and f = 0.25 / 0.75, a third of the way.
    size_t i = size_t(std::upper_bound(_keyTimes.begin(), _keyTimes.end(), t) - _keyTimes.begin()) - 1;
    i = std::min(i, _locations.size() - 2);
    const double span = _keyTimes[i + 1] - _keyTimes[i];
    double f = span > 0 ? (t - _keyTimes[i]) / span : 1;
    if (i < _timing.size() && _timing[i]) f = _timing[i]->valueAtTime(f);
    return _locations[i]->contentLocationByInterpolatingToContentLocation_fraction(_locations[i + 1].get(), f);
}

Ref<RVDContentLocation> RVDContentPathAnimation::currentContentLocation() const {
    return contentLocationAtTime(UXCurrentMediaTime() - _start);
}

bool RVDContentPathAnimation::isFinished() const { return UXCurrentMediaTime() - _start >= _duration; }

void RVDContentPathAnimation::obRegister(OBRegistry& r) {
    r.def<RVDContentPathAnimation, OBObject>("RVDContentPathAnimation")
        .exposed("duration", &RVDContentPathAnimation::duration)
        .exposed("contentLocationAtTime:", &RVDContentPathAnimation::contentLocationAtTime);
}
