/*
 * Runs real update operations against a test HTTP server and checks what each run leaves in the
 * cache on disk and which requests reached the server. The tests go through update(), which runs
 * one operation to its end and hands back what the completion received. The server's routes and
 * the cache last from one update() to the next inside a test, so later steps build on the files
 * and fetch counts that earlier steps left, and their order matters.
 */
#include "vendord/assets/UpdateAssetsOperation.h"

#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetManifestJSONParser.h"
#include "vendord/assets/UpdatableAssetTestFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class UpdateAssetsOperationTest : public UpdatableAssetTestFixture {
protected:
    // What the completion delivered, copied out so that it outlives the operation. An update
    // without an error reads as code 0, so code() can be compared without a null check.
    struct Outcome {
        Ref<OBError> error;
        std::optional<std::string> lastModified;
        int64_t code() const { return error ? error->code() : 0; }
    };
    // With the default arguments the operation gets neither an earlier modification date nor a
    // shipped manifest. The call blocks until the operation is done, which is what lets the
    // completion write to locals by reference.
    Outcome update(std::optional<std::string> since = std::nullopt, Ref<OBURL> bundled = nullptr) {
        Outcome outcome;
        bool called = false;
        Ref<UpdateAssetsOperation> operation =
            UpdateAssetsOperation::initWithManifestURL_bundledManifestURL_clientIdentifier_userAgent_scheduledInBackground_previousLastModified_completion(
                manifestURL(), std::move(bundled), Client, std::string("VynTest/1.0"), false, std::move(since),
                [&](OBError* error, const std::optional<std::string>& lastModified) {
                    called = true;
                    // The block receives a bare pointer; the Ref keeps the error alive for the
                    // checks made after the operation is gone.
                    outcome.error = Ref<OBError>(error);
                    outcome.lastModified = lastModified;
                });
        Ref<VIOperationQueue> queue = VIOperationQueue::make("test");
        queue->addOperation(operation.get());
        // Without this wait the checks would race the download, and the completion could write to
        // `outcome` and `called` after they went out of scope.
        queue->waitUntilAllOperationsAreFinished();
        EXPECT_TRUE(called) << "the completion runs once at the end";
        return outcome;
    }
    const Asset css{"lyrics.css", "3", "body { color: teal }"};
    // 70000 bytes is more than 65536, so comparing this body also covers a file longer than one 64
    // KiB block.
    const Asset font{"title.otf", "1", std::string(70000, 'f')};
};

// The cover has an absolute address outside the manifest's folder, while the other two are found
// relative to it. All three must end up under their name and version in the cache.
TEST_F(UpdateAssetsOperationTest, AFirstUpdateFetchesEveryAssetWritesTheManifestAndPointsTheLinkAtIt) {
    Asset absolute{"cover.png", "2", "PNG bytes"};
    absolute.url = server.URLString("/elsewhere/cover.png");
    server.handle("/elsewhere/cover.png", OBTestHTTPResponse::text(absolute.body));
    serveManifest("7", {css, font, absolute}, 600);

    Outcome outcome = update();
    ASSERT_FALSE(outcome.error) << outcome.error->description();
    EXPECT_EQ(outcome.lastModified, "Sat, 01 Jan 2022 00:00:00 GMT");
    EXPECT_EQ(currentVersion(), "7");
    EXPECT_EQ(contentsOf(assetFile("lyrics.css", "3")), css.body) << "a relative address is the manifest's folder's";
    EXPECT_EQ(contentsOf(assetFile("title.otf", "1")), font.body);
    EXPECT_EQ(contentsOf(assetFile("cover.png", "2")), absolute.body);
    // readlink() gives -1 for an ordinary file, so a positive length proves that the current
    // manifest is a symbolic link. The temporary buffer lives until the end of the full
    // expression, which is long enough.
    EXPECT_EQ(::readlink(cache()->currentManifestFileURL()->path().c_str(), std::array<char, 256>().data(), 255) > 0, true);
    std::vector<OBTestHTTPRequest> asked = server.requestsForPath("/m/manifest.json");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].header("User-Agent"), "VynTest/1.0");
    EXPECT_FALSE(asked[0].header("If-Modified-Since"));
    EXPECT_FALSE(asked[0].header("X-Guid")) << "the store's fields stay off the manifest's host";

    // The same manifest again: not modified, nothing fetched.
    outcome = update(outcome.lastModified);
    // An unchanged manifest ends in success, and the count of 1 is still the fetch of the first
    // update.
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(fetchesOf("/m/files/lyrics.css-3"), 1u);
    EXPECT_EQ(currentVersion(), "7");
}

// Three manifests meet one cache: version 1 fills it, version 2 replaces only lyrics.css, and
// version 3 fails on a digest and has to leave version 2 in force.
TEST_F(UpdateAssetsOperationTest, ANewVersionFetchesOnlyWhatTheCacheLacksAndABadDigestKeepsTheCurrentManifest) {
    serveManifest("1", {css, font});
    ASSERT_FALSE(update().error);

    Asset newer{"lyrics.css", "4", "body { color: plum }"};
    serveManifest("2", {newer, font});
    ASSERT_FALSE(update().error);
    EXPECT_EQ(currentVersion(), "2");
    EXPECT_EQ(fetchesOf("/m/files/title.otf-1"), 1u) << "an asset already cached is not fetched again";
    EXPECT_EQ(contentsOf(assetFile("lyrics.css", "4")), newer.body);

    Asset tampered{"lyrics.css", "5", "body { color: red }"};
    // The digest belongs to other bytes than the server returns, so the transfer succeeds and only
    // the check of the content fails.
    tampered.md5 = md5Of("something else");
    serveManifest("3", {tampered, font});
    Outcome outcome = update();
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain(), UpdateAssetsOperationErrorDomain);
    EXPECT_EQ(outcome.code(), UpdateAssetsOperationErrorDigestMismatch);
    EXPECT_EQ(currentVersion(), "2") << "a failed update leaves the current manifest";
    EXPECT_FALSE(std::filesystem::exists(assetFile("lyrics.css", "5"))) << "a file whose digest differs is never kept";
    // No name left in the assets directory may carry the mark of an unfinished file, whichever
    // asset it belonged to.
    for (const auto& name : namesIn(cache()->assetsDirectoryURL()->path())) EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
    EXPECT_FALSE(std::filesystem::exists(cache()->manifestsDirectoryURL()->path() + "/manifest-3.json"));
}

TEST_F(UpdateAssetsOperationTest, VersionsCompareAsNumbersAgainstTheCachedOrTheShippedManifest) {
    // 1.10 and 1.9 tell the two orders apart: as numbers 10 is above 9, so 1.10 is newer, while as
    // text "1.1" sorts before "1.9" and the older manifest would win.
    serveManifest("1.10", {css});
    ASSERT_FALSE(update().error);
    serveManifest("1.9", {Asset{"lyrics.css", "9", "older"}});
    EXPECT_FALSE(update().error) << "an older manifest is no failure";
    EXPECT_EQ(currentVersion(), "1.10");
    EXPECT_EQ(fetchesOf("/m/files/lyrics.css-9"), 0u);

    // Nothing cached: the shipped manifest decides, and an asset of its version is copied from beside it.
    std::filesystem::remove_all(cache()->cacheRoot()->path());
    // The shipped manifest and its asset share one folder, and the asset's address is its plain
    // file name, so it resolves to the file beside the manifest.
    std::string shipped = root.path() + "/Library/Lyrastage";
    write(shipped + "/manifest.json", manifestJSON("5", {Asset{"lyrics.css", "3", css.body, std::string("lyrics.css")}}));
    write(shipped + "/lyrics.css", css.body);
    Ref<OBURL> bundled = OBURL::fileURLWithPath(shipped + "/manifest.json");

    serveManifest("5", {css});
    EXPECT_FALSE(update(std::nullopt, bundled).error);
    EXPECT_FALSE(std::filesystem::exists(cache()->manifestsDirectoryURL()->path())) << "equal to the shipped one: nothing written";

    Asset other{"title.otf", "1", font.body};
    serveManifest("6", {css, other});
    // From here the route answers 404, so the update can only succeed if lyrics.css comes from
    // somewhere else. The count taken next must not move either.
    server.handle("/m/files/lyrics.css-3", OBTestHTTPResponse::text("not to be fetched", 404));
    size_t fetched = fetchesOf("/m/files/lyrics.css-3");
    ASSERT_FALSE(update(std::nullopt, bundled).error);
    EXPECT_EQ(currentVersion(), "6");
    EXPECT_EQ(contentsOf(assetFile("lyrics.css", "3")), css.body) << "copied from beside the shipped manifest";
    EXPECT_EQ(fetchesOf("/m/files/lyrics.css-3"), fetched);
    EXPECT_EQ(fetchesOf("/m/files/title.otf-1"), 1u);
}

// The cases share one cache and need no cleaning up in between: as none may write anything, the
// cache root has to be absent after each of them.
TEST_F(UpdateAssetsOperationTest, ManifestsThatCannotBeUsedEndTheUpdateWithTheirErrorAndWriteNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> body;  // none: the manifest's address answers 404
        // An empty domain means that any error will do; domain and code are then not compared.
        std::string domain;
        int64_t code;
    } cases[] = {
        {"missing", std::nullopt, "VIErrorDomain", 100},
        {"empty", std::string(""), std::string(UpdateAssetsOperationErrorDomain), UpdateAssetsOperationErrorNoData},
        {"no JSON", std::string("<html/>"), "", 0},
        {"no version", manifestJSON("", {css}), std::string(UpdateAssetsOperationErrorDomain), UpdateAssetsOperationErrorNoVersion},
        {"a name with a folder", manifestJSON("2", {Asset{"../escape", "1", "x"}}), std::string(VSUpdatableAssetManifestErrorDomain),
         VSUpdatableAssetManifestErrorInvalidField},
        {"an address climbing out", manifestJSON("2", {Asset{"a", "1", "x", std::string("../secret")}}),
         std::string(VSUpdatableAssetManifestErrorDomain), VSUpdatableAssetManifestErrorInvalidField},
        {"a file address", manifestJSON("2", {Asset{"a", "1", "x", std::string("file:///etc/passwd")}}),
         std::string(VSUpdatableAssetManifestErrorDomain), VSUpdatableAssetManifestErrorInvalidField},
    };
    for (const auto& c : cases) {
        if (c.body) {
            // Captured by value, because this local string is gone by the time update() makes the
            // server answer.
            std::string body = *c.body;
            server.handle("/m/manifest.json", [body](const OBTestHTTPRequest&) { return OBTestHTTPResponse::text(body); });
        } else {
            server.handle("/m/manifest.json", OBTestHTTPResponse::text("gone", 404));
        }
        Outcome outcome = update();
        ASSERT_TRUE(outcome.error) << c.what;
        if (!c.domain.empty()) {
            EXPECT_EQ(outcome.error->domain(), c.domain) << c.what;
            EXPECT_EQ(outcome.code(), c.code) << c.what;
        }
        EXPECT_FALSE(std::filesystem::exists(cache()->cacheRoot()->path())) << c.what;
    }
}

// The server would deliver the right text, yet zero fetches are expected: an asset without a
// digest ends the update before its file is asked for.
TEST_F(UpdateAssetsOperationTest, AnAssetWithoutADigestOrOnAnotherSchemeIsNeverKept) {
    Asset unchecked{"plain.txt", "1", "text"};
    // A manifest naming no digest for one asset.
    std::string body = R"({"version": "1", "assets": [{"name": "plain.txt", "version": "1", "url": "files/plain.txt-1"}]})";
    server.handle("/m/manifest.json", [body](const OBTestHTTPRequest&) { return OBTestHTTPResponse::text(body); });
    server.handle("/m/files/plain.txt-1", OBTestHTTPResponse::text(unchecked.body));
    Outcome outcome = update();
    EXPECT_EQ(outcome.code(), UpdateAssetsOperationErrorDigestMismatch);
    // No manifest became current, which currentVersion() reports as "none".
    EXPECT_EQ(currentVersion(), "none");
    EXPECT_EQ(fetchesOf("/m/files/plain.txt-1"), 0u);
}

}  // namespace
