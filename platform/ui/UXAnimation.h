#pragma once
// An animation of a layer, with the media timing every animation has: begin
// time, duration, speed, offset, repeats, auto-reversing, fill mode and a
// timing function. A layer copies what it is given; the copy runs on the
// dispatch clock and tells its delegate when it starts and stops.
//
// The delegate is held strongly, as the platform holds it, and hears
// "animationDidStart:" and "animationDidStop:finished:" when it answers them.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXMediaTimingFunction.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBCoder;
class OBRegistry;
class UXLayer;
struct UXTransactionGroup;


class UXAnimation : public OBObject, public OBSecureCoding {
public:
    static Ref<UXAnimation> animation();
    // The platform's default duration for an animation left at 0.
    static constexpr double defaultDuration = 0.25;

    double beginTime() const noexcept { return _timing.beginTime; }
    void setBeginTime(double t) { _timing.beginTime = t; }
    double duration() const noexcept { return _timing.duration; }
    void setDuration(double d) { _timing.duration = d; }
    double speed() const noexcept { return _timing.speed; }
    void setSpeed(double s) { _timing.speed = s; }
    double timeOffset() const noexcept { return _timing.timeOffset; }
    void setTimeOffset(double t) { _timing.timeOffset = t; }
    // HUGE_VALF repeats for ever.
    float repeatCount() const noexcept { return _timing.repeatCount; }
    void setRepeatCount(float c) { _timing.repeatCount = c; }
    double repeatDuration() const noexcept { return _timing.repeatDuration; }
    void setRepeatDuration(double d) { _timing.repeatDuration = d; }
    bool autoreverses() const noexcept { return _timing.autoreverses; }
    void setAutoreverses(bool on) { _timing.autoreverses = on; }
    const std::string& fillMode() const noexcept { return _timing.fillMode; }
    void setFillMode(std::string mode) { _timing.fillMode = std::move(mode); }
    const Ref<UXMediaTimingFunction>& timingFunction() const noexcept { return _timingFunction; }
    void setTimingFunction(Ref<UXMediaTimingFunction> f) { _timingFunction = std::move(f); }
    bool isRemovedOnCompletion() const noexcept { return _removedOnCompletion; }
    void setRemovedOnCompletion(bool on) { _removedOnCompletion = on; }
    const Ref<OBObject>& delegate() const noexcept { return _delegate; }
    void setDelegate(Ref<OBObject> delegate) { _delegate = std::move(delegate); }

    // The time from its start to its end in its own time; +infinity when it repeats for ever.
    double activeDuration() const;
    const UXMediaTiming& timing() const noexcept { return _timing; }
    // The timed progress at a time of the layer it runs on, or none when it shows nothing then.
    std::optional<double> progressAtLayerTime(double layerTime) const;
    // The same with the repeat it falls in (cumulative animations build on it).
    std::optional<UXMediaTiming::Place> placeAtLayerTime(double layerTime) const;
    // The layer time at which it ends; +infinity when never.
    double endLayerTime() const;

    // Changes the presentation copy of the layer for the progress; nothing here.
    virtual void applyToPresentation(UXLayer* presentation, double progress) const;
    // What the layer shows at one of its times: the timed progress applied, by default.
    virtual void applyAtLayerTime(UXLayer* presentation, double layerTime) const;
    // The progress a time within one pass gives: the timing function of the elapsed fraction.
    virtual double progressForTimeInPass(double time) const;
    // An independent copy, as layers take them.
    virtual Ref<UXAnimation> copy() const;
    // The action protocol: an animation run as a layer's action adds itself under the key.
    void runActionForKey_object_arguments(const std::string& key, OBObject* object, const OBDictionary& arguments);

    // Set by the layer that runs it.
    const std::string& key() const noexcept { return _key; }
    std::vector<std::shared_ptr<UXTransactionGroup>>& transactionGroups() { return _groups; }
    bool hasStarted() const noexcept { return _started; }
    bool hasStopped() const noexcept { return _stopped; }
    // It stopped because another animation with the same delegate took its key.
    bool wasReplacedBySameDelegate() const noexcept { return _replacedBySameDelegate; }

    // Secure coding of what the class holds (not the delegate, nor the running state).
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static Ref<UXAnimation> make() { return animation(); }
    static void obRegister(OBRegistry&);

protected:
    UXAnimation() = default;
    void copyTimingTo(UXAnimation& other) const;

private:
    friend class UXLayer;
    UXMediaTiming _timing;
    Ref<UXMediaTimingFunction> _timingFunction;
    bool _removedOnCompletion = true;
    Ref<OBObject> _delegate;

    std::string _key;
    std::vector<std::shared_ptr<UXTransactionGroup>> _groups;
    bool _started = false;
    bool _stopped = false;
    bool _replacedBySameDelegate = false;
};
