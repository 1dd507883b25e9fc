#include "platform/frameworks/storeui/VUAudioPlayerSessionManager.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(VUAudioPlayerSessionManager);

VUAudioPlayerSessionManager* VUAudioPlayerSessionManager::sessionManager() {
    static auto* shared = new Ref<VUAudioPlayerSessionManager>(adopt(new VUAudioPlayerSessionManager()));
    return shared->get();
}

void VUAudioPlayerSessionManager::dropGone() {
    std::erase_if(_sessions, [](const Weak<OBObject>& s) { return !s.lock(); });
}

void VUAudioPlayerSessionManager::addAudioPlayerSession(OBObject* session) {
    dropGone();
    if (!session || std::any_of(_sessions.begin(), _sessions.end(), [&](const Weak<OBObject>& s) { return s.lock().get() == session; }))
        return;
    _sessions.emplace_back(session);
}

void VUAudioPlayerSessionManager::removeAudioPlayerSession(OBObject* session) {
    std::erase_if(_sessions, [&](const Weak<OBObject>& s) {
        Ref<OBObject> live = s.lock();
        return !live || live.get() == session;
    });
}

size_t VUAudioPlayerSessionManager::audioPlayerSessionCount() {
    dropGone();
    return _sessions.size();
}

void VUAudioPlayerSessionManager::stopAllAudioPlayerSessions() {
    static const OBSel stop = obSel("stop");
    // A session may go away or register others while it stops: work on a copy.
    std::vector<Weak<OBObject>> sessions = std::exchange(_sessions, {});
    for (const Weak<OBObject>& s : sessions)
        if (Ref<OBObject> live = s.lock(); live && obRespondsToSelector(live.get(), stop)) obSendBoxed(live.get(), stop, {});
}

void VUAudioPlayerSessionManager::obRegister(OBRegistry& r) {
    r.def<VUAudioPlayerSessionManager, OBObject>("VUAudioPlayerSessionManager")
        .classMethod("sessionManager", &VUAudioPlayerSessionManager::sessionManager)
        .exposed("stopAllAudioPlayerSessions", &VUAudioPlayerSessionManager::stopAllAudioPlayerSessions);
}
