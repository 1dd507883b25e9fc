#include "vendord/installs/ApplicationWorkspaceInstallPlaceholderOperation.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "vendord/installs/InstallsTestFixture.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
class ApplicationWorkspaceInstallPlaceholderOperationTest : public InstallsTestFixture {
protected:
    static int run(Ref<ApplicationWorkspaceInstallPlaceholderOperation> operation) {
        int answer = -1;
        operation->runWithCompletionBlock([&](bool success, OBValue, Ref<OBError>) { answer = answer == -1 ? int(success) : -2; });
        return answer;
    }
    static int install(int64_t id, const std::string& bundleID, bool force = false) {
        return run(ApplicationWorkspaceInstallPlaceholderOperation::initWithApplicationHandle_forceUpdate(handle(id, bundleID).get(), force));
    }
    static OBDictionary infoPlist(int64_t id) {
        std::string path = ApplicationWorkspaceInstallPlaceholderOperation::_placeholdersContainerDirectoryPath() + "/" + std::to_string(id) + ".app/Info.plist";
        return OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr).dictionary();
    }
    static Ref<PSApplicationProxy> proxy(const std::string& bundleID) {
        return PSApplicationProxy::applicationProxyForIdentifier_placeholder(bundleID, true);
    }
};
}  // namespace

TEST_F(ApplicationWorkspaceInstallPlaceholderOperationTest, TheInfoPlistAndMetadataAreMadeFromTheStoreValues) {
    ASSERT_TRUE(addSoftwareDownload(10, "com.example.news",
                                    "bundle_version, title, artist_name, software_type, is_redownload, artwork_is_prerendered, "
                                    "thumbnail_kioskly_binding_edge, thumbnail_kioskly_binding_type, store_item_id, beta_external_version_identifier, "
                                    "client_id, store_account_name, store_account_id",
                                    "'7', 'News', 'Maker', 'VSDownloadSoftwareTypeKioskly', 1, 1, 'left', '', 4001, 0, 'com.example.client', "
                                    "'kid@example.com', 77"));
    ASSERT_EQ(install(10, "com.example.news"), 1);
    OBDictionary info = infoPlist(10);
    EXPECT_EQ(info["OBBundleIdentifier"].stringValue(), "com.example.news");
    EXPECT_EQ(info["OBBundleVersion"].stringValue(), "7");
    EXPECT_EQ(info["OBBundleDisplayName"].stringValue(), "News");
    EXPECT_EQ(info["OBBundleExecutable"].stringValue(), "News");
    EXPECT_EQ(info["artistName"].stringValue(), "Maker");
    EXPECT_TRUE(info["UXKiosklyApp"].boolValue());
    EXPECT_TRUE(info["is-purchased-redownload"].boolValue());
    EXPECT_TRUE(info["OBBundleIcons"].isNull()) << "no icon keys without icon data";

    Ref<PSApplicationProxy> news = proxy("com.example.news");
    ASSERT_TRUE(news);
    EXPECT_EQ(news->installType(), 1);
    OBDictionary built = ApplicationWorkspaceInstallPlaceholderOperation::_newMelodexMetadataWithDownload(
        ApplicationWorkspaceInstallPlaceholderOperation::_download(10));
    EXPECT_EQ(built[VSDownloadMetadataKeyItemIdentifier].longLongValue(), 4001);
    EXPECT_TRUE(built[VSDownloadMetadataKeyBetaExternalVersionIdentifier].isNull()) << "a beta version 0 is none";
    EXPECT_EQ(built["sourceApp"].stringValue(), "com.example.client");
    EXPECT_EQ(built[VSDownloadMetadataKeyAdditionalInfo][VSDownloadMetadataKeyAccountInfo]["AccountID"].stringValue(), "kid@example.com");
    EXPECT_EQ(built[VSDownloadMetadataKeyAdditionalInfo][VSDownloadMetadataKeyAccountInfo]["DSPersonID"].longLongValue(), 77);

    // The icon request brings the icon keys and the thumbnail; the periodicals icon keeps only the binding given.
    std::string icon(2048, 'i');
    ASSERT_EQ(run(ApplicationWorkspaceInstallPlaceholderOperation::initWithApplicationHandle_iconData(handle(10, "com.example.news").get(), OBData(icon.data(), icon.size()))), 1);
    info = infoPlist(10);
    EXPECT_EQ(info["OBBundleIconFile"].stringValue(), "com.orivane.vendord.thumbnail");
    EXPECT_TRUE(info["OBBundleIcons"]["OBBundlePrimaryIcon"]["UXPrerenderedIcon"].boolValue());
    EXPECT_EQ(info["OBBundleIcons"]["UXKiosklyIcon"]["UXKiosklyBindingEdge"].stringValue(), "left");
    EXPECT_TRUE(info["OBBundleIcons"]["UXKiosklyIcon"]["UXKiosklyBindingType"].isNull());

    // A huge icon is refused, a title past 4,096 bytes left out, an identifier that is no plain name refused.
    EXPECT_EQ(run(ApplicationWorkspaceInstallPlaceholderOperation::initWithApplicationHandle_iconData(
                  handle(10, "com.example.news").get(), OBData(std::vector<uint8_t>(ApplicationWorkspaceInstallPlaceholderOperation::maximumIconBytes + 1, 1)))),
              0);
    ASSERT_TRUE(addSoftwareDownload(11, "com.example.long", "title", "'" + std::string(5000, 't') + "'"));
    ASSERT_EQ(install(11, "com.example.long"), 1);
    EXPECT_TRUE(infoPlist(11)["OBBundleDisplayName"].isNull());
    EXPECT_EQ(install(12, "../escape"), 0);
    EXPECT_EQ(install(12, ""), 0);
    std::vector<std::string> bundles = OBFileManager::defaultManager()->contentsOfDirectoryAtPath(
        ApplicationWorkspaceInstallPlaceholderOperation::_placeholdersContainerDirectoryPath());
    std::sort(bundles.begin(), bundles.end());
    EXPECT_EQ(bundles, (std::vector<std::string>{"10.app", "11.app"}));
}

TEST_F(ApplicationWorkspaceInstallPlaceholderOperationTest, InstallTypesAndUnnecessaryInstalls) {
    struct Case {
        bool restore;
        int64_t automatic;
        int64_t type;
    } cases[] = {{true, 2, 2}, {false, 2, 5}, {false, 1, 3}, {false, 0, 1}, {false, 7, 1}};
    for (const auto& c : cases) EXPECT_EQ(ApplicationWorkspaceInstallPlaceholderOperation::installTypeForDownload(c.restore, c.automatic), c.type);

    ASSERT_TRUE(addSoftwareDownload(20, "com.example.restored", "is_restore, is_automatic", "1, 1"));
    ASSERT_EQ(install(20, "com.example.restored"), 1);
    EXPECT_EQ(proxy("com.example.restored")->installType(), 2);
    // Once there, a plain request is skipped and a forced one builds it again.
    ASSERT_EQ(install(20, "com.example.restored"), 1);
    EXPECT_TRUE(log.contains("Skip unnecessary placeholder install for downloadID: 20 bundleID: com.example.restored"));
    ASSERT_EQ(install(20, "com.example.restored", true), 1);
    EXPECT_TRUE(log.contains("Forcing metadata update for placeholder with downloadID: 20"));

    // A download without a bundle identifier in its handle takes the row's.
    ASSERT_TRUE(addSoftwareDownload(21, "com.example.fromrow"));
    ASSERT_EQ(run(ApplicationWorkspaceInstallPlaceholderOperation::initWithApplicationHandle_forceUpdate(handle(21, std::nullopt).get(), false)), 1);
    EXPECT_TRUE(proxy("com.example.fromrow"));
}
