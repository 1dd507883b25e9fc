/*
 * Keeps key-framed channels and maps the media clock to a time within the loop. addChannel()
 * checks the data once, so sampling can index keys and values without checking again. Playing and
 * pausing only move between a start time on the clock and a held time, and sample() blends the two
 * keys around the resulting time for the channels aimed at one node.
 */
#include "platform/scene/SNAnimation.h"

#include "platform/core/OBRuntime.h"
#include "platform/scene/SNNode.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SNAnimation);

namespace {

// The two keys around t and how far between them, clamped at the ends.
void bracket(const std::vector<float>& times, double t, size_t* a, size_t* b, float* f) {
    // This finds the first key strictly after t, so a time right on a key starts from that key,
    // and among equal times the last one wins. With times 0, 1, 1, 3 and t = 2, a is 2, b is 3 and
    // f is 0.5.
    auto it = std::upper_bound(times.begin(), times.end(), float(t));
    if (it == times.begin()) {
        *a = *b = 0;
        *f = 0;
    } else if (it == times.end()) {
        *a = *b = times.size() - 1;
        *f = 0;
    } else {
        *b = size_t(it - times.begin());
        *a = *b - 1;
        float span = times[*b] - times[*a];
        *f = span > 0 ? float((t - times[*a]) / span) : 0;
    }
}

}  // namespace

Ref<SNAnimation> SNAnimation::animation() { return adopt(new SNAnimation()); }

bool SNAnimation::addChannel(Channel c) {
    size_t width = c.path == Path::Rotation ? 4 : 3;
    // Five rotation keys need exactly 20 values, five translation keys 15.
    if (c.times.empty() || c.values.size() != c.times.size() * width) return false;
    for (size_t i = 0; i < c.times.size(); ++i)
        if (!std::isfinite(c.times[i]) || c.times[i] < 0 || (i > 0 && c.times[i] < c.times[i - 1])) return false;
    if (!std::all_of(c.values.begin(), c.values.end(), [](float v) { return std::isfinite(v); })) return false;
    // The longest channel sets the loop; a shorter one holds its last key until the loop restarts.
    _duration = std::max(_duration, double(c.times.back()));
    _channels.push_back(std::move(c));
    return true;
}

void SNAnimation::playAtMediaTime(double now) {
    if (_playing) return;
    // Backdating the start resumes where the pause left off: held at 1.5 and played at 10, the
    // start is 8.5.
    _startMedia = now - _heldTime;
    _playing = _played = true;
}

void SNAnimation::pauseAtMediaTime(double now) {
    if (!_playing) return;
    // The time must be read before _playing is cleared, because afterwards the call would return
    // the old held time.
    _heldTime = animationTimeAtMediaTime(now);
    _playing = false;
}

double SNAnimation::animationTimeAtMediaTime(double now) const {
    if (!_playing) return _heldTime;
    double t = now - _startMedia;
    if (!(_duration > 0) || !std::isfinite(t)) return 0;
    // A clock before the start counts as 0. With a duration of 3, a time of 7.5 gives 1.5, and
    // exactly 3 wraps to 0.
    return std::fmod(std::max(t, 0.0), _duration);
}

bool SNAnimation::sample(const SNNode* node, double now, SNVector3* translation, SNQuaternion* rotation,
                         SNVector3* scale) const {
    if (!_played) return false;
    double t = animationTimeAtMediaTime(now);
    bool any = false;
    for (const auto& c : _channels) {
        // Outputs that no matching channel sets are left as the caller passed them, and a later
        // channel with the same path overwrites an earlier one.
        if (c.target.lock().get() != node) continue;
        size_t a, b;
        float f;
        bracket(c.times, t, &a, &b, &f);
        // A stepped channel stays on key a until the next key is reached.
        if (c.step) f = 0;
        if (c.path == Path::Rotation) {
            const float* va = &c.values[a * 4];
            const float* vb = &c.values[b * 4];
            *rotation = SNQuaternionSlerp({va[0], va[1], va[2], va[3]}, {vb[0], vb[1], vb[2], vb[3]}, f);
        } else {
            const float* va = &c.values[a * 3];
            const float* vb = &c.values[b * 3];
            SNVector3 v{va[0] + (vb[0] - va[0]) * f, va[1] + (vb[1] - va[1]) * f, va[2] + (vb[2] - va[2]) * f};
            *(c.path == Path::Translation ? translation : scale) = v;
        }
        any = true;
    }
    return any;
}

void SNAnimation::obRegister(OBRegistry& r) {
    r.def<SNAnimation, OBObject>("SNAnimation")
        .property("name", &SNAnimation::name, &SNAnimation::setName)
        .exposed("isPlaying", &SNAnimation::isPlaying);
}
