/*
 * Runs the rendering cache with its render and write operations on real queues and files. A test
 * page operation counts the sizes it renders and readers record the callbacks, so the tests can
 * tell an image found from one scaled or rendered. The fixture's request method follows the steps
 * of a requester: look up, join a pending request, else queue a new operation. Queues are
 * suspended where a test needs work to stay waiting, and finish must be called before results of
 * background work are checked.
 */
#include "app/mediacore/imaging/VXRenderingCache.h"

#include "app/mediacore/imaging/VXRenderingCacheOperation.h"
#include "app/mediacore/imaging/VXRenderingCacheWriteOperation.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/VXMemoryCache.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCache.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCacheManager.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>

namespace {

// A page image of the size: solid, its colour telling the size apart.
Ref<UXImage> solid(GFSize size) {
    // Drawn at scale 1, so points and pixels agree and the image's size is exactly the one asked.
    // The red part follows the width: 200 wide gives 0.2.
    Ref<GFImage> pixels = GFImage::makeByDrawing(size, 1, true, [&](GFContext& c) {
        c.setFillColorRGBA(size.width / 1000, 0.5, 0.25, 1);
        c.fillRect(GFRectMake(0, 0, size.width, size.height));
    });
    return UXImage::imageWithGFImage_scale_orientation(pixels, 1, UXImageOrientation::Up);
}

// Cuts fractions off; the text serves both as key of the render counts and as the size in a
// reader's record.
std::string sizeText(GFSize s) { return std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)); }

// Renders solid pages and counts each size it rendered; may cancel itself once rendered.
class TPageOperation : public VXRenderingCacheOperation {
public:
    // Guards the counts, which are shared by all page operations and changed on the threads of the
    // render queues.
    static inline std::mutex lock;
    static inline std::map<std::string, int> renders;
    bool cancelAfterRendering = false;

    static Ref<TPageOperation> make() { return adopt(new TPageOperation()); }
    static int rendersOf(GFSize s) {
        std::lock_guard g(lock);
        // Looking up a size that was never rendered adds it with zero, so the answer is 0 and not
        // an error.
        return renders[sizeText(s)];
    }
    Ref<UXImage> impl_generateImage(GFSize size) {
        {
            // The lock covers the count alone and is let go before cancel() and the drawing, so
            // neither runs under it.
            std::lock_guard g(lock);
            ++renders[sizeText(size)];
        }
        // Cancelled from inside the render, before the image is returned: the operation still goes
        // on to store it, and this is the case the late cancel check has to catch.
        if (cancelAfterRendering) cancel();
        return solid(size);
    }
    Ref<OBInvocation> impl_callbackInvocationWithImage(UXImage* image) {
        // The page is fixed at 7 whatever page was asked for. A callback from an operation
        // therefore says "page 7", while a hit answered by request() carries the real page.
        return renderingCacheCallbackInvocationWithImage_pageNumber(image, 7);
    }
    static void obRegister(OBRegistry& r) {
        // Registered under the base's own names, so performOperation reaches these two methods and
        // not the base's, which return null.
        r.def<TPageOperation, VXRenderingCacheOperation>("TPageOperation")
            .dispatched("generateImage:", &TPageOperation::impl_generateImage)
            .dispatched("callbackInvocationWithImage:", &TPageOperation::impl_callbackInvocationWithImage);
    }
};

// A reader view: asks for pages and hears the callbacks.
class TReader : public OBObject {
public:
    std::vector<std::string> heard;  // "<size> <context> page <n> main|worker"
    void renderingCacheCallbackImage_context_pageNumber(UXImage* image, OBObject* context, uint64_t page) {
        // A 7x7 image without context, delivered on the main thread, is recorded as "7x7 - page 7
        // main". With a context, six characters of its description are used, after the first one.
        heard.push_back((image ? sizeText(image->size()) : std::string("nil")) + " " +
                        (context ? context->description().substr(1, 6) : std::string("-")) + " page " +
                        std::to_string(page) + (OBThread::isMainThread() ? " main" : " worker"));
    }
    static void obRegister(OBRegistry& r) {
        r.def<TReader, OBObject>("TReader")
            .exposed("renderingCacheCallbackImage:context:pageNumber:",
                     &TReader::renderingCacheCallbackImage_context_pageNumber);
    }
};

// Answers only the two-argument callback.
class TPlainReader : public OBObject {
public:
    int calls = 0;
    void renderingCacheCallbackImage_context(UXImage*, OBObject*) { ++calls; }
    static void obRegister(OBRegistry& r) {
        r.def<TPlainReader, OBObject>("TPlainReader")
            .exposed("renderingCacheCallbackImage:context:", &TPlainReader::renderingCacheCallbackImage_context);
    }
};

class VXRenderingCacheTest : public ::testing::Test {
protected:
    // The runtime classes are defined once for the process, but the render counts are cleared
    // before each test, so every test counts from zero.
    void SetUp() override {
        static std::once_flag once;
        std::call_once(once, [] {
            TPageOperation::obRegister(OBRegistry::shared());
            TReader::obRegister(OBRegistry::shared());
            TPlainReader::obRegister(OBRegistry::shared());
        });
        std::lock_guard g(TPageOperation::lock);
        TPageOperation::renders.clear();
    }

    // The request protocol every reader follows; answers the operation queued, if any.
    Ref<TPageOperation> request(VXRenderingCache* cache, OBObject* target, uint64_t page, GFSize points,
                                bool cancelAfterRendering = false) {
        // Sizes are asked in points, while keys, renders and stored images go by the adjusted
        // size; the tests compare against that one.
        GFSize pixels = cache->scaleAdjustedImageSize(points);
        std::string prefix = cache->keyPrefixForPage(page);
        std::string key = cache->keyForAssetID_prefix_size("book", prefix, pixels);
        // Null comes back in two cases: the image was found and the target has already been
        // called, or the same request is still waiting. Only a newly queued operation is returned.
        if (Ref<UXImage> hit = cache->fetchImageForKey(key)) {
            // The cast gives the null context the type of an object pointer; a bare nullptr would
            // pass on a type of its own to the message.
            obSend<void>(target, cache->selectorForTarget(target), hit.get(), static_cast<OBObject*>(nullptr), page);
            return nullptr;
        }
        OBSel sel = cache->selectorForTarget(target);
        // Key, target, selector and context must all match for a request to count as pending, so a
        // second reader asking for the same image gets an operation of its own.
        if (cache->findRenderingCacheOperationWithStorageKey_target_selector_context(key, target, sel, nullptr))
            return nullptr;
        Ref<TPageOperation> op = TPageOperation::make();
        op->setTarget(target);
        op->setSelector(sel);
        op->setImageCache(cache);
        op->setDesiredSize(pixels);
        op->setAssetID("book");
        op->setStorageKey(key);
        op->setMasterImageKey(cache->keyForAssetID_prefix_size("book", prefix, cache->scaleAdjustedImageSize(cache->masterImageSize())));
        op->setSerializeFormat(cache->serializeFormat());
        op->cancelAfterRendering = cancelAfterRendering;
        // Queued last, because the operation may start on another thread at once and reads its
        // settings without a lock.
        cache->enqueueRenderingCacheOperation(op.get());
        return op;
    }
    static void finish(VXRenderingCache* cache) {
        // The write queue comes last: a render adds its write while it runs, so the writes are
        // complete only once both render queues are empty. Pumping, not blocking, lets a worker's
        // synchronous callback get through to the main thread.
        for (OBOperationQueue* q : {cache->masterRenderQueue(), cache->smallerRenderQueue(), cache->writeQueue()})
            OBTestPump::runUntil([q] { return q->operationCount() == 0; });
    }

    // The fixture is built anew for each test, and this root with it; tests that use the same
    // identifier, such as "book-1", rely on not finding each other's files.
    OBTemporaryDeviceRoot root;
};

}  // namespace

TEST_F(VXRenderingCacheTest, KeysAndFileNames) {
    auto cache = VXRenderingCache::makeWithIdentifier_memorySize("book-1", 1 << 20);
    // Page numbers are padded to eight digits.
    EXPECT_EQ(cache->keyPrefixForPage(12), "p00000012");
    // Each side is cut to a whole number and padded to six digits, so 300.7 becomes 000300.
    EXPECT_EQ(cache->keyForAssetID_prefix_size("1234", "p00000003", GFSize{300.7, 400}), "p00000003;1234;000300x000400");
    EXPECT_EQ(cache->keyForAssetID_prefix_size("1234", "p00000003", GFSize{0, 0}), "p00000003;1234");
    // Only a size of exactly zero leaves the size part out. 0.9 is not zero, so the part is
    // written, although both sides are cut to 000000.
    EXPECT_EQ(cache->keyForAssetID_prefix_size("1234", "p00000003", GFSize{0.9, 0.9}), "p00000003;1234;000000x000000");
    EXPECT_EQ(cache->persistentCacheFileName(), "ic-book-1.3.cache");
    EXPECT_EQ(cache->cachePrefix(), "VXRenderingCache");
    EXPECT_EQ(cache->persistentCachePath(), cache->cacheDirectory() + "/ic-book-1.3.cache");
    {
        OBAssertionCapture capture;
        // An empty prefix is reported rather than thrown; the capture collects the report so it
        // can be counted.
        cache->keyForAssetID_prefix_size("1234", "", GFSize{0, 0});
        EXPECT_EQ(capture.reports().size(), 1u);
    }
    // A key naming other folders stays one file in the cache folder.
    auto hostile = VXRenderingCache::makeWithIdentifier_memorySize("../../evil/book", 0);
    // Slashes are escaped as %2F while the dots stay, so "../" no longer names a parent folder.
    EXPECT_EQ(hostile->persistentCacheFileName(), "ic-..%2F..%2Fevil%2Fbook.3.cache");
    // The last slash stands right after the cache folder's path, which means that a single file
    // name follows it.
    EXPECT_EQ(hostile->persistentCachePath().rfind('/'), hostile->cacheDirectory().size());
    // A real write shows that the escaped name also works as a file.
    hostile->storeImage_forKey_size_format(solid({4, 4}).get(), "k", {4, 4}, VXRenderingCacheSerializeFormatPNG);
    finish(hostile.get());
    EXPECT_TRUE(hostile->hasImageForKey("k"));
}

TEST_F(VXRenderingCacheTest, AMissRendersOnceStoresAndCallsBackOnTheMainThreadThenHitsCallBackAtOnce) {
    auto cache = VXRenderingCache::makeWithIdentifier_memorySize("book-1", 1 << 22);
    auto reader = make<TReader>();
    GFSize page{100, 150};
    // Held until both are asked: a render done first would make the second request a hit.
    for (OBOperationQueue* q : {cache->masterRenderQueue(), cache->smallerRenderQueue()}) q->setSuspended(true);
    // The asserted value is the operation itself: it is non-null only if a new request was queued.
    ASSERT_TRUE(request(cache.get(), reader.get(), 3, page));
    EXPECT_FALSE(request(cache.get(), reader.get(), 3, page));  // already pending: its callback brings it
    for (OBOperationQueue* q : {cache->masterRenderQueue(), cache->smallerRenderQueue()}) q->setSuspended(false);
    GFSize pixels = cache->scaleAdjustedImageSize(page);
    // The callback comes through the main queue, so the test has to pump it while it waits.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->heard.size() == 1; }));
    EXPECT_EQ(reader->heard[0], sizeText(pixels) + " - page 7 main");
    EXPECT_EQ(TPageOperation::rendersOf(pixels), 1);
    EXPECT_TRUE(cache->hasImageForKey(cache->keyForAssetID_prefix_size("book", "p00000003", pixels)));

    // The reader is called by request() itself before it returns, so the second entry is checked
    // without pumping.
    EXPECT_FALSE(request(cache.get(), reader.get(), 3, page));  // a hit: called back at once
    ASSERT_EQ(reader->heard.size(), 2u);
    // Still one render after three requests: the second joined the first and the third found the
    // stored image.
    EXPECT_EQ(TPageOperation::rendersOf(pixels), 1);
}

// Operations queued without the reader's own look-up: one with a requester finds what the cache holds
// (here deliberately not the size asked, to tell it from a rendering) and renders nothing; a prefetch
// (no requester) of what the file holds does nothing; a prefetch of what it lacks renders and stores.
TEST_F(VXRenderingCacheTest, AnOperationFindingItsImageInTheCacheRendersNothing) {
    auto cache = VXRenderingCache::makeWithIdentifier_memorySize("book-6", 1 << 22);
    auto reader = make<TReader>();
    const GFSize asked{50, 50};
    // Queues an operation without looking the key up first and waits it out, so what the operation
    // finds is decided by its own look-up. No master key is set, so a render happens directly at
    // the asked size and is counted there.
    auto enqueue = [&](const std::string& key, OBObject* target) {
        Ref<TPageOperation> op = TPageOperation::make();
        if (target) {
            op->setTarget(target);
            op->setSelector(cache->selectorForTarget(target));
        }
        op->setImageCache(cache.get());
        op->setDesiredSize(asked);
        op->setStorageKey(key);
        op->setSerializeFormat(VXRenderingCacheSerializeFormatPNG);
        cache->enqueueRenderingCacheOperation(op.get());
        finish(cache.get());
        // Lets whatever is left on the main queue run, so that an unwanted callback would be
        // recorded before the checks.
        OBTestPump::drain();
    };
    // Stored at 7x7 though 50x50 will be asked: a reader that hears 7x7 got the stored image, and
    // one that hears 50x50 got a render.
    cache->storeImage_forKey_size_format(solid({7, 7}).get(), "held", {7, 7}, VXRenderingCacheSerializeFormatPNG);
    finish(cache.get());
    cache->memoryCache()->removeAllObjects();  // found in the file
    enqueue("held", reader.get());
    EXPECT_EQ(reader->heard, (std::vector<std::string>{"7x7 - page 7 main"}));
    enqueue("held", nullptr);
    // Zero covers both operations so far, the one with a requester and the prefetch.
    EXPECT_EQ(TPageOperation::rendersOf(asked), 0);
    EXPECT_EQ(cache->fetchImageForKey("held")->size(), (GFSize{7, 7}));

    enqueue("new", nullptr);
    EXPECT_EQ(TPageOperation::rendersOf(asked), 1);
    ASSERT_TRUE(cache->hasImageForKey("new"));
    // The prefetch rendered and stored but had no target, so the reader's record still holds the
    // single entry from before.
    EXPECT_EQ(reader->heard.size(), 1u);
}

TEST_F(VXRenderingCacheTest, ANewCacheAndAnotherProcessFindTheStoredImage) {
    std::string key;
    {
        auto cache = VXRenderingCache::makeWithIdentifier_memorySize("book-1", 1 << 22);
        key = cache->keyForAssetID_prefix_size("book", cache->keyPrefixForPage(1), GFSize{30, 40});
        cache->storeImage_forKey_size_format(solid({30, 40}).get(), key, {30, 40}, VXRenderingCacheSerializeFormatJPEG);
        // Without this wait the cache could go away before its write has reached the file.
        finish(cache.get());
    }
    auto again = VXRenderingCache::makeWithIdentifier_memorySize("book-1", 0);  // no memory: every fetch reads the file
    Ref<UXImage> found = again->fetchImageForKey(key);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), (GFSize{30, 40}));
    // The helper prints its cache path first and then a line for each key. Comparing its whole
    // output shows that the other process works out the same path, reads the image at 30x40 and
    // reports the unknown key "nothing" as missing.
    auto other = OBTestProcess::run({std::string(VYN_HELPERS_DIR) + "/vxrenderingcache_reader", "book-1", key, "nothing"});
    EXPECT_EQ(other.status, 0);
    EXPECT_EQ(other.output, again->persistentCachePath() + "\n" + key + " 30x40\nnothing missing\n");
}

TEST_F(VXRenderingCacheTest, FetchesReadTheFileAsItIsNowAfterItIsRemovedOrMadeAnew) {
    auto cache = VXRenderingCache::makeWithIdentifier_memorySize("book-2", 0);  // every fetch reads the file
    const std::string path = cache->persistentCachePath();
    VXPersistentCacheManager* manager = VXPersistentCacheManager::sharedInstance();
    // Acts as another writer: it opens the file by path with a handle of its own, which is let go
    // when the lambda returns. A failed assertion in here leaves only the lambda, not the test.
    auto storeElsewhere = [&](const std::string& key, GFSize size) {
        Ref<VXPersistentCache> file = VXPersistentCache::makeWithPath_maxSize(path, 0);
        ASSERT_TRUE(file && file->insertGFImage_forKey_mimeType(solid(size)->gfImage().get(), key, kPNGType));
    };
    storeElsewhere("a", {30, 40});
    Ref<UXImage> a = cache->fetchImageForKey("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->size(), (GFSize{30, 40}));
    storeElsewhere("b", {20, 10});
    EXPECT_TRUE(cache->fetchImageForKey("b")) << "a later store is seen";

    // The file removed and made anew by someone else: the next fetch reads the new one, not the one it read before.
    manager->purgeFromCache(path);
    // The suffixes name SQLite's write-ahead log and shared-memory files. They belong to the
    // database and go with it, as a log left behind could be read together with the new file.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    EXPECT_FALSE(cache->fetchImageForKey("a")) << "no file, no image";
    storeElsewhere("c", {12, 12});
    EXPECT_TRUE(cache->fetchImageForKey("c"));
    // The new file holds only "c"; finding "a" would mean that the old file was still being read.
    EXPECT_FALSE(cache->fetchImageForKey("a"));
    // This time no fetch falls between removal and remaking, so the cache never sees the file
    // missing and has to notice the replacement itself.
    manager->purgeFromCache(path);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    storeElsewhere("d", {14, 14});
    EXPECT_TRUE(cache->fetchImageForKey("d")) << "a file replaced between two fetches is read anew";
    EXPECT_FALSE(cache->hasImageForKey("c"));
}

TEST_F(VXRenderingCacheTest, MasterReuseAndDirectRenderSizes) {
    auto cache = VXRenderingCache::makeWithIdentifier_memorySize("book-2", 1 << 24);
    cache->setMasterImageSize(cache->scaleAdjustedImageSize({400, 600}));
    GFSize master = cache->masterImageSize();
    auto reader = make<TReader>();
    // Both counts are totals since the start of the test, not the renders of a single request.
    struct Case {
        GFSize points;
        int masterRenders;  // after this request
        int rendersAtSize;
    };
    // In the last row the requested size is the master size, so both columns read the same count:
    // one render made as the master for the first row and one made directly now.
    const Case cases[] = {
        {{200, 300}, 1, 0},  // scaled from the master, which is rendered and stored once
        {{100, 150}, 1, 0},  // the stored master serves again
        {{200, 700}, 1, 1},  // taller than the master: rendered directly
        {{400, 600}, 2, 2},  // the master size itself: rendered directly under its own key
    };
    // Counts the callbacks so far, so that each round waits for exactly one more.
    size_t calls = 0;
    for (const auto& c : cases) {
        GFSize pixels = cache->scaleAdjustedImageSize(c.points);
        // Each size has a key of its own and must miss here; a hit would return null and end the
        // test.
        ASSERT_TRUE(request(cache.get(), reader.get(), 1, c.points));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->heard.size() == calls + 1; }));
        ++calls;
        EXPECT_EQ(reader->heard.back(), sizeText(pixels) + " - page 7 main");
        EXPECT_EQ(TPageOperation::rendersOf(master), c.masterRenders) << sizeText(pixels);
        EXPECT_EQ(TPageOperation::rendersOf(pixels), c.rendersAtSize) << sizeText(pixels);
        // Waits for the writes too, so the next row starts with the master and the last size
        // stored.
        finish(cache.get());
    }
    EXPECT_TRUE(cache->hasImageForKey(cache->keyForAssetID_prefix_size("book", "p00000001", master)));
    // A width equal to the master's goes to the master queue.
    auto op = VXRenderingCacheOperation::make();
    // The height of 1 is far from the master's, which shows that the width decides the queue.
    op->setDesiredSize({master.width, 1});
    // Suspended first, so the operation stays in the queue long enough to be counted and found by
    // size.
    cache->masterRenderQueue()->setSuspended(true);
    cache->enqueueRenderingCacheOperation(op.get());
    EXPECT_EQ(cache->masterRenderQueue()->operationCount(), 1u);
    EXPECT_EQ(cache->renderingCacheOperationsForSize({master.width, 1}).size(), 1u);
    // Cancelled before the queue resumes, so it does no work when it runs. Resuming is still
    // needed: finish would wait on a suspended queue that never empties.
    cache->cancelRenderingCacheOperations();
    cache->masterRenderQueue()->setSuspended(false);
    finish(cache.get());
}

TEST_F(VXRenderingCacheTest, ACancelAfterRenderingStoresWithoutCallingBack) {
    auto cache = VXRenderingCache::makeWithIdentifier_memorySize("book-3", 1 << 22);
    auto reader = make<TReader>();
    // The last argument makes the operation cancel itself inside its render, so the moment of the
    // cancel does not depend on thread timing.
    Ref<TPageOperation> op = request(cache.get(), reader.get(), 2, {50, 50}, true);
    finish(cache.get());
    // Gives a callback that was queued by mistake the chance to arrive before the record is
    // checked for being empty.
    OBTestPump::drain();
    EXPECT_TRUE(op->isCancelled());
    EXPECT_TRUE(reader->heard.empty());
    EXPECT_TRUE(cache->hasImageForKey(op->storageKey()));
    // Cancelling dropped the callback state, so the target is gone although the reader is still
    // alive.
    EXPECT_FALSE(op->target());
}

TEST_F(VXRenderingCacheTest, AReleasedRequesterIsNotCalledAndCancelsByTargetAndContext) {
    auto cache = VXRenderingCache::makeWithIdentifier_memorySize("book-4", 1 << 22);
    cache->smallerRenderQueue()->setSuspended(true);
    // A large master sends these small requests to the smaller queue, the one that is suspended,
    // so they are all still waiting when the cancels come.
    cache->setMasterImageSize({1000, 1000});
    auto reader = make<TReader>();
    auto plain = make<TPlainReader>();
    auto context = make<TReader>();
    Ref<TPageOperation> a = request(cache.get(), reader.get(), 1, {10, 10});
    Ref<TPageOperation> b = request(cache.get(), plain.get(), 1, {10, 10});
    // Set after queueing, which works here only because the suspended queue has not started the
    // operation.
    b->setContext(context.get());
    Ref<TPageOperation> c = request(cache.get(), plain.get(), 2, {10, 10});
    EXPECT_EQ(b->selector().name(), "renderingCacheCallbackImage:context:");
    // Target and context must both match: c has the same target but no context and so survives
    // this call. The next one goes by target alone and takes c as well.
    cache->cancelRenderingCacheOperationsForTarget_context(plain.get(), context.get());
    EXPECT_TRUE(b->isCancelled());
    EXPECT_FALSE(c->isCancelled());
    cache->cancelRenderingCacheOperationsForTarget(plain.get());
    EXPECT_TRUE(c->isCancelled());
    // The weak reference sees whether the waiting operation a holds its reader; it expires as soon
    // as the test lets go.
    Weak<TReader> gone = reader;
    reader = nullptr;  // a queued request keeps neither its requester nor its cache alive
    EXPECT_TRUE(gone.expired());
    cache->smallerRenderQueue()->setSuspended(false);
    finish(cache.get());
    // Both of this reader's requests were cancelled while waiting, so neither calls it.
    EXPECT_EQ(plain->calls, 0);
    // With its reader gone, a runs like a prefetch: the key is not in the file, so the image is
    // made and stored.
    EXPECT_TRUE(cache->hasImageForKey(a->storageKey()));  // done and stored, nobody called
    {
        OBAssertionCapture capture;
        // An operation answers neither callback message, so it gets an empty selector and one
        // report.
        EXPECT_FALSE(cache->selectorForTarget(VXRenderingCacheOperation::make().get()));
        EXPECT_EQ(capture.reports().size(), 1u);
    }
}

TEST_F(VXRenderingCacheTest, StoresKeepTheFirstPersistentImageAndMemoryWarningsEmptyMemoryAndCancelWrites) {
    auto cache = VXRenderingCache::makeWithIdentifier_memorySize("book-5", 1 << 22);
    // Two images under one key part ways: memory takes the newer one, while the write of the
    // second finds the key in the file and leaves it alone.
    cache->storeImage_forKey_size_format(solid({10, 10}).get(), "k", {}, VXRenderingCacheSerializeFormatPNG);
    cache->storeImage_forKey_size_format(solid({20, 20}).get(), "k", {}, VXRenderingCacheSerializeFormatPNG);
    finish(cache.get());
    EXPECT_EQ(cache->fetchImageForKey("k")->size().width, 20);  // memory holds the second
    // With memory emptied, the next fetch has to come from the file.
    cache->memoryCache()->removeAllObjects();
    EXPECT_EQ(cache->fetchImageForKey("k")->size().width, 10);  // the file the first
    // The fetch put its image back into memory as the only entry, so the total is that entry's
    // cost: the length of its PNG data.
    EXPECT_EQ(cache->memoryCache()->totalCost(), Ref<GFImage>(cache->fetchImageForKey("k")->gfImage())->pngData().length());

    // The None format keeps an image in memory only, so it can be fetched while hasImageForKey,
    // which asks about the file, says no.
    cache->storeImage_forKey_size_format(solid({10, 10}).get(), "memory", {}, VXRenderingCacheSerializeFormatNone);
    // A null image and an empty key are accepted without a failure; there is nothing further to
    // check for them.
    cache->storeImage_forKey_size_format(nullptr, "nil", {}, VXRenderingCacheSerializeFormatPNG);
    cache->storeImage_forKey_size_format(solid({10, 10}).get(), "", {}, VXRenderingCacheSerializeFormatPNG);
    EXPECT_TRUE(cache->fetchImageForKey("memory"));
    EXPECT_FALSE(cache->hasImageForKey("memory"));

    // Holds the write back so that the memory warning meets it still waiting.
    cache->writeQueue()->setSuspended(true);
    cache->storeImage_forKey_size_format(solid({10, 10}).get(), "pending", {}, VXRenderingCacheSerializeFormatPNG);
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationDidReceiveMemoryWarningNotification,
                                                                       nullptr);
    EXPECT_EQ(cache->memoryCache()->count(), 0u);
    cache->writeQueue()->setSuspended(false);
    finish(cache.get());
    // Resuming did not bring the write back: it was cancelled, and memory was emptied too, so the
    // image is in neither place.
    EXPECT_FALSE(cache->hasImageForKey("pending"));
    EXPECT_FALSE(cache->fetchImageForKey("pending"));
    // Unlike a memory warning, clear() also removes what the file holds, here the first image
    // stored under "k".
    cache->clear();
    EXPECT_FALSE(cache->hasImageForKey("k"));
}

TEST_F(VXRenderingCacheTest, WriteOperationsRefuseMissingPartsAndUnknownFormats) {
    struct Case {
        const char* key;
        bool image;
        const char* path;
        const char* reason;
    };
    // Each row leaves out one part and names the field that the exception must mention.
    const Case cases[] = {{"", true, "/x", "_key"}, {"k", false, "/x", "_image"}, {"k", true, "", "_persistentCachePath"}};
    for (const auto& c : cases) {
        try {
            VXRenderingCacheWriteOperation::makeWithImage_key_format_persistentCachePath(
                c.image ? solid({1, 1}).get() : nullptr, c.key, 1, c.path);
            // Reached only if nothing was raised, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.reason;
        } catch (const OBException& e) {
            EXPECT_EQ(e.name(), "OBIllegalState");
            EXPECT_EQ(e.reason(), std::string("VXRenderingCacheWriteOperation does not have ") + c.reason);
        }
    }
    // Collects the report made for the unknown format 7, so that it can be counted.
    OBAssertionCapture capture;
    EXPECT_EQ(VXRenderingCacheWriteOperation::mimeForVXRenderingCacheSerializeFormat(7), "");
    EXPECT_EQ(capture.reports().size(), 1u);
}
