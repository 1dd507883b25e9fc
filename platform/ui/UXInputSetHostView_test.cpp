/*
 * Checks that the host view exists only while the keyboard is up, and that the key frames it works
 * out fit its bounds. The first test drives the shared keyboard through a text field's focus; the
 * second needs only a bare view.
 */
#include "platform/ui/UXInputSetHostView.h"

#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextField.h"

#include <set>

namespace {

class UXInputSetHostViewTest : public UXToolkitTest {};

}  // namespace

TEST_F(UXInputSetHostViewTest, StandsAtTheShownKeyboardsFrameWhileItIsUp) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXTextField> field = UXTextField::make({{10, 10}, {200, 30}});
    window->addSubview(field.get());
    UXKeyboard* keyboard = UXKeyboard::sharedKeyboard();
    EXPECT_EQ(keyboard->hostView(), nullptr);
    field->becomeFirstResponder();
    ASSERT_NE(keyboard->hostView(), nullptr);
    EXPECT_TRUE(GFRectEqualToRect(keyboard->hostView()->frame(), keyboard->frame()));
    field->resignFirstResponder();
    // The host view goes away with the hiding animation, so its full duration must run before the
    // checks.
    OBTestPump::runFor(UXKeyboard::animationDuration);
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_EQ(keyboard->hostView(), nullptr);
}

TEST_F(UXInputSetHostViewTest, LaysItsKeysOutInFourRowsInsideItsBounds) {
    Ref<UXInputSetHostView> host = UXInputSetHostView::make({{0, 264}, {320, 216}});
    std::vector<UXInputSetHostView::Key> keys = host->keys();
    // 10 letters, 9 letters, 9 keys with shift and delete, and 3 at the bottom; the gap is not
    // counted.
    ASSERT_EQ(keys.size(), 31u);
    std::set<std::string> titles;
    for (const auto& key : keys) {
        titles.insert(key.title);
        EXPECT_TRUE(GFRectContainsRect(host->bounds(), key.frame)) << key.title;
        EXPECT_DOUBLE_EQ(key.frame.size.height, 54) << key.title;
    }
    EXPECT_EQ(titles.size(), keys.size()) << "each key once";
    EXPECT_EQ(keys.front().title, "q");
    // Index 10 is "a", the first key after the ten of the top row: half of 320 / 10 is 16.
    EXPECT_DOUBLE_EQ(keys[10].frame.origin.x, 16) << "the second row is staggered by half a key";
    EXPECT_EQ(keys.back().title, "return");
    EXPECT_DOUBLE_EQ(GFRectGetMaxX(keys.back().frame), 320);
    host->setFrame({{0, 0}, {100, 40}});
    EXPECT_DOUBLE_EQ(host->keys().front().frame.size.width, 10) << "the keys follow the bounds";
}
