/*
 * Checks that a saved state puts back just the parts its flags name, and copes with a view or
 * superview that has gone since. The fixture places the view between two siblings in a home
 * superview, and lift() changes superview, frame, mask and hidden flag together, so a part that
 * was not saved shows up as still lifted. The first test runs its flag sets over the same view and
 * resets it by hand after each; the second drops the superview and then the view itself.
 */
#include "platform/frameworks/vxcommoncore/VXViewState.h"

#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

namespace {

class VXViewStateTest : public UXToolkitTest {
protected:
    Ref<UXView> home = UXView::make({{0, 0}, {300, 300}});
    Ref<UXView> elsewhere = UXView::make({{0, 0}, {500, 500}});
    Ref<UXView> below = UXView::make({{0, 0}, {10, 10}});
    Ref<UXView> view = UXView::make({{5, 6}, {70, 80}});
    Ref<UXView> above = UXView::make({{0, 0}, {10, 10}});
    VXViewStateTest() {
        home->addSubview(below.get());
        home->addSubview(view.get());
        home->addSubview(above.get());
        view->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    }
    // Lifts the view as the animations do: into another superview, resized, no longer resizing, hidden.
    void lift() {
        elsewhere->addSubview(view.get());
        view->setFrame({{0, 0}, {500, 500}});
        view->setAutoresizingMask(UXViewAutoresizingNone);
        view->setHidden(true);
    }
};

TEST_F(VXViewStateTest, RestoreBringsBackWhatTheFlagsSaved) {
    struct Case {
        uint64_t flags;
        bool home, frame, mask, hidden;
    };
    // 17 is 1 + 16, superview and frame, so the mask and hidden flag stay as lift() left them. 8
    // saves the frame along with the mask, hence the frame expected there.
    const Case cases[] = {
        {32, false, false, false, true},  // the overlay shown again
        {17, true, true, false, false},   // back in its place with its frame
        {8, false, true, true, false},    // resizing with its parent again
        {16, false, true, false, false},
        {1 | 8 | 16 | 32, true, true, true, true},
    };
    for (const auto& c : cases) {
        Ref<VXViewState> state = VXViewState::saveStateForView_flags(view.get(), c.flags);
        lift();
        state->restore();
        EXPECT_EQ(view->superview(), c.home ? home.get() : elsewhere.get()) << c.flags;
        if (c.home) {
            ASSERT_EQ(home->subviews().size(), 3u);
            EXPECT_EQ(home->subviews()[1].get(), view.get()) << "between its siblings again";
        }
        EXPECT_EQ(view->frame() == GFRect({{5, 6}, {70, 80}}), c.frame) << c.flags;
        EXPECT_EQ(view->autoresizingMask() == UXViewAutoresizingFlexibleWidth, c.mask) << c.flags;
        // The view was visible when saved, so a true entry in the hidden column expects it visible
        // again.
        EXPECT_EQ(view->isHidden(), !c.hidden) << c.flags;
        // Back to the start for the next case.
        home->insertSubview_atIndex(view.get(), 1);
        view->setFrame({{5, 6}, {70, 80}});
        view->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
        view->setHidden(false);
    }
}

TEST_F(VXViewStateTest, AGoneSuperviewLeavesTheViewWhereItIsAndAGoneViewRestoresNothing) {
    Ref<VXViewState> state = VXViewState::saveStateForView_flags(view.get(), 17);
    lift();
    for (auto& sibling : std::vector<Ref<UXView>>{below, above}) sibling->removeFromSuperview();
    home = nullptr;
    state->restore();
    EXPECT_EQ(view->superview(), elsewhere.get());
    // Flag 16 was saved too, so the frame comes back even though the superview cannot.
    EXPECT_EQ(view->frame(), GFRect({{5, 6}, {70, 80}}));

    Ref<VXViewState> orphan = VXViewState::saveStateForView_flags(view.get(), 32);
    view->removeFromSuperview();
    view = nullptr;
    orphan->restore();  // nothing to bring back, and no crash
}

}  // namespace
