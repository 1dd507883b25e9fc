// A bought song end to end: the store daemon under the launcher buys item 2001 from the store fixture,
// fetches it and installs it, and the device's media library ends with one track of it that has its file,
// under the identifier the daemon wrote into the song's metadata plist. Bought again, the new download is
// dropped before it fetches anything: the library holds the song with its file.
#include "platform/core/OBDeviceRoot.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/vm3/VM3ComparisonPredicate.h"
#include "platform/frameworks/vm3/VM3MediaLibrary.h"
#include "platform/frameworks/vm3/VM3Track.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/pipeline/DownloadPipelineTestSupport.h"
#include "vendord/frame/VendordEndToEndFixture.h"
#include "vendord/medialibrary/AudetLibraryTestSupport.h"

#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {

class SongInstallEndToEnd : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        const std::string song = root.path() + "/song.wav";
        AudetTestWriteWAV(song, 1.5);
        const std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"accounts": [{"dsid": 1234567890, "orivaneId": "listener@example.com", "password": "fixture-password"}],
 "items": [{"itemId": 2001, "title": "The Fixture Song", "artist": "Vyn Fixtures", "kind": "VSDownloadKindMusic", "file": "song.wav"}],
 "files": {"song.wav": ")" + song + R"("}, "signInRequired": []})";
        ASSERT_GT(startStore(scenario), 0) << storeFirstLine;
        VendordEndToEndFixture::SetUp();
        listener = installClient("/Applications/Listener.app");
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        OBDictionary entitlements{{"com.orivane.vendord.private", OBDictionary{{"PrivateDownloadKinds", OBArray{"VSDownloadKindMusic"}}}}};
        ASSERT_TRUE(registry->registerExecutable(listener, "com.orivane.listener", "1.0", entitlements, nullptr));
    }
    void TearDown() override {
        launcher.reset();
        store.reset();
    }
    // Buys the song as a listening client does; the download's id.
    std::string buy() {
        auto bought = OBTestProcess::run(
            {listener, "--timeout", "30", "buy", "--item", "2001", "--kind", "VSDownloadKindMusic", "--manager", "listener", "--cancel-if-duplicate"});
        std::smatch m;
        if (!std::regex_match(bought.output, m, std::regex(R"(purchase (\d+) downloads (\d+) error none\n)"))) {
            ADD_FAILURE() << bought.output;
            return {};
        }
        return m[2];
    }
    // The library's tracks of the item, read from its file as the daemon left it.
    static std::vector<Ref<VM3Track>> songTracks() {
        Ref<VM3MediaLibrary> library = VM3MediaLibrary::sharedLibrary();
        if (!library) return {};
        auto predicate = VM3ComparisonPredicate::predicateWithProperty_equalToValue(VM3TrackPropertyStoreItemID, OBValue(int64_t(2001)));
        return VM3Track::allInLibrary_predicate(library, predicate.get());
    }
    static bool hasFile(VM3Track* track) { return !track->valueForProperty(VM3TrackPropertyLocationFileName).stringValue().empty(); }

    std::string listener;
};

}  // namespace

TEST_F(SongInstallEndToEnd, ABoughtSongIsOneLibraryTrackWithItsFileAndBoughtAgainItIsNotFetched) {
    const std::string download = buy();
    ASSERT_FALSE(download.empty());
    const fs::path plist = OBDeviceRoot::hostPath("/var/mobile/Media/Purchases/" + download + ".plist");
    ASSERT_TRUE(waitFor([&] { return fs::exists(plist); })) << daemonLog();
    ASSERT_TRUE(waitFor([&] {
        auto tracks = songTracks();
        return tracks.size() == 1 && hasFile(tracks[0].get());
    })) << "the song is a track of the library with its file";
    OBValue metadata = OBPropertyListSerialization::propertyListWithContentsOfFile(plist.string(), 0, nullptr, nullptr);
    Ref<VM3Track> track = songTracks()[0];
    EXPECT_EQ(metadata[VSDownloadMetadataKeyAdditionalInfo][VSDownloadMetadataKeyTrackPersistentID].longLongValue(), track->persistentID())
        << "the identifier written is the library's";
    EXPECT_EQ(track->valueForProperty(VM3TrackPropertyTitle).stringValue(), "The Fixture Song");
    EXPECT_TRUE(fs::is_regular_file(OBDeviceRoot::hostPath("/var/mobile/Media/Purchases/" + track->valueForProperty(VM3TrackPropertyLocationFileName).stringValue())));
    const size_t fetches = DownloadPipelineTestRangesRequested(storePort, "/files/song.wav").size();

    const std::string again = buy();
    ASSERT_FALSE(again.empty());
    ASSERT_TRUE(waitFor([&] { return daemonLogCount("Cancel download that exists in library: " + again) == 1; })) << daemonLog();
    EXPECT_EQ(DownloadPipelineTestRangesRequested(storePort, "/files/song.wav").size(), fetches) << "the song was not fetched again";
    EXPECT_EQ(songTracks().size(), 1u);
    EXPECT_TRUE(hasFile(songTracks()[0].get()));
}
