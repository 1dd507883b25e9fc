#include "vendord/downloads/database/DownloadAssetEntity.h"

#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"

#include <filesystem>
#include <fstream>

namespace {

using DownloadAssetEntityTest = DownloadsTestFixture;

TEST_F(DownloadAssetEntityTest, ClientPathsMustLieInsideTheDownloadsFolder) {
    std::string inside = DownloadsRootDirectoryPath() + "/7/book.epub";
    std::filesystem::create_directories(DownloadsRootDirectoryPath() + "/7");
    std::filesystem::create_symlink("/etc", DownloadsRootDirectoryPath() + "/7/out");
    struct Case {
        std::string path;
        bool kept;
    };
    const Case cases[] = {
        {inside, true},
        {DownloadsRootDirectoryPath() + "/8/new/file", true},
        {"/etc/passwd", false},
        {DownloadsRootDirectoryPath() + "/7/../../../../etc/shadow", false},
        {DownloadsRootDirectoryPath() + "/7/out/passwd", false},
        {DownloadsRootDirectoryPath(), false},
        {DownloadDatabaseSchema::databasePath(), false},
        {DownloadDatabaseSchema::databasePath() + "-wal", false},
        {DownloadsRootDirectoryPath() + "/7/../" + std::string(DownloadDatabaseFileName), false},
        {"relative/path", false},
    };
    for (const auto& c : cases) {
        OBDictionary client{{std::string(VSDownloadAssetPropertyLocalPath), c.path},
                            {std::string(VSDownloadAssetPropertyHTTPBodyDataFilePath), c.path},
                            {std::string(VSDownloadAssetPropertyURL), "https://store.example/a"}};
        OBDictionary values = DownloadAssetEntity::copyDatabaseDictionaryToSetClientDictionary(client);
        EXPECT_EQ(values.contains("local_path"), c.kept) << c.path;
        EXPECT_EQ(values.contains("body_data_file_path"), c.kept) << c.path;
        EXPECT_EQ(values["url"].string(), "https://store.example/a");
    }
    // Client values that are not strings are no paths either.
    EXPECT_FALSE(DownloadAssetEntity::copyDatabaseDictionaryToSetClientDictionary(
                     OBDictionary{{std::string(VSDownloadAssetPropertyLocalPath), 12}})
                     .contains("local_path"));
}

TEST_F(DownloadAssetEntityTest, ABodyFileOutsideTheFolderIsNotSentEvenWhenStored) {
    std::string secret = root.path() + "/secret";
    std::ofstream(secret) << "token";
    std::string inside = DownloadsRootDirectoryPath() + "/body";
    std::ofstream(inside) << "body";
    for (const auto& [path, sent] : {std::pair{secret, false}, std::pair{inside, true}}) {
        Ref<VSURLRequestProperties> request;
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            auto asset = DownloadAssetEntity::initWithPropertyValues_inDatabase(
                OBDictionary{{"body_data_file_path", path}, {"url", "https://store.example/upload"}}, t->database());
            request = asset->copyURLRequestProperties();
            return true;
        });
        EXPECT_EQ(request->HTTPBodyFilePath(), sent ? path : std::string()) << path;
    }
}

TEST_F(DownloadAssetEntityTest, RequestDescriptionsBecomeColumnsAndBack) {
    auto request = VSURLRequestProperties::initWithURL("https://store.example/music/song.mp3?x=1");
    request->setHTTPMethod("POST");
    request->setHTTPHeaders(OBValue::dictionary({{"X-Token", "1"}}));
    request->setTimeoutInterval(0);
    request->setMelodexStoreRequest(false);
    OBDictionary columns = DownloadAssetEntity::copyDatabaseDictionaryWithRequestProperties(request.get());
    EXPECT_EQ(columns["path_extension"].string(), "mp3");
    EXPECT_EQ(columns["url"].string(), "https://store.example/music/song.mp3?x=1");
    EXPECT_TRUE(columns["is_external"].boolValue());
    EXPECT_EQ(DownloadAssetEntity::copyDatabaseDictionaryWithRequestProperties(
                  VSURLRequestProperties::initWithURL("https://store.example/feed").get())["path_extension"].string(),
              "");
    Ref<VSURLRequestProperties> back;
    database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
        back = DownloadAssetEntity::initWithPropertyValues_inDatabase(columns, t->database())->copyURLRequestProperties();
        return true;
    });
    EXPECT_EQ(back->HTTPMethod(), "POST");
    EXPECT_EQ(back->HTTPHeaders()["X-Token"].string(), "1");
    EXPECT_EQ(back->timeoutInterval(), VSURLRequestDefaultTimeoutInterval) << "a zero time-out keeps the default";
    EXPECT_EQ(back->URLBagType(), 2);
    EXPECT_EQ(back->cachePolicy(), 1);
}

TEST_F(DownloadAssetEntityTest, AMediaAssetBorrowsItsDownloadsKeyForItsCookie) {
    Ref<Download> d = download(VSDownloadKindMusic, {{"store_download_key", "KEY"}});
    auto media = DownloadAsset::make();
    media->setPropertyValues(OBDictionary{{"asset_type", std::string(VSDownloadAssetTypeMedia)}, {"url", "https://dl.example/a/b.m4a"}});
    auto artwork = DownloadAsset::make();
    artwork->setPropertyValues(OBDictionary{{"asset_type", std::string(VSDownloadAssetTypeArtwork)}, {"url", "https://dl.example/art"}});
    d->setAssets({media, artwork});
    add({d});
    auto cookies = seams()->callsNamed("-[HTTPCookieStorage setCookie:]");
    ASSERT_EQ(cookies.size(), 1u) << "the artwork has no key";
    const OBValue& cookie = cookies[0].arguments[0];
    EXPECT_EQ(cookie["Name"].string(), "downloadKey");
    EXPECT_EQ(cookie["Value"].string(), "KEY");
    EXPECT_EQ(cookie["Domain"].string(), "dl.example");
    EXPECT_EQ(cookie["Path"].string(), "/a/b.m4a");
    EXPECT_EQ(cookie["Max-Age"].longLongValue(), 604800);
}

}  // namespace
