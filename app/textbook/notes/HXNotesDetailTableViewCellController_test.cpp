// A notes row laid out from its interface file with the notes screen's metrics, and the cell around it.
#include "HXNotesDetailTableViewCellController.h"

#include "HXNotesDetailTableViewCell.h"
#include "HXNotesDetailTableViewCellHighlightView.h"
#include "HXNotesTesting.h"

#include "app/textbook/widgets/reps/RVWButton.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

using namespace hxnotestest;

namespace {

// An orphan is made by leaving the location unset. No creation date is set in either case.
Ref<HXCachedAnnotation> note(std::optional<std::string> text, bool orphan, int32_t style = 2) {
    HXCachedAnnotation::Fields f;
    f.annotationStyle = style;
    f.annotationUuid = "N1";
    f.annotationRepresentativeText = "Alpha one.";
    f.annotationNote = std::move(text);
    if (!orphan) f.annotationLocation = "epubcfi(/6/2!/4/2:0)";
    return HXCachedAnnotation::makeWithFields(std::move(f));
}

// An empty layer is enough, since the highlight view measures its drawings by their bounds.
Ref<UXLayer> drawingOfHeight(GFFloat height) {
    Ref<UXLayer> l = UXLayer::make();
    l->setBounds({{0, 0}, {200, height}});
    return l;
}

// The fixture's screen serves as the sizing delegate. The fixture has to hold it, because the
// controller keeps a weak reference and would skip its layout once the screen was gone.
class HXNotesDetailTableViewCellControllerTest : public UXToolkitTest {
protected:
    // Follows the order a row needs: make the controller, instantiate the interface with it as
    // owner, then populate. The layers passed in are temporaries that last until the call ends;
    // the highlight view takes its own references to them.
    Ref<HXNotesDetailTableViewCellController> rowFor(HXCachedAnnotation* a, GFFloat passage, bool divider = true) {
        Ref<HXNotesDetailTableViewCellController> row = HXNotesDetailTableViewCellController::makeWithSizingDelegate(screen.get());
        UXNib::nibWithNibName_bundle(HXNotesDetailTableViewCellControllerInterface, nullptr)->instantiateWithOwner_options(row.get());
        row->populateWithAnnotation_cellWidth_highlightLayer_highlightTextFrame_editingHighlightLayer_pageNumberString_topAdjustment_showDivider(
            a, 700, drawingOfHeight(passage).get(), {{0, 0}, {200, passage}}, drawingOfHeight(passage).get(), "7", 0, divider);
        return row;
    }
    Ref<TScreen> screen = TScreen::make();
};

}  // namespace

// Covers a missing, an empty and a real note over the same passage, so that a difference in the
// row's height can come from the note alone.
TEST_F(HXNotesDetailTableViewCellControllerTest, TheRowEndsBelowItsNoteOrItsPassage) {
    struct Case {
        std::optional<std::string> text;
        bool noteShown;
    };
    // The missing and the empty text must give the same row, which guards against an empty note
    // adding its margin.
    for (const Case& c : {Case{std::nullopt, false}, Case{std::string(), false}, Case{std::string("Remember this"), true}}) {
        auto a = note(c.text, false);
        auto row = rowFor(a.get(), 40);
        UXView* highlight = row->highlightView();
        // The passage's top comes from the interface, so with y 22 the expected bottom is 22 + 40
        // = 62.
        const GFFloat passageBottom = highlight->frame().origin.y + 40;
        EXPECT_EQ(highlight->frame().size.height, 40);
        EXPECT_EQ(highlight->tag(), HXNotesDetailTableViewCellController::HighlightViewTag);
        const GFRect noteFrame = row->noteLabel()->frame();
        EXPECT_EQ(row->noteLabel()->tag(), HXNotesDetailTableViewCellController::NoteLabelTag);
        if (c.noteShown) {
            EXPECT_EQ(noteFrame.origin.y, passageBottom + screen->marginAboveNote());
            EXPECT_EQ(noteFrame.origin.x, screen->noteLabelHorizontalInset());
            EXPECT_EQ(noteFrame.size.width, 700 - screen->noteLabelHorizontalInset() - screen->rightMargin());
            EXPECT_GT(noteFrame.size.height, 0);
            EXPECT_EQ(row->view()->frame().size.height, noteFrame.origin.y + noteFrame.size.height + screen->marginAboveSeparator());
        } else {
            EXPECT_EQ(noteFrame.size.height, 0);
            // No margin above the note is expected here, just the one above the separator.
            EXPECT_EQ(row->view()->frame().size.height, passageBottom + screen->marginAboveSeparator());
        }
        EXPECT_EQ(row->view()->tag(), HXNotesDetailTableViewCellController::RowViewTag);
        const GFRect bar = row->highlightColorBar()->frame();
        EXPECT_EQ(bar.origin.x, screen->colorBarHorizontalInset());
        // Checked in all three cases with the same value: a note must not lengthen the bar.
        EXPECT_EQ(bar.origin.y + bar.size.height, passageBottom + screen->highlightColorBarDescent());
        EXPECT_TRUE(row->highlightColorBar()->backgroundColor());
        EXPECT_EQ(row->dateLabel()->frame().origin.x, screen->dateLabelHorizontalInset());
        // The annotation carries no creation date of its own, so this relies on the default date
        // still giving some text.
        EXPECT_FALSE(row->dateLabel()->text().empty());
    }
}

TEST_F(HXNotesDetailTableViewCellControllerTest, AnOrphansPageButtonIsOffAndADividerCanBeLeftOut) {
    // The annotation is a temporary that lives until rowFor returns; by then the controller holds
    // its own reference.
    auto placed = rowFor(note("x", false).get(), 20);
    EXPECT_EQ(placed->returnToBook()->titleForState(UXControlStateNormal), "7");
    EXPECT_TRUE(placed->returnToBook()->isEnabled());
    EXPECT_EQ(placed->returnToBook()->tag(), HXNotesDetailTableViewCellController::PageNumberTag);
    EXPECT_FALSE(placed->divider()->isHidden());

    auto orphan = rowFor(note("x", true).get(), 20, false);
    EXPECT_FALSE(orphan->returnToBook()->isEnabled());
    EXPECT_EQ(orphan->returnToBook()->alpha(), 0);
    // The tag is checked as well as the look, because code that finds the button by its tag must
    // not come upon an orphan's.
    EXPECT_NE(orphan->returnToBook()->tag(), HXNotesDetailTableViewCellController::PageNumberTag);
    EXPECT_TRUE(orphan->divider()->isHidden());
}

// Runs the row inside a real cell, to check what passes between the two: the height going out to
// the cell, and the editing state coming in to the highlight view.
TEST_F(HXNotesDetailTableViewCellControllerTest, TheCellTakesTheRowsHeightAndShowsTheEditingDrawingWhileEditing) {
    Ref<UXTableView> table = UXTableView::makeWithFrame_style({{0, 0}, {700, 800}}, UXTableViewStylePlain);
    auto cell = HXNotesDetailTableViewCell::makeWithStyle_reuseIdentifier_tableView_sizingDelegate(UXTableViewCellStyleSubtitle, "notesMainCell",
                                                                                                    table.get(), screen.get());
    Ref<HXNotesDetailTableViewCellController> row = HXNotesDetailTableViewCellController::makeWithSizingDelegate(screen.get());
    UXNib::nibWithNibName_bundle(HXNotesDetailTableViewCellControllerInterface, nullptr)->instantiateWithOwner_options(row.get());
    // The heights differ on purpose. With 30 and 45 the highlight view must be 45 high from the
    // start, although the drawing of 30 is the one shown.
    Ref<UXLayer> normal = drawingOfHeight(30), editing = drawingOfHeight(45);
    auto a = note("Remember", false);
    cell->populateWithCellController_annotation_cellWidth_highlightLayer_highlightTextFrame_editingHighlightLayer_pageNumberString_topAdjustment_showDivider(
        row.get(), a.get(), 700, normal.get(), {}, editing.get(), "3", 0, true);
    EXPECT_EQ(cell->cellHeight(), row->view()->frame().size.height);
    EXPECT_EQ(cell->cellContentSubview()->tag(), HXNotesDetailTableViewCell::kContentSubviewTag);
    // Shows that the row's view sits inside the cell's own content view and can be reached there
    // by its tag.
    EXPECT_EQ(cell->cellContentSubview()->viewWithTag(HXNotesDetailTableViewCellController::RowViewTag), row->view());
    EXPECT_EQ(row->highlightView()->shownLayer(), normal.get());
    EXPECT_EQ(row->highlightView()->frame().size.height, 45) << "fits both drawings";
    // Set on the cell and not on the highlight view, so the test fails if the cell stops passing
    // the state on.
    cell->setEditing_animated(true, false);
    EXPECT_EQ(row->highlightView()->shownLayer(), editing.get());
    cell->setEditing_animated(false, false);
    EXPECT_EQ(row->highlightView()->shownLayer(), normal.get());
    // Negative insets enlarge the region. The button is 24 by 20, below the minimum side, so it
    // has to grow at the left and at the top.
    const GFEdgeInsets hit = row->returnToBook()->hitRegionEdgeInsets();
    EXPECT_LT(hit.left, 0) << "a finger's width at least";
    EXPECT_LT(hit.top, 0);
}
