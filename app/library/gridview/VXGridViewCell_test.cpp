/*
 * Checks the cell's visible behaviour on a real view: image fitting, badge, editing, hiding,
 * reuse, hit testing and snapshot insets, then the detail cell's two lines. The tests set state
 * through the public setters, force a layout pass where frames matter, and read the results back
 * from the parts. The existing accessors are used where a part's absence counts, since the plain
 * getters would create what is being looked for.
 */
#include "app/library/gridview/VXGridViewCell.h"

#include "app/library/gridview/VXGridViewCellDetail.h"
#include "platform/ui/UXFont.h"

#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <cmath>

namespace {

// Scale 1 keeps points and pixels equal whatever the screen. Nothing is drawn, as only the size
// counts.
Ref<UXImage> imageOfSize(GFSize size) {
    UXGraphicsBeginImageContextWithOptions(size, false, 1);
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

class VXGridViewCellTest : public UXToolkitTest {
protected:
    // Built anew for each test, so no state carries over; the expected rectangles below are worked
    // out for this 75x75 size.
    Ref<VXGridViewCell> cell = VXGridViewCell::make({{0, 0}, {75, 75}});
};

}  // namespace

TEST_F(VXGridViewCellTest, TheImageIsFittedAndPlacedByGravity) {
    struct Case {
        GFSize image;  // zero: no image
        int32_t gravity;
        GFRect expected;
    };
    const Case cases[] = {
        {{100, 200}, 0, {{19, 0}, {38, 75}}},   // 37.5 rounds up, centred at ceil(18.5)
        {{200, 100}, 0, {{0, 37}, {75, 38}}},   // at the bottom
        {{200, 100}, 1, {{0, 19}, {75, 38}}},   // centred: ceil(18.5)
        {{200, 100}, 2, GFRectZero},            // no such gravity
        {{0, 0}, 0, {{0, 0}, {75, 75}}},        // no image: the whole cell
        {{50, 50}, 0, {{0, 0}, {75, 75}}},      // same aspect: fills
    };
    for (const Case& c : cases) {
        // A zero width stands for no image, and setting null also clears what the previous case
        // left, since one cell serves the whole table.
        Ref<UXImage> image = c.image.width > 0 ? imageOfSize(c.image) : nullptr;
        cell->setImageGravity(c.gravity);
        cell->imageView()->setImage(image);
        EXPECT_EQ(cell->imageRectForBounds(cell->bounds()), c.expected) << c.image.width << "x" << c.image.height << " g" << c.gravity;
    }
    // The layout follows the hook; the title sits 5 points below the content.
    cell->setImageGravity(0);
    // The height limits the fit: 75/200 is 0.375, so the width is 37.5, rounded up to 38, and x is
    // half of the remaining 37, rounded up to 19. The content ends at y 75, which puts the title
    // at 80.
    cell->imageView()->setImage(imageOfSize({100, 200}));
    cell->setTitle(std::string("Moby"));
    // The result is unused: the call makes the label, so that the coming pass has one to place.
    cell->textLabel();
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->imageView()->frame(), (GFRect{{19, 0}, {38, 75}}));
    EXPECT_EQ(cell->textLabel()->frame().origin.y, 80);
    EXPECT_EQ(cell->textLabel()->text(), "Moby");
}

TEST_F(VXGridViewCellTest, TheBadgeShowsOnlyForANumberOtherThanZero) {
    cell->setBadgeLabelNumber(3);
    ASSERT_NE(cell->existingBadgeView(), nullptr);
    EXPECT_FALSE(cell->existingBadgeView()->isHidden());
    EXPECT_EQ(cell->badgeLabel()->text(), "3");
    for (std::optional<int64_t> none : {std::optional<int64_t>(0), std::optional<int64_t>()}) {
        // Starting again from a shown badge makes sure that the hiding comes from the next call
        // and not from the previous round.
        cell->setBadgeLabelNumber(3);
        cell->setBadgeLabelNumber(none);
        EXPECT_TRUE(cell->existingBadgeView()->isHidden());
        EXPECT_TRUE(cell->badgeLabel()->isHidden());
    }
}

TEST_F(VXGridViewCellTest, EditingFadesTheCloseBoxAndJigglesUntilItEnds) {
    commit();
    cell->setCanDelete(true);
    cell->setJiggleWhenEditing(true);
    // Taken before the jitter starts, to show later that ending it leaves no displacement.
    const GFPoint rest = cell->layer()->position();
    cell->setEditing(true);
    ASSERT_NE(cell->existingCloseBox(), nullptr);
    // The view's own value is 1 at once; the fade exists only as the animation on its layer, which
    // is why both are checked.
    EXPECT_EQ(cell->existingCloseBox()->alpha(), 1);
    Ref<UXAnimation> fade = cell->existingCloseBox()->layer()->animationForKey("opacity");
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration(), 0.2);
    EXPECT_NE(cell->layer()->animationForKey("JitterPosition"), nullptr);
    EXPECT_NE(cell->layer()->animationForKey("JitterTransform"), nullptr);

    // Longer than the 0.2 second fade, so the fade is over before editing ends.
    OBTestPump::runFor(0.3);
    cell->setEditing(false);
    EXPECT_EQ(cell->existingCloseBox()->alpha(), 0) << "hiding leaves the button in place";
    EXPECT_EQ(cell->layer()->animationForKey("JitterPosition"), nullptr);
    EXPECT_EQ(cell->layer()->animationForKey("JitterTransform"), nullptr);
    EXPECT_EQ(cell->layer()->position(), rest);

    // A grabbed cell does not enter editing.
    cell->setGrabbed(true);
    // Grabbing enlarges the cell, and a is the horizontal scale of its transform.
    EXPECT_DOUBLE_EQ(cell->transform().a, 1.25);
    cell->setEditing(true);
    EXPECT_FALSE(cell->isEditing());
}

TEST_F(VXGridViewCellTest, HiddenStaysAsItIsWhileChangesAreIgnored) {
    cell->setIgnoreChangesToHidden(true);
    cell->setHidden(true);
    EXPECT_FALSE(cell->isHidden());
    cell->setIgnoreChangesToHidden(false);
    cell->setHidden(true);
    // The flag goes on after the cell is hidden, so this half shows that it blocks showing as well
    // as hiding.
    cell->setIgnoreChangesToHidden(true);
    cell->setHidden(false);
    EXPECT_TRUE(cell->isHidden());
}

TEST_F(VXGridViewCellTest, PrepareForReuseLeavesAHiddenPlainCell) {
    cell->imageView()->setImage(imageOfSize({50, 50}));
    cell->setCanDelete(true);
    cell->setEditing(true);
    cell->setShowSelectionView(true);
    cell->setHighlighted(true);
    cell->setWorking(true);
    cell->setSelected(true);
    cell->setBadgeLabelNumber(2);
    cell->layoutIfNeeded();
    // Without these checks the null results after reuse would also pass for a cell that never made
    // the parts.
    ASSERT_NE(cell->existingHighlightView(), nullptr);
    ASSERT_NE(cell->existingWorkingView(), nullptr);
    ASSERT_NE(cell->existingSelectedBadgeView(), nullptr);

    cell->prepareForReuse();
    EXPECT_TRUE(cell->isHidden());
    EXPECT_EQ(cell->existingHighlightView(), nullptr);
    EXPECT_EQ(cell->existingWorkingView(), nullptr);
    EXPECT_EQ(cell->existingSelectedBadgeView(), nullptr);
    EXPECT_EQ(cell->existingWhitewashView(), nullptr);
    EXPECT_EQ(cell->existingCloseBox(), nullptr);
    // The badge view is the exception here: it is kept, and only hidden.
    EXPECT_TRUE(cell->existingBadgeView()->isHidden());
    EXPECT_EQ(cell->imageView()->image(), nullptr);
    EXPECT_FALSE(cell->isSelected() || cell->highlighted() || cell->isWorking() || cell->isEditing());
}

TEST_F(VXGridViewCellTest, TheCloseBoxStaysTappableWhereItReachesBeyondTheCell) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    // Away from the window's corner, so that the part of the box beyond the cell still lies inside
    // the window and can be hit.
    cell->setFrame({{100, 100}, {75, 75}});
    window->addSubview(cell.get());
    cell->setCanDelete(true);
    cell->setEditing(true);
    cell->layoutIfNeeded();
    UXButton* box = cell->existingCloseBox();
    ASSERT_NE(box, nullptr);
    // The hit test takes window coordinates, so the box is converted before a point is picked on
    // it.
    const GFRect boxInWindow = box->convertRect_toView(box->bounds(), window.get());
    ASSERT_LT(boxInWindow.origin.x, 100) << "the box sits on the corner, partly outside";
    // Three points in from the box's corner, to land on the button and not on its very edge.
    const GFPoint outside{boxInWindow.origin.x + 3, boxInWindow.origin.y + 3};
    EXPECT_EQ(window->hitTest_withEvent(outside, nullptr), box);
}

TEST_F(VXGridViewCellTest, SnapshotInsetsCoverPartsThatStickOut) {
    EXPECT_EQ(cell->snapshotEdgeInsets(), GFEdgeInsetsZero);
    // The tab runs from -10 to 10 across and from -5 to 15 down, so it sticks out only at the left
    // and top. The insets are listed top, left, bottom, right, which gives -5 and -10 first.
    Ref<UXView> tab = UXView::make({{-10, -5}, {20, 20}});
    cell->addSubview(tab.get());
    EXPECT_EQ(cell->snapshotEdgeInsets(), (GFEdgeInsets{-5, -10, 0, 0}));
}

TEST_F(VXGridViewCellTest, TheDetailCellPutsItsTwoLinesBelowTheWholeCellAndThePlayingIconOnTheSecond) {
    Ref<VXGridViewCellDetail> detail = VXGridViewCellDetail::make({{0, 0}, {75, 75}});
    // Gravity 1 separates the two title rules: the image fits to 75x38 at y 19 and ends at 57, so
    // a title below the content would sit at 62 and not at 80.
    detail->setImageGravity(1);
    detail->imageView()->setImage(imageOfSize({100, 50}));  // centred: the content ends above the cell's bottom
    detail->setTitle(std::string("Episode"));
    detail->textLabel();
    detail->detailText()->setText("12 min");
    detail->layoutIfNeeded();
    const GFFloat leading = std::ceil(detail->textLabel()->font()->leading());
    EXPECT_EQ(detail->textLabel()->frame().origin.y, 80) << "below the cell, not below the image";
    // One title height below 80, less the 2 points by which the lines overlap.
    EXPECT_EQ(detail->detailText()->frame().origin.y, 80 + leading - 2);
    EXPECT_FALSE(detail->isCurrentlyPlaying());
    detail->setIsCurrentlyPlaying(true);
    // Starting to play asks for layout, and this pass gives the icon its frame.
    detail->layoutIfNeeded();
    ASSERT_TRUE(detail->isCurrentlyPlaying());
    EXPECT_EQ(detail->existingCurrentlyPlayingIcon()->frame(), detail->detailText()->frame());
    EXPECT_NE(detail->existingCurrentlyPlayingIcon()->highlightedImage(), nullptr);
    detail->setIsCurrentlyPlaying(false);
    EXPECT_EQ(detail->existingCurrentlyPlayingIcon(), nullptr);
    detail->prepareForReuse();
    EXPECT_EQ(detail->detailText()->text(), "");
    EXPECT_TRUE(detail->isHidden());
}
