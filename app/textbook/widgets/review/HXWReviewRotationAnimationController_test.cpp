/*
 * Drives the rotation controller by hand through one turn of an expanded review widget, from 400
 * by 300 to 300 by 400. A host object stands in for the expanded view and supplies the bounds, so
 * the test changes those bounds between the "will rotate" and "will animate" calls. It then looks
 * at the state in the middle of the turn (no clipping, a fade on the texts) and again after the
 * end call.
 */
#include "app/textbook/widgets/review/HXWReviewRotationAnimationController.h"

#include "app/textbook/widgets/review/HXWReviewRepTesting.h"

#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"

#include <gtest/gtest.h>

namespace {

class HXWReviewRotationAnimationControllerTest : public HXWReviewCanvasTest {
protected:
    // Gathers the text reps of a page depth first, each parent before its children. A page without
    // a controller or a canvas gives an empty list, so a caller that loops over the result has to
    // check the size first.
    std::vector<RVWPRep*> textRepsOfPage(uint64_t page) {
        std::vector<RVWPRep*> out;
        HXWScrollableCanvasController* controller = rep()->scrollableCanvasControllerForPage(page);
        if (!controller || !controller->interactiveCanvasController()) return out;
        std::function<void(RVDRep*)> walk = [&](RVDRep* r) {
            if (auto* text = dynamic_cast<RVWPRep*>(r)) out.push_back(text);
            for (const Ref<RVDRep>& child : r->childReps()) walk(child.get());
        };
        for (const Ref<RVDRep>& top : controller->interactiveCanvasController()->canvas()->topLevelReps()) walk(top.get());
        return out;
    }
};

}  // namespace

TEST_F(HXWReviewRotationAnimationControllerTest, TheWidgetRelaysItselfOutAndItsTextCrossFades) {
    show({choices({1, 0}), choices({1, 0})});
    Ref<TExpandedHost> host = adopt(new TExpandedHost());
    rep()->expandedWillPresentWithController(host.get());
    rep()->reviewLayout()->setDelegate(host.get());
    settle();
    Ref<OBObject> made = rep()->expandedRotationAnimationController();
    // The pointer is borrowed from `made`, which has to stay in scope for the rest of the test.
    auto* rotation = dynamic_cast<HXWReviewRotationAnimationController*>(made.get());
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(rotation->autoRotationMode(), 4);
    EXPECT_EQ(rotation->scaleForCenteredAutoRotateFromSize_toSize({400, 300}, {300, 400}), 1);
    EXPECT_EQ(rotation->translateForCenteredAutoRotateFromSize_toSize({400, 300}, {300, 400}).x, 0);

    const std::vector<RVWPRep*> texts = textRepsOfPage(0);
    ASSERT_GE(texts.size(), 2u) << "the number and the prompt";
    rotation->expandedWillRotateTransitionFromSize_toSize({400, 300}, {300, 400});
    host->bounds = {{0, 0}, {300, 400}};
    rotation->expandedWillAnimateRotationFromSize_toSize_duration({400, 300}, {300, 400}, 0.4);
    ASSERT_NE(rep()->stageCanvasController()->scrollView(), nullptr);
    EXPECT_FALSE(rep()->stageCanvasController()->scrollView()->clipsToBounds()) << "the stage does not clip while it turns";
    // The reps are looked up again, not taken from `texts`, because the widget has been laid out
    // at the new size since then.
    for (RVWPRep* text : textRepsOfPage(0)) {
        ASSERT_NE(text->layer(), nullptr);
        Ref<UXAnimation> fade = text->layer()->animationForKey("fadeAnimation");
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->duration(), 0.4);
    }
    rotation->expandedDidRotateTransitionToSize({300, 400});
    EXPECT_TRUE(rep()->stageCanvasController()->scrollView()->clipsToBounds());
    EXPECT_EQ(rep()->reviewLayout()->stageFrame().size.width, 300) << "laid out at the new size";
}
