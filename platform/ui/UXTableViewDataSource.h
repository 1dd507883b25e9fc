#pragma once
// What a table asks of its data source. The row count and the cell are
// required; the rest is optional and only sent when answered. Answers are
// outside input to the table: a negative count reads as 0, a missing cell
// raises an internal-inconsistency exception.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class OBIndexPath;
class UXTableView;
class UXTableViewCell;

enum UXTableViewCellEditingStyle : int64_t {
    UXTableViewCellEditingStyleNone = 0,
    UXTableViewCellEditingStyleDelete = 1,
    UXTableViewCellEditingStyleInsert = 2,
};

class UXTableViewDataSource {
public:
    virtual ~UXTableViewDataSource() = default;
    // "tableView:numberOfRowsInSection:"
    virtual int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t section) = 0;
    // "tableView:cellForRowAtIndexPath:"
    virtual Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath*) = 0;
    // "numberOfSectionsInTableView:"
    virtual int64_t numberOfSectionsInTableView(UXTableView*) { return 1; }
    // "tableView:titleForHeaderInSection:"
    virtual std::string tableView_titleForHeaderInSection(UXTableView*, int64_t) { return {}; }
    // "tableView:titleForFooterInSection:"
    virtual std::string tableView_titleForFooterInSection(UXTableView*, int64_t) { return {}; }
    // "tableView:canEditRowAtIndexPath:"
    virtual bool tableView_canEditRowAtIndexPath(UXTableView*, OBIndexPath*) { return true; }
    // "tableView:canMoveRowAtIndexPath:"
    virtual bool tableView_canMoveRowAtIndexPath(UXTableView*, OBIndexPath*) { return true; }
    // "sectionIndexTitlesForTableView:"
    virtual std::vector<std::string> sectionIndexTitlesForTableView(UXTableView*) { return {}; }
    // "tableView:sectionForSectionIndexTitle:atIndex:"
    virtual int64_t tableView_sectionForSectionIndexTitle_atIndex(UXTableView*, const std::string&, int64_t index) {
        return index;
    }
    // "tableView:commitEditingStyle:forRowAtIndexPath:"
    virtual void tableView_commitEditingStyle_forRowAtIndexPath(UXTableView*, UXTableViewCellEditingStyle, OBIndexPath*) {}
    // "tableView:moveRowAtIndexPath:toIndexPath:"
    virtual void tableView_moveRowAtIndexPath_toIndexPath(UXTableView*, OBIndexPath*, OBIndexPath*) {}
};
