/*
 * Runs the page-image cache against an eight-page fixed-layout book that the fixture writes and
 * opens through a test database. Requests go in through the fixture's helper, become operations on
 * the master, smaller and write queues, and come back through a target's selector or a block. A
 * test either suspends the render queues to inspect what was queued, or pumps until the queues are
 * empty and then looks at the stored images and the callbacks. Caches made for the same book share
 * one file, so tests that need a cold start clear it first.
 */
#include "app/reader/picturebook/DXPictureBookRenderingCache.h"

#include "app/reader/picturebook/DXPictureBookRenderingCacheOperation.h"
#include "app/reader/picturebook/DXPictureBookTesting.h"

#include "app/reader/epub/DXEPubProofingHelper.h"

#include "platform/core/OBBlock.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/VXMemoryCache.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCache.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCacheManager.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXImage.h"

#include <gtest/gtest.h>

namespace {

// Stands in for a view that waits for thumbnails. It has no callback interface in its base
// classes, so the cache can reach it only through the selector registered in make(). The images
// are kept by reference, in order of arrival, so they can be examined after the callback has
// returned.
class TThumbnailTarget : public OBObject {
public:
    std::vector<std::pair<uint64_t, Ref<UXImage>>> heard;
    void renderingCacheCallbackImage_context_pageNumber(UXImage* image, OBObject*, uint64_t page) {
        heard.emplace_back(page, Ref<UXImage>(image));
    }
    static Ref<TThumbnailTarget> make() {
        // The static initialiser registers the class once per process, however many targets the
        // tests make.
        static bool once = [] {
            OBRegistry::shared().def<TThumbnailTarget, OBObject>("TPictureBookThumbnailTarget")
                .exposed("renderingCacheCallbackImage:context:pageNumber:",
                         &TThumbnailTarget::renderingCacheCallbackImage_context_pageNumber);
            return true;
        }();
        (void)once;
        return adopt(new TThumbnailTarget());
    }
};

// Draws an opaque picture of one colour at scale 1, so its size in points equals its size in
// pixels. A fractional size loses its fraction when the bitmap is made.
Ref<UXImage> solid(GFSize size, GFFloat r, GFFloat g, GFFloat b) {
    Ref<GFContext> context = GFContext::makeBitmap(size_t(size.width), size_t(size.height), GFBitmapFormat::RGBA);
    context->setFillColorRGBA(r, g, b, 1);
    context->fillRect(GFRectMake(0, 0, size.width, size.height));
    return UXImage::imageWithGFImage_scale_orientation(context->makeImage(), 1, UXImageOrientation::Up);
}

// Gives the tests a book, a cache on it and control over the cache's queues. The cache is made on
// request and not as a member, so a test can open a second one on the same book with empty memory.
class DXPictureBookRenderingCacheTest : public ::testing::Test {
protected:
    bookdbtest::BookDatabase db;
    // Serves both as the viewport of the book's pages and as the master size. Requests of 30 by 40
    // and 240 by 320 keep its 3:4 shape, one smaller and one larger than the master.
    const GFSize declared{120, 160};
    // Built from db and declared, so it has to stay below them: members are initialised in the
    // order of declaration.
    Ref<DXBookInfo> book = pbtest::writeBook(db, "cache", 8, declared);

    Ref<DXPictureBookRenderingCache> makeCache() {
        Ref<DXPictureBookRenderingCache> cache =
            DXPictureBookRenderingCache::makeWithIdentifier_configuration_memorySize(book->databaseKey(), nullptr, 524288);
        // Without a known master size the cache could not be tested on which requests are scaled
        // from a master and which are rendered directly.
        cache->setMasterImageSize(declared);
        return cache;
    }
    // An image returned here was at hand already. Null means that there is none yet, and for a
    // page that can be rendered the answer comes later through the target.
    Ref<UXImage> ask(DXPictureBookRenderingCache* cache, uint64_t page, GFSize size, OBObject* target,
                     OBObject* context = nullptr) {
        return cache->thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
            page, book.get(), size, target, context, 0, 0);
    }
    // Waits in the direction the work flows: masters first, then the thumbnails that depend on
    // them, then the writes. In another order a queue found empty could be filled again by one
    // still running. The final drain runs what is left pending on the main thread.
    static void finish(VXRenderingCache* cache) {
        for (OBOperationQueue* q : {cache->masterRenderQueue(), cache->smallerRenderQueue(), cache->writeQueue()})
            OBTestPump::runUntil([q] { return q->operationCount() == 0; }, 120);
        OBTestPump::drain();
    }
    // Holds back both render queues so that operations stay where they can be inspected. The write
    // queue is not touched.
    static void suspend(VXRenderingCache* cache, bool on) {
        cache->masterRenderQueue()->setSuspended(on);
        cache->smallerRenderQueue()->setSuspended(on);
    }
    // Lists the renders still wanted. Cancelled operations can sit in a suspended queue until it
    // runs again, so they are skipped, and an empty result means that no live render is left, not
    // that the queue is empty. The pointers are borrowed from the operations and must not be used
    // after those are released.
    static std::vector<DXPictureBookRenderingCacheOperation*> queued(OBOperationQueue* queue) {
        std::vector<DXPictureBookRenderingCacheOperation*> out;
        for (const auto& op : queue->operations())
            if (auto* render = dynamic_cast<DXPictureBookRenderingCacheOperation*>(op.get()); render && !render->isCancelled())
                out.push_back(render);
        return out;
    }
};

// The author-preview host's manifest of a first sync: every file of the bundle "Proof.epub" is new.
class THostManifest : public OBObject {
public:
    OBDictionary metadata;
    OBArray manifest;
    OBDictionary getMetadata() const { return metadata; }
    int64_t getSyncType() const { return 2; }
    OBArray getManifest() const { return manifest; }
    static Ref<THostManifest> make() {
        // The class derives from nothing but OBObject, so the helper has to read the three values
        // through the selectors registered here.
        static bool once = [] {
            OBRegistry::shared()
                .def<THostManifest, OBObject>("TPictureBookHostManifest")
                .exposed("metadata", &THostManifest::getMetadata)
                .exposed("syncType", &THostManifest::getSyncType)
                .exposed("manifest", &THostManifest::getManifest);
            return true;
        }();
        (void)once;
        return adopt(new THostManifest());
    }
};

}  // namespace

// A finished author preview of a fixed-layout book empties the page images kept of it, so the new pages show.
TEST_F(DXPictureBookRenderingCacheTest, AFinishedPreviewOfTheBookEmptiesItsPageImages) {
    // Three files make up the book: the container that points to the package, the package that
    // declares the pre-paginated layout checked at the end, and its single page.
    const std::map<std::string, std::string> files = {
        {"META-INF/container.xml", "<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
                                   "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
                                   "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
                                   "</rootfiles></container>\n"},
        {"OEBPS/content.opf",
         "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">urn:uuid:proof</dc:identifier>"
         "<dc:title>Proof</dc:title><dc:language>en</dc:language><meta property=\"rendition:layout\">pre-paginated</meta>"
         "</metadata><manifest><item id=\"p1\" href=\"page1.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
         "<spine><itemref idref=\"p1\"/></spine></package>\n"},
        {"OEBPS/page1.xhtml", pbtest::pageDocument(1, declared)},
    };
    const OBDictionary metadata{{"Package Hash", OBValue(std::string("proof-hash"))},
                                {"BundleName", OBValue(std::string("Proof.epub"))}};
    Ref<THostManifest> host = THostManifest::make();
    host->metadata = metadata;
    // The bundle name leads the manifest paths, as in "/Proof.epub/OEBPS/page1.xhtml", and the
    // same path under the root is where the file is written below. Using the text itself as the
    // hash gives files with different contents different hashes.
    for (const auto& [path, text] : files)
        host->manifest.push_back(OBValue(OBDictionary{{"path", OBValue("/Proof.epub/" + path)},
                                                      {"modifyType", OBValue(int64_t(2))},
                                                      {"contentsHash", OBValue("h:" + text)}}));
    const std::string root = db.root.path() + "/Proofing";
    Ref<DXEPubProofingHelper> helper = DXEPubProofingHelper::makeWithMetadata(metadata, db.source.get());
    // The order is that of a sync: the helper learns its root folder, receives the host's
    // manifest, the files arrive, and then the sync stops. The test writes the files itself in
    // place of the transfer.
    helper->syncWillStartWithDestRootPath(root);
    ASSERT_TRUE(helper->clientManifestGivenHostManifestContainer_stayAlive(host.get(), {}).isArray());
    for (const auto& [path, text] : files) {
        const std::string file = root + "/Proof.epub/" + path;
        // The folder has to exist before the file is written. Cutting the path at its last slash
        // turns ".../Proof.epub/OEBPS/page1.xhtml" into ".../Proof.epub/OEBPS".
        OBFileManager::defaultManager()->createDirectoryAtPath(file.substr(0, file.rfind('/')), true);
        ASSERT_TRUE(OBData::fromString(text).writeToFile_atomically(file, false));
    }
    // Opened under the helper's own database key, so it looks at the images that the finished
    // preview has to empty.
    Ref<DXPictureBookRenderingCache> pages =
        DXPictureBookRenderingCache::makeWithIdentifier_configuration_memorySize(helper->databaseKey(), nullptr, 0);
    // The picture is coloured, so the rule against small black images cannot keep it out. Checking
    // that it is stored before the sync stops gives the final check its meaning.
    pages->storeImage_forKey_size_format(solid({300, 40}, 0.2, 0.4, 0.6).get(), "p00000001", {300, 40},
                                         VXRenderingCacheSerializeFormatJPEG);
    finish(pages.get());
    ASSERT_TRUE(pages->hasImageForKey("p00000001"));

    helper->syncDidStopWithReason(0);
    // The book record is checked before the images, so a preview that did not open as a
    // fixed-layout book is reported as such and not as a leftover image.
    auto* record = dynamic_cast<DXBookInfo*>(helper->asset());
    ASSERT_TRUE(record && record->isFixedLayout());
    EXPECT_FALSE(pages->hasImageForKey("p00000001"));
}

TEST_F(DXPictureBookRenderingCacheTest, KeysSortByWidthThenHeightAndTheFileIsOnePlainName) {
    ASSERT_TRUE(book);
    Ref<DXPictureBookRenderingCache> cache = makeCache();
    // The key holds the page padded to eight digits, the asset ID, and width and height padded to
    // six digits.
    const std::string key = cache->_keyForAsset_size_pageNumber(book.get(), {768, 1024}, 12);
    EXPECT_EQ(key.rfind("p00000012;", 0), 0u);
    EXPECT_EQ(key.substr(key.size() - 13), "000768x001024");
    EXPECT_EQ(key, "p00000012;" + book->assetID() + ";000768x001024");
    // Padding makes the order of the text agree with the order of the numbers. Unpadded, "99x2000"
    // would sort after "100x10" because 9 is greater than 1; padded, 000099 comes before 000100.
    // Width decides first, even against a much greater height.
    EXPECT_LT(cache->_keyForAsset_size_pageNumber(book.get(), {99, 2000}, 3), cache->_keyForAsset_size_pageNumber(book.get(), {100, 10}, 3));
    EXPECT_LT(cache->_keyForAsset_size_pageNumber(book.get(), {100, 10}, 3), cache->_keyForAsset_size_pageNumber(book.get(), {100, 11}, 3));
    EXPECT_EQ(cache->upsellPageNumber(), OBNotFound);
    EXPECT_EQ(cache->cachePrefix(), "DXPictureBookRenderingCache");
    // A database key that looks like a path still names one file in the cache's own folder.
    Ref<DXPictureBookRenderingCache> odd =
        DXPictureBookRenderingCache::makeWithIdentifier_configuration_memorySize("../../x/y", nullptr, 1024);
    const std::string path = odd->persistentCachePath();
    EXPECT_EQ(path.rfind(odd->cacheDirectory() + "/", 0), 0u);
    // The search starts one character past the folder, beyond the slash that joins it to the file
    // name. Finding no other slash shows that those in the database key did not turn into
    // subfolders.
    EXPECT_EQ(path.find('/', odd->cacheDirectory().size() + 1), std::string::npos);
}

TEST_F(DXPictureBookRenderingCacheTest, SmallBlackImagesAreNotStored) {
    Ref<DXPictureBookRenderingCache> cache = makeCache();
    cache->clear();
    // The widths are multiplied by the device scale so that they fall on the same side of the
    // limit on any device. At a scale of 2 the limit is 480 pixels: 478 is refused and 480 is
    // kept.
    const GFFloat s = cache->scale();
    struct Case {
        GFFloat width;
        bool black, stored;
    };
    // Below 240 points times the device scale an entirely black picture is a failed render.
    const Case cases[] = {{200 * s, true, false}, {239 * s, true, false}, {240 * s, true, true}, {500 * s, true, true},
                          {200 * s, false, true}};
    int n = 0;
    for (const Case& c : cases) {
        // A key of its own for each case keeps an image stored by one from answering for another.
        const std::string key = "case-" + std::to_string(n++);
        // A blue of 0.02 is about 5 out of 255. It looks black but is not entirely black, so it
        // has to be stored even below the limit.
        Ref<UXImage> image = c.black ? solid({c.width, 50}, 0, 0, 0) : solid({c.width, 50}, 0, 0, 0.02);
        cache->storeImage_forKey_size_format(image.get(), key, {c.width, 50}, VXRenderingCacheSerializeFormatJPEG);
        finish(cache.get());
        EXPECT_EQ(cache->fetchImageForKey(key) != nullptr, c.stored) << key;
    }
}

TEST_F(DXPictureBookRenderingCacheTest, WhitePagesAndTheUpsellCardAreDrawnOnceThenStored) {
    Ref<DXPictureBookRenderingCache> cache = makeCache();
    cache->clear();
    Ref<UXImage> white = cache->whitePageForSize_right_scale_contentSize_applyMaskAndGutter({300, 400}, true, 1.5, declared, true);
    ASSERT_TRUE(white && white->gfImage());
    finish(cache.get());
    // The key spells out the request: size, side, scale to five decimals, and a final "-m" when
    // the mask is applied. Leaving out the mask would let a masked and a plain page answer for
    // each other.
    Ref<UXImage> stored = cache->fetchImageForKey("white-{300, 400}-right-1.50000-m");
    ASSERT_TRUE(stored);
    // White, with the notches cut at the spine (the left edge of a right page).
    const GFImage& pixels = *white->gfImage();
    EXPECT_EQ(pixels.pixelAt(pixels.width() / 2, pixels.height() / 2), (GFPixel{255, 255, 255, 255}));
    EXPECT_EQ(pixels.pixelAt(0, 0).alpha, 0);
    EXPECT_EQ(pixels.pixelAt(pixels.width() - 1, 0).alpha, 255);
    // Unmasked, the left page is white to its corners, under a key of its own.
    Ref<UXImage> plain = cache->whitePageForSize_right_scale_contentSize_applyMaskAndGutter({300, 400}, false, 1.5, declared, false);
    // A left page has its spine on the right, so this is the corner the mask would have cut.
    EXPECT_EQ(plain->gfImage()->pixelAt(plain->gfImage()->width() - 1, 0).alpha, 255);
    finish(cache.get());
    EXPECT_TRUE(cache->fetchImageForKey("white-{300, 400}-left-1.50000"));
    // A page this wide would take about 1.6 terabytes at four bytes a pixel, so the answer has to
    // be null.
    EXPECT_FALSE(cache->whitePageForSize_right_scale_contentSize_applyMaskAndGutter({1e9, 400}, false, 1, declared, false));

    // The upsell page answers with its card at once, then from the store; nothing is rendered for it.
    cache->setUpsellPageNumber(9);
    Ref<TThumbnailTarget> target = TThumbnailTarget::make();
    Ref<UXImage> card = ask(cache.get(), 9, {90.7, 120.2}, target.get());
    ASSERT_TRUE(card);
    // Fractions are dropped, so 90.7 by 120.2 becomes 90 by 120. The next request, in whole
    // points, therefore finds the very same image object.
    EXPECT_EQ(card->size(), (GFSize{90, 120}));
    EXPECT_EQ(ask(cache.get(), 9, {90, 120}, target.get()).get(), card.get());
    EXPECT_EQ(cache->masterRenderQueue()->operationCount() + cache->smallerRenderQueue()->operationCount(), 0u);
    // Grey text on the card, white to grey behind it.
    const GFImage& drawn = *card->gfImage();
    bool text = false;
    // Any pixel with a red value below 170 counts as text. The inner loop finishes its row after a
    // hit, and the outer one then stops.
    for (size_t y = 0; y < drawn.height() && !text; ++y)
        for (size_t x = 0; x < drawn.width(); ++x)
            if (drawn.pixelAt(x, y).red < 170) text = true;
    EXPECT_TRUE(text);
    EXPECT_GT(drawn.pixelAt(drawn.width() / 2, 2).red, 200);
}

TEST_F(DXPictureBookRenderingCacheTest, AThumbnailWaitsOnItsMasterAndEqualRequestsShareOneOperation) {
    Ref<DXPictureBookRenderingCache> cache = makeCache();
    cache->clear();
    suspend(cache.get(), true);
    Ref<TThumbnailTarget> target = TThumbnailTarget::make();
    // Pages count from 1, so neither 0 nor OBNotFound names one. Both get null and queue nothing,
    // as the counts below show: the one master and the one thumbnail belong to page 5.
    EXPECT_FALSE(ask(cache.get(), 0, {30, 40}, target.get()));
    EXPECT_FALSE(ask(cache.get(), OBNotFound, {30, 40}, target.get()));
    EXPECT_FALSE(ask(cache.get(), 5, {30, 40}, target.get()));
    EXPECT_FALSE(ask(cache.get(), 5, {30, 40}, target.get()));
    // One master render at the master size (nobody called back) and one thumbnail that depends on it.
    auto masters = queued(cache->masterRenderQueue());
    auto thumbnails = queued(cache->smallerRenderQueue());
    ASSERT_EQ(masters.size(), 1u);
    ASSERT_EQ(thumbnails.size(), 1u);
    EXPECT_EQ(masters[0]->desiredSize(), declared);
    EXPECT_FALSE(masters[0]->selector());  // it calls nobody back
    EXPECT_EQ(masters[0]->pageNumber(), 5u);
    EXPECT_EQ(thumbnails[0]->desiredSize(), cache->scaleAdjustedImageSize({30, 40}));
    // The thumbnail knows its source by storage key, and the dependency checked next keeps it from
    // running before that master has finished.
    EXPECT_EQ(thumbnails[0]->masterImageKey(), masters[0]->storageKey());
    ASSERT_EQ(thumbnails[0]->dependencies().size(), 1u);
    EXPECT_EQ(thumbnails[0]->dependencies()[0].get(), masters[0]);
    // Larger than the master: rendered directly, no master.
    EXPECT_FALSE(ask(cache.get(), 6, {240, 320}, target.get()));
    auto large = queued(cache->masterRenderQueue());
    // The direct render joins the master queue behind the master of page 5. Unlike a master, it
    // carries the caller's target.
    ASSERT_EQ(large.size(), 2u);
    EXPECT_EQ(large[1]->pageNumber(), 6u);
    EXPECT_TRUE(large[1]->dependencies().empty());
    EXPECT_EQ(large[1]->target().get(), target.get());

    // The visible page and the one before it first, within three pages next, the rest last.
    for (uint64_t page : {1, 2, 3, 7, 8}) cache->generateSnapshotWithAsset_size_pageNumber(book.get(), declared, page);
    // Seen from page 6, page 5 is the one before; 3, 7 and 8 lie within three pages; 2 and 1 are
    // four and five pages away. The master of page 5 is the one queued earlier for its thumbnail.
    cache->resetPrioritiesForPageNumber(6);
    std::map<uint64_t, OBOperationQueuePriority> priorities;
    // Filtering by the master size leaves out the large render of page 6, which is in this queue
    // too.
    for (auto* op : queued(cache->masterRenderQueue()))
        if (op->desiredSize() == declared) priorities[op->pageNumber()] = op->queuePriority();
    EXPECT_EQ(priorities[5], OBOperationQueuePriorityVeryHigh);
    EXPECT_EQ(priorities[3], OBOperationQueuePriorityHigh);
    EXPECT_EQ(priorities[7], OBOperationQueuePriorityHigh);
    EXPECT_EQ(priorities[8], OBOperationQueuePriorityHigh);
    EXPECT_EQ(priorities[2], OBOperationQueuePriorityLow);
    EXPECT_EQ(priorities[1], OBOperationQueuePriorityLow);

    // A memory warning lets every waiting render go.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationDidReceiveMemoryWarningNotification, nullptr);
    EXPECT_TRUE(queued(cache->masterRenderQueue()).empty());
    EXPECT_TRUE(queued(cache->smallerRenderQueue()).empty());
    // The queues have to run again before the last check: only then does an empty list show that a
    // cancelled render calls nobody back.
    suspend(cache.get(), false);
    finish(cache.get());
    EXPECT_TRUE(target->heard.empty());
}

TEST_F(DXPictureBookRenderingCacheTest, ThumbnailsAreScaledFromTheMasterThenComeFromMemoryAndTheFile) {
    Ref<DXPictureBookRenderingCache> cache = makeCache();
    cache->clear();
    Ref<TThumbnailTarget> target = TThumbnailTarget::make();
    // Page 1 is red and page 2 green, so an image delivered for the wrong page shows up in the
    // colour check.
    for (uint64_t page : {1, 2}) EXPECT_FALSE(ask(cache.get(), page, {30, 40}, target.get()));
    finish(cache.get());
    ASSERT_EQ(target->heard.size(), 2u);
    // Indexed by page number minus one. The callbacks are matched by page because the two may
    // arrive in either order.
    const GFPixel colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}};
    for (const auto& [page, image] : target->heard) {
        ASSERT_TRUE(image && image->gfImage()) << page;
        EXPECT_EQ(image->gfImage()->width(), size_t(cache->scaleAdjustedImageSize({30, 40}).width));
        EXPECT_TRUE(image->gfImage()->pixelAt(15, 20).isNear(colours[page - 1], 12)) << page;
    }
    // The masters were stored on the way: the page scroller's request is answered on the spot.
    bool answered = false;
    // The pump is not run between this call and the check, so the block must have been called
    // before the call returned.
    cache->generateMasterImageForPageNumber_asset_priority_callbackBlock(1, book.get(), 0, [&](UXImage* image) { answered = image; });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(ask(cache.get(), 1, {30, 40}, target.get()));
    // A master not stored yet is rendered and handed over on the main thread, through the runtime's block too.
    Ref<UXImage> third;
    // The block takes a counted reference, so the image stays valid in the local variable after
    // the callback ends.
    Ref<OBBlock> block = OBBlock::make(std::function<void(Ref<UXImage>)>([&](Ref<UXImage> image) { third = image; }));
    // The boxed arguments follow the order of the selector's parts. Page 3 has not been requested
    // so far, so its master has to be rendered.
    obSendBoxed(cache.get(), obSel("generateMasterImageForPageNumber:asset:priority:callbackBlock:"),
                {OBValue(int64_t(3)), OBValue(Ref<OBObject>(book)), OBValue(int64_t(8)), OBValue(Ref<OBObject>(block))});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return third != nullptr; }, 120));
    EXPECT_TRUE(third->gfImage()->pixelAt(third->gfImage()->width() / 2, third->gfImage()->height() / 2).isNear(GFPixel{0, 0, 255, 255}, 12));
    // A new cache of the same book (memory empty) answers from the file.
    Ref<DXPictureBookRenderingCache> again = makeCache();
    Ref<UXImage> fromFile = ask(again.get(), 2, {30, 40}, target.get());
    ASSERT_TRUE(fromFile);
    // The tolerance is wider than for the fresh thumbnail, 16 against 12, because this image has
    // been encoded for the file and decoded again.
    EXPECT_TRUE(fromFile->gfImage()->pixelAt(15, 20).isNear(colours[1], 16));
    // No size is given, so any stored image of the page will do. Page 4 was not requested in this
    // test, and 0 is not a page.
    EXPECT_TRUE(again->anySnapshotForBookInfo_pageNumber(book.get(), 2));
    EXPECT_FALSE(again->anySnapshotForBookInfo_pageNumber(book.get(), 4));
    EXPECT_FALSE(again->anySnapshotForBookInfo_pageNumber(book.get(), 0));
}

TEST_F(DXPictureBookRenderingCacheTest, AStoredImageThatDoesNotDecodeIsDroppedAndRenderedAgain) {
    Ref<DXPictureBookRenderingCache> cache = makeCache();
    cache->clear();
    const GFSize size{120, 160};
    const std::string key = cache->_keyForAsset_size_pageNumber(book.get(), size, 3);
    {
        // The image goes straight into the file, past the cache's own memory, so the cache has to
        // read it from there. Magenta differs from the blue of page 3, which tells this image from
        // a real render.
        Ref<VXPersistentCache> file = VXPersistentCacheManager::sharedInstance()->cacheForPath_maxSize(cache->persistentCachePath(), 0);
        ASSERT_TRUE(file->insertGFImage_forKey_mimeType(solid(size, 1, 0, 1)->gfImage().get(), key, kJPGType));
    }
    // Purging the path does not delete what is stored: the read that follows must still find the
    // key.
    VXPersistentCacheManager::sharedInstance()->purgeFromCache(cache->persistentCachePath());
    std::optional<OBData> whole =
        VXPersistentCacheManager::sharedInstance()->cacheForPath_maxSize(cache->persistentCachePath(), 0)->dataForKey(key);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(cache->imageForSize_data(size, &*whole));
    EXPECT_FALSE(cache->imageForSize_data({15, 160}, &*whole));  // too small to decode
    // The stored JPEG cut short, as a crash in mid-write leaves it: its header reads, its pixels do not.
    {
        // A second connection changes the row behind the cache's back, and the scope ends it
        // before the cache reads. SQLite's substr counts from 1 and, on a blob, in bytes, so the
        // first 400 bytes remain.
        OBTestSQLiteFile other(cache->persistentCachePath());
        ASSERT_TRUE(other.exec("UPDATE VXCacheItem SET data = substr(data, 1, 400) WHERE key = '" + key + "'"));
    }
    // This fetch also removes the broken entry, so it has to come before the check that the key is
    // gone.
    EXPECT_FALSE(cache->_fetchImageForKey_size(key, size));
    EXPECT_FALSE(cache->hasImageForKey(key));  // dropped, so it renders again

    // The curl's snapshot of a page not stored: a white stand-in now, the page rendered for next time.
    Ref<UXImage> standIn = cache->snapshotForBookInfo_pageNumber_size_maxSize_isRight_zoomScale_applyMaskAndGutter(
        book.get(), 3, size, size, false, 1, false);
    ASSERT_TRUE(standIn);
    // This is the middle of the page, where the real page 3 would be blue.
    EXPECT_EQ(standIn->gfImage()->pixelAt(60, 80), (GFPixel{255, 255, 255, 255}));
    finish(cache.get());
    // The mask is requested now although the first call went without it, so the render queued then
    // must serve both kinds of request.
    Ref<UXImage> rendered = cache->snapshotForBookInfo_pageNumber_size_maxSize_isRight_zoomScale_applyMaskAndGutter(
        book.get(), 3, size, size, false, 1, true);
    ASSERT_TRUE(rendered);
    const GFImage& pixels = *rendered->gfImage();
    // Sampled at a quarter of the width, away from the spine on the right, where mask and gutter
    // change the picture.
    EXPECT_TRUE(pixels.pixelAt(pixels.width() / 4, pixels.height() / 2).isNear(GFPixel{0, 0, 255, 255}, 12));
    EXPECT_EQ(pixels.pixelAt(pixels.width() - 1, 0).alpha, 0);  // masked at the spine
}
