// Store audio previews: every live session stops once; sessions are held weakly.
#include "platform/frameworks/storeui/VUAudioPlayerSessionManager.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUNotifications.h"

#include <gtest/gtest.h>

namespace {
// Counts its stops instead of keeping a flag, so the test can tell a second stop from the first.
class TSession : public OBObject {
public:
    int stops = 0;
    void stop() { ++stops; }
};
void registerSession() {
    // The static's initialiser runs once per process, so the class is defined a single time
    // however often this is called; the comma expression only gives the static a value. Exposing
    // "stop" by name is what lets the manager find it on a plain OBObject.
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
    // The same session again: the count of 3 below holds only if this adds no second entry.
    manager->addAudioPlayerSession(a.get());
    manager->addAudioPlayerSession(silent.get());
    {
        // The only strong reference ends with this block, so the manager's weak entry is dead
        // before the count is taken.
        auto gone = make<TSession>();
        manager->addAudioPlayerSession(gone.get());
    }
    manager->addAudioPlayerSession(b.get());
    // Five adds, less the repeated a and the released one, leave a, silent and b.
    EXPECT_EQ(manager->audioPlayerSessionCount(), 3u) << "one entry each, the gone one dropped";
    // Taken out before the stop, so b's count must stay 0.
    manager->removeAudioPlayerSession(b.get());
    manager->stopAllAudioPlayerSessions();
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(b->stops, 0);
    EXPECT_EQ(manager->audioPlayerSessionCount(), 0u);
    // The first stop emptied the list, so this one has nobody to reach and a stays at 1.
    manager->stopAllAudioPlayerSessions();
    EXPECT_EQ(a->stops, 1);
}

namespace {
class TURLSession : public OBObject {
public:
    std::string url;
    std::string URL() { return url; }
};
}  // namespace

TEST(VUAudioPlayerSessionManager, ListsTheLiveSessionsURLsAndPostsEachChange) {
    static bool once = (OBRegistry::shared().def<TURLSession, OBObject>("TURLPreviewSession").exposed("URL", &TURLSession::URL), true);
    (void)once;
    VUAudioPlayerSessionManager* manager = VUAudioPlayerSessionManager::sessionManager();
    int changes = 0;
    // Only changes posted with this manager as object are counted. The block holds changes by
    // reference, so the token has to be removed before the test returns.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VUAudioPlayerSessionsChangedNotification, manager, nullptr, [&](OBNotification*) { ++changes; });
    auto a = make<TURLSession>(), unnamed = make<TURLSession>();
    auto silent = make<OBObject>();
    a->url = "http://127.0.0.1/a.m4a";
    manager->addAudioPlayerSession(a.get());
    manager->addAudioPlayerSession(a.get());
    manager->addAudioPlayerSession(unnamed.get());
    manager->addAudioPlayerSession(silent.get());
    EXPECT_EQ(changes, 3) << "a session already known changes nothing";
    std::vector<Ref<OBURL>> urls = manager->sessionURLs();
    // unnamed answers an empty string and silent has no "URL" at all; both ways of lacking one are
    // covered.
    ASSERT_EQ(urls.size(), 1u) << "sessions without a URL are left out";
    EXPECT_EQ(urls[0]->absoluteString(), "http://127.0.0.1/a.m4a");
    manager->removeAudioPlayerSession(a.get());
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(manager->sessionURLs().empty());
    manager->stopAllAudioPlayerSessions();
    // unnamed and silent were both still listed, yet the count goes from 4 to 5: stopping all
    // posts one change, not one per session.
    EXPECT_EQ(changes, 5);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}
