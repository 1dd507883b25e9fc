/*
 * Tests the search views, their sizes and strings, and the helper that measures a table's content
 * height, using both direct calls and sends by name. A fake data source counts the row heights it
 * is asked for, which lets a test check where the sum stops as well as what it comes to. Other
 * tests switch the device model, compare cut bold ranges, or draw a label in a window and look for
 * dark pixels. The fixture registers the fake with the runtime before the first test runs.
 */
#include "app/reader/shell/controls/BESearchViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/controls/BESearchHeaderView.h"
#include "app/reader/shell/controls/BESearchResultLabel.h"
#include "app/reader/shell/controls/BESearchResultTableViewCell.h"
#include "app/reader/shell/controls/BETableViewCellPageNumberLabel.h"
#include "app/reader/shell/controls/UXTableView+BESearchViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXSearchBar.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTableViewDelegate.h"
#include "platform/ui/UXTesting.h"

#include <vector>

namespace {
// Sections of rows with a header height each; rows alternate 30 and 50 points.
class TSearchRows : public OBObject, public UXTableViewDataSource, public UXTableViewDelegate {
public:
    // The number of rows in each section. The vector's size is the number of sections, so an empty
    // vector makes a table with none.
    std::vector<int64_t> rows;
    GFFloat header = 22;
    // Goes up by one for each row height asked for; header heights are not counted.
    int asked = 0;
    int64_t numberOfSectionsInTableView(UXTableView*) override { return int64_t(rows.size()); }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t s) override { return rows[size_t(s)]; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath*) override {
        // The tests that use this source look only at heights, so a bare cell is enough.
        return UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "row");
    }
    GFFloat tableView_heightForHeaderInSection(UXTableView*, int64_t) override { return header; }
    GFFloat tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath* p) override {
        ++asked;
        // Even rows are 30 and odd ones 50, counted from 0 in each section, so a section of three
        // rows adds 30 + 50 + 30 = 110.
        return p->row() % 2 ? 50 : 30;
    }
};
}  // namespace

class BESearchViewsTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the initialiser of a local static runs only once in the
        // process, so the fake class is registered a single time.
        static bool once = [] {
            OBRegistry::shared()
                .def<TSearchRows, OBObject>("TShellSearchRows")
                .adopts("UXTableViewDataSource")
                .adopts("UXTableViewDelegate")
                .exposed("numberOfSectionsInTableView:", &TSearchRows::numberOfSectionsInTableView)
                .exposed("tableView:heightForHeaderInSection:", &TSearchRows::tableView_heightForHeaderInSection)
                .exposed("tableView:heightForRowAtIndexPath:", &TSearchRows::tableView_heightForRowAtIndexPath);
            return true;
        }();
        (void)once;
    }
};

TEST_F(BESearchViewsTest, StandardSearchBarAndConstants) {
    // Sending by name checks the class method's registration too; the direct call is made further
    // down.
    Ref<UXSearchBar> bar = obSend<Ref<UXSearchBar>>(obClassNamed("BESearchViewController"), OB_SEL("p_standardSearchBar"));
    ASSERT_TRUE(bar);
    // The bar is built from the key "Search_Placeholder", so seeing this text also proves that the
    // lookup found a string for it.
    EXPECT_EQ(bar->placeholder(), "Search Book");
    EXPECT_EQ(bar->searchField()->textInputTraits().autocorrectionType, UXTextAutocorrectionTypeNo);
    EXPECT_EQ(bar->searchField()->textInputTraits().autocapitalizationType, UXTextAutocapitalizationTypeNone);
    EXPECT_FALSE(bar->centersPlaceholder());
    EXPECT_EQ(bar->searchBarStyle(), UXSearchBarStyleMinimal);
    EXPECT_NE(bar, BESearchViewController::p_standardSearchBar());  // a new one each time

    EXPECT_EQ(kBESearchTableViewCellResultsIdentifier, "results");
    const GFFloat constants[] = {kBESearchSectionSearchResultDefaultCellHeight, kBESearchSectionSearchResultCellHeightPad,
                                 kBESearchSectionSearchResultCellHeightPhone,   kBESearchTableViewHeaderHeight,
                                 kBESearchSectionPageNumberCellHeight,          kBESearchPopoverViewMaxContentHeight};
    const GFFloat expected[] = {97, 97, 77, 22, 44, 1000};
    // The two arrays are matched by position, and the index is printed so that a failure tells
    // which constant is wrong.
    for (size_t i = 0; i < std::size(constants); ++i) EXPECT_EQ(constants[i], expected[i]) << i;
    EXPECT_EQ(BEShellLocalizedString("Library_List_Character_For_Missing_Data_For_Table_Index"), "–");
    EXPECT_EQ(BEShellLocalizedString("NoSuchKey"), "NoSuchKey");
}

TEST_F(BESearchViewsTest, PreferredHeightIsTheSumBelowTheMaxElseTheMax) {
    Ref<UXTableView> table = UXTableView::makeWithFrame_style({{0, 0}, {320, 400}}, UXTableViewStylePlain);
    Ref<TSearchRows> rows = make<TSearchRows>();
    rows->rows = {2, 3};  // 22 + 30 + 50, 22 + 30 + 50 + 30 = 234
    table->setDataSource(rows.get());
    table->setDelegate(rows.get());
    struct Case { GFFloat max, height; };
    // The sum is 234. The limits lie far above it, one point above it, exactly on it and below it,
    // where the limit itself is the answer; a limit of 0 gives 0.
    const Case cases[] = {{1000, 234}, {235, 234}, {234, 234}, {100, 100}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(preferredContentHeightWithMax(table.get(), c.max), c.height) << c.max;
    // The cases above have already asked for row heights, so the count starts afresh.
    rows->asked = 0;
    preferredContentHeightWithMax(table.get(), 60);  // 22 + 30 + 50 reaches 60 at the second row
    // Only two of the five rows are asked for: the helper has to stop once the limit is reached
    // and not walk the rest of a long table.
    EXPECT_EQ(rows->asked, 2);
    // The same sum through the runtime. The cast makes the argument a GFFloat, where a bare 1000
    // would be an int.
    EXPECT_EQ(obSend<GFFloat>(table.get(), OB_SEL("preferredContentHeightWithMax:"), GFFloat(1000)), 234);
    // With no sections nothing is added, not even a header, although the source's header height is
    // still 22.
    rows->rows = {};
    EXPECT_EQ(preferredContentHeightWithMax(table.get(), 1000), 0);
    // A table without a data source has to measure 0, just like one whose source is empty.
    Ref<UXTableView> unsourced = UXTableView::makeWithFrame_style({{0, 0}, {320, 400}}, UXTableViewStylePlain);
    EXPECT_EQ(preferredContentHeightWithMax(unsourced.get(), 1000), 0);
}

TEST_F(BESearchViewsTest, ResultCellHeightLabelsAndBoldRange) {
    {
        // The row height is read from the current device at each call, so the cell has to be
        // measured inside this block, while the phone model is in place.
        PSDeviceModelScope phone(PSDeviceModel::phone());
        Ref<BESearchResultTableViewCell> cell = BESearchResultTableViewCell::makeWithStyle_reuseIdentifier(
            UXTableViewCellStyleSubtitle, std::string(kBESearchTableViewCellResultsIdentifier));
        EXPECT_EQ(cell->intrinsicContentSize().height, 77);
        EXPECT_EQ(cell->reuseIdentifier(), "results");
        ASSERT_TRUE(cell->textLabel() && cell->detailTextLabel() && cell->pageNumberLabel());
        // A send by name has to reach the excerpt label and not the base's hidden subtitle, so it
        // must agree with the C++ accessor.
        EXPECT_EQ(obSend<UXLabel*>(cell.get(), OB_SEL("detailTextLabel")), cell->detailTextLabel());
        EXPECT_EQ(cell->pageNumberLabel()->textAlignment(), UXTextAlignmentRight);
    }
    {
        PSDeviceModelScope tablet(PSDeviceModel::tablet());
        Ref<BESearchResultTableViewCell> cell =
            BESearchResultTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, "results");
        EXPECT_EQ(cell->intrinsicContentSize().height, 97);
    }
    Ref<BESearchResultLabel> label = BESearchResultLabel::make({{0, 0}, {200, 40}});
    label->setText("a caf\u00e9 by the sea");  // é is one UTF-16 unit
    struct Case { OBRange set, applied; };
    // In order: a not-found range, one that lies inside the text, one whose tail is cut to 17 - 10
    // = 7, one that starts past the end, and an empty one at the start.
    const Case cases[] = {{OBInvalidRange, {17, 0}}, {{2, 4}, {2, 4}}, {{10, 100}, {10, 7}}, {{40, 2}, {17, 0}}, {{0, 0}, {0, 0}}};
    for (const Case& c : cases) {
        label->setBoldRange(c.set);
        EXPECT_EQ(label->effectiveBoldRange(), c.applied) << c.set.location;
    }
    // The loop ends on an empty range, for which attributedText returns early. A real range, here
    // the word "café", takes it through the bold font and colour.
    label->setBoldRange({2, 4});
    label->setBoldColor(UXColor::redColor());
    Ref<GFAttributedString> drawn = label->attributedText();
    // Styling adds attributes only, so the length is still that of the plain text.
    EXPECT_EQ(drawn->length(), 17);
}

// A phone's excerpt label is 39 points high, room for two lines of 14 points: a longer excerpt shows two whole
// lines and nothing of the third.
TEST_F(BESearchViewsTest, AnExcerptShowsWholeLinesOnly) {
    Ref<UXWindow> window = makeVisibleWindow({240, 60});
    // A white ground lets the count below take dark pixels for text.
    window->setBackgroundColor(UXColor::whiteColor());
    Ref<BESearchResultLabel> label = BESearchResultLabel::make({{0, 0}, {240, 39}});
    label->setFont(UXFont::systemFontOfSize(14));
    label->setNumberOfLines(0);
    label->setText("Boot parameters: parameters that can be entered at the bootloader prompt to influence the kernel "
                   "or the live config, and more words that run well past a third line of the excerpt");
    label->setBoldRange({57, 10});
    window->addSubview(label.get());
    commit();
    Ref<UXImage> shot = window->snapshotImage();
    ASSERT_TRUE(shot);
    const GFImage& image = *shot->gfImage();
    const GFFloat scale = image.scale(), line = label->font()->lineHeight();
    // Counts dark pixels between two heights given in points. The scale turns them into pixel
    // rows, with the last one excluded: at scale 2, 0 to 17 points covers pixel rows 0 to 33.
    auto inkInRows = [&](GFFloat top, GFFloat bottom) {
        size_t ink = 0;
        for (size_t y = size_t(top * scale); y < size_t(bottom * scale); ++y)
            for (size_t x = 0; x < image.width(); ++x) ink += image.pixelAt(x, y).green < 128;
        return ink;
    };
    // If three lines fitted into 39 points, with a line height of 13 or less, a visible third line
    // would be right and the last check would mean nothing, so the test stops here in that case.
    ASSERT_GT(3 * line, 39) << "the label holds fewer than three lines";
    EXPECT_GT(inkInRows(0, line), 0u) << "the first line";
    EXPECT_GT(inkInRows(line, 2 * line), 0u) << "the second line";
    // Starting one point lower keeps pixels at the very foot of the second line out of the count
    // for the third.
    EXPECT_EQ(inkInRows(2 * line + 1, 39), 0u) << "a third line shows cut through at the label's foot";
}

TEST_F(BESearchViewsTest, HeaderTakesTheThemesColours) {
    Ref<BESearchHeaderView> header = BESearchHeaderView::make({{0, 0}, {320, kBESearchTableViewHeaderHeight}});
    header->textLabel()->setText("Chapter 3");
    Ref<VXTheme> theme = make<VXTheme>();
    // Black is far from the near-white background the header starts with, so the check below
    // cannot pass on the default colour.
    theme->setTableViewHeaderViewColor(UXColor::blackColor());
    theme->setHeaderTextColor(UXColor::whiteColor());
    header->setTheme(theme);
    EXPECT_TRUE(header->backgroundColor()->isEqual(UXColor::blackColor().get()));
    EXPECT_TRUE(header->textLabel()->textColor()->isEqual(UXColor::whiteColor().get()));
    // The label gets its frame during layout, so layout is forced before its position is read.
    header->layoutIfNeeded();
    EXPECT_EQ(header->textLabel()->frame().origin.x, BESearchHeaderView::sideMargin);
}
