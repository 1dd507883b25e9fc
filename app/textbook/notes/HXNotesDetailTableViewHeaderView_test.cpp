// A notes section's header: its layout in and out of editing, the tap that asks its delegate, and reuse.
#include "HXNotesDetailTableViewHeaderView.h"

#include "platform/ui/UXButton.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

// Plays the table: it records each state it is told and answers by flipping the header, from
// inside the callback.
class TTable : public OBObject, public HXNotesDetailTableViewHeaderViewDelegate {
public:
    void notesDetailTableViewHeaderView_selected(HXNotesDetailTableViewHeaderView* header, bool selected) override {
        told.push_back(selected);
        header->setSelected(!selected);
    }
    std::vector<bool> told;
};

class HXNotesDetailTableViewHeaderViewTest : public UXToolkitTest {};

}  // namespace

TEST_F(HXNotesDetailTableViewHeaderViewTest, EditingMakesRoomForTheMarkAndATapAsksTheDelegate) {
    auto header = HXNotesDetailTableViewHeaderView::makeWithReuseIdentifier("notesHeaderCell");
    header->setFrame({{0, 0}, {400, 44}});
    // Starts 100 wide at x 34, so the width checks below pass only if the header stretches it.
    Ref<UXLabel> title = UXLabel::make({{34, 10}, {100, 20}});
    header->addSectionLabel(title.get());
    struct Case {
        bool editing;
        GFFloat cellX, cellWidth, controlX, markAlpha;
    };
    // Both cases end the cell view at 385 (35 + 350 and 0 + 385), so the title becomes 316 wide,
    // then 351. Editing comes first, which makes the second case check the way back as well.
    for (const Case& c : {Case{true, 35, 350, 0, 1}, Case{false, 0, 385, -55, 0}}) {
        header->setEditing_animated(c.editing, false);
        EXPECT_EQ(header->cellView()->frame().origin.x, c.cellX) << c.editing;
        EXPECT_EQ(header->cellView()->frame().size.width, c.cellWidth);
        EXPECT_EQ(header->editControlView()->frame().origin.x, c.controlX);
        EXPECT_EQ(header->editControlImage()->alpha(), c.markAlpha);
        EXPECT_EQ(title->frame().size.width, c.cellWidth - 34) << "the title reaches the cell view's end";
    }
    // The separator's lower edge lies on the header's bottom, at 44.
    EXPECT_EQ(header->separator()->frame().origin.y + header->separator()->frame().size.height, 44);
    EXPECT_EQ(header->selectionButton()->frame().size.width, 400);

    // The header's reference is weak, so this one keeps the table alive through the taps.
    Ref<TTable> table = adopt(new TTable());
    header->setDelegate(table.get());
    header->setEditing_animated(true, false);
    // The first tap reports false and the table selects; the second reports true and the table
    // deselects.
    header->selectionButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    header->selectionButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    EXPECT_EQ(table->told, (std::vector<bool>{false, true})) << "the state at the moment of each tap";
    EXPECT_FALSE(header->selected());
    header->setSelected(true);
    EXPECT_TRUE(header->editControlImage()->isHighlighted());
    // The header is still selected here, so the next check sees the change made by leaving
    // editing.
    header->setEditing_animated(false, false);
    EXPECT_FALSE(header->selected()) << "leaving editing deselects";

    // Any number other than kNoSection would do; it makes the reset visible.
    header->setSection(3);
    header->prepareForReuse();
    EXPECT_EQ(header->section(), HXNotesDetailTableViewHeaderView::kNoSection);
    EXPECT_FALSE(header->sectionLabel());
    EXPECT_TRUE(header->cellView()->subviews().empty());
}
