/*
 * Checks the bookshelf and list configurations through their real lookups, not by inspecting the
 * groups. Each test sets a simulated device and orientation, puts a view of a chosen size in a
 * window, and hands that view to a configuration as its context. The device and the screen are
 * shared by the whole process, so environment() has to run before the values are read, and the
 * fixture puts both back afterwards.
 */
#include "app/library/booksviews/FLLibraryBookshelfConfiguration.h"

#include "app/library/booksviews/FLLibraryBookListViewConfiguration.h"
#include "app/reader/registry/UXView+VXFrameEnvironment.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"

namespace {

// Starts from the phone or tablet preset and replaces only the screen size and scale. The tests
// pass upright dimensions throughout; landscape is requested separately, through environment().
PSDeviceModel device(bool pad, GFFloat width, GFFloat height, GFFloat scale) {
    PSDeviceModel m = pad ? PSDeviceModel::tablet() : PSDeviceModel::phone();
    m.screenWidth = width;
    m.screenHeight = height;
    m.scale = scale;
    return m;
}

// A view of the size in a window of the device, as a bookshelf or list cell measures its display.
class FLLibraryConfigurationTest : public UXToolkitTest {
protected:
    // Restores an upright phone, so a test that ends on a landscape tablet doesn't change what the
    // next one measures.
    void TearDown() override {
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        UXToolkitTest::TearDown();
    }
    // The device and orientation are set before the window is made, because the window's bounds
    // supply the default view size. Only the width decides: a size whose width is 0 means the view
    // fills the window.
    Ref<UXView> environment(const PSDeviceModel& model, bool landscape, GFSize size = {}) {
        PSDevice::currentDevice()->setModel(model);
        UXScreen::mainScreen()->setInterfaceOrientation(landscape ? UXInterfaceOrientationLandscapeLeft
                                                                  : UXInterfaceOrientationPortrait);
        window = UXWindow::make();
        window->makeKeyAndVisible();
        const GFSize s = size.width > 0 ? size : window->bounds().size;
        Ref<UXView> view = UXView::make({{0, 0}, s});
        window->addSubview(view.get());
        // Guards the checks that follow: were the view measured by its window or screen, the
        // split-screen cases would be testing the wrong size.
        EXPECT_EQ(vx_frameEnvironmentBounds(view.get()).size, s) << "a view's display is its own bounds";
        return view;
    }
    // Keeps the latest window alive for the test. A second call to environment() replaces it and
    // changes the device, so finish reading from one view before asking for the next.
    Ref<UXWindow> window;
};

// The cases fill this by position, and the six floats would swap without a compile error. In {{75,
// 108}, 32, 25, 20, -4, 8, 0.5} the outer margin is 32, the minimum inset 25, the row spacing 20
// and the first row offset -4.
struct Expected {
    GFSize cover;
    GFFloat outerMargin, minimumInset, verticalRowSpacing, firstRowOffset, coverImageOffset, coverImageGap;
};

}  // namespace

TEST_F(FLLibraryConfigurationTest, BookshelfValuesForFullScreenWindows) {
    struct Case {
        PSDeviceModel model;
        bool landscape;
        Expected e;
    };
    // The two phone expectations differ only in the outer margin, 21 upright and 27 on its side.
    // The 480 and 568 tall phones share them, so height alone changes nothing here.
    const Expected phone{{76, 109}, 21, 20, 29, 0, 7, 0.5};
    const Expected phoneWide{{76, 109}, 27, 20, 29, 0, 7, 0.5};
    // The last row repeats the upright 768 by 1024 tablet at scale 1 instead of 2. Only its gap
    // changes, from 0.5 to 1.
    const Case cases[] = {
        {device(false, 320, 480, 2), false, phone},
        {device(false, 320, 568, 2), false, phone},
        {device(false, 320, 480, 2), true, phoneWide},
        {device(false, 320, 568, 2), true, phoneWide},
        {device(false, 375, 667, 2), false, {{75, 108}, 32, 25, 20, -4, 8, 0.5}},
        {device(false, 375, 667, 2), true, {{75, 108}, 40, 40, 20, -4, 8, 0.5}},
        {device(false, 414, 736, 3), false, {{87.33333333333333, 126}, 36, 30, 20, -5.333333333333333, 8, 0.66}},
        {device(false, 414, 736, 3), true, {{87.33333333333333, 126}, 27.666666666666668, 30, 20, -5.333333333333333, 8, 0.66}},
        {device(true, 768, 1024, 2), false, {{132, 189}, 30, 25, 49, -18, 15, 0.5}},
        {device(true, 768, 1024, 2), true, {{132, 189}, 56, 25, 49, -18, 15, 0.5}},
        {device(true, 1024, 1366, 2), false, {{141, 202}, 32, 58, 57, -45, 15, 0.5}},
        {device(true, 1024, 1366, 2), true, {{141, 202}, 68, 58, 57, -45, 15, 0.5}},
        {device(true, 768, 1024, 1), false, {{132, 189}, 30, 25, 49, -18, 15, 1}},
    };
    for (const Case& c : cases) {
        Ref<UXView> view = environment(c.model, c.landscape);
        // Labels a failure with the measured view and scale, such as 320x480@2, since the checks
        // in the loop are the same for each case.
        const std::string name = std::to_string(int(view->bounds().size.width)) + "x" +
                                 std::to_string(int(view->bounds().size.height)) + "@" + std::to_string(int(c.model.scale));
        Ref<FLLibraryBookshelfConfiguration> shelf = FLLibraryBookshelfConfiguration::initWithContext(view.get());
        EXPECT_EQ(shelf->coverSize(), c.e.cover) << name;
        // EXPECT_DOUBLE_EQ tolerates a few units in the last place, which suits values such as
        // 83.0 / 3 that are written out as decimals in the cases.
        EXPECT_DOUBLE_EQ(shelf->outerMargin(), c.e.outerMargin) << name;
        EXPECT_DOUBLE_EQ(shelf->minimumInset(), c.e.minimumInset) << name;
        EXPECT_DOUBLE_EQ(shelf->verticalRowSpacing(), c.e.verticalRowSpacing) << name;
        EXPECT_DOUBLE_EQ(shelf->firstRowOffset(), c.e.firstRowOffset) << name;
        EXPECT_DOUBLE_EQ(shelf->seriesFolderCoverImageOffset(), c.e.coverImageOffset) << name;
        EXPECT_DOUBLE_EQ(shelf->seriesFolderCoverImageGap(), c.e.coverImageGap) << name;
    }
}

// The device stays a 1024 by 1366 tablet and only the view's size changes, which shows that the
// class follows the view. At 320 by 1024 the cover is the phone's 76 by 109, although the device
// is a tablet.
TEST_F(FLLibraryConfigurationTest, SplitScreenSizesTakeTheirOwnGroups) {
    struct Case {
        PSDeviceModel model;
        GFSize size;
        GFSize cover;
        GFFloat outerMargin, coverImageOffset;
    };
    const Case cases[] = {
        {device(true, 1024, 1366, 2), {438, 1024}, {132, 189}, 56, 15},   // the size group outscores the pad
        {device(true, 1024, 1366, 2), {320, 1024}, {76, 109}, 21, 7},     // one side fits the phone
        {device(true, 1024, 1366, 2), {375, 1024}, {75, 108}, 32, 8},     // and the large phone
        {device(true, 1024, 1366, 2), {678, 1024}, {132, 189}, 30, 8},    // exact sizes outscore every class
        {device(true, 1024, 1366, 2), {981, 1024}, {132, 189}, 30, 8},
    };
    for (const Case& c : cases) {
        Ref<UXView> view = environment(c.model, false, c.size);
        Ref<FLLibraryBookshelfConfiguration> shelf = FLLibraryBookshelfConfiguration::initWithContext(view.get());
        EXPECT_EQ(shelf->coverSize(), c.cover) << c.size.width;
        EXPECT_DOUBLE_EQ(shelf->outerMargin(), c.outerMargin) << c.size.width;
        EXPECT_DOUBLE_EQ(shelf->seriesFolderCoverImageOffset(), c.coverImageOffset) << c.size.width;
    }
}

// Covers the values that the cases above leave out, on one phone of 375 by 667. The font checks
// stop at the point size, because the title's face depends on which fonts are installed.
TEST_F(FLLibraryConfigurationTest, SeriesHeaderValuesAndFonts) {
    Ref<UXView> view = environment(device(false, 375, 667, 2), false);
    Ref<FLLibraryBookshelfConfiguration> shelf = FLLibraryBookshelfConfiguration::initWithContext(view.get());
    EXPECT_DOUBLE_EQ(shelf->seriesFirstRowOffset(), 44);
    EXPECT_DOUBLE_EQ(shelf->seriesTitleOffset(), 28);
    EXPECT_DOUBLE_EQ(shelf->seriesAuthorOffset(), 11);
    EXPECT_DOUBLE_EQ(shelf->seriesFolderBaseWidth(), 91);
    EXPECT_DOUBLE_EQ(shelf->seriesFolderBaseHeight(), 108);
    EXPECT_DOUBLE_EQ(shelf->seriesTitleFont()->pointSize(), 30);
    EXPECT_DOUBLE_EQ(shelf->seriesAuthorFont()->pointSize(), 15);
    // The configuration holds its context weakly, so this relies on the local view still being
    // alive.
    EXPECT_EQ(shelf->context(), Ref<OBObject>(view));
}

namespace {
// Returns whatever frame the test has set, so the scale factor can be chosen exactly.
class TSeriesFrame : public OBObject, public FLSeriesFolderFrameProvider {
public:
    GFRect frame;
    GFRect frameForSeries() override { return frame; }
};
}  // namespace

TEST_F(FLLibraryConfigurationTest, TheListScalesItsFolderMetricsToTheSeriesFrame) {
    // A static initialiser runs once per process, so repeating the test doesn't register the class
    // a second time.
    static bool once = [] {
        OBRegistry::shared().def<TSeriesFrame, OBObject>("TSeriesFrame").adopts("FLSeriesFolderFrameProvider").exposed("frameForSeries", &TSeriesFrame::frameForSeries);
        return true;
    }();
    (void)once;
    Ref<UXView> cell = environment(device(false, 320, 480, 2), false);
    Ref<FLLibraryBookListViewConfiguration> list = FLLibraryBookListViewConfiguration::initWithContext(cell.get());
    EXPECT_DOUBLE_EQ(list->seriesFolderBaseWidth(), 82) << "no frame provider: the raw values";
    EXPECT_DOUBLE_EQ(list->seriesFolderCoverImageOffset(), 7);
    Ref<TSeriesFrame> frame = adopt(new TSeriesFrame());
    // Exactly twice the raw 82 by 92 folder, so the factor is 2: the offset goes from 7 to 14 and
    // the gap from 0.5 to 1.
    frame->frame = {{0, 0}, {164, 184}};
    // The same list object gave the raw values just before, so the scaling has to take effect when
    // a value is read, not when the list is created.
    list->setFrameProvider(frame.get());
    EXPECT_DOUBLE_EQ(list->seriesFolderBaseWidth(), 164);
    EXPECT_DOUBLE_EQ(list->seriesFolderBaseHeight(), 184);
    EXPECT_DOUBLE_EQ(list->seriesFolderCoverImageOffset(), 14);
    EXPECT_DOUBLE_EQ(list->seriesFolderCoverImageGap(), 1);

    // The mega phone's offset differs from the bookshelf's.
    Ref<UXView> big = environment(device(false, 414, 736, 3), false);
    // Both configurations get the same view and no frame provider is set, so 15 against 8 comes
    // from their own values and not from scaling.
    EXPECT_DOUBLE_EQ(FLLibraryBookListViewConfiguration::initWithContext(big.get())->seriesFolderCoverImageOffset(), 15);
    EXPECT_DOUBLE_EQ(FLLibraryBookshelfConfiguration::initWithContext(big.get())->seriesFolderCoverImageOffset(), 8);
    // A tablet's gap follows the scale.
    Ref<UXView> pad = environment(device(true, 768, 1024, 1), false);
    // With no frame provider, this 1 is the raw gap at scale 1, unlike the 1 above, which was 0.5
    // doubled.
    EXPECT_DOUBLE_EQ(FLLibraryBookListViewConfiguration::initWithContext(pad.get())->seriesFolderCoverImageGap(), 1);
}
