/*
 * Tracks audio player sessions through weak references, so being listed does not keep a session
 * alive. Sessions that are gone leave the list when a later call prunes it, not at the moment they
 * go. Their URL and stop methods are found by selector at run time, and a session without the one
 * wanted is passed over.
 */
#include "platform/frameworks/storeui/VUAudioPlayerSessionManager.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storeui/VUNotifications.h"

#include <algorithm>

OB_REGISTERS(VUAudioPlayerSessionManager);

VUAudioPlayerSessionManager* VUAudioPlayerSessionManager::sessionManager() {
    // The heap-allocated reference is never deleted, so the manager is not destroyed during static
    // teardown at exit.
    static auto* shared = new Ref<VUAudioPlayerSessionManager>(adopt(new VUAudioPlayerSessionManager()));
    return shared->get();
}

void VUAudioPlayerSessionManager::dropGone() {
    std::erase_if(_sessions, [](const Weak<OBObject>& s) { return !s.lock(); });
}

void VUAudioPlayerSessionManager::addAudioPlayerSession(OBObject* session) {
    dropGone();
    // A null or already listed session is ignored without a notification, so one removal undoes
    // repeated adds.
    if (!session || std::any_of(_sessions.begin(), _sessions.end(), [&](const Weak<OBObject>& s) { return s.lock().get() == session; }))
        return;
    _sessions.emplace_back(session);
    postChanged();
}

void VUAudioPlayerSessionManager::removeAudioPlayerSession(OBObject* session) {
    const size_t before = _sessions.size();
    bool removed = false;
    // Gone sessions are erased in the same pass, so observers may be told of a change even when
    // this session was not listed. A null argument matches nothing, because live is checked first.
    std::erase_if(_sessions, [&](const Weak<OBObject>& s) {
        Ref<OBObject> live = s.lock();
        removed |= live && live.get() == session;
        return !live || live.get() == session;
    });
    if (removed || _sessions.size() != before) postChanged();
}

void VUAudioPlayerSessionManager::postChanged() {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(VUAudioPlayerSessionsChangedNotification, this);
}

std::vector<Ref<OBURL>> VUAudioPlayerSessionManager::sessionURLs() {
    static const OBSel url = obSel("URL");
    dropGone();
    std::vector<Ref<OBURL>> urls;
    for (const Weak<OBObject>& s : _sessions) {
        Ref<OBObject> live = s.lock();
        if (!live || !obRespondsToSelector(live.get(), url)) continue;
        // The answer may be a URL object or a string. A string that gives no URL leaves a null,
        // which is erased after the loop.
        const OBValue v = obSendBoxed(live.get(), url);
        if (Ref<OBURL> u = v.objectAs<OBURL>()) urls.push_back(u);
        else if (v.isString() && !v.string().empty()) urls.push_back(OBURL::URLWithString(v.string()));
    }
    std::erase(urls, nullptr);
    return urls;
}

size_t VUAudioPlayerSessionManager::audioPlayerSessionCount() {
    dropGone();
    return _sessions.size();
}

void VUAudioPlayerSessionManager::stopAllAudioPlayerSessions() {
    static const OBSel stop = obSel("stop");
    // A session may go away or register others while it stops: work on a copy.
    std::vector<Weak<OBObject>> sessions = std::exchange(_sessions, {});
    // These sessions are already unlisted while they stop, so one that removes itself meanwhile is
    // not found, and a single notification follows for the whole batch.
    for (const Weak<OBObject>& s : sessions)
        if (Ref<OBObject> live = s.lock(); live && obRespondsToSelector(live.get(), stop)) obSendBoxed(live.get(), stop, {});
    if (!sessions.empty()) postChanged();
}

void VUAudioPlayerSessionManager::obRegister(OBRegistry& r) {
    r.def<VUAudioPlayerSessionManager, OBObject>("VUAudioPlayerSessionManager")
        .classMethod("sessionManager", &VUAudioPlayerSessionManager::sessionManager)
        .exposed("stopAllAudioPlayerSessions", &VUAudioPlayerSessionManager::stopAllAudioPlayerSessions)
        .exposed("sessionURLs", &VUAudioPlayerSessionManager::sessionURLs);
}
