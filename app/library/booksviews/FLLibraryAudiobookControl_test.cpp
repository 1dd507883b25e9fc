/*
 * Checks the library's round audiobook button and its radial download indicator by driving them
 * through fake or real status objects and reading back paths, alphas and filters. The ring cases
 * change a status after it is attached, so they pass only if the control hears the change and
 * redraws by itself. Taps go through the button's control events, not through a direct call to the
 * toggle method. The border case changes the shared device model, which the fixture puts back
 * after each test.
 */
#include "app/library/booksviews/FLLibraryAudiobookControl.h"

#include "app/library/booksviews/DXAssetAudiobookStatusTesting.h"
#include "app/library/booksviews/FLLibraryRadialProgressView.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTesting.h"

#include <cmath>
#include <limits>

namespace {
// The path's first and last points and its bounds.
struct Ring {
    bool empty;
    GFPoint first, last;
};
// A null path or one with fewer than two elements counts as empty, since a lone move draws
// nothing. Otherwise the start is the first element's point and the end is the path's current
// point.
Ring ringOf(const UXShapeLayer* layer) {
    const GFPath* path = layer->path().get();
    if (!path || path->elements().size() < 2) return {true, {}, {}};
    return {false, path->elements().front().points[0], path->currentPoint()};
}
bool near(GFPoint a, GFPoint b) { return std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6; }

class FLLibraryAudiobookControlTest : public UXToolkitTest {
protected:
    // The current device is shared by the whole process, so a screen scale set in one test would
    // change border widths in the next ones.
    void TearDown() override {
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        UXToolkitTest::TearDown();
    }
};
}  // namespace

TEST_F(FLLibraryAudiobookControlTest, RingFollowsTheTrackProgressClockwiseFromTheTop) {
    Ref<FLLibraryAudiobookControl> control = FLLibraryAudiobookControl::initWithDefaultFrame();
    EXPECT_EQ(control->bounds().size, (GFSize{28, 28}));
    EXPECT_TRUE(control->useBlur());
    EXPECT_FALSE(control->useDark());
    EXPECT_EQ(control->playPauseButton()->currentImage(), nullptr) << "no status yet: no glyph";
    Ref<TAudiobookStatus> status = TAudiobookStatus::make();
    control->setAudiobookStatus(status);
    struct Case {
        double progress;
        bool empty;
        GFPoint last;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The expected points follow from a 28-point box and a 2-point line: centre 14, radius 14 - 1
    // = 13. The ring thus starts at (14, 1), and a quarter turn ends at (14 + 13, 14) = (27, 14).
    const Case cases[] = {
        {0.25, false, {27, 14}},   // a quarter: top to the right-hand point
        {0.5, false, {14, 27}},    // half: to the bottom, through the right
        {1.7, false, {14, 1}},     // clamped: a whole circle back to the top
        {0, true, {}},             {-0.3, true, {}},
        {nan, true, {}},           // not a number: nothing drawn
        {std::numeric_limits<double>::infinity(), true, {}},
    };
    for (const Case& c : cases) {
        // No redraw is requested here; the new ring must come from the control's observation of
        // the status.
        status->setProgress(c.progress);
        Ring ring = ringOf(control->progressLayer());
        EXPECT_EQ(ring.empty, c.empty) << c.progress;
        if (c.empty || ring.empty) continue;
        EXPECT_TRUE(near(ring.first, {14, 1})) << c.progress;
        EXPECT_TRUE(near(ring.last, c.last)) << c.progress << ": " << ring.last.x << "," << ring.last.y;
        // Clockwise on screen: the first quarter passes through the upper right.
        if (c.progress == 0.5) {
            // A half circle ends at (14, 27) in either direction, so the end point alone cannot
            // prove the direction. Drawn through the right, its box starts at x = 14; drawn
            // through the left, it would start at x = 1.
            EXPECT_GT(control->progressLayer()->path()->boundingBox().origin.x, 13.9);
        }
    }
    EXPECT_EQ(control->progressLayer()->lineWidth(), 2);
    // Dropping the status empties the ring; a later change of the old status reaches nothing.
    status->setProgress(0.5);
    // The ring holds a half circle at this moment, so finding it empty afterwards shows that the
    // setter itself clears it.
    control->setAudiobookStatus(nullptr);
    EXPECT_TRUE(ringOf(control->progressLayer()).empty);
    status->setProgress(0.75);
    EXPECT_TRUE(ringOf(control->progressLayer()).empty);
}

TEST_F(FLLibraryAudiobookControlTest, TapTogglesTheStatusAndColoursFollowTheLook) {
    Ref<FLLibraryAudiobookControl> control = FLLibraryAudiobookControl::initWithDefaultFrame();
    control->playPauseButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);  // no status: nothing
    Ref<TAudiobookStatus> status = TAudiobookStatus::make();
    // Sent by selector, so this also covers the setter's registration with the runtime.
    obSend<void>(control.get(), OB_SEL("setAudiobookStatus:"), Ref<OBObject>(status));
    control->playPauseButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    EXPECT_EQ(status->toggles, 1);
    EXPECT_TRUE(status->playing);
    EXPECT_NEAR(control->backgroundButton()->alpha(), 0.6, 1e-6);
    EXPECT_NEAR(control->playPauseButton()->alpha(), 0.6, 1e-6);
    control->setUseDark(true);
    EXPECT_NEAR(control->backgroundButton()->alpha(), 0.4, 1e-6);
    EXPECT_EQ(control->progressLayer()->strokeColor()->rgba().red, 1);
    EXPECT_EQ(control->progressLayer()->strokeColor()->rgba().alpha, 1);
    control->setUseBlur(false);
    EXPECT_TRUE(control->blurView()->isHidden());
    // The light vibrancy is the glyph's only filter.
    ASSERT_EQ(control->playPauseButton()->layer()->filters().array().size(), 1u);
    EXPECT_EQ(control->vibrancyFilterLight()->inputForKey("inputColor1"), OBValue(GFColor::makeRGB(0, 0, 0, 0.85)));
}

TEST_F(FLLibraryAudiobookControlTest, BorderIsOnePixelOfTheWindowsScreen) {
    PSDeviceModel model = PSDeviceModel::phone();
    model.scale = 3;
    PSDevice::currentDevice()->setModel(model);
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<FLLibraryAudiobookControl> control = FLLibraryAudiobookControl::initWithDefaultFrame();
    window->addSubview(control.get());
    // At scale 3 one pixel is 1/3 point. The control is created before it has a window, so the
    // width must be settled when it is added to one.
    EXPECT_NEAR(control->borderLayer()->lineWidth(), 1.0 / 3, 1e-9);
    GFRect box = control->borderLayer()->path()->boundingBox();
    // The line's centre lies half its width outside the 14-point circle: 14 + 1/6. Its inner edge
    // therefore touches the circle, and the box starts at x = -1/6.
    EXPECT_NEAR(box.size.width / 2, 14 + 1.0 / 6, 1e-6);
    EXPECT_NEAR(box.origin.x, 14 - (14 + 1.0 / 6), 1e-6);
}

TEST_F(FLLibraryAudiobookControlTest, RadialProgressViewIsSelectedOnlyWhilePaused) {
    Ref<FLLibraryRadialProgressView> view = UXView::makeWithFrame<FLLibraryRadialProgressView>({{0, 0}, {28, 28}});
    Ref<FLLibraryDownloadStatus> download =
        FLLibraryDownloadStatus::initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize("a", 4, 0.3, 0, 0, 0);
    view->setProgressStatus(download);
    EXPECT_FLOAT_EQ(view->progress(), 0.3f);
    EXPECT_FALSE(view->isSelected());
    // The view is not told directly; the state change has to reach it through the status it was
    // given.
    download->setState(6);
    EXPECT_TRUE(view->isSelected());
    download->setProgressValue(0.8);
    EXPECT_FLOAT_EQ(view->progress(), 0.8f);
    download->setState(4);
    EXPECT_FALSE(view->isSelected());
    // Another kind of progress status is never paused.
    Ref<FLLibraryDownloadStatus> other = download;
    view->setProgressStatus(nullptr);
    EXPECT_FALSE(view->isSelected());
    // This is the same object as the download above, so the change happens on the very status the
    // view has just let go.
    other->setState(6);
    EXPECT_FALSE(view->isSelected()) << "a dropped status is no longer heard";
}
