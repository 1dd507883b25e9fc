#include "app/reader/picturebook/DXPictureBookRenderingCacheOperation.h"

#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookweb/ContentViewStyleManager.h"
#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/picturebook/DXPictureBookTesting.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A page scroller: hears each page image with its page.
class TPageTarget : public OBObject {
public:
    std::vector<std::pair<uint64_t, Ref<UXImage>>> heard;
    void renderingCacheCallbackImage_context_pageNumber(UXImage* image, OBObject*, uint64_t page) {
        heard.emplace_back(page, Ref<UXImage>(image));
    }
    static Ref<TPageTarget> make() {
        static bool once = [] {
            OBRegistry::shared().def<TPageTarget, OBObject>("TPictureBookPageTarget")
                .exposed("renderingCacheCallbackImage:context:pageNumber:", &TPageTarget::renderingCacheCallbackImage_context_pageNumber);
            return true;
        }();
        (void)once;
        return adopt(new TPageTarget());
    }
};

class DXPictureBookRenderingCacheOperationTest : public ::testing::Test {
protected:
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book = pbtest::writeBook(db, "ops", 7, {120, 160});

    Ref<OBURL> pageURL(int page) {
        Ref<FLDocument> document = book->documentWithOrdinal(page - 1);
        return document ? book->urlForDocument(document.get()) : nullptr;
    }
    Ref<DXPictureBookRenderingCacheOperation> operation(OBURL* url, uint64_t page) {
        Ref<DXPictureBookRenderingCacheOperation> op = DXPictureBookRenderingCacheOperation::make();
        op->setUrl(url);
        op->setPageNumber(page);
        op->setDesiredSize({120, 160});
        return op;
    }
    // Renders on a thread of its own, as a render queue does.
    // The main thread must not run its loop here (the load would go on): polls the flag alone.
    static void waitWithoutPumping(const std::atomic<bool>& flag, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!flag.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    struct Render {
        std::atomic<bool> done{false};
        Ref<UXImage> image;
        std::thread thread;
        Render(DXPictureBookRenderingCacheOperation* op, GFSize size)
            : thread([this, op = Ref<DXPictureBookRenderingCacheOperation>(op), size] {
                  image = op->generateImage(size);
                  done = true;
              }) {}
        ~Render() {
            if (thread.joinable()) thread.join();
        }
    };
};

}  // namespace

TEST_F(DXPictureBookRenderingCacheOperationTest, RendersThePageAndCallsBackWithItsPageNumber) {
    ASSERT_TRUE(book);
    Ref<TPageTarget> target = TPageTarget::make();
    Ref<DXPictureBookRenderingCacheOperation> op = operation(pageURL(7).get(), 7);
    op->setTarget(target.get());
    op->setSelector(obSel("renderingCacheCallbackImage:context:pageNumber:"));
    Ref<OBOperationQueue> queue = OBOperationQueue::make();
    queue->addOperation(op.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !target->heard.empty(); }, 120));
    EXPECT_EQ(target->heard[0].first, 7u);
    Ref<UXImage> image = target->heard[0].second;
    ASSERT_TRUE(image && image->gfImage());
    EXPECT_EQ(image->size(), (GFSize{120, 160}));
    // Page 7 is red (pages cycle red, green, blue), all the way to its corners.
    const GFImage& pixels = *image->gfImage();
    for (auto [x, y] : {std::pair<size_t, size_t>{pixels.width() / 2, pixels.height() / 2}, {2, 2}, {pixels.width() - 3, pixels.height() - 3}})
        EXPECT_TRUE(pixels.pixelAt(x, y).isNear(GFPixel{255, 0, 0, 255}, 8)) << x << "," << y;
    OBTestPump::runUntil([&] { return !op->webView(); });
    EXPECT_FALSE(op->webView());  // the view lives only for the render
    EXPECT_TRUE(op->usesLegacyTextRendering());
    op->setOptions(DXPictureBookRenderingCacheOperation::kOptionOptimizeSpeed);
    EXPECT_FALSE(op->usesLegacyTextRendering());
}

TEST_F(DXPictureBookRenderingCacheOperationTest, AFailedLoadEndsTheRenderAtOnce) {
    // Frozen time: only the failure can end the wait.
    OBManualClockScope clock;
    OBClock::shared().setAdvancesWhenIdle(false);
    Ref<OBURL> missing = OBURL::URLWithString_relativeToURL("missing.xhtml", pageURL(1).get());
    ASSERT_TRUE(missing);
    Ref<DXPictureBookRenderingCacheOperation> op = operation(missing.get(), 1);
    Render render(op.get(), {120, 160});
    EXPECT_TRUE(OBTestPump::runUntil([&] { return render.done.load(); }, 120));
    EXPECT_FALSE(render.image);
    OBTestPump::runUntil([&] { return !op->webView(); });
    EXPECT_FALSE(op->webView());
    OBClock::shared().setAdvancesWhenIdle(true);
}

TEST_F(DXPictureBookRenderingCacheOperationTest, ARenderThatNeverEndsTimesOutAndLetsGoOfItsWebView) {
    OBManualClockScope clock;
    OBClock::shared().setAdvancesWhenIdle(false);
    Ref<DXPictureBookRenderingCacheOperation> op = operation(pageURL(2).get(), 2);
    Render render(op.get(), {120, 160});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return op->webView() != nullptr; }));
    // Options 0: the page takes the legacy text rendering.
    const std::string legacy = ContentViewStyleManager::getPictureBookUserStyleSheetWithLegacyBook(true);
    EXPECT_FALSE(legacy.empty());
    EXPECT_EQ(op->webView()->userStyleSheet(), legacy);
    // From here the main thread hears nothing of the load: just short of the time-out the render waits on,
    // at the time-out it ends without a picture.
    std::thread([] { OBClock::shared().advance(DXPictureBookRenderingCacheOperation::kRenderTimeout - 1); }).join();
    EXPECT_FALSE(render.done.load());
    EXPECT_TRUE(op->isRunning());
    // The render thread takes its deadline once the main-thread step has returned to it, which a loaded
    // machine may delay past the first advance: then one more time-out at most ends it.
    for (int second = 0; second <= DXPictureBookRenderingCacheOperation::kRenderTimeout && !render.done.load();
         ++second) {
        std::thread([] { OBClock::shared().advance(1); }).join();
        waitWithoutPumping(render.done, second == 0 ? 5 : 0.2);
    }
    ASSERT_TRUE(render.done.load());
    render.thread.join();
    EXPECT_FALSE(render.image);
    EXPECT_FALSE(op->isRunning());
    EXPECT_TRUE(OBTestPump::runUntil([&] { return !op->webView(); }));
    OBClock::shared().setAdvancesWhenIdle(true);
}

TEST_F(DXPictureBookRenderingCacheOperationTest, CancelEndsAWaitingRenderAndARenderNotStartedLoadsNothing) {
    OBManualClockScope clock;
    OBClock::shared().setAdvancesWhenIdle(false);
    {
        Ref<DXPictureBookRenderingCacheOperation> op = operation(pageURL(3).get(), 3);
        op->setOptions(DXPictureBookRenderingCacheOperation::kOptionOptimizeSpeed);
        Render render(op.get(), {120, 160});
        ASSERT_TRUE(OBTestPump::runUntil([&] { return op->webView() != nullptr; }));
        EXPECT_NE(op->webView()->userStyleSheet(), ContentViewStyleManager::getPictureBookUserStyleSheetWithLegacyBook(true));
        op->cancel();  // on the main thread, as the reader and memory warnings do
        render.thread.join();
        EXPECT_FALSE(render.image);
        EXPECT_TRUE(OBTestPump::runUntil([&] { return !op->webView(); }));
    }
    {
        // Cancelled while its main-thread step waits: no web view is ever made.
        Ref<DXPictureBookRenderingCacheOperation> op = operation(pageURL(4).get(), 4);
        Render render(op.get(), {120, 160});
        op->cancel();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return render.done.load(); }));
        EXPECT_FALSE(render.image);
        EXPECT_FALSE(op->webView());
    }
    {
        Ref<DXPictureBookRenderingCacheOperation> op = operation(nullptr, 5);  // no document
        EXPECT_FALSE(op->generateImage({120, 160}));
        Ref<DXPictureBookRenderingCacheOperation> huge = operation(pageURL(5).get(), 5);
        EXPECT_FALSE(huge->generateImage({40000, 10}));  // past the drawing layer's limits: nothing made
        EXPECT_FALSE(huge->webView());
    }
    OBClock::shared().setAdvancesWhenIdle(true);
}
