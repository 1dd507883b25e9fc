/*
 * Feeds a grouped table from a structured page: sections become groups and items become rows. For
 * a cell or a height, the index path is turned into an item and a page-wide index, and the
 * dispatched cellConfigurationForIndex:item: is asked for a configuration, which then fills the
 * cell or gives the height. The default answer in turn asks the dispatched
 * cellConfigurationClassForItem:, so a subclass can change either step. The page and the context
 * are set by makeWithClass_page and have to be there before the table methods run.
 */
#include "platform/frameworks/storeui/VUStructuredPageGroupedTableDataSource.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUCellConfiguration.h"
#include "platform/frameworks/storeui/VUStructuredPage.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

OB_REGISTERS(VUStructuredPageGroupedTableDataSource);

namespace {
constexpr const char* kReuseIdentifier = "VUStructuredPageCell";
}  // namespace

// makeInstance() takes no arguments, so the page and a fresh context are put in afterwards. The
// table methods read _page without a check, which is why a null page is refused here.
Ref<VUStructuredPageGroupedTableDataSource> VUStructuredPageGroupedTableDataSource::makeWithClass_page(OBClass* cls, VUStructuredPage* page) {
    if (!page || !cls || !cls->isSubclassOf(obClassOf<VUStructuredPageGroupedTableDataSource>())) return nullptr;
    Ref<VUStructuredPageGroupedTableDataSource> d = obCast<VUStructuredPageGroupedTableDataSource>(cls->makeInstance());
    if (!d) return nullptr;
    d->_page = Ref<VUStructuredPage>(page);
    d->_context = VUCellConfigurationContext::make();
    return d;
}

OBClass* VUStructuredPageGroupedTableDataSource::cellConfigurationClassForItem(VUStructuredPageItem* item) {
    return obSend<OBClass*>(this, OB_SEL("cellConfigurationClassForItem:"), item);
}

Ref<VUCellConfiguration> VUStructuredPageGroupedTableDataSource::cellConfigurationForIndex_item(int64_t index, VUStructuredPageItem* item) {
    return obSend<Ref<VUCellConfiguration>>(this, OB_SEL("cellConfigurationForIndex:item:"), index, item);
}

OBClass* VUStructuredPageGroupedTableDataSource::impl_classForItem(VUStructuredPageItem*) { return obClassOf<VUCellConfiguration>(); }

Ref<VUCellConfiguration> VUStructuredPageGroupedTableDataSource::impl_configurationFor(int64_t, VUStructuredPageItem* item) {
    // The class is asked for through the dispatched method, not through impl_classForItem, so a
    // subclass that changes only the choice of class is heard here too. The same _context goes
    // into each configuration made here.
    Ref<VUCellConfiguration> c = VUCellConfiguration::makeWithClass_item_context(cellConfigurationClassForItem(item), item, _context.get());
    // A class that is no cell configuration gives the plain one.
    return c ? c : VUCellConfiguration::makeWithClass_item_context(obClassOf<VUCellConfiguration>(), item, _context.get());
}

Ref<VUCellConfiguration> VUStructuredPageGroupedTableDataSource::configurationAt(OBIndexPath* path) {
    VUStructuredPageItem* item = path ? _page->itemAt(path->section(), path->row()) : nullptr;
    if (!item) return nullptr;
    // The row becomes an index over the whole page by adding the sizes of the sections before it:
    // with sections of 3 and 2 items, section 1, row 1 gives 1 + 3 = 4. The null check comes first
    // because the loop indexes sections() unchecked.
    int64_t index = path->row();
    for (int64_t s = 0; s < path->section(); ++s) index += int64_t(_page->sections()[size_t(s)].items.size());
    return cellConfigurationForIndex_item(index, item);
}

int64_t VUStructuredPageGroupedTableDataSource::numberOfSectionsInTableView(UXTableView*) { return int64_t(_page->sections().size()); }

int64_t VUStructuredPageGroupedTableDataSource::tableView_numberOfRowsInSection(UXTableView*, int64_t section) {
    // A section out of range counts as empty. The sign is tested before the cast, which would turn
    // -1 into a huge size_t.
    return section >= 0 && size_t(section) < _page->sections().size() ? int64_t(_page->sections()[size_t(section)].items.size()) : 0;
}

std::string VUStructuredPageGroupedTableDataSource::tableView_titleForHeaderInSection(UXTableView*, int64_t section) {
    return section >= 0 && size_t(section) < _page->sections().size() ? _page->sections()[size_t(section)].title : std::string();
}

Ref<UXTableViewCell> VUStructuredPageGroupedTableDataSource::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    Ref<UXTableViewCell> cell = table ? table->dequeueReusableCellWithIdentifier(kReuseIdentifier) : nullptr;
    // Rows of different configuration classes share one reuse identifier, so a dequeued cell may
    // last have shown another kind of row.
    if (!cell) cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, kReuseIdentifier);
    if (Ref<VUCellConfiguration> configuration = configurationAt(path)) configuration->configureCell(cell.get());
    return cell;
}

GFFloat VUStructuredPageGroupedTableDataSource::tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath* path) {
    Ref<VUCellConfiguration> configuration = configurationAt(path);
    // A path that names no item still needs a height and gets 44.
    return configuration ? configuration->rowHeight() : 44;
}

void VUStructuredPageGroupedTableDataSource::obRegister(OBRegistry& r) {
    using C = VUStructuredPageGroupedTableDataSource;
    // The two configuration methods are dispatched: a subclass replaces them by registering its
    // own under the same selectors.
    r.def<C, OBObject>("VUStructuredPageGroupedTableDataSource")
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .dispatched("cellConfigurationClassForItem:", &C::impl_classForItem)
        .dispatched("cellConfigurationForIndex:item:", &C::impl_configurationFor)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:titleForHeaderInSection:", &C::tableView_titleForHeaderInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:heightForRowAtIndexPath:", &C::tableView_heightForRowAtIndexPath)
        .exposed("context", &C::context);
}
