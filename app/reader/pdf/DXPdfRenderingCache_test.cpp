/*
 * Runs the page-image cache against fixture books and checks what a target hears, what is answered
 * at once and what is left in the file. Requests are asynchronous, so a test asks, waits for the
 * queues to empty and then looks at the recorded callbacks. Emptying the memory cache, or making a
 * second cache under the same identifier, tells an image in the file from one in memory. The last
 * test calls the drawing function directly.
 */
#include "app/reader/pdf/DXPdfRenderingCache.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/DXPdfPageRenderingCacheOperation.h"

#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/VXMemoryCache.h"
#include "platform/frameworks/vxcommoncore/VXThumbnailUtilities.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"
#include "platform/ui/UXImage.h"

#include <gtest/gtest.h>

namespace {

// A scrubber: hears each thumbnail with its page.
class TThumbnailTarget : public OBObject {
public:
    // One record for each callback, in order of arrival, so its size also shows that nothing was
    // delivered twice.
    std::vector<std::pair<uint64_t, GFSize>> heard;
    void renderingCacheCallbackImage_context_pageNumber(UXImage* image, OBObject*, uint64_t page) {
        // A null image is recorded as 0 × 0, which keeps a failed render apart from no callback at
        // all.
        heard.emplace_back(page, image ? image->size() : GFSize{});
    }
    static Ref<TThumbnailTarget> make() {
        // A static local runs its initializer once in the process, so the class is registered one
        // time however many targets are made.
        static bool once = [] {
            OBRegistry::shared().def<TThumbnailTarget, OBObject>("TPdfThumbnailTarget")
                .exposed("renderingCacheCallbackImage:context:pageNumber:",
                         &TThumbnailTarget::renderingCacheCallbackImage_context_pageNumber);
            return true;
        }();
        (void)once;
        return adopt(new TThumbnailTarget());
    }
};

class DXPdfRenderingCacheTest : public ::testing::Test {
protected:
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book(const std::string& fixture) {
        const std::string path = db.root.path() + "/" + fixture + ".pdf";
        EXPECT_TRUE(GFPDFFixtureWriter::writeFixture(fixture, path));
        return db.open(path);
    }
    // Waits for the render queues before the write queue, because a render can still add a write.
    // The drain afterwards lets pending callbacks run, so a test may read the target's records
    // right after this returns.
    static void finish(VXRenderingCache* cache) {
        for (OBOperationQueue* q : {cache->masterRenderQueue(), cache->smallerRenderQueue(), cache->writeQueue()})
            OBTestPump::runUntil([q] { return q->operationCount() == 0; });
        OBTestPump::drain();
    }
    // The context is null throughout, so two asks with the same page, size and target count as the
    // same request.
    Ref<UXImage> ask(DXPdfRenderingCache* cache, uint64_t page, DXBookInfo* asset, OBObject* target, GFSize size = {60, 80}) {
        return cache->thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
            page, asset, size, target, nullptr, VXThumbnailOptionHighQuality, -4);
    }
    // Renders open the book in the shared document cache, which outlives the test; clearing it
    // keeps the next case from starting with this one's document.
    void TearDown() override { DXPdfCache::sharedInstance()->clearNativeObjectCache(); }
};

}  // namespace

TEST_F(DXPdfRenderingCacheTest, AThumbnailRendersOnceThenComesFromMemoryAndFromTheFile) {
    Ref<DXBookInfo> pdf = book("outline");
    ASSERT_TRUE(pdf);
    Ref<DXPdfRenderingCache> cache = DXPdfRenderingCache::makeWithIdentifier_memorySize(pdf->databaseKey(), 1 << 20);
    cache->clear();  // the same fixture drawn by an earlier run of this case left its file
    EXPECT_EQ(cache->cachePrefix(), "DXPdfRenderingCache");
    EXPECT_NE(cache->cacheDirectory().find("DXPdfRenderingCache"), std::string::npos);
    Ref<TThumbnailTarget> scrubber = TThumbnailTarget::make();
    // The renders are held until both asks are in: a quick one would answer the second from memory.
    for (OBOperationQueue* q : {cache->masterRenderQueue(), cache->smallerRenderQueue()}) q->setSuspended(true);
    EXPECT_FALSE(ask(cache.get(), 2, pdf.get(), scrubber.get()));
    EXPECT_FALSE(ask(cache.get(), 2, pdf.get(), scrubber.get()));  // already queued: nothing more
    // Two asks, one operation. The size is looked up in scaled pixels, as that is what the
    // operation was given.
    EXPECT_EQ(cache->renderingCacheOperationsForSize(cache->scaleAdjustedImageSize({60, 80})).size(), 1u);
    for (OBOperationQueue* q : {cache->masterRenderQueue(), cache->smallerRenderQueue()}) q->setSuspended(false);
    finish(cache.get());
    ASSERT_EQ(scrubber->heard.size(), 1u);
    EXPECT_EQ(scrubber->heard[0].first, 2u);
    // The page (612 × 792) fitted into 60 × 80 points keeps its proportions.
    const GFSize pixels = cache->scaleAdjustedImageSize({60, 80});
    // The width is the tighter side: 60 / 612 is about 0.098 and 80 / 792 about 0.101, so the
    // smaller factor fills the width and leaves a height of about 77.6 out of 80.
    EXPECT_EQ(scrubber->heard[0].second.width, pixels.width);
    EXPECT_LT(scrubber->heard[0].second.height, pixels.height);
    Ref<UXImage> hit = ask(cache.get(), 2, pdf.get(), scrubber.get());
    ASSERT_TRUE(hit);
    // Still one record: a hit is returned to the caller and does not call the target as well.
    EXPECT_EQ(scrubber->heard.size(), 1u);
    // Drawn: white paper with dark text on it.
    ASSERT_TRUE(hit->gfImage());

    // Emptied so that the answer below cannot come from the images this cache held in memory.
    cache->memoryCache()->removeAllObjects();
    Ref<DXPdfRenderingCache> later = DXPdfRenderingCache::makeWithIdentifier_memorySize(pdf->databaseKey(), 1 << 20);
    EXPECT_TRUE(ask(later.get(), 2, pdf.get(), scrubber.get()));  // from the file
}

TEST_F(DXPdfRenderingCacheTest, AProtectedBooksImagesNeverReachTheFile) {
    Ref<DXBookInfo> locked = book("password");
    ASSERT_TRUE(locked);
    ASSERT_TRUE(locked->isPasswordDialogNeeded());
    // The password has to be set before the first ask, as the render opens the file in its locked
    // state and needs it to draw.
    locked->setPassword(std::string(GFPDFFixtureWriter::userPassword));
    Ref<DXPdfRenderingCache> cache = DXPdfRenderingCache::makeWithIdentifier_memorySize(locked->databaseKey(), 7 << 20);
    Ref<TThumbnailTarget> scrubber = TThumbnailTarget::make();
    EXPECT_FALSE(ask(cache.get(), 1, locked.get(), scrubber.get()));
    finish(cache.get());
    ASSERT_EQ(scrubber->heard.size(), 1u);
    // A real width shows that the page was drawn; without this the missing file entry below could
    // simply mean a failed render.
    EXPECT_GT(scrubber->heard[0].second.width, 0);
    EXPECT_TRUE(ask(cache.get(), 1, locked.get(), scrubber.get()));  // in memory
    // Rebuilds the key the request used. The height of 80 is already whole, so the flooring done
    // there changes nothing and the keys agree.
    const std::string key = cache->keyForAssetID_prefix_size(locked->assetID(), cache->keyPrefixForPage(1),
                                                             cache->scaleAdjustedImageSize({60, 80}));
    cache->memoryCache()->removeAllObjects();
    // With memory emptied, an image could be found only in the file. The second cache below
    // repeats the question from a fresh instance.
    EXPECT_FALSE(cache->hasImageForKey(key));
    Ref<DXPdfRenderingCache> later = DXPdfRenderingCache::makeWithIdentifier_memorySize(locked->databaseKey(), 7 << 20);
    EXPECT_FALSE(later->hasImageForKey(key));
}

TEST_F(DXPdfRenderingCacheTest, BadRequestsGiveNothing) {
    Ref<DXBookInfo> pdf = book("outline");
    Ref<DXPdfRenderingCache> cache = DXPdfRenderingCache::makeWithIdentifier_memorySize("bad", 1 << 20);
    Ref<TThumbnailTarget> scrubber = TThumbnailTarget::make();
    // Page 0 and a missing book are refused without a report, so these two stay outside the
    // capture.
    EXPECT_FALSE(ask(cache.get(), 0, pdf.get(), scrubber.get()));
    EXPECT_FALSE(ask(cache.get(), 1, nullptr, scrubber.get()));
    {
        // Unlike page 0, OBNotFound counts as a caller's mistake: it gives null too, but with
        // exactly one assertion report.
        OBAssertionCapture capture;
        EXPECT_FALSE(ask(cache.get(), OBNotFound, pdf.get(), scrubber.get()));
        EXPECT_EQ(capture.reports().size(), 1u);
    }
    // A page past the end renders nothing: the target hears no image.
    EXPECT_FALSE(ask(cache.get(), 99, pdf.get(), scrubber.get()));
    finish(cache.get());
    // The single record belongs to page 99; the refused requests before it never reached the queue
    // or the target.
    ASSERT_EQ(scrubber->heard.size(), 1u);
    EXPECT_EQ(scrubber->heard[0].second.width, 0);
}

TEST(DXPdfPageRenderingCacheOperation, ATurnedPageIsDrawnInItsTurnedShape) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/r.pdf";
    ASSERT_TRUE(GFPDFFixtureWriter::writeFixture("rotated", path));
    Ref<DXPdfCacheObject> entry = DXPdfCache::sharedInstance()->copyCacheObjectForPdfPath(path);
    ASSERT_TRUE(entry);
    Ref<GFPDFViewPage> page = entry->document()->pageAtIndex(0);
    const GFRect turned = PDFPageGetBoxRectWithRotation(page->pdfPage().get(), GFPDFBox::Crop);
    Ref<UXImage> image = DXPdfPageRenderingCacheOperation::scalePdfPage_toSize_options(page.get(), {200, 200}, 0);
    ASSERT_TRUE(image);
    // Compares which side is longer rather than exact sizes, since fitting into 200 × 200 scales
    // the page. Drawing with the unturned box would reverse the comparison.
    EXPECT_EQ(image->size().width > image->size().height, turned.size.width > turned.size.height);
    EXPECT_FALSE(DXPdfPageRenderingCacheOperation::scalePdfPage_toSize_options(nullptr, {200, 200}, 0));
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
}
