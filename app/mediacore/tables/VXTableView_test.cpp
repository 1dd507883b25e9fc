/*
 * Tests when the quick scroller is shown and how its value maps to an offset. A small data source
 * with an adjustable row count feeds the first test; the second sets the content size directly and
 * needs no rows.
 */
#include "app/mediacore/tables/VXTableView.h"

#include "app/mediacore/views/VXQuickScroller.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTesting.h"

#include <limits>

namespace {
class TRows : public OBObject, public UXTableViewDataSource {
public:
    static Ref<TRows> make(int64_t rows) {
        // A local static is initialised once, so the class is registered before its first instance
        // and not again for later ones.
        static bool once = [] {
            OBRegistry::shared()
                .def<TRows, OBObject>("TRows")
                .adopts("UXTableViewDataSource")
                .exposed("tableView:numberOfRowsInSection:", &TRows::tableView_numberOfRowsInSection)
                .exposed("tableView:cellForRowAtIndexPath:", &TRows::tableView_cellForRowAtIndexPath);
            return true;
        }();
        (void)once;
        Ref<TRows> r = adopt(new TRows());
        r->rows = rows;
        return r;
    }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return rows; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath*) override {
        return UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "r");
    }
    int64_t rows = 0;
};
}  // namespace

class VXTableViewTest : public UXToolkitTest {
protected:
    // Declared before the table and so destroyed after it, which keeps the data source alive for
    // as long as the fixture's table.
    Ref<TRows> source = TRows::make(60);
    Ref<VXTableView> table = VXTableView::makeWithFrame_style({{0, 0}, {320, 500}}, UXTableViewStylePlain);
    // Uses quickScrollerIfMade because quickScroller would create the scroller and disturb what is
    // being checked.
    bool scrollerShown() { return table->quickScrollerIfMade() && table->quickScrollerIfMade()->superview() == table.get(); }
};

TEST_F(VXTableViewTest, QuickScrollerThresholds) {
    table->setDataSource(source.get());
    table->reloadData();
    EXPECT_EQ(table->quickScrollerMinimumDisplayRowCount(), std::numeric_limits<int64_t>::max());
    EXPECT_FALSE(scrollerShown());  // left at its initial minimum: never
    table->setQuickScrollerMinimumDisplayRowCount(50);
    struct Case { int64_t rows; bool editing; int64_t indexMinimum; bool shown; };
    // Against a minimum of 50: 60 rows show it, 49 are too few, editing hides it, an index minimum
    // of 59 is below 60 rows, and one of 60 just allows it. The last case also shows that a
    // removed scroller comes back.
    const Case cases[] = {{60, false, std::numeric_limits<int64_t>::max(), true}, {49, false, 1000, false},
                          {60, true, 1000, false}, {60, false, 59, false}, {60, false, 60, true}};
    for (const Case& c : cases) {
        source->rows = c.rows;
        table->setSectionIndexMinimumDisplayRowCount(c.indexMinimum);
        table->setEditing_animated(c.editing, false);
        // Comes after the three settings, so that the decision is made with all of them in place.
        table->reloadData();
        EXPECT_EQ(scrollerShown(), c.shown) << c.rows << c.editing << c.indexMinimum;
    }
    // The last case left 60 rows in a single section.
    EXPECT_EQ(table->totalRowCount(), 60);
}

TEST_F(VXTableViewTest, QuickScrollMapsItsValueOntoTheScrollableHeight) {
    struct Case { GFFloat content; float value; GFFloat offset; };
    // The table is 500 high, so content of 2000 leaves 1500 to scroll: 0.5 gives 750, 1.5 is held
    // to 1 and gives 1500, and −0.5 is held to 0.
    const Case cases[] = {
        {2000, 0.5f, 750}, {2000, 1, 1500}, {2000, 1.5f, 1500}, {2000, -0.5f, 0},
        {300, 0.5f, 0},  // shorter than the table: the top, never a negative offset
        {2000, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    VXQuickScroller* scroller = table->quickScroller();
    for (const Case& c : cases) {
        table->setContentSize({320, c.content});
        scroller->setValue(c.value);
        // Called directly in place of the control's value-changed event.
        table->quickScroll(scroller);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.offset) << c.content << " " << c.value;
    }
    table->layoutIfNeeded();
    // The left edge is 320 − 32 = 288. The scroller was never added to the table here, yet layout
    // still places it.
    EXPECT_EQ(scroller->frame(), (GFRect{{288, table->contentOffset().y}, {32, 500}}));
}
