// The audio widget on the real engine and the real clock, to a sink that plays silently.

#include "app/textbook/widgets/media/HXWAVController.h"
#include "app/textbook/widgets/media/HXWAVTransportController.h"
#include "app/textbook/widgets/media/HXWAudioRep.h"
#include "app/textbook/widgets/media/HXWMediaTesting.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/media/OBMediaTestFiles.h"
#include "platform/media/gstreamer/OBGStreamerPlaybackEngine.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace hxwmediatest;

// A 1.2 s tone that starts at 0.4 s goes through one whole playback: it starts, becomes the shared
// controller's medium, runs out by itself, rewinds and lets go of the controller. Time really
// passes here, so the checks use bounds and a time limit and not exact positions.
TEST(HXWAudioRepOnGStreamer, ATonePlaysToItsEndRewindsToItsStartAndLeavesTheSharedController) {
    OBGStreamerPlaybackEngine::install();
    OBPlaybackEngine::setUsesFakeEngine(false);
    // The variable belongs to the whole process, so it is cleared again at the end of the test.
    setenv("VYN_MEDIA_SINK", "fake", 1);
    OBTemporaryDeviceRoot root;
    Package package(root.path());
    const std::string path = package.folder + "/OPS/tone.wav";
    ASSERT_TRUE(OBMediaTestFiles::sineWAV(path, 1.2));
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWMovieInfo> info = sound(context.get(), package, OBURL::fileURLWithPath(path)->absoluteString(), {{50, 50}, {100, 100}});
    info->setStartTime(0.4);
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {400, 300}});
    window->makeKeyAndVisible();
    Ref<RVDVynCanvasViewController> vc = RVDVynCanvasViewController::make();
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
    vc->setInteractiveCanvasController(icc.get());
    vc->view()->setFrame(window->bounds());
    window->addSubview(vc->view());
    icc->setInfosToDisplay({info});
    // Layout creates the rep, so repForInfo() has something to find only after this.
    icc->layoutIfNeeded();
    OBTestPump::drain();
    auto* rep = dynamic_cast<HXWAudioRep*>(icc->repForInfo(info.get()));
    ASSERT_TRUE(rep);
    {
        rep->play();
        EXPECT_EQ(HXWAVController::sharedController()->playingTransportController(), rep->mediaListener());
        double furthest = 0;
        EXPECT_TRUE(OBTestPump::runUntil(
            [&] {
                // Sampled only while it plays: once the sound ends it rewinds, and the position no
                // longer tells how far it got.
                if (rep->isPlaying()) furthest = std::max(furthest, rep->currentTime());
                return !rep->isPlaying();
            },
            20));
        // The bound lies 0.4 s past the start and 0.4 s before the end, which leaves room for
        // coarse sampling.
        EXPECT_GT(furthest, 0.8) << "it played on through the tone";
        EXPECT_DOUBLE_EQ(rep->timeToBeginPlaybackAt(), 0.4);
        EXPECT_EQ(HXWAVController::sharedController()->playingTransportController(), nullptr);
    }
    // Emptying the canvas takes the widget down while both controllers still exist.
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    vc->teardown();
    icc->teardown();
    window->setHidden(true);
    unsetenv("VYN_MEDIA_SINK");
}
