/*
 * Opens small generated picture books in a real window and checks the reader's scrubber, callout,
 * scrim and page previews. Each test calls show, which writes a book, opens it through the plug-in
 * and leaves the window and reader in the fixture for the test to use. Page images are rendered
 * asynchronously, so the tests pump until they arrive and then compare the middle pixel with the
 * page's known colour. The scrim's fade is instead stepped on a manual clock, which makes its
 * delay exact.
 */
#include "app/reader/picturebook/FLPictureBookViewController.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/picturebook/DXEPubPictureBookPlugin.h"
#include "app/reader/picturebook/FLPictureBookTesting.h"
#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "app/reader/thumbnails/FLThumbnailScrubber.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

using picturebooktest::PictureBookShape;

// The fixture changes two shared objects, the protocol cache's info source and the current
// device's model, and TearDown puts both back so that tests don't affect one another.
class FLPictureBookScrubberTest : public UXToolkitTest {
protected:
    bookdbtest::BookDatabase db;
    Ref<UXWindow> window;
    Ref<FLPictureBookViewController> reader;
    // Read when the fixture is built, before a test body can switch to the phone model.
    const PSDeviceModel savedDevice = PSDevice::currentDevice()->model();

    void SetUp() override {
        // Points the shared cache at this fixture's database; it has to be set before show opens a
        // book.
        FLBookProtocolCache::sharedInstance()->setInfoSource(db.source);
        // The page images render off screen on the real clock (a test that needs manual time takes it).
        OBClock::shared().useRealTime();
    }
    void TearDown() override {
        // The reader is released first, while the info source and database it was opened with are
        // still in place.
        reader = nullptr;
        FLBookProtocolCache::sharedInstance()->setInfoSource(nullptr);
        PSDevice::currentDevice()->setModel(savedDevice);
        UXToolkitTest::TearDown();
    }
    // A five-page book (pages red, green, blue, yellow, cyan) shown as the plug-in opens it.
    void show(bool sample, GFSize size = {1024, 768}) {
        // The counter outlives each fixture, so every book in the run gets its own identifier and
        // folder and can't meet another's cached images.
        static int serial = 0;
        PictureBookShape shape;
        shape.identifier = "picture-book-scrubber-" + std::to_string(++serial);
        const std::string folder = picturebooktest::writePictureBook(db.root.path() + "/books/" + shape.identifier, shape);
        Ref<DXBookInfo> record = db.open(folder);
        // A failed ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_TRUE(record);
        // Must come before the controller is made, because the reader takes its page count, with
        // or without the end page, while it is being initialised.
        record->setSampleContent(sample);
        window = makeVisibleWindow(size);
        reader = obCast<FLPictureBookViewController>(DXEPubPictureBookPlugin::make()->newViewControllerForDXBookInfo(record.get()));
        ASSERT_TRUE(reader);
        window->setRootViewController(reader.get());
        window->layoutIfNeeded();
        reader->open(false);
    }
    // Needs an image already set on the view. The centre is sampled, away from edges where scaling
    // could blend in other colours.
    static GFPixel middle(UXImageView* view) {
        const GFImage& image = *view->image()->gfImage();
        return image.pixelAt(image.width() / 2, image.height() / 2);
    }
    // The preview's first subview is the container, and its children are the left and right image
    // views in that order. An index past the end gives null, as index 1 would for a book without
    // spreads.
    static UXImageView* imageView(UXViewController* preview, size_t i) {
        UXView* container = preview->view()->subviews().at(0).get();
        return i < container->subviews().size() ? dynamic_cast<UXImageView*>(container->subviews()[i].get()) : nullptr;
    }
};

}  // namespace

// Covers both ways of filling a spread: page 1 goes right with nothing on the left, while page 4
// goes left with page 5 beside it.
TEST_F(FLPictureBookScrubberTest, PreviewsShowSpreadsAndTheUpsellPageHasNone) {
    ASSERT_NO_FATAL_FAILURE(show(false));
    ASSERT_TRUE(reader->showSpreads());
    const GFRect B = reader->view()->bounds();
    // Page 1 stands alone on the right; the left half stays empty.
    Ref<UXViewController> first =
        reader->directoryContent_previewViewControllerForLocation(reader->pageDirectory(), reader->pageLocationForPageNumber(1).get());
    ASSERT_TRUE(first);
    // Two pages of 0.75 side by side are wider than tall: the preview is as wide as the reader.
    EXPECT_EQ(first->preferredContentSize(), (GFSize{B.size.width, GFFloat(B.size.width / 1.5)}));
    UXImageView* left = imageView(first.get(), 0);
    UXImageView* right = imageView(first.get(), 1);
    ASSERT_TRUE(left && right);
    // Halves of the preview's own view, which the container fills.
    const GFRect P = first->view()->bounds();
    EXPECT_EQ(left->frame(), GFRectMake(0, 0, P.size.width / 2, P.size.height));
    EXPECT_EQ(right->frame(), GFRectMake(P.size.width / 2, 0, P.size.width / 2, P.size.height));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return right->image() != nullptr; }, 120));
    // Checked once the right image has arrived, when an empty left half means more than an image
    // still on its way.
    EXPECT_FALSE(left->image());
    // The tolerance of 24 per channel leaves room for rendering and scaling while still telling
    // the five page colours apart.
    EXPECT_TRUE(middle(right).isNear(GFPixel{0xCC, 0x33, 0x33, 255}, 24));
    // Page 4 shows pages 4 and 5, side by side.
    Ref<UXViewController> fourth =
        reader->directoryContent_previewViewControllerForLocation(reader->pageDirectory(), reader->pageLocationForPageNumber(4).get());
    ASSERT_TRUE(fourth);
    left = imageView(fourth.get(), 0);
    right = imageView(fourth.get(), 1);
    ASSERT_TRUE(left && right);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return left->image() && right->image(); }, 120));
    EXPECT_TRUE(middle(left).isNear(GFPixel{0xCC, 0xCC, 0x33, 255}, 24));
    EXPECT_TRUE(middle(right).isNear(GFPixel{0x33, 0xCC, 0xCC, 255}, 24));
    // The search results preview the same way; nothing for no location.
    EXPECT_TRUE(reader->searchViewController_previewViewControllerForLocation(nullptr, reader->pageLocationForPageNumber(2).get()));
    EXPECT_FALSE(reader->searchViewController_previewViewControllerForLocation(nullptr, nullptr));
}

// A sample's page count includes the end page. Its thumbnail comes from the rendering cache at the
// asked size, a zero size gets none, and the directory preview refuses its ordinal.
TEST_F(FLPictureBookScrubberTest, TheUpsellPageOfASampleIsItsCardInTheScrubberAndHasNoPreview) {
    ASSERT_NO_FATAL_FAILURE(show(true));
    const int64_t upsell = reader->upsellPageNumber();
    ASSERT_NE(upsell, FLBookViewController::NotFound);
    FLThumbnailScrubber* scrubber = reader->scrubber();
    Ref<UXImage> card = reader->thumbnailScrubber_thumbnailForPage_size_context(scrubber, upsell, {60, 80}, reader->thumbnailContext());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->size(), (GFSize{60, 80}));
    EXPECT_FALSE(reader->thumbnailScrubber_thumbnailForPage_size_context(scrubber, upsell, {0, 0}, nullptr));
    EXPECT_FALSE(reader->directoryContent_previewViewControllerForLocation(
        reader->pageDirectory(), FLLocation::makeWithOrdinal(reader->upsellOrdinal()).get()));
}

// On the phone model the callout doesn't follow the thumb, so its place depends on the view's
// width alone.
TEST_F(FLPictureBookScrubberTest, TheCalloutKeepsInsideTheViewAndTheScrimFadesOut) {
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
    ASSERT_NO_FATAL_FAILURE(show(false, {320, 480}));
    FLThumbnailScrubber* scrubber = reader->scrubber();
    FLScrubberCalloutView* callout = scrubber->callout();
    ASSERT_TRUE(callout);
    EXPECT_EQ(callout->superview(), reader->view());
    EXPECT_EQ(callout->alpha(), 0);
    EXPECT_EQ(scrubber->showSpreads(), reader->showSpreads());
    // A callout wider than the view less 10 points is cut to it, centred.
    callout->title()->setText(std::string(400, 'W'));
    reader->layoutScrubberCallout();
    const GFRect B = reader->view()->bounds();
    // In a view 320 wide the cap is 310, and centring it leaves (320 - 310) / 2 = 5 on the left.
    EXPECT_EQ(callout->frame().size.width, B.size.width - 10);
    EXPECT_EQ(callout->frame().origin.x, 5);
    EXPECT_LE(GFRectGetMaxY(callout->frame()), reader->bottomToolbar()->frame().origin.y - 10);

    // Taken only after the book is open, since opening relies on the real clock; from here time
    // moves only as the pump runs it.
    OBManualClockScope clock;
    reader->showScrim(true);
    UXView* scrim = reader->scrimView();
    ASSERT_TRUE(scrim);
    EXPECT_EQ(scrim->superview(), reader->view());
    EXPECT_EQ(scrim->frame(), B);
    EXPECT_EQ(scrim->alpha(), 1);
    reader->showScrim(false);
    OBTestPump::runFor(0.25);
    EXPECT_EQ(scrim->superview(), reader->view());  // the fade waits 0.3 seconds
    // That makes 1.25 seconds in all, well past the 0.5 at which the fade ends and its completion
    // removes the scrim.
    OBTestPump::runFor(1);
    EXPECT_FALSE(scrim->superview());
}
