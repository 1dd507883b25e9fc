/*
 * Moves one book view through a snapshot window and two ordinary windows, then checks what its
 * delegate was told and which window the shared keyboard monitor holds as root. The delegate
 * double logs each window in order, so a single vector comparison covers the whole history. The
 * monitor is shared between tests, so the fixture clears its root before and after each one.
 */
#include "HXBookView.h"

#include "app/textbook/bookview/HXBookViewDelegate.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/app/RVKKeyboardMonitor.h"
#include "platform/frameworks/vxcommoncore/VXAsyncOffscreenSnapshotWindow.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

namespace {

class TBookViewDelegate : public OBObject, public HXBookViewDelegate {
public:
    // Kept as plain pointers and compared by identity only; a null entry records the view leaving
    // a window.
    std::vector<UXWindow*> windows;
    void bookView_didMoveToWindow(HXBookView*, UXWindow* window) override { windows.push_back(window); }
};

class HXBookViewTest : public UXToolkitTest {
protected:
    void SetUp() override {
        static const bool once = [] {
            OBRegistry::shared().def<TBookViewDelegate, OBObject>("THXBookViewDelegate").adopts("HXBookViewDelegate");
            return true;
        }();
        (void)once;
        // A root left from an earlier test would stay in place, because a later window does not
        // replace it, and the checks below would see the wrong window.
        RVKKeyboardMonitor::sharedKeyboardMonitor()->setRootWindow(nullptr);
    }
    void TearDown() override {
        RVKKeyboardMonitor::sharedKeyboardMonitor()->setRootWindow(nullptr);
        UXToolkitTest::TearDown();
    }
};

TEST_F(HXBookViewTest, EveryWindowMoveReachesTheDelegateAndOnlyARealWindowBecomesTheKeyboardsRoot) {
    Ref<HXBookView> view = HXBookView::makeWithExpandedLayout(true);
    EXPECT_TRUE(view->expandedLayout());
    Ref<TBookViewDelegate> delegate = adopt(new TBookViewDelegate());
    view->setBookDelegate(delegate.get());
    RVKKeyboardMonitor* monitor = RVKKeyboardMonitor::sharedKeyboardMonitor();

    Ref<VXAsyncOffscreenSnapshotWindow> snapshot = VXAsyncOffscreenSnapshotWindow::makeWithFrame({{0, 0}, {100, 100}});
    snapshot->addSubview(view.get());
    EXPECT_FALSE(monitor->rootWindow()) << "a snapshot window is never the keyboard's root";
    view->removeFromSuperview();

    Ref<UXWindow> first = makeVisibleWindow({320, 480});
    Ref<UXWindow> second = makeVisibleWindow({320, 480});
    first->addSubview(view.get());
    EXPECT_EQ(monitor->rootWindow(), first.get());
    view->removeFromSuperview();
    second->addSubview(view.get());
    EXPECT_EQ(monitor->rootWindow(), first.get()) << "the first root stays";

    // Five moves: into the snapshot, out, into first, out, into second. The snapshot is reported
    // here even though the monitor ignored it.
    const std::vector<UXWindow*> expected{snapshot.get(), nullptr, first.get(), nullptr, second.get()};
    EXPECT_EQ(delegate->windows, expected);
    // The delegate is not held: once it is gone, moves reach no one.
    delegate = nullptr;
    view->removeFromSuperview();
    EXPECT_FALSE(view->bookDelegate());
}

}  // namespace
