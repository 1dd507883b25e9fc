// A bought tone installed from a real downloads row: the file into the tones folder, the tone library's
// record, and the wishes kept with its purchase carried out on the device's contacts and defaults.
#include "vendord/subscriptions/InstallToneOperation.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSTonePurchase.h"
#include "platform/system/PSContact.h"
#include "platform/system/PSContactStore.h"
#include "platform/system/PSToneManager.h"
#include "vendord/downloads/install/InstallStepTestFixture.h"
#include "vendord/subscriptions/RingtonePurchaseStore.h"

namespace fs = std::filesystem;

namespace {

// A test ties its download to its purchase by giving tone() and bought() the same item number; the
// item number is what the two records have in common. Each test uses a number of its own.
class InstallToneOperationTest : public InstallStepTestFixture {
protected:
    // A finished tone download of the item, its file transferred.
    Ref<FinishDownloadMemoryEntity> tone(int64_t item, const std::string& title, OBDictionary extra = {}) {
        OBDictionary values{{"kind", std::string(VSDownloadKindRingtone)}, {"title", title}, {"store_item_id", item}};
        // The extra values go in after the three defaults, so a test can add fields such as the
        // artist without spelling out the whole row.
        for (const auto& [key, value] : extra) values.set(key, value);
        int64_t id = addDownload(VSDownloadKindRingtone, values,
                                 {asset(VSDownloadAssetTypeMedia, {{"destination_url", "file:///var/mobile/Media/Purchases/tone.m4r"}})});
        Ref<FinishDownloadMemoryEntity> d = snapshot(id);
        // The row alone is not enough to install from: the bytes written here are what the first
        // test later reads back from the tones folder. A test that wants the file absent has to
        // build its row without this helper.
        transferred(d->mediaAsset(), "tone bytes");
        return d;
    }
    // A bought tone purchase of the item with the buyer's wishes.
    static void bought(int64_t item, const std::function<void(VSTonePurchase*)>& wishes) {
        Ref<VSTonePurchase> purchase = VSTonePurchase::initWithBuyParameters("productType=R&salableAdamId=" + std::to_string(item));
        purchase->setValue_forDownloadProperty(OBValue(item), VSDownloadPropertyStoreItemIdentifier);
        // The wishes are set before the purchase reaches the store, and the callback has returned
        // by the time this helper does, so a test may capture its locals by reference.
        wishes(purchase.get());
        Ref<RingtonePurchaseStore> store = RingtonePurchaseStore::make();
        std::vector<Ref<VSPurchase>> purchases{Ref<VSPurchase>(purchase.get())};
        // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper; the
        // calling test goes on. The purchase is added first and then updated with an empty list of
        // downloads, so at this point no download is known for it.
        ASSERT_TRUE(store->addRingtonesForPurchases(purchases));
        ASSERT_TRUE(store->updateRingtonesForPurchases_withDownloads(purchases, {}));
    }
    // The download's database id in lowercase hex without padding: id 26 gives "1a". Sixteen
    // digits and the terminator are the most a 64-bit id needs, so the buffer has room to spare,
    // and the cast makes the argument fit %llx.
    static std::string guidOf(const FinishDownloadMemoryEntity* d) {
        char guid[32];
        std::snprintf(guid, sizeof guid, "%llx", (unsigned long long)d->databaseID());
        return guid;
    }
};

TEST_F(InstallToneOperationTest, ABoughtTextToneIsInstalledMadeTheDefaultAndAssignedToItsContacts) {
    Ref<PSContactStore> contacts = PSContactStore::make();
    Ref<PSContact> byNumber = contacts->addContactWithGivenName_familyName("Ada", "Byron");
    Ref<PSContact> byIdentifier = contacts->addContactWithGivenName_familyName("Alan", "Turing");
    bought(501, [&](VSTonePurchase* p) {
        p->setToneStyle(std::string(VSItemToneStyleTextTone));
        // The two contacts are named in different ways, one by its legacy identifier and one by
        // its identifier, so both ways of finding a contact are tried by one purchase.
        p->setAssigneeIdentifier(byNumber->legacyIdentifier());
        p->setAssigneeContactIdentifier(byIdentifier->identifier());
        // Both defaults are wished for on purpose. The style is a text tone, so only the text tone
        // default may change, and the checks further down hold the ringtone default to that.
        p->setShouldMakeDefaultRingtone(true);
        p->setShouldMakeDefaultTextTone(true);
    });
    Ref<FinishDownloadMemoryEntity> d = tone(501, "Bells", {{"artist_name", "Ringers"}, {"duration_in_ms", int64_t(4200)}});
    Ref<FinishDownloadResponse> response = run(InstallToneOperation::initWithDownload(d.get()).get());
    ASSERT_EQ(response->result(), 4) << (response->error() ? response->error()->localizedDescription() : "");
    EXPECT_EQ(response->mediaAssetInstallPath(), PSToneManager::tonesFolder() + "/Bells.m4r");
    EXPECT_EQ(readFile(PSToneManager::tonesFolder() + "/Bells.m4r"), "tone bytes");

    // The sound's identifier is built from the download's id and not from the title or the item,
    // which is why two installs of one item can be told apart.
    const std::string sound = "melodex:" + guidOf(d.get());
    PSToneManager* manager = PSToneManager::sharedToneManager();
    OBDictionary record = manager->installedTones()[sound].dictionary();
    ASSERT_FALSE(record.empty()) << OBValue(manager->installedTones()).description();
    EXPECT_EQ(record[PSToneFileNameKey].stringValue(), "Bells.m4r");
    EXPECT_EQ(record[kToneArtistKey].stringValue(), "Ringers");
    EXPECT_EQ(record[kToneDurationKey].longLongValue(), 4200);
    EXPECT_TRUE(record[kToneGenreKey].isNull()) << "no genre, no key";
    EXPECT_EQ(manager->currentToneIdentifierForAlertType(PSToneAlertTypeTextTone), sound) << "the text tone only";
    EXPECT_NE(manager->currentToneIdentifierForAlertType(PSToneAlertTypeRingtone), sound);
    // Both contacts added above are in this store, so missing either way of naming a contact fails
    // here. The call alert must stay unset because the tone is a text tone.
    for (const Ref<PSContact>& contact : contacts->allContacts()) {
        ASSERT_TRUE(contact->textAlert()) << contact->givenName();
        EXPECT_EQ(contact->textAlert()->sound(), sound);
        EXPECT_FALSE(contact->callAlert());
    }
    // A store made anew is asked, not the one bought() used, so the check is on what was kept and
    // not on one object's memory.
    EXPECT_TRUE(RingtonePurchaseStore::make()->ringtonePurchases().empty()) << "the purchase's wishes were carried out";
    OBValue metadata = OBPropertyListSerialization::propertyListWithContentsOfFile(d->MelodexMetadataDestinationPath(), 0, nullptr, nullptr);
    // The metadata file holds the same database id as a plain number, where the sound's identifier
    // has it in hex.
    EXPECT_EQ(metadata[VSDownloadMetadataKeyAdditionalInfo][VSDownloadMetadataKeyTrackPersistentID].longLongValue(), d->databaseID());
}

TEST_F(InstallToneOperationTest, ATitleThatIsNoPlainNameGivesTheDownloadsIdAndADefaultRingtone) {
    bought(502, [](VSTonePurchase* p) { p->setShouldMakeDefaultRingtone(true); });
    // Used as a file name, this title would climb out of the tones folder: the parent of
    // tonesFolder()/../Up/And Away.m4r is not tonesFolder(). The two path checks below catch that,
    // and also a title that was merely trimmed, since the name must be the asset's own destination
    // file name.
    Ref<FinishDownloadMemoryEntity> d = tone(502, "../Up/And Away");
    Ref<FinishDownloadResponse> response = run(InstallToneOperation::initWithDownload(d.get()).get());
    ASSERT_EQ(response->result(), 4);
    EXPECT_EQ(fs::path(response->mediaAssetInstallPath()).parent_path().string(), PSToneManager::tonesFolder());
    EXPECT_EQ(fs::path(response->mediaAssetInstallPath()).filename().string(), d->mediaAsset()->destinationFileName());
    EXPECT_EQ(PSToneManager::sharedToneManager()->currentToneIdentifierForAlertType(PSToneAlertTypeRingtone), "melodex:" + guidOf(d.get()));
}

TEST_F(InstallToneOperationTest, AToneWithoutItsFileFailsAndKeepsThePurchasesWishes) {
    bought(503, [](VSTonePurchase* p) { p->setShouldMakeDefaultRingtone(true); });
    // The row is built by hand because tone() would also write the file. Here the destination is
    // named but nothing is ever put there.
    OBDictionary values{{"kind", std::string(VSDownloadKindRingtone)}, {"title", "Missing"}, {"store_item_id", int64_t(503)}};
    int64_t id = addDownload(VSDownloadKindRingtone, values,
                             {asset(VSDownloadAssetTypeMedia, {{"destination_url", "file:///var/mobile/Media/Purchases/missing.m4r"}})});
    Ref<FinishDownloadMemoryEntity> d = snapshot(id);
    Ref<FinishDownloadResponse> response = run(InstallToneOperation::initWithDownload(d.get()).get());
    EXPECT_EQ(response->result(), 0);
    EXPECT_TRUE(response->error());
    EXPECT_TRUE(PSToneManager::sharedToneManager()->installedTones().empty());
    // The wishes may be used up only by an install that succeeds; one lost here could not be
    // carried out by a later try.
    EXPECT_EQ(RingtonePurchaseStore::make()->ringtonePurchases().size(), 1u);
}

TEST_F(InstallToneOperationTest, TwoPurchasesOfOneToneAreFinishedOldestFirst) {
    // The two purchases differ only in their wish, so the default that changes shows which of them
    // an install has used. Each install takes one purchase: the first the ringtone wish, the
    // second the text tone wish.
    bought(504, [](VSTonePurchase* p) { p->setShouldMakeDefaultRingtone(true); });
    bought(504, [](VSTonePurchase* p) { p->setShouldMakeDefaultTextTone(true); });
    Ref<FinishDownloadMemoryEntity> first = tone(504, "Chime");
    ASSERT_EQ(run(InstallToneOperation::initWithDownload(first.get()).get())->result(), 4);
    PSToneManager* manager = PSToneManager::sharedToneManager();
    EXPECT_EQ(manager->currentToneIdentifierForAlertType(PSToneAlertTypeRingtone), "melodex:" + guidOf(first.get()));
    EXPECT_TRUE(manager->currentToneIdentifierForAlertType(PSToneAlertTypeTextTone).empty()) << "the second purchase's wish waits";
    OBArray waiting = RingtonePurchaseStore::make()->ringtonePurchases();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_TRUE(waiting[0]["shouldMakeDefaultTextTone"].boolValue());

    // Same item and same title as the first, but a new row with a new id. Chime.m4r is already in
    // the folder, so the file becomes Chime-1.m4r, while the sound's identifier differs through
    // the id.
    Ref<FinishDownloadMemoryEntity> second = tone(504, "Chime");
    Ref<FinishDownloadResponse> response = run(InstallToneOperation::initWithDownload(second.get()).get());
    ASSERT_EQ(response->result(), 4);
    EXPECT_EQ(fs::path(response->mediaAssetInstallPath()).filename().string(), "Chime-1.m4r") << "a name taken is kept";
    EXPECT_EQ(manager->currentToneIdentifierForAlertType(PSToneAlertTypeTextTone), "melodex:" + guidOf(second.get()));
    EXPECT_TRUE(RingtonePurchaseStore::make()->ringtonePurchases().empty());
}

}  // namespace
