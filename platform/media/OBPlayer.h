#pragma once
// Plays one item at a time: rate (observable, also when the engine or an
// interruption changes it), volume and volume ramps, current time (scale
// 10^9), seeks with tolerances whose completion hears NO when a newer seek
// overtakes them, pre-roll, boundary and periodic time observers delivered on
// a given queue, what happens at an item's end, external playback and closed
// captions. Negative rates step back by timed seeks. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/media/OBMediaTime.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class OBDispatchQueue;
class OBNotification;
class OBPlayerItem;

enum OBPlayerActionAtItemEnd : int64_t {
    OBPlayerActionAtItemEndAdvance = 0,
    OBPlayerActionAtItemEndPause = 1,
    OBPlayerActionAtItemEndNone = 2,
};

// The token a time observer answers; the player keeps it until it is removed.
class OBPlayerTimeObserver : public OBObject {
public:
    static void obRegister(OBRegistry&);

private:
    friend class OBPlayer;
    OBPlayerTimeObserver() = default;
    std::vector<double> _times;  // boundary times, rising; empty for a periodic observer
    double _interval = 0;        // periodic observers
    Ref<OBDispatchQueue> _queue;
    std::function<void()> _boundary;
    std::function<void(OBMediaTime)> _periodic;
    std::atomic<bool> _removed{false};
};

class OBPlayer : public OBObject {
public:
    using Completion = std::function<void(bool finished)>;
    // Seconds of clock time between the seeks that make a negative rate.
    static constexpr double ReverseStepInterval = 0.25;
    static constexpr int VolumeRampSteps = 20;
    // The engine plays between -MaximumRate and MaximumRate: a rate past it is clamped there, and one
    // that is not finite is refused (the rate stays), so no caller hands the engine a rate it cannot take.
    static constexpr float MaximumRate = 16;

    static Ref<OBPlayer> make();
    static Ref<OBPlayer> playerWithPlayerItem(const Ref<OBPlayerItem>& item);
    ~OBPlayer() override;

    const Ref<OBPlayerItem>& currentItem() const noexcept { return _item; }
    void replaceCurrentItemWithPlayerItem(const Ref<OBPlayerItem>& item);

    float rate() const noexcept { return _rate; }
    void setRate(float rate);
    void play() { setRate(1); }
    void pause() { setRate(0); }
    // Sets the rate and ramps the volume over the duration: up from silence when starting, down to
    // silence (then rate 0) when stopping.
    void setRate_withVolumeRampDuration(float rate, OBMediaTime duration);
    float volume() const noexcept { return _volume; }
    void setVolume(float volume);
    bool isMuted() const noexcept { return _muted; }
    void setMuted(bool muted);

    OBMediaTime currentTime() const;
    void seekToTime(OBMediaTime time);
    void seekToTime_completionHandler(OBMediaTime time, Completion completion);
    void seekToTime_toleranceBefore_toleranceAfter_completionHandler(OBMediaTime time, OBMediaTime before,
                                                                     OBMediaTime after, Completion completion);
    // Completes (YES) once the item is ready to play at the rate, NO when it fails or is replaced.
    void prerollAtRate_completionHandler(float rate, Completion completion);
    void cancelPendingPrerolls();

    // Queue null: the main queue.
    Ref<OBObject> addBoundaryTimeObserverForTimes_queue_usingBlock(const std::vector<OBMediaTime>& times,
                                                                    OBDispatchQueue* queue, std::function<void()> block);
    Ref<OBObject> addPeriodicTimeObserverForInterval_queue_usingBlock(OBMediaTime interval, OBDispatchQueue* queue,
                                                                       std::function<void(OBMediaTime)> block);
    void removeTimeObserver(const Ref<OBObject>& observer);

    OBPlayerActionAtItemEnd actionAtItemEnd() const noexcept { return _actionAtItemEnd; }
    void setActionAtItemEnd(OBPlayerActionAtItemEnd action) { _actionAtItemEnd = action; }
    bool allowsExternalPlayback() const noexcept { return _allowsExternalPlayback; }
    void setAllowsExternalPlayback(bool allows);
    bool usesExternalPlaybackWhileExternalScreenIsActive() const noexcept { return _usesExternalWhileScreenActive; }
    void setUsesExternalPlaybackWhileExternalScreenIsActive(bool uses) { _usesExternalWhileScreenActive = uses; }
    // Video goes to a wireless route ("castwayVideoActive", observable), and that route's name.
    bool castwayVideoActive() const noexcept { return _castwayActive; }
    const std::string& castwayRouteName() const noexcept { return _castwayRouteName; }
    bool isClosedCaptionDisplayEnabled() const noexcept { return _closedCaptions; }
    void setClosedCaptionDisplayEnabled(bool enabled) { _closedCaptions = enabled; }

    // From the item being played.
    void itemBecameReady(OBPlayerItem* item);
    void itemFailed(OBPlayerItem* item);
    void itemTimingChanged(OBPlayerItem* item);
    void itemDidPlayToEnd(OBPlayerItem* item);
    void itemEngineChangedRate(OBPlayerItem* item, double rate);

    static void obRegister(OBRegistry&);

private:
    OBPlayer();
    // The rate setRate takes for the one asked; none when it refuses it.
    static std::optional<float> playableRate(float rate);
    void changeRate(float rate);
    void applyRate();
    void applyVolume();
    bool timeMoves() const;
    double seconds() const;
    void discontinuity(bool firePeriodic);
    void reschedule();
    void timerFired(uint64_t generation);
    void deliver(const OBPlayerTimeObserver& o, double at);
    void stepBack(uint64_t generation);
    void rampStep(uint64_t generation, int step, int steps, float from, float to, float endRate);
    void finishPrerolls(bool finished);
    void routeChanged(OBNotification* note);
    void interrupted(OBNotification* note);
    void setCastwayActive(bool active, std::string routeName);

    Ref<OBPlayerItem> _item;
    float _rate = 0, _volume = 1, _rampFactor = 1;
    bool _muted = false;
    OBPlayerActionAtItemEnd _actionAtItemEnd = OBPlayerActionAtItemEndPause;
    bool _allowsExternalPlayback = true, _usesExternalWhileScreenActive = false, _castwayActive = false;
    bool _closedCaptions = false;
    std::string _castwayRouteName;
    std::vector<Ref<OBPlayerTimeObserver>> _observers;
    double _checkedTime = 0;
    uint64_t _timerGeneration = 0, _reverseGeneration = 0, _rampGeneration = 0;
    std::vector<Completion> _prerolls;
    std::vector<Ref<OBObject>> _sessionObservers;
};
