#pragma once
// The table of a structured page: one group per section, one row per item,
// each row shaped by the configuration the dispatched
// cellConfigurationClassForItem: / cellConfigurationForIndex:item: give (the
// app's subclass picks its own for some item types). Made by class, so a page
// controller takes the class the factory sets.

#include "platform/core/OBIndexPath.h"
#include "platform/core/OBObject.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTableViewDelegate.h"

class OBRegistry;
class VUCellConfiguration;
class VUCellConfigurationContext;
class VUStructuredPage;
class VUStructuredPageItem;

class VUStructuredPageGroupedTableDataSource : public OBObject, public UXTableViewDataSource, public UXTableViewDelegate {
public:
    // Made by class (this one or a subclass); null otherwise.
    static Ref<VUStructuredPageGroupedTableDataSource> makeWithClass_page(OBClass* cls, VUStructuredPage* page);

    VUStructuredPage* page() const noexcept { return _page.get(); }
    VUCellConfigurationContext* context() const noexcept { return _context.get(); }
    OBClass* cellConfigurationClassForItem(VUStructuredPageItem* item);
    // The row's configuration (the index runs over the whole page, section by section).
    Ref<VUCellConfiguration> cellConfigurationForIndex_item(int64_t index, VUStructuredPageItem* item);

    int64_t numberOfSectionsInTableView(UXTableView*) override;
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t section) override;
    std::string tableView_titleForHeaderInSection(UXTableView*, int64_t section) override;
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    GFFloat tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath* path) override;

    static void obRegister(OBRegistry&);

protected:
    VUStructuredPageGroupedTableDataSource() = default;

private:
    OBClass* impl_classForItem(VUStructuredPageItem* item);
    Ref<VUCellConfiguration> impl_configurationFor(int64_t index, VUStructuredPageItem* item);
    Ref<VUCellConfiguration> configurationAt(OBIndexPath* path);

    Ref<VUStructuredPage> _page;
    Ref<VUCellConfigurationContext> _context;
};
