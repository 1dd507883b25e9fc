#include "app/accessibility/app/OBObject+FLAXPriv.h"

#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

class OBObject_FLAXPriv : public UXAccessibilityTest {};

TEST_F(OBObject_FLAXPriv, DropsOnlyTheNextNotificationOfThatNumber) {
    constexpr uint32_t pageLoaded = 1007;
    record();
    Ref<UXView> view = UXView::make();
    obSend<void>(view.get(), obSel("_flaxIgnoreNextNotification:"), pageLoaded);
    UXAccessibility::postNotification(UXAccessibilityNotifications(pageLoaded));
    UXAccessibility::postNotification(UXAccessibilityNotifications(pageLoaded));
    size_t loaded = 0;
    for (const Heard& h : heard) loaded += uint32_t(h.number) == pageLoaded;
    EXPECT_EQ(loaded, 1u);
    _flaxIgnoreNextNotification(nullptr, pageLoaded);  // nothing to ask
}
