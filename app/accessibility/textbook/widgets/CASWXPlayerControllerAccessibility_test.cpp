// The real slide-show player: with checks on, an end-of-show handler of the right shape (or none) passes
// without a line and the player prepares as it always does.
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetTesting.h"

#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/textbook/slideshows/CASWXPlayerController.h"
#include "app/textbook/slideshows/CASWXSession.h"
#include "app/textbook/slideshows/SWXDocument.h"

#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

using CASWXPlayerControllerAccessibility = UXToolkitTest;

}  // namespace

// Both passes build a fresh document, layer and player, so the pass without a handler owes nothing
// to the one before.
TEST_F(CASWXPlayerControllerAccessibility, AHandlerOfTheRightShapeOrNonePassesAndThePlayerPrepares) {
    hxaxLoadWidgetSupportForTesting();
    for (bool withHandler : {true, false}) {
        SCOPED_TRACE(withHandler);
        // The dictionary holds just a slide count and a page count of 1, and the bundle is null;
        // that is enough for the player to become ready.
        Ref<SWXDocument> document = SWXDocument::makeWithSWXBundle_swxDictionary(
            nullptr, OBValue::dictionary({{"slideCount", OBValue(1)}, {"pageCount", OBValue(1)}}));
        document->setIsLegacy(true);
        Ref<UXLayer> layer = UXLayer::make();
        layer->setBounds({{0, 0}, {400, 300}});
        Ref<CASWXPlayerController> player = CASWXPlayerController::makeWithSWXDocument_showLayer(document.get(), layer.get());
        // Opened after the player is made, so only lines reported from here on can fail the case.
        RVAccessibilityValidationCapture capture;
        int ended = 0;
        player->prepareWithEndShowHandler(withHandler ? std::function<void()>([&ended] { ++ended; }) : std::function<void()>());
        // The streamed front() is evaluated only when the expectation fails, which means that
        // there is a line to show.
        EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
        EXPECT_EQ(player->session()->playbackStatus(), CASWXPlaybackStatusReady);
        // Preparing checks and hands over the handler but must not call it.
        EXPECT_EQ(ended, 0);
    }
}
