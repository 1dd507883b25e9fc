/*
 * Checks which picture the now-playing screen shows: the artwork chapter's own image or the book's
 * cover. The fixture stores two plain-coloured PNGs, writes them as artwork chapters of the first
 * part, and reads the result back as the red value of one pixel. The first test writes the
 * chapters, opens the book and then calls the artwork update by hand after each change of time or
 * setting. The second opens the book without such chapters and expects no custom artwork.
 */
#include "DXAudiobookNowPlayingViewControllerTesting.h"

#include "app/mediacore/imaging/UXImage+VXAdditions.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "platform/ui/UXGraphics.h"

namespace {

// The book's first part with artwork chapters: red for its first 150 s, blue after.
class DXAudiobookNowPlayingViewControllerArtwork : public NowPlayingViewController {
protected:
    // The PNG goes into the string with its explicit length, because its bytes include zeros that
    // would cut off a C string. The returned token is what a chapter refers to.
    std::string storeColour(UXColor* colour) {
        const OBData png = UXImagePNGRepresentation(imageWithSolidColor_atSize(colour, {16, 16}).get());
        return store->storeArtwork(std::string(reinterpret_cast<const char*>(png.bytes()), png.length()), "png", nullptr);
    }
    void addArtworkChapters() {
        OBMediaLibraryStore::Chapter red, blue;
        red.kind = blue.kind = OBMediaChapterKindArtwork;
        red.start = 0, red.duration = 150, red.artworkToken = storeColour(UXColor::redColor().get());
        blue.start = 150, blue.duration = 450, blue.artworkToken = storeColour(UXColor::blueColor().get());
        ASSERT_TRUE(store->performWrite(
            [&] {
                // The colour changes at 150 s, inside the first title chapter (0 to 300 s), so a
                // seek to 200 s changes the artwork but not the title.
                return store->replaceChapters(pids[0], {titleChapter("Book - One", 0, 300), titleChapter("Book - Two", 300, 300), red, blue},
                                              nullptr);
            },
            nullptr));
    }
    // The red component of the cover's middle pixel.
    int coverRed() {
        auto* cover = dynamic_cast<DXImagePlayControl*>(screen->coverImagePlayControl());
        Ref<UXImage> image = cover ? cover->image() : nullptr;
        // A missing image gives -1, which no colour component can be, so it fails the checks for
        // 255 and for 0 alike.
        if (!image) return -1;
        return image->gfImage()->pixelAt(image->gfImage()->width() / 2, image->gfImage()->height() / 2).red;
    }
};

TEST_F(DXAudiobookNowPlayingViewControllerArtwork, TheChaptersOwnArtworkFollowsThePlaybackTimeUntilTheCoverIsForced) {
    addArtworkChapters();
    ASSERT_TRUE(open());
    screen->view()->setFrame({{0, 0}, {375, 667}});
    obSend<void>(screen.get(), obSel("_updateConfiguration"));
    ASSERT_TRUE(screen->_canShowCustomArtwork());
    screen->_updateArtworkIfApplicable(false);
    EXPECT_TRUE(screen->showingCustomArtwork());
    ASSERT_TRUE(screen->artworkCatalog());
    EXPECT_EQ(coverRed(), 255);
    // The same artwork again changes nothing; past 150 s the blue one shows.
    Ref<OBObject> first = screen->artworkCatalog();
    screen->_updateArtworkIfApplicable(false);
    EXPECT_EQ(screen->artworkCatalog(), first);
    seek(200);
    screen->_updateArtworkIfApplicable(false);
    EXPECT_NE(screen->artworkCatalog(), first);
    EXPECT_EQ(coverRed(), 0);
    // Forced to the book's cover: the chapter's artwork goes.
    screen->setForceCoverImage(true);
    EXPECT_FALSE(screen->_canShowCustomArtwork());
    screen->_updateArtworkIfApplicable(false);
    EXPECT_FALSE(screen->showingCustomArtwork());
    EXPECT_FALSE(screen->artworkCatalog());
}

TEST_F(DXAudiobookNowPlayingViewControllerArtwork, ABookWithoutArtworkChaptersKeepsItsCover) {
    ASSERT_TRUE(open());
    screen->loadViewIfNeeded();
    EXPECT_FALSE(screen->_canShowCustomArtwork());
    screen->_updateArtworkIfApplicable(true);
    EXPECT_FALSE(screen->showingCustomArtwork());
    EXPECT_FALSE(screen->artworkCatalog());
}

}  // namespace
