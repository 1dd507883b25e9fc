/*
 * Taps a field in a visible window to check the single refusal of focus, then checks where the
 * table header puts its field and lines.
 */
#include "app/mediacore/views/VXSearchField.h"

#include "app/mediacore/views/VXSearchTableHeader.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

class VXSearchFieldTest : public UXToolkitTest {};

TEST_F(VXSearchFieldTest, DeclinesFocusOnceAfterItsClearButton) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<VXSearchField> field = UXView::makeWithFrame<VXSearchField>({{10, 100}, {300, 30}});
    window->addSubview(field.get());
    commit();
    EXPECT_FALSE(field->xTapped());
    field->setXTapped(true);  // the owner saw the clear button tapped
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    // The tap lands in the middle of the field, which spans y 100 to 130. This first one only
    // spends the flag; the same tap again takes focus.
    finger->tap({150, 115});
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(field->xTapped());
    finger->tap({150, 115});
    EXPECT_TRUE(field->isFirstResponder());
    field->resignFirstResponder();
}

TEST_F(VXSearchFieldTest, HeaderCentresItsFieldBetweenHairlines) {
    Ref<VXSearchTableHeader> header = UXView::makeWithFrame<VXSearchTableHeader>({{0, 0}, {320, 44}});
    EXPECT_EQ(header->searchField()->frame(), (GFRect{{0, 0}, {1, 1}}));
    // Already right before any layout pass, because the initializer places the line at 44 - 1 =
    // 43.
    EXPECT_EQ(header->bottomLineView()->frame(), (GFRect{{0, 43}, {320, 1}}));
    header->searchField()->setFrame({{0, 0}, {301, 29}});
    header->setFrame({{0, 0}, {320, 60}});
    header->layoutIfNeeded();
    EXPECT_EQ(header->searchField()->frame(), (GFRect{{10, 16}, {301, 29}}));  // 9.5 and 15.5 rounded
    EXPECT_EQ(header->topLineView()->frame(), (GFRect{{0, 0}, {320, 1}}));
    EXPECT_EQ(header->bottomLineView()->frame(), (GFRect{{0, 59}, {320, 1}}));
}
