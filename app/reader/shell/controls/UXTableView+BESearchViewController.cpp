/*
 * Measures a table up to a limit by asking its data source for counts and its delegate or the
 * table itself for heights. The same function is added to the table class as a message, with a
 * small adapter that turns the receiver back into a table.
 */
#include "app/reader/shell/controls/UXTableView+BESearchViewController.h"

#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTableViewDelegate.h"

#include <cmath>

OB_REGISTERS_FN(beRegisterTableViewSearchHeight);

namespace {
GFFloat usable(GFFloat h) { return std::isfinite(h) && h > 0 ? h : 0; }

// The delegate when it answers the message.
UXTableViewDelegate* asking(UXTableView* table, OBSel message) {
    UXTableViewDelegate* d = table->tableDelegate();
    // The protocol pointer is not itself an object, so it is cast across to one before its
    // selectors can be queried. A null delegate stays null through the cast.
    OBObject* object = dynamic_cast<OBObject*>(d);
    return object && obRespondsToSelector(object, message) ? d : nullptr;
}

GFFloat headerHeight(UXTableView* table, int64_t section) {
    if (UXTableViewDelegate* d = asking(table, OB_SEL("tableView:heightForHeaderInSection:")))
        return usable(d->tableView_heightForHeaderInSection(table, section));
    return usable(table->sectionHeaderHeight());
}

GFFloat rowHeight(UXTableView* table, int64_t section, int64_t row) {
    if (UXTableViewDelegate* d = asking(table, OB_SEL("tableView:heightForRowAtIndexPath:"))) {
        Ref<OBIndexPath> path = OBIndexPath::indexPathForRow_inSection(row, section);
        return usable(d->tableView_heightForRowAtIndexPath(table, path.get()));
    }
    return usable(table->rowHeight());
}

// A receiver that is not a table becomes null in the cast and so measures 0.
GFFloat send(OBObject* self, OBSel, GFFloat max) { return preferredContentHeightWithMax(dynamic_cast<UXTableView*>(self), max); }
}  // namespace

GFFloat preferredContentHeightWithMax(UXTableView* table, GFFloat max) {
    if (!table) return 0;
    UXTableViewDataSource* source = table->dataSource();
    if (!source) return 0;
    OBObject* sourceObject = table->dataSourceObject();
    // The section count is optional for a data source; without it the table has one section.
    const int64_t sections = obRespondsToSelector(sourceObject, OB_SEL("numberOfSectionsInTableView:"))
                                 ? source->numberOfSectionsInTableView(table)
                                 : 1;
    GFFloat sum = 0;
    // Both loops test the sum, so nothing past the limit is asked for. With a header of 20, rows
    // of 44 and a max of 100, the sum goes 20, 64, 108: a third row is never measured and the
    // answer is 100. A section without rows still adds its header.
    for (int64_t s = 0; s < sections && sum < max; ++s) {
        sum += headerHeight(table, s);
        const int64_t rows = source->tableView_numberOfRowsInSection(table, s);
        for (int64_t r = 0; r < rows && sum < max; ++r) sum += rowHeight(table, s, r);
    }
    return sum < max ? sum : max;
}

void beRegisterTableViewSearchHeight(OBRegistry& r) {
    r.extend<UXTableView>().function("preferredContentHeightWithMax:", &send);
}
