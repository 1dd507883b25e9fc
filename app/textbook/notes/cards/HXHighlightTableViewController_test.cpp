/*
 * Drives the list of highlight styles on screen. The fixture presents the study options, pushes
 * the list without animation and lets the screen settle, so a test starts with live cells. The
 * tests then read the rows through the table, tap them and compare the check marks with what the
 * options report. Rows are one ahead of styles: row 2 is style 1.
 */
#include "HXHighlightTableViewController.h"

#include "HXStudyOptionsTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"

using studyoptionstest::StudyOptionsTest;

namespace {
class HXHighlightTableViewControllerTest : public StudyOptionsTest {
protected:
    void SetUp() override {
        StudyOptionsTest::SetUp();
        present(true);
        list = HXHighlightTableViewController::makeWithOptions(options.get());
        nav->pushViewController_animated(list.get(), false);
        settle();
    }
    // The row's check marks, row 0 first.
    std::vector<bool> checks() {
        std::vector<bool> out;
        for (int64_t r = 0; r < 7; ++r) {
            // A row without a live cell counts as unchecked, so a missing cell shows up as a
            // failed comparison, not as a crash.
            UXTableViewCell* cell = list->tableView()->cellForRowAtIndexPath(row(r).get());
            out.push_back(cell && cell->accessoryType() == UXTableViewCellAccessoryCheckmark);
        }
        return out;
    }
    Ref<HXHighlightTableViewController> list;
};
}  // namespace

TEST_F(HXHighlightTableViewControllerTest, RowsNameTheStylesWithTheirSamples) {
    EXPECT_EQ(list->title(), "Highlights and Notes");
    const char* names[] = {"All Highlights and Notes", "Yellow", "Green", "Blue", "Pink", "Purple", "Underline"};
    for (int64_t r = 0; r < 7; ++r) {
        UXTableViewCell* cell = list->tableView()->cellForRowAtIndexPath(row(r).get());
        ASSERT_TRUE(cell) << r;
        EXPECT_EQ(cell->reuseIdentifier(), "StudyOptionsHighlightTableCell");
        EXPECT_EQ(cell->textLabel()->text(), names[r]);
        // Row 0 stands for all styles and must have no sample; rows 1 to 6 must have one.
        EXPECT_EQ(cell->imageView()->image() != nullptr, r > 0) << r;
    }
    // A colour sample is a filled circle of the style's highlight colour: its middle is coloured, its corner clear.
    Ref<UXImage> green = HXHighlightTableViewController::sampleImageForStyle(1);
    ASSERT_TRUE(green);
    EXPECT_EQ(green->size(), (GFSize{22, 22}));
    // The middle comes from the image's own pixel counts, not from 22, so it holds at any pixel
    // density.
    const GFImage& pixels = *green->gfImage();
    const auto middle = pixels.pixelAt(pixels.width() / 2, pixels.height() / 2);
    EXPECT_GT(middle.alpha, 0);
    EXPECT_GT(middle.green, middle.red) << "green";
    EXPECT_EQ(pixels.pixelAt(0, 0).alpha, 0);
}

// The check marks follow the options: hiding Green alone, then row 0 twice (all off, all on).
TEST_F(HXHighlightTableViewControllerTest, TappingRowsHidesAndShowsStyles) {
    EXPECT_EQ(checks(), std::vector<bool>(7, true));
    tapRow(list->tableView(), 2);
    EXPECT_FALSE(options->shouldShowAnnotationStyle(1));
    EXPECT_FALSE(options->shouldShowAllAnnotationStyles());
    // Row 0 loses its mark along with row 2, since one hidden style is enough to make "all" false.
    EXPECT_EQ(checks(), (std::vector<bool>{false, true, false, true, true, true, true}));
    tapRow(list->tableView(), 2);
    EXPECT_EQ(checks(), std::vector<bool>(7, true));
    tapRow(list->tableView(), 0);
    EXPECT_EQ(checks(), std::vector<bool>(7, false));
    tapRow(list->tableView(), 0);
    EXPECT_EQ(checks(), std::vector<bool>(7, true));

    // Off screen the list no longer follows the options.
    nav->popViewControllerAnimated(false);
    settle();
    options->hideAnnotationStyle(3);
    // Style 3 is row 4. It is hidden in the options now, yet its mark stays, because the popped
    // list gets no more changes; the fixture's reference keeps the list alive to be read.
    EXPECT_EQ(checks(), std::vector<bool>(7, true));
}
