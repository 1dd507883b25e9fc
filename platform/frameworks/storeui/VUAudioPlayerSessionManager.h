#pragma once
// The store pages' audio previews: each playing preview registers its session
// (held weakly; it answers "stop"), and stopAllAudioPlayerSessions stops every
// one still alive, as the app does when it leaves the store. A session's coming or going
// posts VUAudioPlayerSessionsChangedNotification. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <vector>

class OBRegistry;

class VUAudioPlayerSessionManager : public OBObject {
public:
    static VUAudioPlayerSessionManager* sessionManager();

    // Once per session; a session already known is not added again.
    void addAudioPlayerSession(OBObject* session);
    void removeAudioPlayerSession(OBObject* session);
    size_t audioPlayerSessionCount();
    // The URLs the live sessions play (each session's "URL"), sessions without one left out.
    std::vector<Ref<OBURL>> sessionURLs();
    void stopAllAudioPlayerSessions();

    static void obRegister(OBRegistry&);

private:
    VUAudioPlayerSessionManager() = default;
    void dropGone();
    void postChanged();
    std::vector<Weak<OBObject>> _sessions;
};
