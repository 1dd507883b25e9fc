/*
 * Takes and drops pauses on the shared manager and records the state each notification finds.
 * Since the manager lives across tests, each test has to let go of all its tokens, or the next one
 * would start paused.
 */
#include "platform/frameworks/vxcommoncore/VXTilehomeWallpaperManager.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct VXTilehomeWallpaperManagerTest : ::testing::Test {
    VXTilehomeWallpaperManager* manager = VXTilehomeWallpaperManager::sharedManager();
    std::vector<bool> heard;  // the state each post found
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VXTilehomeWallpaperAnimationPausedDidChangeNotification, manager, nullptr,
        [this](OBNotification*) { heard.push_back(manager->isAnimationPaused()); });
    // The block captures this fixture, so it must be removed before the fixture goes, as the
    // notification centre outlives it.
    ~VXTilehomeWallpaperManagerTest() override { OBNotificationCenter::defaultCenter()->removeObserver(observer.get()); }
};

TEST_F(VXTilehomeWallpaperManagerTest, PausedWhileAnyTokenLivesAndPostsOnlyChanges) {
    EXPECT_FALSE(manager->isAnimationPaused());
    // The count runs 1, 2, then 1 after the first invalidate, stays at 1 through the second and
    // the token's end, and reaches 0 with the last token. That crosses zero twice, hence two
    // posts.
    Ref<VXTilehomeWallpaperPause> drag = manager->pauseAnimation();
    Ref<VXTilehomeWallpaperPause> swap = manager->pauseAnimation();
    EXPECT_TRUE(manager->isAnimationPaused());
    drag->invalidate();
    drag->invalidate();  // lets go once only
    EXPECT_TRUE(manager->isAnimationPaused());
    drag = nullptr;  // the end of an invalidated token changes nothing
    EXPECT_TRUE(manager->isAnimationPaused());
    swap = nullptr;  // dropping the last token ends the pause
    EXPECT_FALSE(manager->isAnimationPaused());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(VXTilehomeWallpaperManagerTest, TokensAreAssertionsByNameAndCountAcrossThreads) {
    Ref<VXTilehomeWallpaperPause> token = obSend<Ref<VXTilehomeWallpaperPause>>(manager, obSel("pauseAnimation"));
    EXPECT_TRUE(obConformsToProtocol(token.get(), "VXAssertion"));
    // Each of the 64 rounds raises and lowers the count once, so it must end at the 1 held by the
    // outer token. That token also keeps the count above zero throughout, so no worker thread
    // posts and heard is not touched from several threads.
    obDispatchApply(64, obDispatchGetGlobalQueue(), [&](size_t) { manager->pauseAnimation()->invalidate(); });
    EXPECT_TRUE(manager->isAnimationPaused());
    obSend<void>(token.get(), obSel("invalidate"));
    EXPECT_FALSE(manager->isAnimationPaused());
}

}  // namespace
