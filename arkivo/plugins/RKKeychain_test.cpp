#include "arkivo/plugins/RKKeychain.h"

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/keychain/Vaultry.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

class RKKeychainTest : public testing::Test {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    void TearDown() override {
        PSLockState::set(PSDeviceLockStateUnlocked);
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    static Ref<RKKeychainItem> item(const std::string& service, const std::string& account, const std::string& value,
                                    std::string_view accessibility = kVaultryAttrAccessibleAfterFirstUnlock) {
        Ref<RKKeychainItem> made = RKKeychainItem::keychainItemWithAttributes({});
        made->setServiceName(service);
        made->setAccountName(account);
        made->setAccessGroupName("com.orivane.arkivo");
        made->setAccessibilityType(std::string(accessibility));
        made->setValueData(OBData::fromString(value));
        return made;
    }
    static std::vector<std::string> accountsOf(const std::optional<RKKeychain::Items>& items) {
        std::vector<std::string> accounts;
        for (const auto& i : items.value_or(RKKeychain::Items())) accounts.push_back(i->accountName().value_or("?"));
        return accounts;
    }
    static std::string valueOf(const std::string& service, const std::string& account) {
        auto items = RKKeychain::passwordItemsForService_account_limit_error(service, account, 1, nullptr);
        return items && items->size() == 1 ? items->front()->valueData()->toString() : "";
    }
    OBTemporaryDeviceRoot root;
};

}  // namespace

TEST_F(RKKeychainTest, QueriesAnswerTheServicesItemsInOrderAndNothingFoundIsAnEmptyList) {
    ASSERT_TRUE(RKKeychain::addAllPasswordItems_error({item("A", "one", "1"), item("A", "two", "2"), item("B", "three", "3")}, nullptr));
    Ref<OBError> error;
    auto none = RKKeychain::allPasswordItemsForService_error("Nobody", &error);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_FALSE(error);
    EXPECT_EQ(accountsOf(RKKeychain::allPasswordItemsForServices_error({"A", "B"}, nullptr)),
              (std::vector<std::string>{"one", "two", "three"}));

    struct Case { std::optional<std::string> service, account; uint64_t limit; size_t count; };
    const Case cases[] = {
        {"A", std::nullopt, 0, 2}, {"A", std::nullopt, 1, 1}, {std::nullopt, std::nullopt, 2, 2},
        {std::nullopt, std::nullopt, 0, 3}, {"A", "two", 0, 1}, {"B", "one", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RKKeychain::passwordItemsForService_account_limit_error(c.service, c.account, c.limit, nullptr)->size(), c.count)
            << c.service.value_or("-") << " " << c.account.value_or("-") << " " << c.limit;
    auto read = RKKeychain::passwordItemsForService_account_limit_error("A", "two", 1, nullptr);
    EXPECT_EQ(read->front()->valueData()->toString(), "2");
    EXPECT_EQ(read->front()->accessGroupName(), "com.orivane.arkivo");
    EXPECT_EQ(read->front()->accessibilityType(), std::string(kVaultryAttrAccessibleAfterFirstUnlock));
}

TEST_F(RKKeychainTest, AKeychainFailureIsCode1AndAFailedServiceEndsTheList) {
    ASSERT_TRUE(RKKeychain::addPasswordItem_error(item("A", "one", "1").get(), nullptr));
    ASSERT_TRUE(RKKeychain::addPasswordItem_error(item("B", "locked", "x", kVaultryAttrAccessibleWhenUnlocked).get(), nullptr));
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    Ref<OBError> error;
    EXPECT_FALSE(RKKeychain::allPasswordItemsForServices_error({"A", "B"}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 1);
    EXPECT_EQ(error->localizedDescription(), "VaultryCopyMatching error: " + std::to_string(kVaultryStatusInteractionNotAllowed));
    EXPECT_FALSE(RKKeychain::allPasswordItemsForService_error("B", nullptr));  // the error may be left out
}

TEST_F(RKKeychainTest, AddingAnExistingItemReplacesItsValueAndAccessibilityOnly) {
    ASSERT_TRUE(RKKeychain::addPasswordItem_error(item("A", "one", "old").get(), nullptr));
    Ref<RKKeychainItem> again = item("A", "one", "new", kVaultryAttrAccessibleAfterFirstUnlockThisDeviceOnly);
    Ref<OBError> error;
    ASSERT_TRUE(RKKeychain::addPasswordItem_error(again.get(), &error)) << (error ? error->localizedDescription() : "");
    auto items = RKKeychain::allPasswordItemsForService_error("A", nullptr);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ(items->front()->valueData()->toString(), "new");
    EXPECT_EQ(items->front()->accessibilityType(), std::string(kVaultryAttrAccessibleAfterFirstUnlockThisDeviceOnly));
    EXPECT_EQ(items->front()->accessGroupName(), "com.orivane.arkivo");
}

TEST_F(RKKeychainTest, AFailedAddStopsTheListKeepingTheItemsBeforeIt) {
    Ref<RKKeychainItem> refused = item("A", "two", "2", "NotAnAccessibility");
    Ref<OBError> error;
    EXPECT_FALSE(RKKeychain::addAllPasswordItems_error({item("A", "one", "1"), refused, item("A", "three", "3")}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 1);
    EXPECT_EQ(error->localizedDescription(), "VaultryAdd error: " + std::to_string(kVaultryStatusParameter));
    EXPECT_EQ(accountsOf(RKKeychain::allPasswordItemsForService_error("A", nullptr)), std::vector<std::string>{"one"});
    EXPECT_TRUE(RKKeychain::addAllPasswordItems_error({}, nullptr));
}

TEST_F(RKKeychainTest, AnItemLackingAnAttributeIsTurnedDownWithCode1BeforeTheKeychain) {
    using Clear = void (*)(RKKeychainItem&);
    const std::pair<const char*, Clear> cases[] = {
        {"service", [](RKKeychainItem& i) { i.setServiceName(std::nullopt); }},
        {"account", [](RKKeychainItem& i) { i.setAccountName(std::nullopt); }},
        {"access group", [](RKKeychainItem& i) { i.setAccessGroupName(std::nullopt); }},
        {"accessibility", [](RKKeychainItem& i) { i.setAccessibilityType(std::nullopt); }},
        {"value data", [](RKKeychainItem& i) { i.setValueData(std::nullopt); }},
    };
    for (auto [attribute, clear] : cases) {
        Ref<RKKeychainItem> lacking = item("A", "one", "1");
        clear(*lacking);
        Ref<OBError> error;
        EXPECT_FALSE(RKKeychain::addPasswordItem_error(lacking.get(), &error)) << attribute;
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 1);
        EXPECT_EQ(error->localizedDescription(), std::string("Keychain item lacks its ") + attribute);
    }
    EXPECT_FALSE(RKKeychain::addPasswordItem_error(nullptr, nullptr));
    EXPECT_TRUE(RKKeychain::allPasswordItemsForService_error("A", nullptr)->empty());
}

TEST_F(RKKeychainTest, AnItemsDescriptionNeverShowsItsValue) {
    Ref<RKKeychainItem> shown = item("Mail", "me", "s3cret");
    EXPECT_EQ(shown->description(), "<RKKeychainItem: service=Mail, account=me, accessGroup=com.orivane.arkivo, accessibility=" +
                                        std::string(kVaultryAttrAccessibleAfterFirstUnlock) + ">");
    shown->setAccountName(std::nullopt);
    EXPECT_FALSE(shown->attributes().contains(kVaultryAttrAccount));
    EXPECT_EQ(shown->description().find("s3cret"), std::string::npos);
    EXPECT_NE(shown->description().find("account=(null)"), std::string::npos);
}
