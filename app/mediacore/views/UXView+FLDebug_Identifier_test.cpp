/*
 * Checks on a plain view and on a toolbar that both selectors are answered and that a label set
 * through one doesn't come back through the other.
 */
#include "app/mediacore/views/UXView+FLDebug_Identifier.h"

#include "app/mediacore/views/VXToolbar.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

using DebugIdentifierTest = UXToolkitTest;

TEST_F(DebugIdentifierTest, EveryViewTakesAnIdentifierAndKeepsNothing) {
    Ref<UXView> plain = UXView::makeWithFrame<UXView>(GFRectZero);
    Ref<VXToolbar> toolbar = UXView::makeWithFrame<VXToolbar>(GFRectZero);
    for (UXView* view : {plain.get(), static_cast<UXView*>(toolbar.get())}) {
        EXPECT_TRUE(obRespondsToSelector(view, obSel("setVx_identifier:")));
        EXPECT_TRUE(obRespondsToSelector(view, obSel("vx_identifier")));
        UXViewSetVxIdentifier(view, "topRightToolbar");
        EXPECT_TRUE(UXViewVxIdentifier(view).isNull());
    }
    // Both helpers accept a null view: the setter does nothing and the getter answers a null
    // value.
    UXViewSetVxIdentifier(nullptr, "x");
    EXPECT_TRUE(UXViewVxIdentifier(nullptr).isNull());
}
