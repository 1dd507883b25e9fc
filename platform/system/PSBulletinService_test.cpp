/*
 * Tests the bulletin centre end to end against a temporary device root, with a provider that
 * records what it is asked and told. The first test drives the section proxy directly and reads
 * the results back through the service. The second goes through the journal, so it has to pump the
 * main queue until the provider has been called.
 */
#include "platform/system/PSBulletinService.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSBulletinDataProvider.h"
#include "platform/system/PSBulletinSectionProxy.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

class Provider : public OBObject, public PSBulletinDataProvider {
public:
    std::string sectionIdentifier() const override { return "com.orivane.Music"; }
    OBArray bulletinsWithRequestParameters(const OBDictionary& parameters) override {
        asked = parameters;
        // The answer carries no destinations, so the mask found in the store later must come from
        // the request.
        return {OBValue(OBDictionary{{std::string(PSBulletinRecordIDKey), "answered"}, {std::string(PSBulletinTitleKey), "New"}})};
    }
    void bulletinsClearedWithRecordIDs(const OBArray& ids) override {
        for (const auto& id : ids) cleared.push_back(id.string());
    }
    OBDictionary asked;
    std::vector<std::string> cleared;
    static void obRegister(OBRegistry& r) {
        // Exposing the two optional selectors is what makes the service call them; overriding the
        // virtual methods alone would not be enough.
        r.def<Provider, OBObject>("PSBulletinServiceTestProvider")
            .adopts("PSBulletinDataProvider")
            .exposed("bulletinsWithRequestParameters:", &Provider::bulletinsWithRequestParameters)
            .exposed("bulletinsClearedWithRecordIDs:", &Provider::bulletinsClearedWithRecordIDs);
    }
};

// Lists the identifiers in stored order, so a comparison checks order as well as content.
std::vector<std::string> recordIDs() {
    std::vector<std::string> ids;
    for (const auto& b : PSBulletinService::allBulletins()) ids.push_back(b[PSBulletinRecordIDKey].string());
    return ids;
}

struct PSBulletinServiceTest : ::testing::Test {
    // Declared first, so the root exists before the connection is made and is removed after it is
    // gone.
    OBTemporaryDeviceRoot root;
    Ref<Provider> provider = make<Provider>();
    Ref<PSBulletinService> connection;
    Ref<PSBulletinSectionProxy> section;
    void SetUp() override {
        // The runtime is shared by the whole process, so the static lets the class register once
        // although SetUp runs for each test.
        static bool registered = (Provider::obRegister(OBRegistry::shared()), true);
        (void)registered;
        // Chosen before the connection is made, because connecting already starts to observe.
        PSNotifyCenter::setUsesInProcessHub(true);
        // Callbacks are put on the main queue, so they run while a test pumps it and need no
        // locking in the provider.
        connection = PSBulletinService::connectionWithServiceName_queue("com.orivane.vendord.bulletinboard",
                                                                        obDispatchGetMainQueue());
        section = connection->addDataProvider(provider.get());
        ASSERT_TRUE(section);
    }
};

}  // namespace

TEST_F(PSBulletinServiceTest, BulletinsAreAddedModifiedAndWithdrawnWithTextsAsGiven) {
    // The title holds format characters on purpose: it must come back unchanged. The mask 14 is 8
    // + 4 + 2, three destinations at once.
    ASSERT_TRUE(section->addBulletin_forDestinations({{std::string(PSBulletinRecordIDKey), "a"},
                                                      {std::string(PSBulletinTitleKey), "50% off %@"}},
                                                     14));
    ASSERT_TRUE(section->addBulletin_forDestinations({{std::string(PSBulletinRecordIDKey), "b"}}, 2));
    EXPECT_EQ(recordIDs(), (std::vector<std::string>{"a", "b"}));
    auto first = PSBulletinService::allBulletins()[0];
    EXPECT_EQ(first[PSBulletinTitleKey].string(), "50% off %@");
    EXPECT_EQ(first[PSBulletinDestinationsKey].longLongValue(), 14);
    EXPECT_EQ(first[PSBulletinSectionIDKey].string(), "com.orivane.Music");

    EXPECT_TRUE(section->modifyBulletin({{std::string(PSBulletinRecordIDKey), "a"}, {std::string(PSBulletinTitleKey), "Now"}}));
    EXPECT_EQ(PSBulletinService::allBulletins()[0][PSBulletinTitleKey].string(), "Now");
    // The modification named no destinations, so the 14 from the add must survive it.
    EXPECT_EQ(PSBulletinService::allBulletins()[0][PSBulletinDestinationsKey].longLongValue(), 14);
    EXPECT_FALSE(section->modifyBulletin({{std::string(PSBulletinRecordIDKey), "missing"}}));
    EXPECT_TRUE(section->withdrawBulletinsWithRecordID("a"));
    // The record is already gone, so a second withdrawal changes nothing and answers false.
    EXPECT_FALSE(section->withdrawBulletinsWithRecordID("a"));
    EXPECT_EQ(recordIDs(), std::vector<std::string>{"b"});
    // A bulletin without a record identifier is refused, since it could not be modified or
    // withdrawn later.
    EXPECT_FALSE(section->addBulletin_forDestinations({{std::string(PSBulletinTitleKey), "no record"}}, 2));
}

TEST_F(PSBulletinServiceTest, TheServiceAsksTheProviderAndAClearReachesIt) {
    PSBulletinService::requestBulletins("com.orivane.Music", 5, OBValue(), 4);
    // The request returns before the provider has run, so the test waits for the answer to appear
    // in the store.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return recordIDs() == std::vector<std::string>{"answered"}; }));
    EXPECT_EQ(provider->asked[PSBulletinRequestMaximumCountKey].longLongValue(), 5);
    EXPECT_EQ(PSBulletinService::allBulletins()[0][PSBulletinDestinationsKey].longLongValue(), 4);

    EXPECT_TRUE(PSBulletinService::clearBulletin("com.orivane.Music", "answered"));
    // The store changes within clearBulletin, but the provider hears of it later through the
    // journal, hence the second wait.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !provider->cleared.empty(); }));
    EXPECT_EQ(provider->cleared, std::vector<std::string>{"answered"});
    EXPECT_TRUE(recordIDs().empty());
    // The section's entry still names its service after the last bulletin has gone; the call fails
    // because the record is no longer found.
    EXPECT_FALSE(PSBulletinService::clearBulletin("com.orivane.Music", "answered"));
}
