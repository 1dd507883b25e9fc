/*
 * Exercises the bookshelf cells through their public setters and checks which optional parts
 * exist, where they stand and what they show. The fixture supplies sash images of a known size
 * from a temporary bundle and a cell with a gray cover, so that frames can be compared with exact
 * numbers. Status objects are changed after being handed to a cell, which tests the observation as
 * well as the setters. Parts are read through accessors that do not create them, so a null result
 * means the cell has dropped or not yet made the part.
 */
#include "app/library/bookshelf/FLBookshelfCell.h"

#include "app/library/bookshelf/FLBookshelfCellSeries.h"
#include "app/library/bookshelf/FLBookshelfCellShadow.h"
#include "app/library/bookshelf/FLBookshelfTesting.h"
#include "app/library/booksviews/FLSeriesFolderLayer.h"
#include "app/library/booksviews/DXAssetAudiobookStatusTesting.h"
#include "app/library/booksviews/FLLibraryAudiobookControl.h"
#include "app/library/booksviews/FLSeriesFolderLayerConfiguring.h"
#include "app/reader/shell/controls/FLClassicScrubberTrack.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTesting.h"

#include <limits>

namespace {
// Only the state and the progress matter to these tests; the asset identifier is fixed and the
// time and byte counts are zero.
Ref<FLLibraryDownloadStatus> download(int64_t state, double progress = 0.25) {
    return FLLibraryDownloadStatus::initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize("b", state, progress,
                                                                                                              0, 0, 0);
}

// A plain progress status that is not a download.
class TProgress : public OBObject, public FLLibraryProgressStatus {
public:
    // The class is registered once, by the static initializer, before the first instance is made;
    // later calls skip it.
    static Ref<TProgress> make() {
        static const bool once = [] {
            OBRegistry::shared().def<TProgress, OBObject>("TBookshelfProgress");
            return true;
        }();
        (void)once;
        return ::make<TProgress>();
    }
    // A valid value between 0 and 1, so that when no progress shows, the kind of status is the
    // reason and not its number.
    double progressValue() const override { return 0.5; }
};

// Keeps the resource bundle alive for the length of one test. Sashes are cached across cells by
// static state, so the cache is emptied at both ends to stop images from passing between tests.
class FLBookshelfCellTest : public UXToolkitTest {
protected:
    void SetUp() override {
        bundle = std::make_unique<bookshelftest::TResourcesBundle>(root.path() + "/Shelf.bundle", GFSize{60, 60});
        FLBookshelfCell::clearBannerCache();
    }
    void TearDown() override {
        // The cached sashes and the bundle they came from are released before the base fixture is
        // torn down.
        FLBookshelfCell::clearBannerCache();
        bundle.reset();
        UXToolkitTest::TearDown();
    }
    // A cell with a cover filling its bounds.
    Ref<FLBookshelfCell> cell(GFSize size = {100, 150}) {
        Ref<FLBookshelfCell> c = FLBookshelfCell::make({{0, 0}, size});
        // The picture has twice the cell's size in pixels but at least 2 each way, so a cell of
        // zero width still gets a valid image.
        c->imageView()->setImage(UXImage::imageWithData(bookshelftest::pngOfSize({std::max<GFFloat>(2, size.width * 2), std::max<GFFloat>(2, size.height * 2)}, 0.5, 0.5, 0.5)));
        c->setImageHidden(false);
        // Lays the cell out at once, so tests start with the cover and its shadow in place.
        c->layoutIfNeeded();
        return c;
    }
    Ref<UXImage> plain(const char* name) { return UXImage::imageNamed(name); }
    std::unique_ptr<bookshelftest::TResourcesBundle> bundle;
};
}  // namespace

TEST_F(FLBookshelfCellTest, SashFollowsBannerCloudAndDirection) {
    // None means the sash view is hidden, Plain a named image from the bundle, and Generated one
    // made by the cell, which is checked only for being there and for differing from a plain sash.
    enum Expect { None, Plain, Generated };
    struct Case {
        int32_t banner;
        bool cloud, rtl;
        std::optional<std::string> text;
        Expect expect;
        const char* image;
    };
    // The cloud rows carry banner 1 as well, which shows that the cloud sash wins over the
    // banner's. For banner 7 a missing price and an empty one differ. Numbers 3, 4, 5 and 12 stand
    // for types without a sash.
    const Case cases[] = {
        {1, false, false, {}, Generated, nullptr},         {2, false, false, {}, Generated, nullptr},
        {6, false, false, {}, Generated, nullptr},         {8, false, false, {}, Generated, nullptr},
        {9, false, false, {}, Generated, nullptr},         {10, false, false, {}, Generated, nullptr},
        {7, false, false, std::nullopt, Plain, "fl_sash_series"},  // no price: the plain series sash
        {7, false, false, std::string(), None, nullptr},            // an empty price: none
        {7, false, false, std::string("$4.99"), Generated, nullptr},
        {11, false, false, {}, Plain, "fl_sash_waiting"},  {11, false, true, {}, Plain, "fl_sash_waiting_rtl"},
        {1, true, false, {}, Plain, "fl_sash_skyvault"},   {1, true, true, {}, Plain, "fl_sash_skyvault_rtl"},
        {0, false, false, {}, None, nullptr},              {3, false, false, {}, None, nullptr},
        {4, false, false, {}, None, nullptr},              {5, false, false, {}, None, nullptr},
        {12, false, false, {}, None, nullptr},
    };
    for (const Case& c : cases) {
        Ref<FLBookshelfCell> shelf = cell();
        // A sash shown before is hidden when the new state has none.
        shelf->setBanner(1);
        // Showing a sash first also creates the banner view, which the checks below dereference
        // even for the cases that expect none.
        ASSERT_TRUE(shelf->existingBannerView() && !shelf->existingBannerView()->isHidden());
        // Back to 0, so that setting the case's banner is a real change even when it is 1.
        shelf->setBanner(0);
        // The price and the direction go in before the cloud flag and the banner, whose setters
        // choose the sash from them.
        shelf->setSeriesBuyText(c.text);
        shelf->setReadsRightToLeft(c.rtl);
        shelf->setCloudbook(c.cloud);
        shelf->setBanner(c.banner);
        const bool shown = !shelf->existingBannerView()->isHidden();
        EXPECT_EQ(shown, c.expect != None) << c.banner << " cloud " << c.cloud;
        if (c.expect == Plain) {
            EXPECT_EQ(shelf->bannerImage(), plain(c.image)) << c.banner;
        }
        if (c.expect == Generated) {
            EXPECT_TRUE(shelf->bannerImage()) << c.banner;
            EXPECT_NE(shelf->bannerImage(), plain("fl_sash_newbook"));
        }
    }
    // The price and the direction are read only when the banner or cloud flag changes.
    Ref<FLBookshelfCell> shelf = cell();
    shelf->setBanner(11);
    Ref<UXImage> waiting = shelf->bannerImage();
    shelf->setReadsRightToLeft(true);
    // The direction alone leaves the left-to-right sash in place; the cloud flag set next picks up
    // both changes.
    EXPECT_EQ(shelf->bannerImage(), waiting);
    shelf->setCloudbook(true);
    EXPECT_EQ(shelf->bannerImage(), plain("fl_sash_skyvault_rtl"));
}

TEST_F(FLBookshelfCellTest, SashScalesIntoTheCoverCorner) {
    // The 60-point images are replaced by ones wider than the cover, and the cache is cleared so
    // that the old size is not reused.
    bundle.reset();
    bundle = std::make_unique<bookshelftest::TResourcesBundle>(root.path() + "/Wide.bundle", GFSize{200, 200});
    FLBookshelfCell::clearBannerCache();
    struct Case {
        bool rtl;
        GFRect frame;
    };
    // 200 on a 100-point cover: 0.9 of the cover's width, at its right (left when right to left) edge.
    for (const Case& c : {Case{false, {{10, 0}, {90, 90}}}, Case{true, {{0, 0}, {90, 90}}}}) {
        Ref<FLBookshelfCell> shelf = cell();
        shelf->setReadsRightToLeft(c.rtl);
        shelf->setBanner(11);
        shelf->layoutIfNeeded();
        // The square sash shrinks from 200 to 0.9 * 100 = 90 each way. Its left edge is then at
        // 100 - 90 = 10, or at 0 when reading right to left.
        EXPECT_EQ(shelf->existingBannerView()->frame(), c.frame) << c.rtl;
    }
    // A cover with no width shows no sash instead of one scaled by nothing.
    Ref<FLBookshelfCell> empty = cell({0, 150});
    empty->setBanner(11);
    empty->layoutIfNeeded();
    // The view exists because the banner calls for a sash; it is the layout that hides it.
    EXPECT_TRUE(empty->existingBannerView()->isHidden());
}

TEST_F(FLBookshelfCellTest, DownloadStatesShowTheTrackVeilAndPausedCaption) {
    Ref<FLBookshelfCell> shelf = cell();
    Ref<FLLibraryDownloadStatus> status = download(4, 0.25);
    shelf->setProgressStatus(status);
    // The track and the veil are there as soon as the status is set, without waiting for a layout.
    ASSERT_TRUE(shelf->progressBar() && shelf->dimmedView());
    EXPECT_TRUE(shelf->visibleProgress());
    EXPECT_DOUBLE_EQ(shelf->progressBar()->readingProgress(), 0.25);
    EXPECT_NEAR(shelf->imageView()->alpha(), 0.5, 1e-6);
    EXPECT_EQ(shelf->dimmedLabel(), nullptr);
    // Changed on the status object alone: the cell has to notice through its observation.
    status->setProgressValue(0.75);
    EXPECT_DOUBLE_EQ(shelf->progressBar()->readingProgress(), 0.75);
    shelf->layoutIfNeeded();
    // The track sits 6 points inside the cover's sides and bottom.
    const GFRect track = shelf->progressBar()->frame();
    EXPECT_EQ(track.origin.x, 6);
    // 100 - 2 * 6 = 88 wide, with the lower edge at 150 - 6 = 144.
    EXPECT_EQ(track.size.width, 88);
    EXPECT_NEAR(GFRectGetMaxY(track), 150 - 6, 1e-9);

    // Pausing adds the caption and keeps the track, so the progress reached stays visible.
    status->setState(6);
    ASSERT_TRUE(shelf->dimmedLabel());
    EXPECT_EQ(shelf->dimmedLabel()->text(), "Paused");
    EXPECT_TRUE(shelf->progressBar());
    // Leaving the visible states removes the parts rather than hiding them, and the cover gets its
    // full opacity back.
    status->setState(5);
    EXPECT_FALSE(shelf->visibleProgress());
    EXPECT_EQ(shelf->progressBar(), nullptr);
    EXPECT_EQ(shelf->dimmedView(), nullptr);
    EXPECT_EQ(shelf->dimmedLabel(), nullptr);
    EXPECT_NEAR(shelf->imageView()->alpha(), 1, 1e-6);

    // Waiting and state 2 show progress; a status that is not a download never does.
    for (int64_t state : {2, 3}) {
        // Each pass replaces the status with a new one, so the cell also has to move its
        // observation along.
        shelf->setProgressStatus(download(state));
        EXPECT_TRUE(shelf->visibleProgress()) << state;
    }
    shelf->setProgressStatus(TProgress::make());
    EXPECT_FALSE(shelf->visibleProgress());
    // A progress that is not a number reads as 0.
    Ref<FLLibraryDownloadStatus> odd = download(4, 0.5);
    shelf->setProgressStatus(odd);
    // Set after the status was assigned, so the bad number arrives by way of the observation.
    odd->setProgressValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(shelf->progressBar()->readingProgress(), 0);
    // Reuse forgets the status; its later changes reach nothing.
    shelf->prepareForReuse();
    // State 6 would bring up the paused caption if the cell were still observing the old status.
    odd->setState(6);
    EXPECT_EQ(shelf->dimmedLabel(), nullptr);
}

TEST_F(FLBookshelfCellTest, AudiobooksShowTheControlOrTheBadge) {
    Ref<FLBookshelfCell> shelf = cell();
    shelf->setAudiobook(true);
    // An audiobook without a playback status gets the badge; setting a status below swaps it for
    // the control.
    ASSERT_TRUE(shelf->audiobookBanner());
    EXPECT_EQ(shelf->audiobookControl(), nullptr);
    Ref<TAudiobookStatus> playing = TAudiobookStatus::make();
    shelf->setAudiobookStatus(playing);
    EXPECT_EQ(shelf->audiobookBanner(), nullptr);
    ASSERT_TRUE(shelf->audiobookControl());
    EXPECT_EQ(shelf->audiobookControl()->audiobookStatus(), playing);
    shelf->layoutIfNeeded();
    // Bottom-left corner of the cover, 4 points in.
    EXPECT_EQ(shelf->audiobookControl()->frame(), (GFRect{{4, 150 - 28 - 4}, {28, 28}}));
    // While its download shows, neither control nor badge; afterwards the control returns with the status.
    Ref<FLLibraryDownloadStatus> status = download(4);
    shelf->setProgressStatus(status);
    EXPECT_EQ(shelf->audiobookControl(), nullptr);
    EXPECT_EQ(shelf->audiobookBanner(), nullptr);
    status->setState(5);
    ASSERT_TRUE(shelf->audiobookControl());
    // The control was dropped during the download and made anew, so the cell must have kept the
    // playback status to hand it over again.
    EXPECT_EQ(shelf->audiobookControl()->audiobookStatus(), playing);
    // A generic cover that carries an audio mark needs no badge.
    shelf->setAudiobookStatus(nullptr);
    EXPECT_TRUE(shelf->audiobookBanner());
    shelf->setGenericHasAudioIcon(true);
    EXPECT_EQ(shelf->audiobookBanner(), nullptr);
    // Hiding the cover hides what stands on it.
    shelf->setGenericHasAudioIcon(false);
    shelf->setImageHidden(true);
    // Unlike the download parts, the badge is hidden here and still exists, which is why it can be
    // dereferenced.
    EXPECT_TRUE(shelf->audiobookBanner()->isHidden());
}

TEST_F(FLBookshelfCellTest, CoverArrivesAtLayoutOnlyForTheBookTheCellShows) {
    Ref<BCCoverCache> cache = BCCoverCache::make();
    Ref<bookshelftest::TCoverResolver> resolver = bookshelftest::TCoverResolver::make();
    resolver->immediate = true;
    // The same string names the book and the source, so the source's identifier can be matched
    // against the cell's.
    auto sourceFor = [&](const std::string& id) {
        return cache->coverSourceForInfo_resolver_size_options_identifier(bookshelftest::TCoverBook::make(id).get(), resolver.get(),
                                                                          {100, 150}, 0, id);
    };
    Ref<FLBookshelfCell> shelf = cell();
    // The fixture's gray cover is removed, so a null image below proves that nothing was
    // delivered.
    shelf->imageView()->setImage(nullptr);
    // The cell already shows another book: what A's source says does not reach it.
    shelf->setIdentifier("B");
    shelf->setCoverSource(sourceFor("A"));
    // Running the pump lets queued notifications arrive, so the empty cover that follows is not
    // merely a matter of timing.
    OBTestPump::runFor(0.05);
    shelf->layoutIfNeeded();
    EXPECT_EQ(shelf->imageView()->image(), nullptr);
    // Its own book's source is heard, and the image is taken at the next layout.
    shelf->setCoverSource(sourceFor("B"));
    OBTestPump::runFor(0.05);
    // The notification only marks the cover as out of date; the image is fetched in this layout.
    shelf->layoutIfNeeded();
    ASSERT_TRUE(shelf->imageView()->image());
    EXPECT_FALSE(shelf->usingGenericArtwork());
    // Reuse drops the source and the image.
    shelf->prepareForReuse();
    EXPECT_EQ(shelf->coverSource(), nullptr);
    EXPECT_EQ(shelf->imageView()->image(), nullptr);
}

TEST_F(FLBookshelfCellTest, ShadowGrabAndSeriesStack) {
    Ref<FLBookshelfCell> shelf = cell();
    ASSERT_TRUE(shelf->shadowClipView());
    // The clip reaches 7 points beyond the cover at the left, right and top, but ends level with
    // its bottom: -7 + 157 = 150.
    EXPECT_EQ(shelf->shadowClipView()->frame(), (GFRect{{-7, -7}, {114, 157}}));
    shelf->setGrabbed(true);
    // Grabbing adds 7 points of height, so the clip ends at 157 and lets the shadow show below the
    // cover too.
    EXPECT_EQ(shelf->shadowClipView()->frame().size.height, 164);
    shelf->setGrabbed(false);
    EXPECT_EQ(shelf->shadowClipView()->frame().size.height, 157);
    // 11 points on every side: 100 + 22 = 122 and 150 + 22 = 172.
    EXPECT_EQ(shelf->shadowRectForBounds(shelf->bounds()), (GFRect{{-11, -11}, {122, 172}}));
    EXPECT_EQ(FLBookshelfCellShadow::shadowForSize({20, 20}), nullptr);
    Ref<UXImage> shadow = FLBookshelfCellShadow::shadowForSize({100, 150});
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->size(), (GFSize{100, 150}));

    // A series stack: hidden while its animation runs, previews from its front cover once it has covers.
    struct TConfig : FLSeriesFolderLayerConfiguring {
        GFFloat seriesFolderBaseWidth() override { return 100; }
        GFFloat seriesFolderBaseHeight() override { return 150; }
        GFFloat seriesFolderCoverImageOffset() override { return 7; }
        GFFloat seriesFolderCoverImageGap() override { return 0.5; }
    } config;
    // The configuration is passed as a plain pointer; it is declared before the cell and so
    // outlives it.
    Ref<FLBookshelfCellSeries> series = FLBookshelfCellSeries::initWithFrame_configuration({{0, 0}, {100, 150}}, &config);
    // Without covers there is no front cover to preview, so the whole cell is used.
    EXPECT_EQ(series->previewBounds(), series->bounds());
    series->setRemainHiddenUntilSeriesAnimationCompletes(true);
    series->setHidden(true);
    series->setHidden(false);
    EXPECT_TRUE(series->isHidden());
    // Clearing the flag does not replay the refused unhide, so setHidden(false) has to be sent
    // again.
    series->setRemainHiddenUntilSeriesAnimationCompletes(false);
    series->setHidden(false);
    EXPECT_FALSE(series->isHidden());
    Ref<UXImage> cover = UXImage::imageWithData(bookshelftest::pngOfSize({60, 90}, 1, 0, 0));
    series->setImages({cover, cover, cover, cover});
    series->layoutIfNeeded();
    // Four covers are handed over, but the stack draws no more than three.
    EXPECT_EQ(series->folderLayer()->numCoverImages(), 3u);
    // With three covers the front one lies two steps of 7 points in: it starts at y 14 and
    // measures 100 - 14 = 86 by 150 - 14 = 136.
    EXPECT_EQ(series->previewBounds(), (GFRect{{0, 14}, {86, 136}}));
    // The argument is ignored: the cell answers with the rect stored at its last layout, here the
    // full size less the gap of 0.5 at the top and the right.
    EXPECT_EQ(series->imageRectForBounds(GFRectZero), series->imageRect());
    EXPECT_EQ(series->imageRect(), (GFRect{{0, 0.5}, {99.5, 149.5}}));
}
