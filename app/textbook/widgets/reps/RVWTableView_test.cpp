/*
 * Fills a table in a visible window with two rows and hit-tests one point on a row and one below
 * both, before and after the table is told to ignore events outside its cells. The row must give
 * the same view each time, while the empty area changes from the table to nothing.
 */
#include "RVWTableView.h"

#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class TRows : public OBObject, public UXTableViewDataSource {
public:
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return 2; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath*) override {
        return UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "row");
    }
    static void obRegister(OBRegistry& r) { r.def<TRows, OBObject>("THXWTableRows").adopts("UXTableViewDataSource"); }
};

class RVWTableViewTest : public UXToolkitTest {};

}  // namespace

TEST_F(RVWTableViewTest, ATapBelowTheLastRowPassesThroughWhenAsked) {
    static const bool once = (TRows::obRegister(OBRegistry::shared()), true);
    (void)once;
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<RVWTableView> table = RVWTableView::makeWithFrame_style({{0, 0}, {320, 480}}, UXTableViewStylePlain);
    Ref<TRows> rows = adopt(new TRows());
    table->setDataSource(rows.get());
    window->addSubview(table.get());
    // Rows are loaded and then laid out before the first hit test, because it needs cells in place
    // to find.
    table->reloadData();
    window->layoutIfNeeded();
    // The first point is halfway down the first row. The second, at 400, is below both rows as
    // long as a row is less than 200 high.
    const GFPoint onRow{100, UXTableView::defaultRowHeight / 2}, below{100, 400};
    UXView* rowHit = table->hitTest_withEvent(onRow, nullptr);
    ASSERT_TRUE(rowHit);
    // If the row answered with the table itself, the comparison at the end could not tell a cell
    // from empty area.
    EXPECT_NE(rowHit, table.get());
    EXPECT_EQ(table->hitTest_withEvent(below, nullptr), table.get()) << "the table itself, by default";
    table->setIgnoresEventsOutsideCells(true);
    EXPECT_FALSE(table->hitTest_withEvent(below, nullptr)) << "passed through below the last row";
    EXPECT_EQ(table->hitTest_withEvent(onRow, nullptr), rowHit) << "a row still takes it";
}
