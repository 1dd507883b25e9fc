// Store audio previews: every live session stops once; sessions are held weakly.
#include "platform/frameworks/storeui/VUAudioPlayerSessionManager.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {
class TSession : public OBObject {
public:
    int stops = 0;
    void stop() { ++stops; }
};
void registerSession() {
    static bool once = (OBRegistry::shared().def<TSession, OBObject>("TAudioPreviewSession").exposed("stop", &TSession::stop), true);
    (void)once;
}
}  // namespace

TEST(VUAudioPlayerSessionManager, StopsEveryLiveSessionOnce) {
    registerSession();
    VUAudioPlayerSessionManager* manager = VUAudioPlayerSessionManager::sessionManager();
    auto a = make<TSession>(), b = make<TSession>();
    auto silent = make<OBObject>();  // answers no "stop": skipped
    manager->addAudioPlayerSession(a.get());
    manager->addAudioPlayerSession(a.get());
    manager->addAudioPlayerSession(silent.get());
    {
        auto gone = make<TSession>();
        manager->addAudioPlayerSession(gone.get());
    }
    manager->addAudioPlayerSession(b.get());
    EXPECT_EQ(manager->audioPlayerSessionCount(), 3u) << "one entry each, the gone one dropped";
    manager->removeAudioPlayerSession(b.get());
    manager->stopAllAudioPlayerSessions();
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(b->stops, 0);
    EXPECT_EQ(manager->audioPlayerSessionCount(), 0u);
    manager->stopAllAudioPlayerSessions();
    EXPECT_EQ(a->stops, 1);
}
