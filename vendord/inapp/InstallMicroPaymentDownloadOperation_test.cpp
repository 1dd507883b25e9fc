// Hosted content installed from a real zip into the application's container,
// checked against the chunk digests its in-app record keeps.
#include "vendord/inapp/InstallMicroPaymentDownloadOperation.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUUID.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "vendord/downloads/install/InstallStepTestFixture.h"
#include "vendord/frame/OBThread+GraphstoreAdditions.h"
#include "vendord/inapp/InAppContentTestZip.h"
#include "vendord/inapp/MicroPaymentDownload.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> chunkHashes(const std::string& bytes, size_t chunk) {
    std::vector<std::string> hashes;
    for (size_t at = 0; at < bytes.size(); at += chunk)
        hashes.push_back(OBDigest::digest(OBDigest::Algorithm::MD5, bytes.data() + at, std::min(chunk, bytes.size() - at)).hexadecimalString());
    return hashes;
}

}  // namespace

class InstallMicroPaymentDownloadOperationTest : public InstallStepTestFixture {
protected:
    void SetUp() override {
        InstallStepTestFixture::SetUp();
        OBBundle::setMainBundle(OBBundle::bundleWithPath(VYN_BINARY_DIR "/bin/vendord.bundle"));
    }
    void TearDown() override {
        OBBundle::setMainBundle(previous);
        InstallStepTestFixture::TearDown();
    }
    // A transferred package of the game's, with its in-app record's digests (three chunks).
    Ref<FinishDownloadMemoryEntity> package(bool flipChunk, const char* client = "com.example.game") {
        OBDictionary values{{"kind", std::string(VSDownloadKindInAppContent)}};
        if (client) values.set("client_id", client);
        int64_t id = addDownload(VSDownloadKindInAppContent, values,
                                 {asset(VSDownloadAssetTypeMedia, {{"destination_url", "file:///a/levels.pkg"}})});
        Ref<FinishDownloadMemoryEntity> d = snapshot(id);
        const std::string zip = transferred(d->mediaAsset(), "");
        WriteInAppContentZip(zip, "Contents/level.dat", std::string(3000, 'x') + "end of the levels");
        std::string bytes = readFile(zip);
        const size_t chunk = bytes.size() / 3 + 1;
        std::vector<std::string> hashes = chunkHashes(bytes, chunk);
        if (flipChunk) {
            bytes[chunk + 1] ^= 0x20;
            writeFile(zip, bytes);
        }
        OBManagedObjectContext* context = OBThread_beginManagedContextSession();
        auto record = MicroPaymentDownload::insertIntoContext(context);
        record->setValue_forKey(OBValue(static_cast<long long>(id)), "downloadID");
        OBArray list;
        for (const auto& hash : hashes) list.emplace_back(hash);
        record->setValuesWithAssetDictionary(OBValue(OBDictionary{{"URL", "http://x/levels"},
                                                                  {"chunks", OBDictionary{{"chunkSize", int64_t(chunk)}, {"hashes", list}}}}));
        record->setValue_forKey(OBValue(static_cast<long long>(id)), "downloadID");
        EXPECT_TRUE(context->save(nullptr));
        OBThread_endManagedContextSession();
        return d;
    }
    static std::string folder() {
        return FinishDownloadStepOperation::documentsDirectoryPathWithClientIdentifier_downloadKind("com.example.game", VSDownloadKindInAppContent);
    }
    static std::vector<std::string> entries(const std::string& path) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(path, ec)) names.push_back(entry.path().filename().string());
        return names;
    }

    Ref<OBBundle> previous = OBBundle::mainBundle();
};

TEST_F(InstallMicroPaymentDownloadOperationTest, PackagesInstallUnderNewNamesOnlyWhenEveryChunkMatches) {
    auto first = package(false);
    auto response = run(InstallMicroPaymentDownloadOperation::initWithDownload(first.get()).get());
    ASSERT_EQ(response->result(), 4) << (response->error() ? response->error()->description() : "");
    const std::string installed = response->mediaAssetInstallPath();
    EXPECT_EQ(fs::path(installed).parent_path().string(), folder());
    EXPECT_EQ(fs::path(installed).extension().string(), ".pkg");
    EXPECT_TRUE(OBUUID::makeWithUUIDString(fs::path(installed).stem().string()));
    EXPECT_EQ(readFile(installed + "/Contents/level.dat"), std::string(3000, 'x') + "end of the levels");

    auto second = package(false);
    auto again = run(InstallMicroPaymentDownloadOperation::initWithDownload(second.get()).get());
    ASSERT_EQ(again->result(), 4);
    EXPECT_NE(again->mediaAssetInstallPath(), installed);
    EXPECT_EQ(entries(folder()).size(), 2u);

    auto flipped = package(true);
    auto refused = run(InstallMicroPaymentDownloadOperation::initWithDownload(flipped.get()).get());
    EXPECT_EQ(refused->result(), 0);
    ASSERT_TRUE(refused->error());
    EXPECT_EQ(refused->error()->code(), VIErrorDigestMismatch);
    EXPECT_EQ(entries(folder()).size(), 2u) << "nothing of a package that does not match moves in";
    EXPECT_FALSE(fs::exists(FinishDownloadMemoryEntity::localPathForAsset(flipped->mediaAsset()) + ".ext"));

    auto orphan = package(false, nullptr);
    auto unowned = run(InstallMicroPaymentDownloadOperation::initWithDownload(orphan.get()).get());
    EXPECT_EQ(unowned->result(), 0);
    EXPECT_FALSE(unowned->error());
}

TEST(InstallMicroPaymentDownloadOperation, DigestsAreComparedChunkByChunk) {
    char pattern[] = "/tmp/vyn-inapp-digest-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    const std::string path = std::string(pattern) + "/package";
    const std::string bytes = "0123456789abcdefghij";
    std::ofstream(path, std::ios::binary) << bytes;
    const std::vector<std::string> sevens = chunkHashes(bytes, 7);
    struct Case { std::vector<std::string> hashes; int64_t chunk; bool matches; };
    const Case cases[] = {{sevens, 7, true}, {chunkHashes(bytes, bytes.size()), 0, true}, {chunkHashes(bytes, 10), 7, false},
                          {std::vector<std::string>(sevens.begin(), sevens.begin() + 2), 7, false}, {{}, 7, false}};
    for (const auto& c : cases) EXPECT_EQ(InstallMicroPaymentDownloadOperation::fileMatchesHashes(path, c.hashes, c.chunk), c.matches);
    fs::remove_all(pattern);
}
