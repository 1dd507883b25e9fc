#pragma once
// The remote commands (lock screen, headphones, car): each command has
// targets, whose handlers answer a status (0 success, 200 failed), and an
// enabled flag. Events carry what their command needs: a skip interval, a
// seek type, a playback rate, a position, a queue of identifiers.

#include "platform/core/OBObject.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum OBRemoteCommandHandlerStatus : int64_t {
    OBRemoteCommandHandlerStatusSuccess = 0,
    OBRemoteCommandHandlerStatusNoSuchContent = 100,
    OBRemoteCommandHandlerStatusNoActionableNowPlayingItem = 110,
    OBRemoteCommandHandlerStatusCommandFailed = 200,
};
// Seek and special-seek event types.
enum OBSeekCommandEventType : int64_t {
    OBSeekCommandEventTypeBeginSeeking = 0,
    OBSeekCommandEventTypeEndSeeking = 1,
    OBSeekCommandEventTypeSpecialSeek = 3,
};

class OBRemoteCommandEvent : public OBObject {
public:
    static Ref<OBRemoteCommandEvent> make(std::string command);
    const std::string& command() const noexcept { return _command; }
    double interval = 0;       // skip commands, seconds
    int64_t type = 0;          // seek commands
    float playbackRate = 1;    // change-rate command
    double positionTime = 0;   // change-position command, seconds
    std::vector<std::string> queue;  // set-playback-queue command: its identifiers
    Ref<OBObject> playbackQueue;     // and the queue they name (an OBMediaQueryPlaybackQueue)
    static void obRegister(OBRegistry&);

private:
    explicit OBRemoteCommandEvent(std::string c) : _command(std::move(c)) {}
    std::string _command;
};

class OBRemoteCommand : public OBObject {
public:
    using Handler = std::function<OBRemoteCommandHandlerStatus(OBRemoteCommandEvent*)>;
    static Ref<OBRemoteCommand> make(std::string name);

    const std::string& name() const noexcept { return _name; }
    bool isEnabled() const;
    void setEnabled(bool enabled);
    // Answers a token for removeTarget.
    Ref<OBObject> addTargetWithHandler(Handler handler);
    void removeTarget(const Ref<OBObject>& target);
    void removeAllTargets();
    size_t targetCount() const;
    // Delivers on the calling thread to each target in order; the last status, NoActionableNowPlayingItem
    // without targets, CommandFailed while disabled.
    OBRemoteCommandHandlerStatus sendEvent(OBRemoteCommandEvent* event);

    std::vector<float> supportedPlaybackRates;      // change-rate command
    std::vector<double> preferredIntervals;         // skip commands
    bool canBeControlledByScrubbing = false;        // change-position command

    static void obRegister(OBRegistry&);

private:
    explicit OBRemoteCommand(std::string name) : _name(std::move(name)) {}
    std::string _name;
    mutable std::mutex _lock;
    bool _enabled = false;
    std::vector<std::pair<Ref<OBObject>, Handler>> _targets;
};

class OBRemoteCommandCenter : public OBObject {
public:
    static OBRemoteCommandCenter* sharedCommandCenter();
    // The command names, as the control socket takes them.
    static const std::vector<std::string>& commandNames();
    // Null for a name that is no command.
    OBRemoteCommand* commandNamed(std::string_view name) const;

    OBRemoteCommand* playCommand() const { return commandNamed("play"); }
    OBRemoteCommand* pauseCommand() const { return commandNamed("pause"); }
    OBRemoteCommand* stopCommand() const { return commandNamed("stop"); }
    OBRemoteCommand* togglePlayPauseCommand() const { return commandNamed("togglePlayPause"); }
    OBRemoteCommand* nextTrackCommand() const { return commandNamed("nextTrack"); }
    OBRemoteCommand* previousTrackCommand() const { return commandNamed("previousTrack"); }
    OBRemoteCommand* skipForwardCommand() const { return commandNamed("skipForward"); }
    OBRemoteCommand* skipBackwardCommand() const { return commandNamed("skipBackward"); }
    OBRemoteCommand* seekForwardCommand() const { return commandNamed("seekForward"); }
    OBRemoteCommand* seekBackwardCommand() const { return commandNamed("seekBackward"); }
    OBRemoteCommand* changePlaybackRateCommand() const { return commandNamed("changePlaybackRate"); }
    OBRemoteCommand* changePlaybackPositionCommand() const { return commandNamed("changePlaybackPosition"); }
    OBRemoteCommand* specialSeekForwardCommand() const { return commandNamed("specialSeekForward"); }
    OBRemoteCommand* specialSeekBackwardCommand() const { return commandNamed("specialSeekBackward"); }
    OBRemoteCommand* setPlaybackQueueCommand() const { return commandNamed("setPlaybackQueue"); }

    static void obRegister(OBRegistry&);

private:
    OBRemoteCommandCenter();
    std::map<std::string, Ref<OBRemoteCommand>, std::less<>> _commands;
};
