#pragma once
// A timer in step with the screen's frames: it sends its selector to its
// target on every whole frame of the media clock (at the preferred rate, 60 a
// second by default) while it is in a run loop and not paused. A frame that
// comes late is skipped, never made up. It holds its target until invalidated.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class OBRegistry;
class OBRunLoop;
class OBTimer;

class UXDisplayLink : public OBObject {
public:
    static constexpr int64_t maximumFramesPerSecond = 60;

    static Ref<UXDisplayLink> displayLinkWithTarget_selector(OBObject* target, OBSel selector);
    ~UXDisplayLink() override;

    void addToRunLoop_forMode(OBRunLoop* runLoop, std::string_view mode);
    void removeFromRunLoop_forMode(OBRunLoop* runLoop, std::string_view mode);
    // Leaves every run loop and lets go of the target.
    void invalidate();

    bool isPaused() const noexcept { return _paused; }
    void setPaused(bool paused);
    // 0 (the default) means the screen's rate; a rate above it is the screen's.
    int64_t preferredFramesPerSecond() const noexcept { return _preferredFramesPerSecond; }
    void setPreferredFramesPerSecond(int64_t fps);
    // The frames between two calls at the screen's rate.
    int64_t frameInterval() const noexcept { return maximumFramesPerSecond / framesPerSecond(); }
    // The frame being shown at the last call, the next one, and the time between two frames.
    double timestamp() const noexcept { return _timestamp; }
    double targetTimestamp() const noexcept { return _timestamp + duration(); }
    double duration() const noexcept { return 1.0 / double(framesPerSecond()); }

    const Ref<OBObject>& target() const noexcept { return _target; }
    bool isValid() const noexcept { return _valid; }

    static void obRegister(OBRegistry&);

private:
    UXDisplayLink(Ref<OBObject> target, OBSel selector);
    int64_t framesPerSecond() const noexcept;
    void schedule();
    void unschedule();
    void tick(int64_t frame);

    Ref<OBObject> _target;
    OBSel _selector;
    std::vector<std::pair<OBRunLoop*, std::string>> _modes;
    Ref<OBTimer> _timer;
    bool _paused = false;
    bool _valid = true;
    int64_t _preferredFramesPerSecond = 0;
    double _timestamp = 0;
};
