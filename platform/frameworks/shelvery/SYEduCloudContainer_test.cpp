#include "SYEduCloudContainer.h"

#include "SYEduCloudBookItem.h"
#include "SYLibrary.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/system/PSDevice.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(SYEduCloudContainer, BookItemsKeepTheirAssetAndCoverAcrossContainers) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/items.plist";
    auto container = SYEduCloudContainer::makeWithPath(path);
    EXPECT_FALSE(container->bookItemForPermlink("https://courses.example/1"));
    auto item = container->addBookItemWithPermlink("https://courses.example/1");
    item->setMelodexuAssetID("A1");
    item->setCloudCoverImageData(OBData::fromString("jpeg"));
    ASSERT_TRUE(container->updateBookItem_error(item.get(), nullptr));

    auto again = SYEduCloudContainer::makeWithPath(path)->bookItemForPermlink("https://courses.example/1");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->melodexuAssetID(), "A1");
    EXPECT_EQ(again->cloudCoverImageData(), OBData::fromString("jpeg"));
    EXPECT_FALSE(container->updateBookItem_error(nullptr, nullptr));
}

TEST(SYEduCloudContainer, StoredItemsOfTheWrongKindReadAsEmpty) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/items.plist";
    OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"p", OBValue::dictionary({{"melodexuAssetID", 5}, {"cloudCoverImageData", "text"}})},
                             {"q", "not an item"}}),
        path, OBPropertyListBinaryFormat_v1_0, nullptr);
    auto container = SYEduCloudContainer::makeWithPath(path);
    auto item = container->bookItemForPermlink("p");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->melodexuAssetID(), "");
    EXPECT_EQ(item->cloudCoverImageData().length(), 0u);
    EXPECT_FALSE(container->bookItemForPermlink("q"));
}

TEST(SYLibrary, MultiUserFollowsTheDeviceAndStoreBooksAreShareable) {
    auto device = PSDevice::currentDevice();
    const PSDeviceModel before = device->model();
    PSDeviceModel shared = before;
    shared.multiUser = true;
    device->setModel(shared);
    EXPECT_TRUE(SYLibrary::defaultLibrary()->isMultiUser());
    device->setModel(before);
    EXPECT_EQ(SYLibrary::defaultLibrary()->isMultiUser(), before.multiUser);
    struct Case { OBDictionary entry; bool shareable; };
    const Case cases[] = {{{{"s", 12}}, true}, {{{"s", 12}, {"isSample", true}}, false}, {{{"Path", "x"}}, false}};
    for (const auto& c : cases) EXPECT_EQ(SYLibrary::defaultLibrary()->isShareableBook(c.entry), c.shareable);
    auto container = SYLibrary::defaultLibrary()->sharedBooksContainerPath();
    ASSERT_TRUE(container);
    EXPECT_EQ(*container, OBDeviceRoot::hostPath("/var/containers/Shared/SystemGroup/systemgroup.com.orivane.media.shared.books/Library"));
}

TEST(SYLibrary, ACourseBookIsRecordedInTheCourseContainer) {
    OBTemporaryDeviceRoot root;
    bool saved = false;
    SYLibrary::defaultLibrary()->addMelodexUBookToLibraryWithPermlink_title_result(
        "https://courses.example/7", "Course Seven", [&](bool ok, Ref<OBError>) { saved = ok; });
    EXPECT_TRUE(saved);
    auto item = SYEduCloudContainer::sharedEduCloudContainer()->bookItemForPermlink("https://courses.example/7");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title(), "Course Seven");
    Ref<OBError> error;
    SYLibrary::defaultLibrary()->addMelodexUBookToLibraryWithPermlink_title_result("", "", [&](bool ok, Ref<OBError> e) {
        saved = ok;
        error = e;
    });
    EXPECT_FALSE(saved);
    EXPECT_TRUE(error);
}
