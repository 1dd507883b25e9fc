/*
 * Runs the collection on a real cache folder and compares the file names left over.
 * cacheManifests() lays out manifests and assets that are all old enough to go, a test then makes
 * single files younger or adds some, and collect() runs the operation on a queue and returns its
 * error. Expected names follow from two limits, four manifests and ten days.
 */
#include "vendord/assets/GarbageCollectAssetsOperation.h"

#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "vendord/assets/UpdatableAssetTestFixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class GarbageCollectAssetsOperationTest : public UpdatableAssetTestFixture {
protected:
    static constexpr double Day = 86400;

    // A file of the cache as written that many days ago.
    static void age(const std::string& path, double days) {
        // The birth time cannot be set back and stays today; setting the change time is enough,
        // since age counts from the earlier of the two. 11 days make 950400 seconds, past the
        // limit of 864000, and 9 days make 777600, below it.
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - time_t(days * Day);
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
    }
    // Manifests "1" … "N", each naming its own asset "a<V>" and the shared "shared", all old.
    void cacheManifests(int count, int current) {
        std::string manifests = cache()->manifestsDirectoryURL()->path();
        std::filesystem::create_directories(manifests);
        for (int v = 1; v <= count; ++v) {
            std::string version = std::to_string(v);
            write(manifests + "/manifest-" + version + ".json",
                  manifestJSON(version, {Asset{"a" + version, version, "x"}, Asset{"shared", "1", "s"}}));
            age(manifests + "/manifest-" + version + ".json", 11);
            write(assetFile("a" + version, version), "x");
            age(assetFile("a" + version, version), 11);
        }
        write(assetFile("shared", "1"), "s");
        age(assetFile("shared", "1"), 30);
        // The target is relative to the folder that holds the link, so it names a file in the
        // Manifests folder beside it.
        std::filesystem::create_symlink("Manifests/manifest-" + std::to_string(current) + ".json", cache()->currentManifestFileURL()->path());
    }
    Ref<OBError> collect() {
        // The completion writes to these locals by reference, so the wait below has to stay: it
        // keeps them alive until the operation has ended. A null outcome means success.
        Ref<OBError> outcome;
        bool called = false;
        Ref<GarbageCollectAssetsOperation> operation = GarbageCollectAssetsOperation::initWithClientIdentifier_completion(Client, [&](OBError* error) {
            called = true;
            outcome = Ref<OBError>(error);
        });
        Ref<VIOperationQueue> queue = VIOperationQueue::make("test");
        queue->addOperation(operation.get());
        queue->waitUntilAllOperationsAreFinished();
        EXPECT_TRUE(called);
        return outcome;
    }
    std::vector<std::string> manifestNames() { return namesIn(cache()->manifestsDirectoryURL()->path()); }
    std::vector<std::string> assetNames() { return namesIn(cache()->assetsDirectoryURL()->path()); }
};

TEST_F(GarbageCollectAssetsOperationTest, TheCurrentAndTheFourHighestManifestsStayWithTheAssetsTheyName) {
    struct Case {
        int current;
        std::vector<std::string> manifests, assets;
    } cases[] = {
        {6, {"manifest-3.json", "manifest-4.json", "manifest-5.json", "manifest-6.json"}, {"1_shared", "3_a3", "4_a4", "5_a5", "6_a6"}},
        {1, {"manifest-1.json", "manifest-3.json", "manifest-4.json", "manifest-5.json", "manifest-6.json"},
         {"1_a1", "1_shared", "3_a3", "4_a4", "5_a5", "6_a6"}},
    };
    for (const auto& c : cases) {
        // create_symlink throws if the link of the previous case is still there.
        std::filesystem::remove_all(cache()->cacheRoot()->path());
        cacheManifests(6, c.current);
        ASSERT_FALSE(collect()) << c.current;
        EXPECT_EQ(manifestNames(), c.manifests) << "current " << c.current;
        EXPECT_EQ(assetNames(), c.assets) << "current " << c.current;
    }
}

TEST_F(GarbageCollectAssetsOperationTest, YoungFilesStayAndALinkGoesItselfNeverWhatItNames) {
    cacheManifests(6, 6);
    std::string manifests = cache()->manifestsDirectoryURL()->path();
    // Below ten days, so it stays in addition to the four highest, and with it 1_a1, which is
    // itself 11 days old.
    age(manifests + "/manifest-1.json", 9);
    write(assetFile("unused", "1"), "u");
    age(assetFile("unused", "1"), 9);
    std::string outside = root.path() + "/precious.txt";
    write(outside, "keep me");
    std::filesystem::create_symlink(outside, cache()->assetsDirectoryURL()->path() + "/planted");
    // The file outside was written just now, so the link goes only if its own 20 days are read and
    // not the age of its target.
    age(cache()->assetsDirectoryURL()->path() + "/planted", 20);

    ASSERT_FALSE(collect());
    EXPECT_EQ(manifestNames(), (std::vector<std::string>{"manifest-1.json", "manifest-3.json", "manifest-4.json", "manifest-5.json", "manifest-6.json"}))
        << "a manifest 9 days old is too new to go";
    std::vector<std::string> assets = assetNames();
    EXPECT_NE(std::find(assets.begin(), assets.end(), "1_unused"), assets.end()) << "an unused asset 9 days old stays";
    EXPECT_NE(std::find(assets.begin(), assets.end(), "1_a1"), assets.end()) << "named by a kept manifest";
    EXPECT_EQ(std::find(assets.begin(), assets.end(), "2_a2"), assets.end());
    EXPECT_EQ(std::find(assets.begin(), assets.end(), "planted"), assets.end());
    EXPECT_EQ(contentsOf(outside), "keep me");
}

TEST_F(GarbageCollectAssetsOperationTest, AnEmptyCacheHasNothingToCollect) {
    // With no manifests the collection ends before it opens a folder, and it must not create one
    // either.
    EXPECT_FALSE(collect());
    EXPECT_FALSE(std::filesystem::exists(cache()->cacheRoot()->path()));
}

}  // namespace
