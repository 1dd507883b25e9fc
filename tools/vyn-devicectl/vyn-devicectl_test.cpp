#include "platform/core/OBError.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/system/PSCellularRadio.h"
#include "platform/system/PSContactStore.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSDeviceConditions.h"
#include "platform/system/PSDevicePropertyObserver.h"
#include "platform/system/phone/PSMessageCenter.h"
#include "platform/system/PSNotificationBehavior.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/phone/PSPhoneNumber.h"
#include "platform/system/PSSaveRequest.h"
#include "platform/system/PSSetupAssistant.h"
#include "platform/system/PSSystemSound.h"
#include "platform/system/PSToneManager.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace {

struct DeviceCtl : ::testing::Test {
    OBTemporaryDeviceRoot root;
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(false); }
    OBTestProcess::Result tool(std::vector<std::string> args) {
        args.insert(args.begin(), VYN_DEVICECTL_TOOL);
        return OBTestProcess::run(args);
    }
    void touch(const std::string& folder, const std::string& name) { std::ofstream(folder + "/" + name) << "tone"; }
};

}  // namespace

TEST_F(DeviceCtl, PropertiesSetByTheToolAreReadHereAndANameChangeIsHeardOnce) {
    std::atomic<int> names{0}, serials{0};
    OBValue heardName;
    auto nameObserver = PSDevicePropertyObserver::make("UserAssignedDeviceName", nullptr, [&](const OBValue& v) {
        heardName = v;
        ++names;
    });
    auto serialObserver = PSDevicePropertyObserver::make("SerialNumber", nullptr, [&](const OBValue&) { ++serials; });
    ASSERT_TRUE(nameObserver && serialObserver);
    EXPECT_EQ(PSDevice::currentDevice()->propertyForKey("UserAssignedDeviceName"), OBValue("Vyn Phone"));

    ASSERT_EQ(tool({"set", "UserAssignedDeviceName", "\"Kitchen\""}).status, 0);
    ASSERT_EQ(tool({"set", "UserAssignedDeviceName", "\"Kitchen\""}).status, 0);  // no change, no post
    ASSERT_EQ(tool({"set", "SerialNumber", "\"F2LXK0\""}).status, 0);
    // Posts from one program arrive in order, so once the serial is heard the name's second set would be too.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return serials == 1; }));
    OBTestPump::runUntilIdle();
    EXPECT_EQ(names, 1);
    EXPECT_EQ(heardName, OBValue("Kitchen"));

    OBDictionary both = PSDevice::currentDevice()->propertiesForKeys({"UserAssignedDeviceName", "SerialNumber", "Nothing"});
    EXPECT_EQ(both, (OBDictionary{{"UserAssignedDeviceName", "Kitchen"}, {"SerialNumber", "F2LXK0"}}));
    ASSERT_EQ(tool({"set", "InternalBuild", "true"}).status, 0);
    EXPECT_EQ(PSDevice::currentDevice()->propertyForKey("InternalBuild"), OBValue(true));
    ASSERT_EQ(tool({"unset", "InternalBuild"}).status, 0);
    EXPECT_EQ(PSDevice::currentDevice()->propertyForKey("InternalBuild"), OBValue(false));
    EXPECT_EQ(tool({"get", "DeviceClassNumber"}).output, "1\n");
    EXPECT_EQ(tool({"set", "../x", "1"}).status, 2);
    EXPECT_EQ(tool({"set", "Key", "{bad"}).status, 2);
}

TEST_F(DeviceCtl, RadioSetByTheToolSharesTheConditionsFile) {
    ASSERT_EQ(tool({"radio", "carrier", "Orivane Mobile", "310", "410"}).status, 0);
    ASSERT_EQ(tool({"radio", "data", "on"}).status, 0);
    ASSERT_EQ(tool({"radio", "number", "+14155550100"}).status, 0);
    ASSERT_EQ(tool({"radio", "interface", "lo"}).status, 0);
    ASSERT_TRUE(PSDeviceConditions::setNetwork(PSDeviceNetworkCellular));  // rewrites the file, keeps the radio's keys
    PSCellularRadio* radio = PSCellularRadio::sharedRadio();
    EXPECT_TRUE(radio->isCellularDataEnabled());
    EXPECT_EQ(radio->carrierName(), "Orivane Mobile");
    EXPECT_EQ(radio->mobileCountryCode(), "310");
    EXPECT_EQ(radio->mobileNetworkCode(), "410");
    EXPECT_EQ(radio->phoneNumber(), "+14155550100");
    EXPECT_EQ(radio->cellularInterfaceName(), "lo");
    EXPECT_EQ(PSDevice::currentDevice()->propertyForKey("cellular-data"), OBValue(true));
    EXPECT_EQ(PSDeviceConditions::current().network, PSDeviceNetworkCellular);
    EXPECT_EQ(tool({"radio"}).output, "data\ton\ncarrier\tOrivane Mobile\t310\t410\nnumber\t+14155550100\ninterface\tlo\naddress\tnone\n");
    ASSERT_EQ(tool({"radio", "address", "127.0.0.2"}).status, 0);
    EXPECT_EQ(radio->cellularSourceAddress(), "127.0.0.2");
    ASSERT_EQ(tool({"radio", "address", "::1"}).status, 0);
    EXPECT_EQ(tool({"radio"}).output.substr(tool({"radio"}).output.find("address")), "address\t::1\n");
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"radio", "carrier", "X", "31", "410"}, {"radio", "carrier", "X", "310", "4"}, {"radio", "interface", "../eth0"},
             {"radio", "address", "lo"}, {"radio", "address", "127.0.0.2; rm"}, {"radio", "address", "127.0.0.256"}})
        EXPECT_EQ(tool(bad).status, 1) << bad[2] << " " << bad.back();
    ASSERT_EQ(tool({"radio", "carrier", "none"}).status, 0);
    EXPECT_FALSE(radio->hasCellularService());
}

TEST_F(DeviceCtl, ACellularOnlyRequestGoesOverTheRadiosInterfaceAndFailsWithoutCellularData) {
    OBTestHTTPServer server;
    OBTestHTTPResponse answer;
    answer.body = "enriched";
    server.handle("/validate", answer);
    auto fetch = [&] {
        auto request = OBMutableURLRequest::requestWithURL(server.URL("/validate"));
        request->setRequiresCellularNetwork(true);
        std::atomic<bool> done{false};
        std::pair<std::string, int64_t> result;
        OBURLSession::sharedSession()
            ->dataTaskWithRequest_completionHandler(request, [&](const OBData& d, OBURLResponse*, OBError* e) {
                result = {d.toString(), e ? e->code() : 0};
                done = true;
            })
            ->resume();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
        return result;
    };
    ASSERT_EQ(tool({"radio", "interface", "lo"}).status, 0);
    EXPECT_EQ(fetch().second, OBURLErrorNotConnectedToInternet);  // cellular data is off
    ASSERT_EQ(tool({"radio", "data", "on"}).status, 0);
    EXPECT_EQ(fetch(), (std::pair<std::string, int64_t>{"enriched", 0}));
    // With an address of the line's own the request leaves from it, so the server can tell it.
    ASSERT_EQ(tool({"radio", "address", "127.0.0.2"}).status, 0);
    EXPECT_EQ(fetch(), (std::pair<std::string, int64_t>{"enriched", 0}));
    // Neither an interface that is not there nor an address that is not the machine's lets it out another way.
    for (const std::pair<std::string, std::string>& route : std::vector<std::pair<std::string, std::string>>{
             {"vyn-none0", "127.0.0.2"}, {"vyn-none0", "none"}, {"lo", "192.0.2.1"}}) {
        ASSERT_EQ(tool({"radio", "interface", route.first}).status, 0);
        ASSERT_EQ(tool({"radio", "address", route.second}).status, 0);
        EXPECT_EQ(fetch().second, OBURLErrorNotConnectedToInternet) << route.first << " " << route.second;
    }
    std::vector<OBTestHTTPRequest> arrived = server.requestsForPath("/validate");
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_EQ(arrived[0].remoteAddress, "127.0.0.1");
    EXPECT_EQ(arrived[1].remoteAddress, "127.0.0.2");
}

TEST_F(DeviceCtl, TextsLandInTheOutboxUnlessThereIsNoServiceOrTheToolFailsTheNext) {
    PSMessageCenter* center = PSMessageCenter::sharedMessageCenter();
    auto number = PSPhoneNumber::phoneNumberWithDigits_countryCode("(415) 555-0100", "us");
    ASSERT_TRUE(number);
    EXPECT_FALSE(center->sendSMSWithText_toPhoneNumber("no service", number.get()));
    ASSERT_EQ(tool({"radio", "carrier", "Orivane Mobile", "310", "410"}).status, 0);
    EXPECT_TRUE(center->sendSMSWithText_toPhoneNumber("ZORBI %@ %s 1234", number.get()));
    ASSERT_EQ(tool({"sms", "fail-next"}).status, 0);
    EXPECT_FALSE(center->sendSMSWithText_toPhoneNumber("fails", number.get()));
    EXPECT_TRUE(center->sendSMSWithText_toPhoneNumber("again", number.get()));
    EXPECT_EQ(tool({"sms", "list"}).output, "+14155550100\tZORBI %@ %s 1234\n+14155550100\tagain\n");
}

TEST_F(DeviceCtl, SetupAssistantStateComesFromTheTool) {
    EXPECT_FALSE(PSSetupAssistant::needsToRun());
    ASSERT_EQ(tool({"setup-assistant", "pending"}).status, 0);
    EXPECT_TRUE(PSSetupAssistant::needsToRun());
    ASSERT_EQ(tool({"setup-assistant", "done"}).status, 0);
    EXPECT_FALSE(PSSetupAssistant::needsToRun());
    EXPECT_EQ(tool({"setup-assistant", "maybe"}).status, 2);
}

TEST_F(DeviceCtl, TonesInsertedHereAreListedAndBadFileNamesAreRefused) {
    std::string folder = root.makeFolder("/var/mobile/Media/Ringtones");
    touch(folder, "ff.m4r");
    std::filesystem::create_symlink("/etc/passwd", folder + "/link.m4r");
    root.makeFolder("/var/mobile/Media/Ringtones/sub");
    touch(folder + "/sub", "in.m4r");
    PSToneManager* tones = PSToneManager::sharedToneManager();
    OBDictionary record{{PSToneManager::constantNamed("kTonePurchasedKey"), true},
                        {PSToneManager::constantNamed("kToneGUIDKey"), "ff"},
                        {PSToneManager::constantNamed("kToneTitleKey"), "Chime"}};
    for (const char* bad : {"", ".", "..", "../ff.m4r", "sub/in.m4r", "link.m4r", "missing.m4r"})
        EXPECT_FALSE(tones->insertPurchasedToneMetadata_fileName(record, bad)) << bad;
    EXPECT_FALSE(tones->insertPurchasedToneMetadata_fileName(OBDictionary{{"GUID", "../x"}}, "ff.m4r"));
    ASSERT_TRUE(tones->insertPurchasedToneMetadata_fileName(record, "ff.m4r"));
    EXPECT_FALSE(tones->setCurrentToneIdentifier_forAlertType("melodex:00", PSToneAlertTypeTextTone));
    EXPECT_FALSE(tones->setCurrentToneIdentifier_forAlertType("melodex:ff", 3));
    ASSERT_TRUE(tones->setCurrentToneIdentifier_forAlertType("melodex:ff", PSToneAlertTypeTextTone));
    EXPECT_EQ(tool({"tones"}).output, "melodex:ff\tff.m4r\ttext-tone\n");
    EXPECT_EQ(PSToneManager::constantNamed("kToneNothingKey"), "");
}

TEST_F(DeviceCtl, AContactAddedByTheToolTakesATextAlertSavedHere) {
    auto added = tool({"contacts", "add", "Ada", "Lovelace"});
    ASSERT_EQ(added.status, 0);
    Ref<PSContactStore> store = PSContactStore::make();
    std::string identifier = store->identifierForLegacyPersonID(1);
    ASSERT_FALSE(identifier.empty());
    EXPECT_EQ(added.output, identifier + "\t1\n");
    auto contact = store->unifiedContactWithIdentifier_keysToFetch_error(identifier, {"CallAlert", "TextAlert"}, nullptr);
    ASSERT_TRUE(contact);
    Ref<PSContact> changed = contact->mutableCopy();
    changed->setTextAlert(PSActivityAlert::alertWithSound_vibration_ignoreMute("melodex:ff", "", false).get());
    Ref<PSSaveRequest> save = PSSaveRequest::make();
    save->updateContact(changed.get());
    ASSERT_TRUE(store->executeSaveRequest_error(save.get(), nullptr));
    EXPECT_EQ(tool({"contacts", "list"}).output, identifier + "\t1\tAda Lovelace\tcall -\ttext melodex:ff\n");
}

TEST_F(DeviceCtl, SoundsPlayedHereAreListedAndQuietIsHeardWhileAsked) {
    std::string folder = root.makeFolder("/var/mobile/Library/Caches/sounds");
    touch(folder, "bell.caf");
    PSSystemSound::systemSoundWithID(PSSystemSound::DefaultPushSoundID)->playAlert();
    auto bell = PSSystemSound::systemSoundWithFileName_inFolder("bell.caf", folder);
    ASSERT_TRUE(bell);
    bell->play();
    for (const char* bad : {"..", "../bell.caf", "a/bell.caf", "none.caf"})
        EXPECT_FALSE(PSSystemSound::systemSoundWithFileName_inFolder(bad, folder)) << bad;
    EXPECT_EQ(tool({"sounds"}).output, "1015\talert\nbell.caf\tplain\n");

    std::atomic<int> heard{0};
    auto observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        PSNotificationBehaviorActiveOverrideTypesDidChangeNotification, nullptr, nullptr, [&](OBNotification*) { ++heard; });
    PSNotificationBehavior* behavior = PSNotificationBehavior::sharedBehavior();
    behavior->beginGeneratingActiveOverrideChangeNotifications();
    ASSERT_EQ(tool({"quiet", "on"}).status, 0);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return heard == 1; }));
    EXPECT_TRUE(behavior->isQuiet());
    behavior->endGeneratingActiveOverrideChangeNotifications();
    ASSERT_EQ(tool({"quiet", "off"}).status, 0);
    EXPECT_FALSE(behavior->isQuiet());
    OBTestPump::runUntilIdle();
    EXPECT_EQ(heard, 1);
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

TEST_F(DeviceCtl, ARootMakesItsOwnIdentifierOnceAndAPinnedOneWins) {
    std::string model = PSDevice::currentDevice()->uniqueIdentifier();
    std::string legacy = RKDeviceUDID_Legacy();
    // Two first uses at once agree on one identifier.
    OBTestProcess first({VYN_DEVICECTL_TOOL, "identity", "new"});
    OBTestProcess::Result second = tool({"identity", "new"});
    std::string firstLine = first.readLine();
    EXPECT_EQ(first.wait(), 0);
    ASSERT_EQ(second.status, 0);
    std::string made = second.output.substr(0, second.output.find('\n'));
    EXPECT_EQ(firstLine, made);
    EXPECT_NE(made, model);
    EXPECT_EQ(tool({"identity", "new"}).output, made + "\n") << "made once";
    EXPECT_EQ(PSDevice::currentDevice()->uniqueIdentifier(), made);
    EXPECT_EQ(PSDevice::currentDevice()->propertyForKey("UniqueDeviceID"), OBValue(made));
    EXPECT_NE(RKDeviceUDID_Legacy(), legacy) << "the backup agent's identifier follows";
    EXPECT_EQ(tool({"identity", "backup"}).output, RKDeviceUDID_Legacy() + "\n") << "the name of the device's backups";
    {
        OBTemporaryDeviceRoot other;
        EXPECT_EQ(PSDevice::currentDevice()->uniqueIdentifier(), model) << "a root without one is the model's";
        EXPECT_NE(tool({"identity", "new"}).output, made + "\n");
    }
    ASSERT_EQ(tool({"set", "UniqueDeviceID", "\"PINNED-ID\""}).status, 0);
    EXPECT_EQ(PSDevice::currentDevice()->uniqueIdentifier(), "PINNED-ID");
    EXPECT_EQ(tool({"identity"}).output, "PINNED-ID\n");
    EXPECT_NE(tool({"identity", "old"}).status, 0);
}
