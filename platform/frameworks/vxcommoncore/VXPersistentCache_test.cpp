/*
 * Checks the cache against real files in temporary directories. A small image of known colours
 * goes in under each stored form and comes back through the same object, a new one or a helper
 * process. Other tests spoil the file between two openings, or change it through a second SQLite
 * connection while the cache has it open. The last test drives the shared manager from several
 * queues at once.
 */
#include "platform/frameworks/vxcommoncore/VXPersistentCache.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCacheManager.h"
#include "platform/persist/PersistTestSupport.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestSQLiteFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using persisttest::TempDir;

// 40 × 30: opaque red on the left half, opaque blue on the right, a clear bottom row.
Ref<GFImage> testImage() {
    std::vector<uint32_t> pixels(40 * 30);
    // The bottom row is tested first, so y 29 is clear across its whole width; in the other rows x
    // 0 to 19 is red and 20 to 39 blue.
    for (size_t y = 0; y < 30; ++y)
        for (size_t x = 0; x < 40; ++x) pixels[y * 40 + x] = y == 29 ? 0 : x < 20 ? 0xffff0000u : 0xff0000ffu;
    return GFImage::makeWithPixels(40, 30, GFBitmapFormat::RGBA, reinterpret_cast<const uint8_t*>(pixels.data()), 160);
}

// What one stored form must keep of the test image, and the bytes its stored data must begin with.
struct TypeCase {
    std::string_view type;
    const char* key;
    int tolerance;    // what the form's rounding or compression may change
    bool keepsClear;  // JPEG has no alpha
    std::string signature;
};
// PNG is lossless, hence tolerance 0. Five bits a channel lose the low three, a change of at most
// 7, which 8 covers.
const TypeCase kTypes[] = {
    {kPNGType, "png", 0, true, "\x89PNG"},
    {kJPGType, "jpg", 12, false, "\xff\xd8"},
    {kARGB1555Type, "argb", 8, true, "VX15"},
};

// Overwrites part of a file and leaves the rest: opening for both in and out does not truncate,
// but fails when the file is absent, and then the second open creates it. For example, 8192 bytes
// at 1024 replace bytes 1024 to 9215.
void writeBytes(const std::string& path, const std::string& bytes, std::streamoff at = 0) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!f) f.open(path, std::ios::out | std::ios::binary);
    f.seekp(at);
    f << bytes;
}

TEST(VXPersistentCache, ImagesOfEachTypeComeBackAndASecondProcessReadsThem) {
    TempDir dir;
    std::string path = dir.file("ic-book.3.cache");
    Ref<GFImage> image = testImage();
    {
        // The enclosing scope drops this cache object before the helper runs, so the helper's
        // answers come from the file.
        Ref<VXPersistentCache> cache = VXPersistentCache::makeWithPath_maxSize(path, 0);
        ASSERT_TRUE(cache);
        for (const auto& t : kTypes) {
            ASSERT_TRUE(cache->insertGFImage_forKey_mimeType(image.get(), t.key, t.type)) << t.key;
            EXPECT_TRUE(cache->hasItemForKey(t.key));
            uint64_t size = 0;
            Ref<GFImage> back = cache->copyGFImageForKey_resourceSize(t.key, &size);
            ASSERT_TRUE(back) << t.key;
            EXPECT_EQ(back->width(), 40u);
            EXPECT_EQ(back->height(), 30u);
            // The two corners lie well away from the colour change at x 20, where JPEG compression
            // blurs red into blue.
            EXPECT_TRUE(back->pixelAt(0, 0).isNear(image->pixelAt(0, 0), t.tolerance)) << t.key;
            EXPECT_TRUE(back->pixelAt(39, 0).isNear(image->pixelAt(39, 0), t.tolerance)) << t.key;
            if (t.keepsClear) {
                EXPECT_EQ(back->pixelAt(5, 29).alpha, 0) << t.key;
            }
            std::optional<OBData> data = cache->dataForKey(t.key);
            ASSERT_TRUE(data);
            // The size is that of the encoded bytes, not the 4800 bytes of 40 by 30 pixels at 4
            // bytes each.
            EXPECT_EQ(size, data->length());
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->bytes()), t.signature.size()), t.signature);
        }
        // A refused type must leave nothing behind, so the look-up after it misses. That call also
        // shows that a null size pointer is accepted.
        EXPECT_FALSE(cache->insertGFImage_forKey_mimeType(image.get(), "gif", "kGIFType"));
        EXPECT_FALSE(cache->copyGFImageForKey_resourceSize("gif", nullptr));
    }
    auto result = OBTestProcess::run({std::string(VYN_HELPERS_DIR) + "/vxcommoncore_cache_reader", path, "png", "jpg",
                                      "argb", "none"});
    ASSERT_EQ(result.status, 0);
    std::istringstream lines(result.output);
    std::string key, size, argb;
    for (const char* expected : {"png", "jpg", "argb"}) {
        // A found key gives three words and a missing one only two, so the absent key is asked for
        // last and read separately below.
        lines >> key >> size >> argb;
        EXPECT_EQ(key, expected);
        EXPECT_EQ(size, "40x30") << key;
        uint32_t pixel = uint32_t(std::stoul(argb, nullptr, 16));
        EXPECT_EQ(pixel >> 24, 0xffu) << key << " " << argb;           // opaque
        // The shift binds tighter than the mask, so this is the red byte. JPEG's tolerance of 12
        // allows 255 to fall to 243 (0xf3), still above 0xf0, and lets blue rise to 12, below
        // 0x10.
        EXPECT_GE(pixel >> 16 & 0xff, 0xf0u) << key << " " << argb;    // red, as far as the form keeps it
        EXPECT_LE(pixel & 0xff, 0x10u) << key << " " << argb;
    }
    lines >> key >> size;
    EXPECT_EQ(key + " " + size, "none missing");
}

TEST(VXPersistentCache, DamagedOrForeignFilesGiveMissesAndAreMadeAnew) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
    };
    // The first case destroys the header that every SQLite file starts with. The last two leave
    // the first 1024 and 1500 bytes as they were, so the file still begins like a database and the
    // damage lies further in.
    const Case cases[] = {
        {"not a database", [](const std::string& p) { writeBytes(p, std::string(8192, 'x')); }},
        {"another program's database",
         [](const std::string& p) {
             std::filesystem::remove(p);
             // A write-ahead log left beside the new file would belong to the old database, so it
             // goes too.
             std::filesystem::remove(p + "-wal");
             OBTestSQLiteFile other(p);
             // The table has our name but other columns, so finding the name alone must not pass
             // the file as ours.
             other.exec("CREATE TABLE VXCacheItem (something)");
         }},
        {"our file with its pages overwritten", [](const std::string& p) { writeBytes(p, std::string(8192, '\x5a'), 1024); }},
        {"our file cut short", [](const std::string& p) { std::filesystem::resize_file(p, 1500); }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string path = dir.file("ic.cache");
        {
            auto cache = VXPersistentCache::makeWithPath_maxSize(path, 0);
            // The keys run from k0 to k19, so the k3 looked up below was stored before the damage
            // and its miss means the old content is gone.
            for (int i = 0; i < 20; ++i) cache->insertGFImage_forKey_mimeType(testImage().get(), "k" + std::to_string(i), kPNGType);
        }
        c.spoil(path);
        auto cache = VXPersistentCache::makeWithPath_maxSize(path, 0);
        ASSERT_TRUE(cache) << c.what;
        EXPECT_FALSE(cache->copyGFImageForKey_resourceSize("k3", nullptr)) << c.what;
        EXPECT_FALSE(cache->hasItemForKey("k3")) << c.what;
        // A write after the misses shows that the file made anew is usable, not merely empty.
        EXPECT_TRUE(cache->insertGFImage_forKey_mimeType(testImage().get(), "new", kPNGType)) << c.what;
        EXPECT_TRUE(cache->copyGFImageForKey_resourceSize("new", nullptr)) << c.what;
    }
}

TEST(VXPersistentCache, AMaximumSizeDropsTheOldestItemsAndClearEmptiesIt) {
    TempDir dir;
    auto probe = VXPersistentCache::makeWithPath_maxSize(dir.file("probe.cache"), 0);
    probe->insertGFImage_forKey_mimeType(testImage().get(), "one", kARGB1555Type);
    // The same image in the same form always takes the same space, so one measured item gives a
    // bound of exactly two.
    uint64_t itemSize = probe->dataForKey("one")->length();

    auto cache = VXPersistentCache::makeWithPath_maxSize(dir.file("bounded.cache"), itemSize * 2);
    // After b the total equals the bound and nothing has to go; c brings it to three items' worth,
    // and a, the oldest, is dropped.
    for (const char* key : {"a", "b", "c"}) cache->insertGFImage_forKey_mimeType(testImage().get(), key, kARGB1555Type);
    EXPECT_FALSE(cache->hasItemForKey("a"));
    EXPECT_TRUE(cache->hasItemForKey("b"));
    EXPECT_TRUE(cache->hasItemForKey("c"));
    cache->clear();
    EXPECT_FALSE(cache->hasItemForKey("c"));
}

TEST(VXPersistentCache, AnOpenWhileAnotherProgramWritesReadsTheFileAsItIs) {
    TempDir dir;
    std::string path = dir.file("busy.cache");
    // The cache object is a temporary that ends with this statement, so the file is closed before
    // the writer opens it.
    ASSERT_TRUE(VXPersistentCache::makeWithPath_maxSize(path, 0)->insertGFImage_forKey_mimeType(testImage().get(), "kept", kPNGType));
    // Another program holds the file's write lock for longer than a look-up waits for it.
    OBTestSQLiteFile writer(path);
    // IMMEDIATE takes the write lock at once instead of at the first write, and the lock stays
    // held until the COMMIT below.
    ASSERT_TRUE(writer.exec("BEGIN IMMEDIATE"));
    // Only key, type and data are given here, so a new column that is required and has no default
    // would make this insert fail.
    ASSERT_TRUE(writer.exec("INSERT INTO VXCacheItem (key, type, data) VALUES ('pending', 'x', x'00')"));
    Ref<VXPersistentCache> reader = VXPersistentCache::makeWithPath_maxSize(path, 0);
    ASSERT_TRUE(reader);
    // A locked file must not be taken for a damaged one: the committed item stays readable, while
    // the uncommitted one is not yet seen.
    EXPECT_TRUE(reader->hasItemForKey("kept")) << "the file was made anew under the writer";
    EXPECT_FALSE(reader->hasItemForKey("pending"));
    ASSERT_TRUE(writer.exec("COMMIT"));
    // The same reader object finds the item once it is committed, without being opened again.
    EXPECT_TRUE(reader->hasItemForKey("pending"));
}

TEST(VXPersistentCache, EachLookUpSeesWhatAnotherProgramWroteSinceTheLast) {
    TempDir dir;
    std::string path = dir.file("shared-file.cache");
    Ref<VXPersistentCache> cache = VXPersistentCache::makeWithPath_maxSize(path, 0);
    ASSERT_TRUE(cache->insertGFImage_forKey_mimeType(testImage().get(), "kept", kPNGType));
    // Answered hits, each from a statement the cache keeps for the next look-up.
    ASSERT_TRUE(cache->dataForKey("kept"));
    ASSERT_TRUE(cache->hasItemForKey("kept"));
    OBTestSQLiteFile writer(path);
    ASSERT_TRUE(writer.exec("DELETE FROM VXCacheItem WHERE key = 'kept'"));
    // A statement left unfinished after its hit would hold a read transaction open, and so hide
    // the writer's change or block it. Both look-ups are therefore repeated after the delete and
    // again after the insert.
    EXPECT_FALSE(cache->dataForKey("kept"));
    EXPECT_FALSE(cache->hasItemForKey("kept"));
    ASSERT_TRUE(writer.exec("INSERT INTO VXCacheItem (key, type, data) VALUES ('later', 'x', x'00')"));
    EXPECT_TRUE(cache->hasItemForKey("later"));
    EXPECT_TRUE(cache->dataForKey("later"));
}

TEST(VXPersistentCacheManager, APurgeNeverClosesACacheSomeoneStillUses) {
    TempDir dir;
    std::string path = dir.file("shared.cache");
    VXPersistentCacheManager* manager = VXPersistentCacheManager::sharedInstance();
    Ref<VXPersistentCache> held = manager->cacheForPath_maxSize(path, 0);
    EXPECT_EQ(manager->cacheForPath_maxSize(path, 0), held);
    manager->purgeFromCache(path);
    manager->purgeFromCache(path);  // purging what is not open does nothing
    EXPECT_TRUE(held->insertGFImage_forKey_mimeType(testImage().get(), "k", kPNGType));
    Ref<VXPersistentCache> reopened = manager->cacheForPath_maxSize(path, 0);
    // The held reference keeps the first object alive, so its address cannot be reused and the
    // inequality proves a second object.
    EXPECT_NE(reopened, held);
    // Two objects now have the same file open, and the new one reads what the purged one wrote.
    EXPECT_TRUE(reopened->hasItemForKey("k"));

    // Three queues open, use and purge the file around every access, as the rendering cache does.
    std::atomic<int> misses{0};
    // The block uses locals by reference and the count is read right after, so this relies on
    // obDispatchApply returning only when all three calls are done.
    obDispatchApply(3, obDispatchGetGlobalQueue(), [&](size_t queue) {
        for (int i = 0; i < 40; ++i) {
            // The key is unique to queue and turn, as in q2-39, so no other queue's write can hide
            // a lost item.
            std::string key = "q" + std::to_string(queue) + "-" + std::to_string(i);
            // The returned reference lives until the end of the statement, which keeps the cache
            // open even if another queue purges the path in the middle of the insert. A failed
            // insert shows up as a miss below.
            manager->cacheForPath_maxSize(path, 0)->insertGFImage_forKey_mimeType(testImage().get(), key, kJPGType);
            manager->purgeFromCache(path);
            if (!manager->cacheForPath_maxSize(path, 0)->copyGFImageForKey_resourceSize(key, nullptr)) ++misses;
            manager->purgeFromCache(path);
        }
    });
    EXPECT_EQ(misses, 0);
}

}  // namespace
