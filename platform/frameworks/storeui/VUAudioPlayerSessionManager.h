#pragma once
// The store pages' audio previews: each playing preview registers its session
// (held weakly; it answers "stop"), and stopAllAudioPlayerSessions stops every
// one still alive, as the app does when it leaves the store. Main thread only.

#include "platform/core/OBObject.h"

#include <vector>

class OBRegistry;

class VUAudioPlayerSessionManager : public OBObject {
public:
    static VUAudioPlayerSessionManager* sessionManager();

    // Once per session; a session already known is not added again.
    void addAudioPlayerSession(OBObject* session);
    void removeAudioPlayerSession(OBObject* session);
    size_t audioPlayerSessionCount();
    void stopAllAudioPlayerSessions();

    static void obRegister(OBRegistry&);

private:
    VUAudioPlayerSessionManager() = default;
    void dropGone();
    std::vector<Weak<OBObject>> _sessions;
};
