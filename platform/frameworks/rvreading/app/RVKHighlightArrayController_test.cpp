/*
 * Checks the highlight layers from building to removal against a real laid-out rep and canvas,
 * then the plain highlight controller's letting go of its rep. The first test follows the order a
 * caller needs: configure, build, attach, animate, reset. Time is moved on by the test pump, so
 * the state can be looked at in the middle of a pulse and after it.
 */
#include "RVKHighlightArrayController.h"

#include "platform/frameworks/rvreading/app/RVAAppTesting.h"
#include "platform/frameworks/rvreading/app/RVKHighlightController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/ui/UXAnimation.h"

#include <algorithm>

namespace {

class RVKHighlightArrayControllerTest : public RVAAppTest {};

TEST_F(RVKHighlightArrayControllerTest, PulseHighlightsShowOverTheirLinesAndGoWhenThePulseEnds) {
    // The references of a range over two lines, one a line.
    const OBRange range{36, 20};
    // Splitting the range by line gives each line its own box; one reference for the whole range
    // would give a single box around both.
    std::vector<Ref<OBObject>> references;
    for (const Ref<RVWPColumn>& column : rep->columns())
        for (OBRange line : column->lineSelectionsForSelection(range))
            references.push_back(RVWPSearchReference::makeWithStorage_selection(text.get(), RVWPSelection::makeWithRange(line)));
    ASSERT_EQ(references.size(), 2u);
    // One for another storage is passed over.
    Ref<RVWPStorage> other = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        context(), "elsewhere", RVWPStorageKindBody, text->stylesheet().get());
    // The third reference has a range of its own, so the storage check is what keeps the count
    // below at 2.
    references.push_back(RVWPSearchReference::makeWithStorage_selection(other.get(), RVWPSelection::makeWithRange({0, 4})));

    Ref<RVKHighlightArrayController> pulse = RVKHighlightArrayController::makeWithZOrder_delegate(4, rep);
    pulse->setAutohide(true);
    pulse->setTransform(rep->transformInRoot());
    pulse->setViewScale(icc()->canvas()->viewScale());
    pulse->buildHighlightsForSearchReferences_contentsScaleForLayers(references, 2);
    ASSERT_EQ(pulse->layers().size(), 2u);
    UXLayer* canvasLayer = icc()->canvas()->canvasLayer();
    // The controller does not attach its layers, so the test does; otherwise the superlayer checks
    // at the end would pass without any hiding.
    for (const Ref<UXLayer>& layer : pulse->layers()) canvasLayer->addSublayer(layer.get());
    // Each lies over its line: the first starts left of the second's end, one line above it.
    GFRect first = pulse->layers()[0]->frame(), second = pulse->layers()[1]->frame();
    EXPECT_LT(GFRectGetMaxY(first), GFRectGetMaxY(second));
    // Both tops are moved up by the same outset, which cancels out, leaving the line distance of 9
    // times the view scale.
    EXPECT_NEAR(GFRectGetMinY(second) - GFRectGetMinY(first), 9 * icc()->canvas()->viewScale(), 0.01);
    EXPECT_GT(first.size.width, 0);

    pulse->startAnimating();
    commit();
    EXPECT_TRUE(pulse->pulsating());
    EXPECT_NE(pulse->layers()[0]->animationForKey("pulse"), nullptr);
    // The pulse takes 0.15 s out and 0.15 s back, so it is at its largest here.
    OBTestPump::runFor(RVKHighlightArrayController::kPulseDuration);  // half way: still there
    EXPECT_TRUE(pulse->pulsating());
    EXPECT_EQ(pulse->layers()[0]->superlayer(), canvasLayer);
    // This brings the total to 0.35 s, past the end at 0.3 s.
    OBTestPump::runFor(RVKHighlightArrayController::kPulseDuration + 0.05);
    EXPECT_FALSE(pulse->pulsating());
    for (const Ref<UXLayer>& layer : pulse->layers()) EXPECT_EQ(layer->superlayer(), nullptr);

    // Hiding has detached the layers but kept them in the list; the reset empties it.
    pulse->reset();
    EXPECT_TRUE(pulse->layers().empty());
}

TEST_F(RVKHighlightArrayControllerTest, AHighlightControllerLetsItsRepGo) {
    Ref<RVKHighlightController> controller = RVKHighlightController::makeWithParentRep(rep);
    EXPECT_EQ(controller->parentRep(), rep);
    EXPECT_TRUE(controller->shouldAllowHighlights());
    controller->parentWillBeRemovedFromCanvas(rep);
    EXPECT_EQ(controller->parentRep(), nullptr);
    // The controller is not torn down yet: the missing rep alone makes the answer no.
    EXPECT_FALSE(controller->shouldAllowHighlights());
    controller->teardown();
    EXPECT_TRUE(controller->isTornDown());
}

}  // namespace
