#include "platform/system/PSManagedBooks.h"

#include "platform/core/OBError.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

// Each write of the list is announced once; a list that cannot be written is announced never.
TEST(PSManagedBooks, AWrittenListIsReadBackAndAnnounced) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    PSNotifyCenter* center = PSNotifyCenter::shared();
    int token = -1;
    bool posted = false;
    ASSERT_EQ(center->registerCheck(PSManagedBooksDidChangeNotification, &token), PSNotifyStatusOK);
    center->check(token, &posted);  // the first check answers true

    EXPECT_TRUE(PSManagedBooks::books().empty());
    const OBArray entries{OBValue::dictionary({{"FullPath", "/var/mobile/Media/Books/Managed/A.pdf"}, {"Unique Identifier", "A"}})};
    ASSERT_TRUE(PSManagedBooks::setBooks(entries));
    ASSERT_EQ(PSManagedBooks::books().size(), 1u);
    EXPECT_EQ(PSManagedBooks::books()[0]["Unique Identifier"], OBValue("A"));
    center->check(token, &posted);
    EXPECT_TRUE(posted);

    // A folder where the list belongs: nothing is written, nothing announced.
    std::filesystem::remove(PSManagedBooks::storePath());
    std::filesystem::create_directories(PSManagedBooks::storePath());
    Ref<OBError> error;
    EXPECT_FALSE(PSManagedBooks::setBooks(entries, &error));
    EXPECT_TRUE(error);
    center->check(token, &posted);
    EXPECT_FALSE(posted);
    center->cancel(token);
    PSNotifyCenter::setUsesInProcessHub(false);
}
