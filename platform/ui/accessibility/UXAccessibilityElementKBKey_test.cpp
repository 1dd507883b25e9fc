/*
 * Checks the key elements from both ends: on a live keyboard, where list, labels, traits, frames
 * and hit testing must agree with the host's layout, and on an element that has outlived its host.
 * The first test goes through the shared keyboard, the second through a host of its own.
 */
#include "platform/ui/accessibility/UXAccessibilityElementKBKey.h"

#include "platform/ui/UXInputSetHostView.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

TEST_F(UXAccessibilityTest, TheShownKeyboardsHostListsOneKeyElementPerKeyAtItsPlaceOnTheScreen) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXTextField> field = UXTextField::make({{10, 10}, {200, 30}});
    window->addSubview(field.get());
    // Focus is what brings the keyboard up, so this comes before the host view is asked for.
    field->becomeFirstResponder();
    UXInputSetHostView* host = UXKeyboard::sharedKeyboard()->hostView();
    ASSERT_NE(host, nullptr);

    std::vector<Ref<OBObject>> keys = UXAccessibility::elementsInReadingOrder(host);
    const std::vector<UXInputSetHostView::Key> layout = host->keys();
    ASSERT_EQ(keys.size(), layout.size());
    EXPECT_EQ(UXAccessibility::children(host), UXAccessibility::children(host)) << "made once, kept by the host";
    // The first key, one from the middle and the last; index 19 needs a layout of at least 20
    // keys.
    for (size_t i : {size_t(0), size_t(19), layout.size() - 1}) {
        auto* key = dynamic_cast<UXAccessibilityElementKBKey*>(keys[i].get());
        ASSERT_NE(key, nullptr);
        EXPECT_TRUE(UXAccessibility::isElement(key));
        // Looks the key up by its own index, not by i, because reading order need not be layout
        // order.
        EXPECT_EQ(UXAccessibility::label(key), layout[key->keyIndex()].title);
        EXPECT_EQ(UXAccessibility::traits(key), UXAccessibilityTraitKeyboardKey);
        EXPECT_EQ(UXAccessibility::container(key).get(), host);
        GFRect expected = layout[key->keyIndex()].frame;
        // Only y moves, as the keyboard is expected at the left edge: a key at y 10 on a keyboard
        // at y 264 is expected at 274.
        expected.origin.y += UXKeyboard::sharedKeyboard()->frame().origin.y;
        EXPECT_TRUE(GFRectEqualToRect(UXAccessibility::frame(key), expected)) << UXAccessibility::label(key);
    }
    const GFRect space = UXAccessibility::frame(keys[layout.size() - 2].get());
    Ref<OBObject> hit = UXAccessibility::hitTest(host, {GFRectGetMidX(space), GFRectGetMidY(space)});
    ASSERT_TRUE(hit);
    EXPECT_EQ(UXAccessibility::label(hit.get()), "space");
    // The keyboard is shared, so it is not left up for the next test.
    field->resignFirstResponder();
}

TEST_F(UXAccessibilityTest, AKeyWhoseHostIsGoneSaysNothing) {
    Ref<UXAccessibilityElementKBKey> key;
    {
        // The block holds the only strong reference to the host made here; leaving it ends the
        // host while the key lives on.
        Ref<UXInputSetHostView> host = UXInputSetHostView::make({{0, 0}, {320, 216}});
        key = UXAccessibilityElementKBKey::makeForKey(host.get(), 0);
        EXPECT_EQ(UXAccessibility::label(key.get()), "q");
    }
    EXPECT_EQ(UXAccessibility::label(key.get()), "");
    EXPECT_TRUE(GFRectEqualToRect(UXAccessibility::frame(key.get()), GFRectZero));
}
