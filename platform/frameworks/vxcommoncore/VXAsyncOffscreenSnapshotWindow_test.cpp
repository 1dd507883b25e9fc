/*
 * Sets an offscreen window beside a real key window and checks that asking the offscreen one to
 * become key, directly or by name, changes neither the key window nor the window list.
 */
#include "platform/frameworks/vxcommoncore/VXAsyncOffscreenSnapshotWindow.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(VXAsyncOffscreenSnapshotWindow, IsAWindowThatNeverBecomesKeyOrShowsOnTheScreen) {
    // The real window is made key first, so the test can show that key status stayed with it.
    auto real = UXWindow::make();
    real->makeKeyAndVisible();
    auto offscreen = VXAsyncOffscreenSnapshotWindow::makeWithFrame({{0, 0}, {320, 480}});
    ASSERT_TRUE(offscreen);
    EXPECT_TRUE(obIsKindOfClass(offscreen.get(), obClassNamed("UXWindow")));
    EXPECT_TRUE(obIsKindOfClass(offscreen.get(), obClassNamed("VXAsyncOffscreenSnapshotWindow")));
    EXPECT_FALSE(obIsKindOfClass(real.get(), obClassNamed("VXAsyncOffscreenSnapshotWindow")));

    offscreen->makeKeyAndVisible();
    obSend<void>(offscreen.get(), obSel("makeKeyWindow"));
    EXPECT_FALSE(offscreen->isKeyWindow());
    EXPECT_EQ(UXWindow::keyWindow(), real.get());
    EXPECT_FALSE(offscreen->canBecomeKeyWindow());
    auto all = UXWindow::windows();
    EXPECT_EQ(std::find(all.begin(), all.end(), Ref<UXWindow>(offscreen.get())), all.end());
    EXPECT_EQ(offscreen->bounds().size, (GFSize{320, 480}));
}
