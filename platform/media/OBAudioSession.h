#pragma once
// The process's audio session: category, mode and activation, the current
// route with its ports, and the events the device sends it (interruptions,
// route changes, a reset of the media services), each posted as a
// notification with the session as object. Here the events come from the
// control socket or from tests.

#include "platform/core/OBObject.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBError;

inline constexpr std::string_view OBAudioSessionCategoryAmbient = "OBAudioSessionCategoryAmbient";
inline constexpr std::string_view OBAudioSessionCategorySoloAmbient = "OBAudioSessionCategorySoloAmbient";
inline constexpr std::string_view OBAudioSessionCategoryPlayback = "OBAudioSessionCategoryPlayback";
inline constexpr std::string_view OBAudioSessionModeDefault = "OBAudioSessionModeDefault";
inline constexpr std::string_view OBAudioSessionModeSpokenAudio = "OBAudioSessionModeSpokenAudio";
inline constexpr std::string_view OBAudioSessionModeMoviePlayback = "OBAudioSessionModeMoviePlayback";

inline constexpr std::string_view OBAudioSessionPortBuiltInSpeaker = "Speaker";
inline constexpr std::string_view OBAudioSessionPortHeadphones = "Headphones";
inline constexpr std::string_view OBAudioSessionPortLineOut = "LineOut";
inline constexpr std::string_view OBAudioSessionPortBluetoothA2DP = "BluetoothA2DPOutput";
inline constexpr std::string_view OBAudioSessionPortCarAudio = "CarAudio";
// A wireless streaming route that also carries video.
inline constexpr std::string_view OBAudioSessionPortCastway = "Castway";

inline constexpr std::string_view OBAudioSessionInterruptionNotification = "OBAudioSessionInterruptionNotification";
inline constexpr std::string_view OBAudioSessionRouteChangeNotification = "OBAudioSessionRouteChangeNotification";
inline constexpr std::string_view OBAudioSessionMediaServicesWereResetNotification = "OBAudioSessionMediaServicesWereResetNotification";
// Posted on the main queue when the output volume changes.
inline constexpr std::string_view OBAudioSessionOutputVolumeDidChangeNotification = "OBAudioSessionOutputVolumeDidChangeNotification";
// Posted by the session just before an interruption pauses the players.
inline constexpr std::string_view OBPlayerPlaybackWasInterruptedNotification = "OBPlayerPlaybackWasInterruptedNotification";

// Keys of the notifications' details.
inline constexpr std::string_view OBAudioSessionInterruptionTypeKey = "OBAudioSessionInterruptionTypeKey";
inline constexpr std::string_view OBAudioSessionInterruptionOptionKey = "OBAudioSessionInterruptionOptionKey";
inline constexpr std::string_view OBAudioSessionRouteChangeReasonKey = "OBAudioSessionRouteChangeReasonKey";
inline constexpr std::string_view OBAudioSessionRouteChangePreviousRouteKey = "OBAudioSessionRouteChangePreviousRouteKey";

enum OBAudioSessionInterruptionType : int64_t {
    OBAudioSessionInterruptionTypeEnded = 0,
    OBAudioSessionInterruptionTypeBegan = 1,
};
enum OBAudioSessionInterruptionOptions : uint64_t { OBAudioSessionInterruptionOptionShouldResume = 1 };
enum OBAudioSessionRouteChangeReason : int64_t {
    OBAudioSessionRouteChangeReasonUnknown = 0,
    OBAudioSessionRouteChangeReasonNewDeviceAvailable = 1,
    OBAudioSessionRouteChangeReasonOldDeviceUnavailable = 2,
    OBAudioSessionRouteChangeReasonCategoryChange = 3,
    OBAudioSessionRouteChangeReasonOverride = 4,
};

// One output of a route.
class OBAudioSessionPortDescription : public OBObject {
public:
    static Ref<OBAudioSessionPortDescription> make(std::string portType, std::string portName);
    const std::string& portType() const noexcept { return _type; }
    const std::string& portName() const noexcept { return _name; }
    static void obRegister(OBRegistry&);

private:
    OBAudioSessionPortDescription(std::string type, std::string name) : _type(std::move(type)), _name(std::move(name)) {}
    std::string _type, _name;
};

// The outputs audio goes to.
class OBAudioSessionRouteDescription : public OBObject {
public:
    static Ref<OBAudioSessionRouteDescription> make(std::vector<Ref<OBAudioSessionPortDescription>> outputs);
    const std::vector<Ref<OBAudioSessionPortDescription>>& outputs() const noexcept { return _outputs; }
    bool hasOutputOfType(std::string_view type) const;
    static void obRegister(OBRegistry&);

private:
    explicit OBAudioSessionRouteDescription(std::vector<Ref<OBAudioSessionPortDescription>> o) : _outputs(std::move(o)) {}
    std::vector<Ref<OBAudioSessionPortDescription>> _outputs;
};

class OBAudioSession : public OBObject {
public:
    static OBAudioSession* sharedInstance();

    std::string category() const;
    bool setCategory_error(std::string_view category, Ref<OBError>* error);
    std::string mode() const;
    bool setMode_error(std::string_view mode, Ref<OBError>* error);
    bool isActive() const;
    bool setActive_error(bool active, Ref<OBError>* error);
    Ref<OBAudioSessionRouteDescription> currentRoute() const;
    // The device's output volume, 0 to 1; every player's sound is scaled by it.
    float outputVolume() const;
    // Kept within 0 to 1; a value that is not a number is refused.
    void setOutputVolume(float volume);

    // The device's side: what the control socket and tests call. Posted on the main queue.
    void beginInterruption();
    void endInterruption(bool shouldResume);
    void changeRoute(std::vector<Ref<OBAudioSessionPortDescription>> outputs, OBAudioSessionRouteChangeReason reason);
    void resetMediaServices();

    static void obRegister(OBRegistry&);

private:
    OBAudioSession();
    // Stores one of the known values; an error for any other.
    bool setKnown(std::string* field, std::string_view value, std::initializer_list<std::string_view> known, Ref<OBError>* error);

    mutable std::mutex _lock;
    std::string _category = std::string(OBAudioSessionCategorySoloAmbient);
    std::string _mode = std::string(OBAudioSessionModeDefault);
    bool _active = false;
    float _outputVolume = 1;
    Ref<OBAudioSessionRouteDescription> _route;
};
