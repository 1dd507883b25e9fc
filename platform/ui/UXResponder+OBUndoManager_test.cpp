/*
 * Checks that a nested view gets its window's undo manager, that repeated requests give the same
 * one, and that windows do not share.
 */
#include "platform/ui/UXResponder+OBUndoManager.h"

#include "platform/core/OBUndoManager.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

TEST(UXResponderUndoManager, ViewsShareTheirWindowsUndoManager) {
    Ref<UXWindow> window = UXWindow::make(), other = UXWindow::make();
    // "loose" is added to no superview, so its chain ends without reaching a window and the answer
    // is null.
    Ref<UXView> outer = UXView::make(), inner = UXView::make(), loose = UXView::make();
    window->addSubview(outer.get());
    outer->addSubview(inner.get());

    OBUndoManager* um = UXResponderUndoManager(window.get());
    ASSERT_NE(um, nullptr);
    EXPECT_EQ(UXResponderUndoManager(inner.get()), um);
    EXPECT_EQ(UXResponderUndoManager(window.get()), um);  // made once
    EXPECT_NE(UXResponderUndoManager(other.get()), um);
    EXPECT_EQ(UXResponderUndoManager(loose.get()), nullptr);
}
