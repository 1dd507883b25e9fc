/*
 * Connects and disconnects a second screen and checks the list of screens, its size in points and
 * pixels, and the two notifications in order.
 */
#include "platform/ui/UXScreen.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"

#include <gtest/gtest.h>

namespace {

TEST(UXScreen, ASecondScreenConnectsAndGoesWithItsNotifications) {
    // Keeps raw object pointers in the order heard; they are compared by address only.
    std::vector<std::pair<std::string, OBObject*>> heard;
    auto* center = OBNotificationCenter::defaultCenter();
    std::vector<Ref<OBObject>> tokens;
    for (auto name : {UXScreenDidConnectNotification, UXScreenDidDisconnectNotification})
        tokens.push_back(center->addObserverForName_object_queue_usingBlock(
            name, nullptr, nullptr, [&](OBNotification* n) { heard.emplace_back(n->name(), n->object()); }));

    UXScreen* second = UXScreen::connectExternalScreen({1920, 1080}, 2);
    ASSERT_EQ(UXScreen::screens().size(), 2u);
    EXPECT_EQ(UXScreen::screens()[1].get(), second);
    EXPECT_TRUE(second->isExternal());
    EXPECT_FALSE(UXScreen::mainScreen()->isExternal());
    EXPECT_TRUE(GFRectEqualToRect(second->bounds(), GFRectMake(0, 0, 1920, 1080)));
    // Points times scale: 1920 by 1080 at 2 is 3840 by 2160.
    EXPECT_TRUE(GFRectEqualToRect(second->nativeBounds(), GFRectMake(0, 0, 3840, 2160)));
    EXPECT_EQ(second->scale(), 2);

    // The slot gives up its reference on disconnect, so this one keeps the screen alive for the
    // comparisons below.
    Ref<UXScreen> held(second);
    UXScreen::disconnectExternalScreen();
    EXPECT_EQ(UXScreen::screens().size(), 1u);
    UXScreen::disconnectExternalScreen();  // none left: nothing more is said
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], (std::pair<std::string, OBObject*>{std::string(UXScreenDidConnectNotification), held.get()}));
    EXPECT_EQ(heard[1], (std::pair<std::string, OBObject*>{std::string(UXScreenDidDisconnectNotification), held.get()}));
    // The blocks capture a local by reference, so they must be removed before the test returns.
    for (auto& t : tokens) center->removeObserver(t.get());
}

}  // namespace
