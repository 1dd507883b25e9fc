/*
 * Keeps one command object for each fixed name and passes events on to the handlers registered
 * with it. The shared center builds all its commands in its constructor and never changes the set;
 * callers look one up by name, add a target and enable it. Each command guards its enabled flag
 * and target list with its own lock, so these can be used from several threads. A command starts
 * disabled and refuses events until setEnabled(true).
 */
#include "OBRemoteCommandCenter.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(OBRemoteCommandCenter);
OB_REGISTERS(OBRemoteCommand);
OB_REGISTERS(OBRemoteCommandEvent);

Ref<OBRemoteCommandEvent> OBRemoteCommandEvent::make(std::string command) { return adopt(new OBRemoteCommandEvent(std::move(command))); }

void OBRemoteCommandEvent::obRegister(OBRegistry& r) {
    r.def<OBRemoteCommandEvent, OBObject>("OBRemoteCommandEvent").factory(nullptr).exposed("command", &OBRemoteCommandEvent::command);
}

Ref<OBRemoteCommand> OBRemoteCommand::make(std::string name) { return adopt(new OBRemoteCommand(std::move(name))); }

bool OBRemoteCommand::isEnabled() const {
    std::lock_guard g(_lock);
    return _enabled;
}

void OBRemoteCommand::setEnabled(bool enabled) {
    std::lock_guard g(_lock);
    _enabled = enabled;
}

// The token is a bare object that carries nothing; only its identity ties it to the handler.
Ref<OBObject> OBRemoteCommand::addTargetWithHandler(Handler handler) {
    Ref<OBObject> token = ::make<OBObject>();
    std::lock_guard g(_lock);
    _targets.emplace_back(token, std::move(handler));
    return token;
}

void OBRemoteCommand::removeTarget(const Ref<OBObject>& target) {
    std::lock_guard g(_lock);
    // Stored tokens are freshly made objects, so a null target or one already removed erases
    // nothing.
    std::erase_if(_targets, [&](const auto& t) { return t.first == target; });
}

void OBRemoteCommand::removeAllTargets() {
    std::lock_guard g(_lock);
    _targets.clear();
}

size_t OBRemoteCommand::targetCount() const {
    std::lock_guard g(_lock);
    return _targets.size();
}

// Handlers are copied under the lock and run after it is released. A handler may thus add or
// remove targets or change the enabled flag, which would deadlock on this non-recursive mutex
// otherwise. A target removed by another thread during delivery may still be called once.
OBRemoteCommandHandlerStatus OBRemoteCommand::sendEvent(OBRemoteCommandEvent* event) {
    std::vector<Handler> handlers;
    {
        std::lock_guard g(_lock);
        if (!_enabled) return OBRemoteCommandHandlerStatusCommandFailed;
        for (const auto& t : _targets) handlers.push_back(t.second);
    }
    if (handlers.empty()) return OBRemoteCommandHandlerStatusNoActionableNowPlayingItem;
    OBRemoteCommandHandlerStatus status = OBRemoteCommandHandlerStatusSuccess;
    // Each status overwrites the one before: a failure followed by a success answers success.
    for (const auto& h : handlers) status = h(event);
    return status;
}

void OBRemoteCommand::obRegister(OBRegistry& r) {
    r.def<OBRemoteCommand, OBObject>("OBRemoteCommand")
        .factory(nullptr)
        .exposed("isEnabled", &OBRemoteCommand::isEnabled)
        .exposed("setEnabled:", &OBRemoteCommand::setEnabled);
}

const std::vector<std::string>& OBRemoteCommandCenter::commandNames() {
    // The list is allocated once and not freed, so the reference stays valid even during process
    // exit.
    static const auto* names = new std::vector<std::string>{
        "skipForward",  "skipBackward", "play",           "pause",   "stop",   "togglePlayPause",
        "nextTrack",    "previousTrack", "seekForward",   "seekBackward", "changePlaybackRate",
        "changePlaybackPosition", "specialSeekForward", "specialSeekBackward", "setPlaybackQueue"};
    return *names;
}

OBRemoteCommandCenter::OBRemoteCommandCenter() {
    for (const auto& name : commandNames()) _commands.emplace(name, OBRemoteCommand::make(name));
}

OBRemoteCommandCenter* OBRemoteCommandCenter::sharedCommandCenter() {
    // The center is leaked on purpose: it and its commands live as long as the process, so the raw
    // pointers handed out stay valid.
    static OBRemoteCommandCenter* center = adopt(new OBRemoteCommandCenter).leak();
    return center;
}

OBRemoteCommand* OBRemoteCommandCenter::commandNamed(std::string_view name) const {
    // No lock is needed, as the map is filled in the constructor and only read afterwards. Its
    // transparent comparison finds a string_view without building a string.
    auto found = _commands.find(name);
    return found != _commands.end() ? found->second.get() : nullptr;
}

void OBRemoteCommandCenter::obRegister(OBRegistry& r) {
    r.def<OBRemoteCommandCenter, OBObject>("OBRemoteCommandCenter")
        .factory(nullptr)
        .classMethod("sharedCommandCenter", &OBRemoteCommandCenter::sharedCommandCenter);
}
