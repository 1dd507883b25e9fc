/*
 * Tests three separate helpers under one suite name: the temporary folder, the saving and
 * restoring of a layer's place and look, and the named performance timers. The folder test works
 * in a temporary device root, and the timer test on a clock moved by hand, so neither depends on
 * the machine's own state or speed.
 */
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include "platform/core/OBFileManager.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/rvutility/RVULayerSaveRestore.h"
#include "platform/frameworks/rvutility/RVUPerformanceTest.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(RVUTemporaryDirectory, APrivateFolderRemovedWithTheObject) {
    // Declared outside the inner block, so it outlives both folders and the last check.
    OBTemporaryDeviceRoot root;
    std::string path;
    {
        Ref<RVUTemporaryDirectory> a = RVUTemporaryDirectory::make();
        Ref<RVUTemporaryDirectory> b = RVUTemporaryDirectory::make();
        ASSERT_TRUE(a && b);
        EXPECT_NE(a->path(), b->path());
        path = a->path();
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // Something nested inside makes the removal prove itself recursive.
        ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(path + "/inner/deeper", true));
    }
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(path));
}

TEST(RVUTemporaryDirectory, LayersPutBackWhereTheyWere) {
    auto parent = UXLayer::make();
    auto first = UXLayer::make(), borrowed = UXLayer::make(), last = UXLayer::make();
    for (auto& l : {first, borrowed, last}) parent->addSublayer(l.get());
    borrowed->setFrame({{1, 2}, {30, 40}});
    borrowed->setOpacity(0.5);
    auto saver = RVULayerSaveRestore::make();
    // Saved while still the middle sublayer; everything changed after this must be undone by the
    // restore.
    saver->saveLayer(borrowed.get());

    auto stage = UXLayer::make();
    stage->addSublayer(borrowed.get());
    borrowed->setFrame({{0, 0}, {300, 400}});
    borrowed->setHidden(true);
    borrowed->setOpacity(1);
    saver->restoreLayer(borrowed.get());

    ASSERT_EQ(parent->sublayers().size(), 3u);
    EXPECT_EQ(parent->sublayers()[1], borrowed);
    EXPECT_TRUE(stage->sublayers().empty());
    EXPECT_TRUE(GFRectEqualToRect(borrowed->frame(), {{1, 2}, {30, 40}}));
    EXPECT_FALSE(borrowed->isHidden());
    EXPECT_FLOAT_EQ(borrowed->opacity(), 0.5f);
    // The saved values stay readable after the restore; index 1 is the middle of three.
    EXPECT_EQ(saver->objectForLayer_key(borrowed.get(), "index").longLongValue(), 1);
    EXPECT_EQ(saver->objectForLayer_key(borrowed.get(), "superlayer").object(), parent);
    // A layer that was not saved answers null, not index 0.
    EXPECT_TRUE(saver->objectForLayer_key(first.get(), "index").isNull());
}

TEST(RVUTemporaryDirectory, PerformanceTimersOnTheClock) {
    OBManualClockScope manual;
    RVUPerformanceTest* timers = RVUPerformanceTest::sharedInstance();
    // Ending a timer that was not started gives no value, as distinct from a zero time.
    EXPECT_FALSE(timers->endTimer("never").has_value());
    timers->startTimer("read");
    OBClock::shared().advance(1.5);
    EXPECT_TRUE(timers->isRunning("read"));
    EXPECT_DOUBLE_EQ(timers->endTimer("read").value_or(-1), 1.5);
    EXPECT_FALSE(timers->isRunning("read"));
}
