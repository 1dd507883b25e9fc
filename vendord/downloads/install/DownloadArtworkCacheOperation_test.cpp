/*
 * Runs the operation against a local HTTP server and real folders, checking what it returns, what
 * it leaves in the cache and which sources it refuses.
 */
#include "vendord/downloads/install/DownloadArtworkCacheOperation.h"

#include "platform/core/OBURL.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/install/InstallStepTestFixture.h"

namespace fs = std::filesystem;

namespace {

class DownloadArtworkCacheOperationTest : public InstallStepTestFixture {
protected:
    // Returns the artwork straight after start(), so these tests rely on the run being finished by
    // then.
    static std::optional<OBData> load(Ref<DownloadArtworkCacheOperation> op) {
        op->start();
        return op->artworkData();
    }
    static std::string text(const std::optional<OBData>& data) {
        return data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : std::string("<none>");
    }
    OBTestHTTPServer server;
};

}  // namespace

TEST_F(DownloadArtworkCacheOperationTest, TheFirstLoadIsKeptAndServesLaterOnesOfEitherIdentifier) {
    server.handle("/thumb.png", OBTestHTTPResponse::text("PNGDATA"));
    Ref<OBURL> url = OBURL::URLWithString(server.URLString("/thumb.png"));
    EXPECT_EQ(text(load(DownloadArtworkCacheOperation::initWithDownloadIdentifier_thumbnailURL(12, url))), "PNGDATA");
    EXPECT_EQ(readFile(DownloadDirectoryPathForDownloadID(12, false) + "/thumbnail"), "PNGDATA");
    // Same identifier but the store form: the request count below stays at one because the cache
    // file is found before the URL is considered.
    auto again = DownloadArtworkCacheOperation::initWithStoreDownloadIdentifier_thumbnailURL(12, url);
    EXPECT_EQ(text(load(again)), "PNGDATA");
    EXPECT_TRUE(again->success());
    EXPECT_EQ(server.requestsForPath("/thumb.png").size(), 1u) << "the second is answered from the file";

    // Nothing cached and no URL counts as unsuccessful, yet not as an error.
    auto none = DownloadArtworkCacheOperation::initWithDownloadIdentifier_thumbnailURL(13, nullptr);
    EXPECT_FALSE(load(none));
    EXPECT_FALSE(none->success());
    EXPECT_FALSE(none->error());
}

TEST_F(DownloadArtworkCacheOperationTest, FileThumbnailsAreReadOnlyFromTheDownloadsOwnFolderAndNeverThroughALink) {
    std::string folder = DownloadDirectoryPathForDownloadID(20, true);
    writeFile(folder + "/art.jpg", "JPEG");
    writeFile(root.path() + "/secret/key", "SECRET");
    fs::create_symlink(root.path() + "/secret/key", folder + "/link.jpg");
    // The last three paths lead out of the folder: directly, through a link placed inside it, and
    // by climbing with "..".
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {folder + "/art.jpg", "JPEG"},
        {folder + "/missing.jpg", "<none>"},
        {root.path() + "/secret/key", "<none>"},
        {folder + "/link.jpg", "<none>"},
        {folder + "/../../../../secret/key", "<none>"},
    };
    for (const auto& c : cases) {
        // A leftover cache file would answer before the path under test was looked at.
        fs::remove(folder + "/thumbnail");
        auto op = DownloadArtworkCacheOperation::initWithDownloadIdentifier_thumbnailURL(20, OBURL::fileURLWithPath(c.path));
        EXPECT_EQ(text(load(op)), c.expected) << c.path;
        // An error must be present exactly when no artwork came back.
        EXPECT_EQ(bool(op->error()), c.expected == "<none>") << c.path;
        EXPECT_FALSE(fs::exists(folder + "/thumbnail")) << "file artwork is not copied";
    }
    // A fresh identifier has no cached file, so the run reaches the scheme check and is refused
    // there.
    auto other = DownloadArtworkCacheOperation::initWithDownloadIdentifier_thumbnailURL(21, OBURL::URLWithString("ftp://x.test/a.png"));
    EXPECT_FALSE(load(other));
    EXPECT_TRUE(other->error());
}
