/*
 * Keeps the session's state behind one lock and turns device events into notifications. An event
 * or a volume change stores its state under the lock and releases it before posting, since an
 * observer may run at once and read the session again. A route is replaced as a whole and not
 * edited, so a caller can keep the one it got. The session and its two route types also register
 * their members with the runtime.
 */
#include "OBAudioSession.h"

#include "platform/core/OBError.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(OBAudioSession);
OB_REGISTERS(OBAudioSessionPortDescription);
OB_REGISTERS(OBAudioSessionRouteDescription);

namespace {

// The session's notifications reach the main thread's observers on the main thread.
void postOnMain(std::string name, OBObject* session, OBDictionary info) {
    // On the main thread the observers run before this returns; from another thread the post is
    // queued and runs later. The block therefore owns its name and details, while the session is a
    // bare pointer that must outlive the wait.
    auto post = [name = std::move(name), session, info = std::move(info)] {
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(name, session, info);
    };
    if (OBThread::isMainThread()) post();
    else obDispatchAsync(obDispatchGetMainQueue(), post);
}

}  // namespace

Ref<OBAudioSessionPortDescription> OBAudioSessionPortDescription::make(std::string portType, std::string portName) {
    return adopt(new OBAudioSessionPortDescription(std::move(portType), std::move(portName)));
}

void OBAudioSessionPortDescription::obRegister(OBRegistry& r) {
    r.def<OBAudioSessionPortDescription, OBObject>("OBAudioSessionPortDescription")
        .factory(nullptr)
        .exposed("portType", &OBAudioSessionPortDescription::portType)
        .exposed("portName", &OBAudioSessionPortDescription::portName);
}

Ref<OBAudioSessionRouteDescription> OBAudioSessionRouteDescription::make(std::vector<Ref<OBAudioSessionPortDescription>> outputs) {
    return adopt(new OBAudioSessionRouteDescription(std::move(outputs)));
}

bool OBAudioSessionRouteDescription::hasOutputOfType(std::string_view type) const {
    return std::any_of(_outputs.begin(), _outputs.end(), [&](const auto& p) { return p->portType() == type; });
}

void OBAudioSessionRouteDescription::obRegister(OBRegistry& r) {
    r.def<OBAudioSessionRouteDescription, OBObject>("OBAudioSessionRouteDescription")
        .factory(nullptr)
        .exposed("outputs", &OBAudioSessionRouteDescription::outputs);
}

// Starts on one built-in speaker, so currentRoute has a route to give before the first
// changeRoute.
OBAudioSession::OBAudioSession()
    : _route(OBAudioSessionRouteDescription::make(
          {OBAudioSessionPortDescription::make(std::string(OBAudioSessionPortBuiltInSpeaker), "Speaker")})) {}

OBAudioSession* OBAudioSession::sharedInstance() {
    // Created on first use, once even when threads race for it, and leaked so that a queued post
    // can still use its pointer.
    static OBAudioSession* session = adopt(new OBAudioSession).leak();
    return session;
}

// The field must be one that _lock guards. An unknown value leaves it as it was and fills error if
// given; a known one leaves error untouched, so callers go by the result.
bool OBAudioSession::setKnown(std::string* field, std::string_view value, std::initializer_list<std::string_view> known,
                              Ref<OBError>* error) {
    if (std::find(known.begin(), known.end(), value) == known.end()) {
        if (error) *error = OBError::make("OBAudioSessionErrorDomain", -50, "unknown value " + std::string(value));
        return false;
    }
    std::lock_guard g(_lock);
    *field = value;
    return true;
}

std::string OBAudioSession::category() const {
    std::lock_guard g(_lock);
    return _category;
}

bool OBAudioSession::setCategory_error(std::string_view category, Ref<OBError>* error) {
    return setKnown(&_category, category,
                    {OBAudioSessionCategoryAmbient, OBAudioSessionCategorySoloAmbient, OBAudioSessionCategoryPlayback}, error);
}

std::string OBAudioSession::mode() const {
    std::lock_guard g(_lock);
    return _mode;
}

bool OBAudioSession::setMode_error(std::string_view mode, Ref<OBError>* error) {
    return setKnown(&_mode, mode, {OBAudioSessionModeDefault, OBAudioSessionModeSpokenAudio, OBAudioSessionModeMoviePlayback},
                    error);
}

bool OBAudioSession::isActive() const {
    std::lock_guard g(_lock);
    return _active;
}

// Either value is accepted, so this returns true and leaves the error alone.
bool OBAudioSession::setActive_error(bool active, Ref<OBError>*) {
    std::lock_guard g(_lock);
    _active = active;
    return true;
}

Ref<OBAudioSessionRouteDescription> OBAudioSession::currentRoute() const {
    std::lock_guard g(_lock);
    return _route;
}

float OBAudioSession::outputVolume() const {
    std::lock_guard g(_lock);
    return _outputVolume;
}

void OBAudioSession::setOutputVolume(float volume) {
    // Refused before the clamp, which would let a NaN through; it also differs from every number,
    // so the test for a change would not stop it.
    if (std::isnan(volume)) return;
    {
        std::lock_guard g(_lock);
        volume = std::clamp(volume, 0.f, 1.f);
        // Compared after the clamp: at volume 1, a call with 3 becomes 1 and posts nothing.
        if (volume == _outputVolume) return;
        _outputVolume = volume;
    }
    postOnMain(std::string(OBAudioSessionOutputVolumeDidChangeNotification), this, {});
}

void OBAudioSession::beginInterruption() {
    {
        // Inactive before either post, so an observer that asks finds the session already off.
        std::lock_guard g(_lock);
        _active = false;
    }
    // The warning goes out first, so an observer can still read the rate a player had.
    postOnMain(std::string(OBPlayerPlaybackWasInterruptedNotification), this, {});
    postOnMain(std::string(OBAudioSessionInterruptionNotification), this,
               {{std::string(OBAudioSessionInterruptionTypeKey), OBValue(int64_t(OBAudioSessionInterruptionTypeBegan))}});
}

// Leaves _active as it is: after beginInterruption the session stays off until setActive_error
// turns it on.
void OBAudioSession::endInterruption(bool shouldResume) {
    postOnMain(std::string(OBAudioSessionInterruptionNotification), this,
               {{std::string(OBAudioSessionInterruptionTypeKey), OBValue(int64_t(OBAudioSessionInterruptionTypeEnded))},
                {std::string(OBAudioSessionInterruptionOptionKey),
                 OBValue(uint64_t(shouldResume ? 1 : 0))}});
}

void OBAudioSession::changeRoute(std::vector<Ref<OBAudioSessionPortDescription>> outputs, OBAudioSessionRouteChangeReason reason) {
    Ref<OBAudioSessionRouteDescription> previous;
    {
        std::lock_guard g(_lock);
        // The old route is taken in the same locked step as the swap, so two changes at once each
        // report the route they really replaced.
        previous = _route;
        _route = OBAudioSessionRouteDescription::make(std::move(outputs));
    }
    postOnMain(std::string(OBAudioSessionRouteChangeNotification), this,
               {{std::string(OBAudioSessionRouteChangeReasonKey), OBValue(int64_t(reason))},
                {std::string(OBAudioSessionRouteChangePreviousRouteKey), OBValue(Ref<OBObject>(previous))}});
}

void OBAudioSession::resetMediaServices() { postOnMain(std::string(OBAudioSessionMediaServicesWereResetNotification), this, {}); }

void OBAudioSession::obRegister(OBRegistry& r) {
    r.def<OBAudioSession, OBObject>("OBAudioSession")
        .factory(nullptr)
        .classMethod("sharedInstance", &OBAudioSession::sharedInstance)
        .exposed("category", &OBAudioSession::category)
        .exposed("mode", &OBAudioSession::mode)
        .exposed("isActive", &OBAudioSession::isActive)
        .exposed("currentRoute", &OBAudioSession::currentRoute)
        .property("outputVolume", &OBAudioSession::outputVolume, &OBAudioSession::setOutputVolume);
}
