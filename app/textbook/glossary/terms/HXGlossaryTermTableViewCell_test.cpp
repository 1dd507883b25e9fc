/*
 * Checks the term cell without a table or a controller, by setting its flags directly and reading
 * back colours, visibility and frames. A small recording delegate stands in for the list's owner
 * and has to be registered with the runtime before it is handed to a cell. The tests cover the
 * selection look, reuse together with the last-entry colours, and layout including unusable sizes.
 */
#include "app/textbook/glossary/terms/HXGlossaryTermTableViewCell.h"

#include "app/textbook/search/HXLabelWithWordHighlights.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Derives from OBObject because setDelegate takes one, and from the delegate interface to receive
// the callback. It stores the reported states in order, so a test can check their number as well
// as their values.
class TCellWatcher : public OBObject, public HXGlossaryTermTableViewCellDelegate {
public:
    void glossaryTermTableCell_selected(HXGlossaryTermTableViewCell*, bool selected) override { heard.push_back(selected); }
    std::vector<bool> heard;
};

// The static initialiser runs its body once per process, so further calls do not define the class
// again. The adopted protocol name is the one the cell's obRegister declares.
void registerWatcher() {
    static bool once = [] {
        OBRegistry::shared().def<TCellWatcher, OBObject>("THXGlossaryCellWatcher").adopts("HXGlossaryTermTableViewCellDelegate");
        return true;
    }();
    (void)once;
}

Ref<HXGlossaryTermTableViewCell> makeCell() {
    return HXGlossaryTermTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "HXGlossaryTermTableViewCell");
}

// Red and green are fractions of 255 and get a tolerance of 0.001; blue and alpha are whole ones
// and compared exactly. A null colour counts as not blue, which matters while the background has
// not been painted yet.
bool isLightBlue(UXColor* c) {
    GFFloat r = 0, g = 0, b = 0, a = 0;
    return c && c->getRed_green_blue_alpha(&r, &g, &b, &a) && std::abs(r - 225 / 255.0) < 1e-3 && std::abs(g - 237 / 255.0) < 1e-3 &&
           b == 1 && a == 1;
}

}  // namespace

// One cell walks through the steps in turn, so each row of the table also tests leaving the state
// before it. The last step proves that blue and the hidden hairline are both undone.
TEST(HXGlossaryTermTableViewCell, TheLookFollowsItsOwnAndTheNextRowsSelection) {
    registerWatcher();
    Ref<HXGlossaryTermTableViewCell> cell = makeCell();
    ASSERT_TRUE(cell->backgroundView()) << "a plain background view of its own";
    Ref<TCellWatcher> watcher = adopt(new TCellWatcher());
    cell->setDelegate(watcher.get());
    struct Step {
        const char* what;
        bool selected, highlighted, followingSelected, followingHighlighted;
        bool blue, separatorHidden;
    } steps[] = {
        {"plain", false, false, false, false, false, false},
        {"highlighted", false, true, false, false, true, true},
        {"selected", true, false, false, false, true, true},
        {"over a selected row", false, false, true, false, false, true},
        {"over a highlighted row", false, false, false, true, false, true},
        {"plain again", false, false, false, false, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // All four flags are set in each step, including those that stay false, so nothing carries
        // over from the previous one.
        cell->setHighlighted_animated(s.highlighted, false);
        cell->setSelected_animated(s.selected, false);
        cell->setFollowingCellSelected(s.followingSelected);
        cell->setFollowingCellHighlighted(s.followingHighlighted);
        EXPECT_EQ(isLightBlue(cell->backgroundView()->backgroundColor().get()), s.blue);
        EXPECT_EQ(cell->separatorView()->isHidden(), s.separatorHidden);
        EXPECT_EQ(cell->hasSelectedAppearance(), s.blue);
    }
    // Six steps give six reports, true just for the third. The highlighted step reports false,
    // since highlighting alone does not reach the delegate.
    EXPECT_EQ(watcher->heard, (std::vector<bool>{false, false, true, false, false, false})) << "every setSelected is told";
}

// The flags are set through the public setters and must be gone after reuse. For the colours, blue
// is checked on the normal text and the grey on the highlighted text, as the cell paints both
// alike.
TEST(HXGlossaryTermTableViewCell, ReuseForgetsTheNextRowAndTheLastEntryColourIsItsOwn) {
    Ref<HXGlossaryTermTableViewCell> cell = makeCell();
    cell->setFollowingCellSelected(true);
    cell->setFollowingCellHighlighted(true);
    cell->prepareForReuse();
    EXPECT_FALSE(cell->isFollowingCellSelected());
    EXPECT_FALSE(cell->isFollowingCellHighlighted());
    cell->setLastEntryAppearance(true);
    EXPECT_TRUE(cell->isLastEntryAppearance());
    EXPECT_TRUE(cell->labelWithHighlights()->textColor()->isEqual(UXColor::blueColor().get()));
    cell->setLastEntryAppearance(false);
    EXPECT_TRUE(cell->labelWithHighlights()->highlightedTextColor()->isEqual(UXColor::colorWithWhite_alpha(52 / 255.0, 1).get()));
}

// Starts from a 320 by 44 cell so the expected frames can be worked out by hand: 320 - 44 = 276
// for indented widths and 44 - 0.5 = 43.5 for the top of the hairline.
TEST(HXGlossaryTermTableViewCell, TheLabelIndentsUnderTheLetterAndTheHairlineSitsAtTheBottom) {
    Ref<HXGlossaryTermTableViewCell> cell = makeCell();
    cell->setFrame({{0, 0}, {320, 44}});
    HXLabelWithWordHighlights* label = cell->labelWithHighlights();
    EXPECT_EQ(label->superview(), cell->contentView());
    EXPECT_EQ(label->contentMode(), UXViewContentModeLeft);
    EXPECT_EQ(cell->separatorView()->frame(), (GFRect{{0, 0}, {320, 44}})) << "made at the cell's size";
    cell->setTermLayout({44, 0, 0.5});
    // setTermLayout just marks the cell, so the frames are stale until layout is forced.
    cell->layoutIfNeeded();
    EXPECT_EQ(label->frame(), (GFRect{{44, 0}, {276, 44}}));
    EXPECT_EQ(cell->separatorView()->frame(), (GFRect{{0, 43.5}, {320, 0.5}}));
    cell->setTermLayout({44, 44, 0.5});
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->separatorView()->frame(), (GFRect{{44, 43.5}, {276, 0.5}}));
    // Sizes that are not finite, or negative, take no room.
    const GFFloat nan = std::numeric_limits<GFFloat>::quiet_NaN();
    // Infinity becomes 0 rather than being capped to the cell, and is cleaned when stored, so no
    // layout pass is needed to see it.
    cell->setTermLayout({nan, -3, std::numeric_limits<GFFloat>::infinity()});
    EXPECT_EQ(cell->termLayout().termIndent, 0);
    EXPECT_EQ(cell->termLayout().separatorLeftIndent, 0);
    EXPECT_EQ(cell->termLayout().separatorHeight, 0);
    // A second cell is needed because the size is cleaned when the label is first made, and the
    // first cell's label already exists.
    Ref<HXGlossaryTermTableViewCell> odd = makeCell();
    odd->setFrame({{0, 0}, {nan, -10}});
    EXPECT_EQ(odd->labelWithHighlights()->frame().size, (GFSize{0, 0}));
}
