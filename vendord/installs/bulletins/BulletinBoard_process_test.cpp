// The bulletin board end to end: the daemon brings back its stored sections when it starts, registers them with
// the notification centre, and a bulletin the user clears there leaves the daemon's stored list; a restart of the
// daemon keeps the others under their records.
#include "platform/core/OBUserDefaults.h"
#include "platform/system/PSBulletinDataProvider.h"
#include "platform/system/PSBulletinService.h"
#include "platform/system/PSBulletinSectionProxy.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/frame/VendordEndToEndFixture.h"

namespace {

class BulletinBoardEndToEnd : public VendordEndToEndFixture {
protected:
    static Ref<OBUserDefaults> storeDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier)); }
    static std::vector<std::string> storedRecords() {
        std::vector<std::string> ids;
        for (const OBValue& b : storeDefaults()->arrayForKey("Bulletins.com.orivane.Gallimart")) ids.push_back(b["rid"].stringValue());
        return ids;
    }
    static std::string shown() { return OBTestProcess::run({Bin + "vyn-homescreen", "bulletins"}).output; }
    // Any answered message starts the daemon, and with it the board.
    void wake() { send(good, {"72"}); }
};

TEST_F(BulletinBoardEndToEnd, ClearedBulletinsLeaveTheStoredListAndTheRestOutliveARestart) {
    OBArray stored;
    for (const char* rid : {"day-1", "day-2"})
        stored.push_back(OBValue(OBDictionary{{"rid", rid}, {"dst", int64_t(2)}, {"title", "Apps Updated"}, {"msg", std::string("Atlas and Beacon were updated.")}}));
    storeDefaults()->setObject(OBValue(stored), "Bulletins.com.orivane.Gallimart");
    storeDefaults()->synchronize();
    // What the notification centre shows of them, as the daemon posted them before.
    auto proxy = PSBulletinSectionProxy::make("com.orivane.vendord.bulletinboard", "com.orivane.Gallimart");
    for (const char* rid : {"day-1", "day-2"})
        ASSERT_TRUE(proxy->addBulletin_forDestinations({{std::string(PSBulletinRecordIDKey), rid},
                                                        {std::string(PSBulletinTitleKey), "Apps Updated"},
                                                        {std::string(PSBulletinMessageKey), "Atlas and Beacon were updated."}},
                                                       2));
    wake();
    EXPECT_NE(shown().find("com.orivane.Gallimart\tday-1\tApps Updated\tAtlas and Beacon were updated."), std::string::npos) << shown();

    ASSERT_TRUE(waitFor([] { return OBTestProcess::run({Bin + "vyn-homescreen", "clear-bulletin", "com.orivane.Gallimart", "day-1"}).status == 0; }, 10));
    EXPECT_TRUE(waitFor([] { return storedRecords() == std::vector<std::string>{"day-2"}; }, 30)) << "the daemon's section heard the clearing";

    // A restart of the daemon (and its launcher).
    launcher.reset();
    launcher = std::make_unique<OBTestServiceLauncher>(Bin, Label, "vendord", "com.orivane.vendord", 20);
    ASSERT_TRUE(launcher->isReady());
    wake();
    EXPECT_EQ(storedRecords(), std::vector<std::string>{"day-2"});
    ASSERT_TRUE(waitFor([] { return OBTestProcess::run({Bin + "vyn-homescreen", "clear-bulletin", "com.orivane.Gallimart", "day-2"}).status == 0; }, 10));
    EXPECT_TRUE(waitFor([] { return storedRecords().empty(); }, 30)) << "the section is registered again after the restart";
}

}  // namespace
