#pragma once
// An animation stored in a scene file: key-framed translation, rotation
// (quaternions) and scale channels on nodes, played from the media clock and
// looped over its duration. Until first played it shows nothing; paused, it
// holds where it was.

#include "platform/core/OBObject.h"
#include "platform/scene/SNMath.h"

#include <string>
#include <vector>

class OBRegistry;
class SNNode;

class SNAnimation : public OBObject {
public:
    enum class Path { Translation, Rotation, Scale };
    struct Channel {
        Weak<SNNode> target;
        Path path = Path::Translation;
        bool step = false;           // else linear (quaternions spherically)
        std::vector<float> times;    // ascending, finite, one per key
        std::vector<float> values;   // 3 a key, 4 for rotations
    };

    static Ref<SNAnimation> animation();

    const std::string& name() const noexcept { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // The last key time over all channels.
    double duration() const noexcept { return _duration; }
    // Refused when the times are not ascending and finite, or the values do not match them.
    bool addChannel(Channel channel);
    const std::vector<Channel>& channels() const noexcept { return _channels; }

    void playAtMediaTime(double mediaTime);
    void pauseAtMediaTime(double mediaTime);
    bool isPlaying() const noexcept { return _playing; }
    bool hasPlayed() const noexcept { return _played; }
    // The time within the loop; 0 before it has ever played.
    double animationTimeAtMediaTime(double mediaTime) const;

    // What the channels aimed at the node set at the time; false when none is.
    bool sample(const SNNode* node, double mediaTime, SNVector3* translation, SNQuaternion* rotation,
                SNVector3* scale) const;

    static void obRegister(OBRegistry&);

private:
    SNAnimation() = default;
    std::string _name;
    std::vector<Channel> _channels;
    double _duration = 0;
    bool _playing = false;
    bool _played = false;
    double _startMedia = 0;  // media time at which the loop's time 0 fell
    double _heldTime = 0;
};
