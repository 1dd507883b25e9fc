// The store's navigation item: a second left slot shown before the page's own.
#include "platform/frameworks/storeui/VUNavigationItem.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUViewController.h"

#include <gtest/gtest.h>

TEST(VUNavigationItem, TheSecondaryLeftItemComesFirst) {
    auto item = VUNavigationItem::makeWithTitle("Featured");
    auto library = UXBarButtonItem::makeWithTitle_style_target_action("Library", UXBarButtonItemStylePlain, nullptr, OBSel());
    auto back = UXBarButtonItem::makeWithTitle_style_target_action("Back", UXBarButtonItemStylePlain, nullptr, OBSel());
    item->setLeftBarButtonItem_animated(back, false);
    EXPECT_EQ(item->displayedLeftBarButtonItems(), (std::vector<Ref<UXBarButtonItem>>{back}));
    item->setSecondaryLeftBarButtonItem(library);
    EXPECT_EQ(item->displayedLeftBarButtonItems(), (std::vector<Ref<UXBarButtonItem>>{library, back}));
    EXPECT_EQ(obValueForKey(item.get(), "secondaryLeftBarButtonItem").object().get(), library.get());

    auto controller = VUViewController::initWithSection(nullptr);
    controller->setTitle("Top Charts");
    UXNavigationItem* made = controller->storeNavigationItem();
    ASSERT_TRUE(dynamic_cast<VUNavigationItem*>(made));
    EXPECT_EQ(made->title(), "Top Charts");
    EXPECT_EQ(controller->storeNavigationItem(), made) << "made once";
    EXPECT_EQ(controller->existingNavigationItem(), made);
}
