/*
 * Runs book and series cover sources against a real `BCCoverCache`, with fake books and fake
 * resolvers in place of a library or store. `TResolver` parks book requests until a test calls
 * `answerAll`, so each test can look at the pending state first and the answered state after.
 * Answers come from worker queues, and `OBTestPump` then lets the test thread run what was sent to
 * the main queue. Tests that pass the wait flag to `coverImageState_flags` block that thread
 * instead, so their answers must come from another queue.
 */
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/BCSeriesCoverSource.h"
#include "platform/frameworks/vxcommoncore/FLSeriesCoverInfo.h"
#include "platform/frameworks/vxcommoncore/FLSeriesCoverResolving.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/vxcommoncore/VXThumbnailUtilities.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {
// Stands for a book or a series, giving the same `id` for both, so one class can fill a series and
// describe it.
class TBook : public OBObject, public FLBookCoverInfo, public FLSeriesCoverInfo {
public:
    std::string id;
    bool audio = false;
    std::string bookCoverIdentifier() override { return id; }
    std::string bookCoverTitle() override { return "Title of " + id; }
    bool bookCoverIsAudiobook() override { return audio; }
    std::string seriesCoverIdentifier() override { return id; }
};

// Answers each request when the test says, on a worker queue, like a library fetching artwork.
class TResolver : public OBObject, public FLBookCoverResolving, public FLSeriesCoverResolving {
public:
    // Guards `pending`, which a test may read from one queue while a source adds to it from
    // another thread.
    std::mutex lock;
    std::vector<std::pair<std::string, Completion>> pending;
    std::vector<Ref<OBObject>> seriesBooks;
    // Counts requests for a series' book list, which is how the refresh test sees that a series
    // asked again.
    std::atomic<int> seriesAsked = 0;
    Ref<OBDispatchQueue> worker = obDispatchQueueCreate("TResolver");

    // Only parks the completion. The source stays pending until `answerAll`, and the URL template
    // and size are ignored.
    void fetchImageForBook_artworkURLTemplate_size_completion(const std::string& bookID, const std::string&, GFSize,
                                                              Completion completion) override {
        std::lock_guard hold(lock);
        pending.emplace_back(bookID, std::move(completion));
    }
    void answerAll(bool withArtwork) {
        std::vector<std::pair<std::string, Completion>> now;
        {
            std::lock_guard hold(lock);
            // Taking the whole list under the lock means each request is answered once, and a
            // later call answers only what came since. The lock is released before the answers are
            // queued.
            now.swap(pending);
        }
        for (auto& [id, completion] : now)
            obDispatchAsync(worker.get(), [completion, withArtwork] {
                // A null image tells the source that the book has no artwork, which leads to the
                // negative mark in the cache.
                completion(withArtwork ? artwork() : nullptr);
            });
    }
    // Returning itself puts the fetches for a series' books in the same `pending` list, so one
    // `answerAll` covers them too.
    Ref<OBObject> bookResolver() override { return Ref<OBObject>(this); }
    void withBooksInSeries_performBlockAsync(const std::string&, std::function<void(std::vector<Ref<OBObject>>)> block) override {
        ++seriesAsked;
        // The book list is copied at the time of asking and sent without waiting for `answerAll`,
        // so a series learns its books before their covers arrive.
        obDispatchAsync(worker.get(), [block, books = seriesBooks] { block(books); });
    }
    // The 600 by 900 picture has the same 2:3 shape as the sizes asked for, so scaling with kept
    // proportions fills them exactly: a quarter is 150 by 225, a half is 300 by 450.
    static Ref<GFImage> artwork() {
        auto context = VXThumbnailUtilities::newBitmapContextForSize({600, 900});
        context->setFillColorRGBA(0, 0, 1, 1);
        context->fillRect({{0, 0}, {600, 900}});
        return VXThumbnailUtilities::finalizeBitmap(context.get());
    }
};

void registerOnce() {
    // A function's static is initialised once, so calling this for every book registers the
    // classes a single time.
    static bool once = [] {
        OBRegistry::shared().def<TBook, OBObject>("TBook").adopts("FLBookCoverInfo").adopts("FLSeriesCoverInfo");
        OBRegistry::shared().def<TResolver, OBObject>("TResolver").adopts("FLBookCoverResolving").adopts("FLSeriesCoverResolving");
        return true;
    }();
    (void)once;
}

Ref<TBook> book(std::string id, bool audio = false) {
    registerOnce();
    auto b = make<TBook>();
    b->id = std::move(id);
    b->audio = audio;
    return b;
}

const GFSize kSize{150, 225};

// A store item's description: it knows its book and fetches its own artwork, from its own queue.
class TDescription : public OBObject, public FLBookCoverInfo, public FLBookCoverResolving {
public:
    // Records the template the source handed over, for the test to compare.
    std::string artworkTemplate;
    Ref<OBDispatchQueue> worker = obDispatchQueueCreate("TDescription");
    std::string bookCoverIdentifier() override { return "store-42"; }
    std::string bookCoverArtworkURLTemplate() override { return "https://art.example/42/{w}x{h}.jpg"; }
    void fetchImageForBook_artworkURLTemplate_size_completion(const std::string&, const std::string& urlTemplate,
                                                              GFSize, Completion completion) override {
        artworkTemplate = urlTemplate;
        // Answering from its own queue lets the test thread block in a waiting call while the
        // artwork is made.
        obDispatchAsync(worker.get(), [completion] { completion(TResolver::artwork()); });
    }
};

Ref<TDescription> description() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TDescription, OBObject>("TDescription")
            .adopts("FLBookCoverInfo")
            .adopts("FLBookCoverResolving");
        return true;
    }();
    (void)once;
    return make<TDescription>();
}
}  // namespace

// Follows one cover from the generic picture through the resolver's answer to the cached artwork,
// checking both ways of hearing about it: the observer and the notification.
TEST(BCBookCoverSource, AnObserverOnTheMainQueueGetsTheImageOnceTheResolverAnswers) {
    auto cache = BCCoverCache::make();
    auto resolver = make<TResolver>();
    auto info = book("book-1");
    auto source = cache->coverSourceForInfo_resolver_size_options_identifier(info.get(), resolver.get(), kSize, 0, "");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->identifier(), "book-1");
    // Atomic because the counters are changed in callbacks, while the resolver's answer starts on
    // a worker queue.
    std::atomic<int> heard = 0;
    bool onMain = false;
    source->addCoverImageObserverWithHandler_queue_notifyImmediately(
        [&] {
            onMain = OBDispatchQueue::current() == obDispatchGetMainQueue();
            ++heard;
        },
        obDispatchGetMainQueue(), false);
    std::atomic<int> posted = 0;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        BCCoverCacheChangedImageForDownloadInfo, info.get(), nullptr, [&](OBNotification*) { ++posted; });

    int32_t state = -1;
    // The first ask misses the cache, so it sends the request and returns the generic cover
    // without waiting.
    auto first = source->coverImageState_extended_flags(&state, nullptr, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(state, FLBookCoverStateGenericPending);
    resolver->answerAll(true);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard == 1; }));
    EXPECT_TRUE(onMain);
    auto image = source->coverImageState_extended_flags(&state, nullptr, 0);
    EXPECT_EQ(state, FLBookCoverStateArtwork);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 150u);
    EXPECT_EQ(image->height(), 225u);
    // The worker's answer puts the posting block on the main queue before it tells the observers,
    // so once the main-queue observer has been heard the notification has gone out too.
    EXPECT_EQ(posted, 1);
    // The handler writes to the local `posted`, and the default centre outlives this test, so the
    // observer has to go first.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());

    // A second source of the book at that size finds it in memory; clearing the book forgets it.
    auto again = cache->coverSourceForInfo_resolver_size_options_identifier(info.get(), resolver.get(), kSize, 0, "cell");
    EXPECT_EQ(again->identifier(), "cell");
    again->coverImageState_flags(&state, 0);
    EXPECT_EQ(state, FLBookCoverStateArtwork);
    cache->clearCacheForBookID("book-1");
    EXPECT_FALSE(cache->coverImageForBookID_size("book-1", kSize));
}

TEST(BCBookCoverSource, AMissingCoverIsAGenericOneAndWaitingAnswersAtOnce) {
    auto cache = BCCoverCache::make();
    auto resolver = make<TResolver>();
    auto audiobook = book("audio", true);
    auto source = cache->coverSourceForInfo_resolver_size_options_identifier(audiobook.get(), resolver.get(), kSize, 0, "");
    // A null state pointer is allowed. This call is made only to start the request.
    source->coverImageState_flags(nullptr, 0);
    resolver->answerAll(false);
    OBTestPump::drain();
    int32_t state = -1;
    FLBookCoverExtendedState extended;
    auto generic = source->coverImageState_extended_flags(&state, &extended, 0);
    EXPECT_EQ(state, FLBookCoverStateGenericNone);
    // The flag needs both an audiobook and a generic cover; with artwork it would be false.
    EXPECT_TRUE(extended.genericHasAudioIcon);
    ASSERT_TRUE(generic);
    EXPECT_EQ(generic->width(), 150u);
    EXPECT_TRUE(cache->hasNegativeResultForBookId("audio"));

    // Flags 1 waits for the resolver, which answers from its own queue.
    auto waited = cache->coverSourceForInfo_resolver_size_options_identifier(book("w").get(), resolver.get(), kSize, 0, "");
    // The test thread will be blocked in the waiting call below, so a second queue has to release
    // the answer. It spins until the request is parked, since answering an empty list would leave
    // the waiter without a reply.
    auto answerer = obDispatchQueueCreate("answerer");
    obDispatchAsync(answerer.get(), [&] {
        while (true) {
            {
                // Held only for the look at `pending`, because `answerAll` locks the same mutex
                // and would deadlock if it were still held.
                std::lock_guard hold(resolver->lock);
                if (!resolver->pending.empty()) break;
            }
            std::this_thread::yield();
        }
        resolver->answerAll(true);
    });
    waited->coverImageState_flags(&state, FLBookCoverFlagWait);
    EXPECT_EQ(state, FLBookCoverStateArtwork);
}

// A series has two stages, first the list of its books and then each book's cover, and its
// observer is expected to hear of both.
TEST(BCSeriesCoverSource, TheStackFollowsItsBooksAndRefreshAsksAgain) {
    auto cache = BCCoverCache::make();
    auto resolver = make<TResolver>();
    resolver->seriesBooks = {book("s1"), book("s2")};
    auto series = cache->seriesSourceForInfo_resolver_size_options_identifier(book("series").get(), resolver.get(), kSize,
                                                                             0, "");
    ASSERT_TRUE(series);
    std::atomic<int> heard = 0;
    series->addSeriesImageObserverWithHandler_queue_notifyImmediately([&] { ++heard; }, obDispatchGetMainQueue(), false);
    EXPECT_TRUE(series->coverImagesFlags(0).empty());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard >= 1; }));
    // The two books are known but no cover has been answered, so both images are generic and count
    // as all blank.
    EXPECT_EQ(series->coverImagesFlags(0).size(), 2u);
    EXPECT_TRUE(series->coverImagesAllBlankOrAllNonBlank());
    resolver->answerAll(true);
    // One call for the book list and one for each of the two covers makes three.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard >= 3; }));
    EXPECT_TRUE(series->coverImagesAllBlankOrAllNonBlank());

    cache->refreshSeriesWithIDs({"other"});
    // No source has the ID "other", so the count stays at the first request.
    EXPECT_EQ(resolver->seriesAsked, 1);
    cache->refreshSeriesWithIDs({"series"});
    // The resolver counts inside the call itself, so the second request shows without pumping.
    EXPECT_EQ(resolver->seriesAsked, 2);
    // The refreshed list is still on its way, and the observer writes to the local `heard`, so the
    // queues are emptied before the locals go.
    OBTestPump::drain();
}

TEST(BCBookCoverSource, AStoreDescriptionFetchesItsOwnArtworkAtTheAskedSize) {
    auto cache = BCCoverCache::make();
    // The one object serves as both the info and the resolver.
    auto item = description();
    auto source = cache->coverSourceForDescription_size_options_identifier(item.get(), BCCoverCache::intermediateSize(),
                                                                           0x460, "");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->identifier(), "store-42");
    int32_t state = -1;
    // Blocks this thread until the item's worker answers, so no pumping is needed.
    auto image = source->coverImageState_flags(&state, FLBookCoverFlagWait);
    EXPECT_EQ(state, FLBookCoverStateArtwork);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 300u);
    EXPECT_EQ(image->height(), 450u);
    // The placeholders are still in place: the source passes the template on unfilled, with the
    // size as a separate argument.
    EXPECT_EQ(item->artworkTemplate, "https://art.example/42/{w}x{h}.jpg");

    // A description that cannot fetch its artwork gets no source, and the book is not marked coverless.
    EXPECT_FALSE(cache->coverSourceForDescription_size_options_identifier(book("store-7").get(), kSize, 0, ""));
    // A `TBook` has cover info but is no resolver, and null is neither, so both are refused before
    // a source exists that could mark the book.
    EXPECT_FALSE(cache->coverSourceForDescription_size_options_identifier(nullptr, kSize, 0, ""));
    EXPECT_FALSE(cache->hasNegativeResultForBookId("store-7"));
}

// The cover's future answers once the artwork is in, and no later than the longest wait when the resolver
// never answers (with the generic cover); without the wait flag it answers at once.
TEST(BCBookCoverSource, TheCoversFutureWaitsForTheArtworkWithinTheLongestWait) {
    // A manual clock lets the test step through the longest wait instead of sitting it out.
    OBManualClockScope clock{1000};
    auto cache = BCCoverCache::make();
    auto resolver = make<TResolver>();
    // The temporary book lasts only to the end of this statement; the source keeps its own
    // reference.
    auto source = cache->coverSourceForInfo_resolver_size_options_identifier(book("f1").get(), resolver.get(), kSize, 0, "");
    Ref<BCMutableFutureValue> now = source->coverImageFutureWithFlags(0);
    EXPECT_TRUE(now->isResolved());
    EXPECT_TRUE(now->value().objectAs<GFImage>()) << "the generic cover while the artwork is on its way";

    Ref<BCMutableFutureValue> future = source->coverImageFutureWithFlags(FLBookCoverFlagWait);
    OBTestPump::drain();
    EXPECT_FALSE(future->isResolved());
    resolver->answerAll(true);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return future->isResolved(); }));
    // Compares pointers, so the future must hold the very image in the cache, not an equal copy.
    EXPECT_EQ(future->value().objectAs<GFImage>().get(), cache->coverImageForBookID_size("f1", kSize).get());

    auto silent = cache->coverSourceForInfo_resolver_size_options_identifier(book("f2").get(), resolver.get(), kSize, 0, "");
    Ref<BCMutableFutureValue> waiting = silent->coverImageFutureWithFlags(FLBookCoverFlagWait);
    // Stops one second short of the limit; the two seconds that follow pass it by one.
    OBTestPump::runFor(FLBookCoverSource::kLongestWaitSeconds - 1);
    EXPECT_FALSE(waiting->isResolved());
    OBTestPump::runFor(2);
    ASSERT_TRUE(waiting->isResolved());
    EXPECT_TRUE(waiting->value().objectAs<GFImage>());
    // The request the resolver never answered holds its source: answered now, neither outlives the test.
    resolver->answerAll(false);
    OBTestPump::drain();
}

TEST(BCSeriesCoverSource, ItsBooksCoverSourcesComeInStackOrder) {
    auto cache = BCCoverCache::make();
    auto resolver = make<TResolver>();
    resolver->seriesBooks = {book("s1"), book("s2")};
    auto series = cache->seriesSourceForInfo_resolver_size_options_identifier(book("series-2").get(), resolver.get(), kSize, 0, "");
    EXPECT_TRUE(series->coverSourcesFlags(0).empty()) << "until the resolver named the books";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return series->coverSourcesFlags(0).size() == 2; }));
    // With two books, finding "s2" last shows that the order of `seriesBooks` was kept.
    EXPECT_EQ(series->coverSourcesFlags(0).back()->bookID(), "s2");
}
