/*
 * Tests the element and the group button built on it, including parent lifetime, description text,
 * focus reporting and frame union. Properties are set and focus changes triggered by runtime
 * sends, the way the platform reaches them.
 */
#include "app/accessibility/engine/RVAccessibilityElement.h"

#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilityGroupButtonElement.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

TEST(RVAccessibilityElement, KeepsItsParentWeaklyAndDescribesItself) {
    Ref<OBObject> parent = make<OBObject>();
    Ref<RVAccessibilityElement> element = RVAccessibilityElement::makeWithAccessibilityParent(parent.get());
    EXPECT_EQ(element->parent(), parent);
    obSend<void>(element.get(), obSel("setAccessibilityLabel:"), std::string("Delete"));
    EXPECT_NE(element->description().find("label = \"Delete\"; frame = "), std::string::npos) << element->description();
    // The first check ran without a value, so its label was followed directly by the frame; now
    // the value must appear between them.
    obSend<void>(element.get(), obSel("setAccessibilityValue:"), std::string("3"));
    EXPECT_NE(element->description().find("label = \"Delete\"; value = \"3\"; frame"), std::string::npos);
    // Drops the test's reference to the parent. A null answer afterwards proves that the element
    // did not keep it alive.
    parent = nullptr;
    EXPECT_EQ(element->parent(), nullptr);
}

TEST(RVAccessibilityElement, FocusIsToldToTheController) {
    Ref<RVAccessibilityElement> element = RVAccessibilityElement::makeWithAccessibilityParent(nullptr);
    obSend<void>(element.get(), obSel("accessibilityElementDidBecomeFocused"));
    EXPECT_EQ(RVAccessibility::sharedInstance()->currentlyFocusedElement(), element);
    obSend<void>(element.get(), obSel("accessibilityElementDidLoseFocus"));
    EXPECT_EQ(RVAccessibility::sharedInstance()->currentlyFocusedElement(), nullptr);
}

TEST(RVAccessibilityGroupButtonElement, BoundingFrameIsTheUnionOfTheChildren) {
    Ref<RVAccessibilityGroupButtonElement> empty = RVAccessibilityGroupButtonElement::makeWithChildren({}, nullptr);
    // A null rectangle, not a zero-sized one at the origin, marks a group without children.
    EXPECT_TRUE(GFRectIsNull(empty->boundingFrame()));
    Ref<UXView> a = UXView::make(), b = UXView::make();
    a->setFrame(GFRect{{0, 0}, {10, 10}});
    b->setFrame(GFRect{{20, 5}, {10, 10}});
    Ref<RVAccessibilityGroupButtonElement> group = RVAccessibilityGroupButtonElement::makeWithChildren({a, b}, nullptr);
    // Horizontally the children span 0 to 10 and 20 to 30, vertically 0 to 10 and 5 to 15. The
    // union therefore starts at the origin, 30 wide and 15 high, with the gap included.
    EXPECT_EQ(group->boundingFrame(), (GFRect{{0, 0}, {30, 15}}));
    group->setChildRespondingToPress(b.get());
    EXPECT_EQ(group->childRespondingToPress(), b);
    // The group has no parent to convert the frame, so it comes back unchanged.
    EXPECT_EQ(group->boundingFrameInScreenCoordinates(), group->boundingFrame());
}
