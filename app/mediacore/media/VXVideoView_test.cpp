/*
 * Checks how a video view shows its Castway and external-display panel, and how a player moves its
 * video between the view, a Castway route and a second screen. The first two tests build a view by
 * hand, call for the panel and compare its frames with numbers. The others use a fixture that
 * loads a fake video, changes the shared audio route or the connected screens, and drains the test
 * pump so that the player has reacted before anything is checked. Device model, route and screens
 * are shared state, so each change is undone when a test ends.
 */
#include "VXVideoView.h"

#include "app/mediacore/media/VXAVPlayerTestSupport.h"
#include "app/mediacore/media/VXExternalVideoView.h"
#include "platform/core/OBLog.h"
#include "platform/media/OBAudioSession.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

namespace {

// Puts a device model in place for one test and the saved one back after it.
struct ModelScope {
    // The member initialiser runs before the constructor body, so this holds the earlier model by
    // the time the body sets the new one.
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    explicit ModelScope(PSDeviceModel m) { PSDevice::currentDevice()->setModel(std::move(m)); }
    ~ModelScope() { PSDevice::currentDevice()->setModel(saved); }
};

using Port = OBAudioSessionPortDescription;

struct VideoRouting : FakeMediaFixture {
    Ref<VXAVPlayer> player = VXAVPlayer::make();
    Ref<UXWindow> window;

    // Takes the shared route and screen back to their plain state first and drains the pump while
    // the player still exists, so that it can react to both changes. Only then is the player
    // stopped. The window is null in tests that never call showInWindow.
    ~VideoRouting() override {
        castway(false);
        UXScreen::disconnectExternalScreen();
        OBTestPump::drain();
        player->stop();
        if (window) window->resignKeyWindow();
    }
    void loadVideo() {
        // Adds a video track to the fake media and gives its frames one flat colour, which the
        // still-frame test later looks for in a pixel.
        OBFakeMediaDescription d = lasting(60);
        d.tracks.push_back({2, std::string(OBMediaTypeVideo), "", ""});
        d.frameColor = {200, 10, 10, 255};
        player->setAssetURL(fakeURL("video", d));
        waitReady(player.get());
    }
    void showInWindow() {
        window = UXWindow::make();
        player->videoView()->setFrame(GFRectMake(0, 0, 320, 240));
        window->addSubview(player->videoView());
    }
    // Turning Castway off sends an empty output list along with the matching reason. The drain at
    // the end lets callers check the result on the next line.
    static void castway(bool on) {
        std::vector<Ref<Port>> outputs;
        if (on) outputs.push_back(Port::make(std::string(OBAudioSessionPortCastway), "Living room"));
        OBAudioSession::sharedInstance()->changeRoute(outputs, on ? OBAudioSessionRouteChangeReasonNewDeviceAvailable
                                                                  : OBAudioSessionRouteChangeReasonOldDeviceUnavailable);
        OBTestPump::drain();
    }
};

TEST(VXVideoView, ThePanelIsLaidOutByTheViewsSize) {
    struct Case {
        GFFloat width;
        GFFloat font, routeFont, factor, imageHeight, gap;
    };
    ModelScope tablet(PSDeviceModel::tablet());
    // With H at 600, the wide case puts the image at 0.8 * 556 * 0.5 + 44 - 50 = 216.4 and its
    // label at 216.4 + 100 + 15 = 331.4. The narrow case gives 0.5 * 556 * 0.5 + 44 - 25 = 158 for
    // the image and 158 + 50 + 0 = 208 for the label.
    const Case cases[] = {{1024, 24, 17, 0.8, 100, 15}, {700, 17, 12, 0.5, 50, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const GFFloat H = 600;
        auto view = VXVideoView::make(GFRectMake(0, 0, c.width, H));
        // The view is in no window here, so the display flag, the panel update and the layout are
        // called by hand, in that order. The panel has to exist before its frames can be read.
        view->setExternalDisplay(true);
        view->updateCastwayNoContentView();
        view->layout(false);
        ASSERT_NE(view->castwayBackground(), nullptr);
        EXPECT_EQ(view->castwayLabel()->font()->pointSize(), c.font);
        EXPECT_EQ(view->castwayRouteLabel()->font()->pointSize(), c.routeFont);
        const GFRect image = view->castwayTVImage()->frame();
        EXPECT_DOUBLE_EQ(image.size.height, c.imageHeight);
        EXPECT_NEAR(image.origin.y, c.factor * (H - 44) * 0.5 + 44 - c.imageHeight * 0.5, 1e-9);
        const GFRect label = view->castwayLabel()->frame(), route = view->castwayRouteLabel()->frame();
        EXPECT_NEAR(label.origin.y, GFRectGetMaxY(image) + c.gap, 1e-9);
        EXPECT_NEAR(route.origin.y, GFRectGetMaxY(label) + c.gap, 1e-9);
        EXPECT_EQ(label.size.height, view->castwayLabel()->font()->lineHeight());
        EXPECT_EQ(label.size.width, c.width);
    }
}

TEST(VXVideoView, OnAPhoneInPortraitTheImageSitsAt228Point6) {
    ModelScope phone(PSDeviceModel::phone());
    auto view = VXVideoView::make(GFRectMake(0, 0, 320, 568));
    view->setExternalDisplay(true);
    view->updateCastwayNoContentView();
    view->layout(true);
    // The formula of the test above yields this with a factor of 0.8 and an image height of 50:
    // 0.8 * (568 - 44) * 0.5 + 44 - 25 = 228.6.
    EXPECT_NEAR(view->castwayTVImage()->frame().origin.y, 228.6, 1e-9);
    EXPECT_EQ(view->castwayTVImage()->frame().size.height, 50);
    EXPECT_EQ(view->castwayLabel()->text(), "TV Connected");
    EXPECT_EQ(view->castwayRouteLabel()->text(), "This video is playing on “TV”.");
}

TEST_F(VideoRouting, CastwayBuildsOnePanelEachTimeItComes) {
    loadVideo();
    showInWindow();
    std::vector<Ref<UXView>> panels;  // held, so a new panel cannot reuse a freed one's address
    // On, off and on again: the middle pass stores a null panel, and the last must store a panel
    // other than the first.
    for (bool on : {true, false, true}) {
        castway(on);
        EXPECT_EQ(player->castwayVideoActive(), on);
        EXPECT_EQ(player->videoView()->castwayActive(), on);
        panels.push_back(player->videoView()->castwayBackground());
    }
    ASSERT_NE(panels[0], nullptr);
    EXPECT_EQ(panels[1], nullptr);
    ASSERT_NE(panels[2], nullptr);
    EXPECT_NE(panels[0], panels[2]);
    size_t shown = 0;
    // The comparison adds 1 for each subview that is the new panel, so a total of 1 shows it was
    // added exactly once.
    for (const auto& v : player->videoView()->subviews()) shown += v == panels[2];
    EXPECT_EQ(shown, 1u);
    EXPECT_EQ(panels[2]->subviews().size(), 3u);
    EXPECT_EQ(player->videoView()->castwayLabel()->text(), "Castway");
}

TEST_F(VideoRouting, TheSecondScreenTakesTheVideoOnlyWhenAllowedAndCastwayIsOff) {
    loadVideo();
    showInWindow();
    ASSERT_NE(player->videoView()->videoLayer(), nullptr);
    UXScreen::connectExternalScreen({1920, 1080}, 1);
    OBTestPump::drain();
    EXPECT_FALSE(player->externalDisplay());  // not allowed yet
    EXPECT_FALSE(player->videoView()->videoLayer()->isHidden());
    // Nothing is drained between this call and the checks below, so the setter itself must move
    // the video to the screen that is already connected.
    player->setUseFullExternalScreen(true);
    ASSERT_TRUE(player->externalDisplay());
    ASSERT_NE(player->externalVideoWindow(), nullptr);
    EXPECT_EQ(player->externalVideoWindow()->screen(), UXScreen::screens()[1].get());
    EXPECT_NE(player->externalVideoView()->videoLayer(), nullptr);
    EXPECT_TRUE(player->videoView()->videoLayer()->isHidden());
    EXPECT_NE(player->videoView()->castwayBackground(), nullptr);
    EXPECT_EQ(player->videoView()->castwayLabel()->text(), "TV Connected");
    // Losing the screen must undo the whole switch: the external window goes, the view's own layer
    // shows again and the panel is removed.
    UXScreen::disconnectExternalScreen();
    OBTestPump::drain();
    EXPECT_FALSE(player->externalDisplay());
    EXPECT_EQ(player->externalVideoWindow(), nullptr);
    EXPECT_FALSE(player->videoView()->videoLayer()->isHidden());
    EXPECT_EQ(player->videoView()->castwayBackground(), nullptr);
    // The external screen is still allowed from the setter above, so the active Castway route is
    // what keeps the video off the screen connected next.
    castway(true);
    UXScreen::connectExternalScreen({1920, 1080}, 1);
    OBTestPump::drain();
    EXPECT_FALSE(player->externalDisplay());  // Castway wins
}

TEST_F(VideoRouting, AnUnknownGravityChangesNothing) {
    loadVideo();
    showInWindow();
    UXPlayerLayer* layer = player->videoView()->videoLayer();
    ASSERT_NE(layer, nullptr);
    // The unknown value comes before the known ones, so the gravity expected here is the one the
    // layer had from the start.
    player->setScale(3);
    EXPECT_EQ(layer->videoGravity(), UXLayerVideoGravityResizeAspect);
    player->setScale(1);
    EXPECT_EQ(layer->videoGravity(), UXLayerVideoGravityResizeAspectFill);
    player->setScale(2);
    EXPECT_EQ(layer->videoGravity(), UXLayerVideoGravityResize);
}

TEST_F(VideoRouting, StillFramesUseTheScreensScaleAndRefuseSizesPastTheImageLimits) {
    loadVideo();
    EXPECT_TRUE(player->isVideo());
    const GFFloat screenScale = UXScreen::mainScreen()->scale();
    // The 0.5 passed as scale differs from the expected result on purpose: the image must carry
    // the main screen's scale instead.
    Ref<UXImage> frame = player->stillFrameAt_maxSize_scale(1, {32, 18}, 0.5);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->scale(), screenScale);
    // The width is 32 points times the screen's scale, held to 64 pixels: a scale of 1 gives 32,
    // while 2 and 3 both give 64.
    EXPECT_EQ(frame->gfImage()->width(), size_t(std::min<GFFloat>(64, 32 * screenScale)));
    EXPECT_TRUE(frame->gfImage()->pixelAt(1, 1).isNear({200, 10, 10, 255}, 8));
    // The capture has to exist before the refused call, or the error line would be missed.
    OBLogCapture log;
    EXPECT_EQ(player->stillFrameAt_maxSize_scale(1, {40000, 40000}, 1), nullptr);
    EXPECT_TRUE(log.contains("VXAVPlayer::stillFrameAt error: "));
}

}  // namespace
