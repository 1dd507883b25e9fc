/*
 * Feeds a table from a screen that it holds only weakly. The table's callbacks lock the owner,
 * pass the question or event on to it and fall back to a harmless answer once it has gone: no
 * rows, an empty cell, or nothing done. Initialisation and cell creation go through runtime
 * messages, so a replaced implementation is heard.
 */
#include "platform/ui/UXRemoteDictionaryViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXReferenceLibraryViewController.h"
#include "platform/ui/UXTableViewCell.h"

OB_REGISTERS(UXRemoteDictionaryViewController);

Ref<UXRemoteDictionaryViewController> UXRemoteDictionaryViewController::initWithStyle_owner(UXTableViewStyle style,
                                                                                           UXReferenceLibraryViewController* owner) {
    Ref<UXRemoteDictionaryViewController> c = makeController<UXRemoteDictionaryViewController>();
    // Set before the message below, so an implementation of "initWithStyle:" that asks for rows
    // already finds the owner.
    c->_owner = Weak<UXReferenceLibraryViewController>(owner);
    static const OBSel sel = obSel("initWithStyle:");
    obSend<void>(c.get(), sel, int64_t(style));
    return c;
}

void UXRemoteDictionaryViewController::impl_initWithStyle(int64_t style) {
    // The style is taken only while the view is not yet loaded. Any value other than grouped
    // counts as plain.
    if (!isViewLoaded()) setTableViewStyle(style == UXTableViewStyleGrouped ? UXTableViewStyleGrouped : UXTableViewStylePlain);
}

int64_t UXRemoteDictionaryViewController::tableView_numberOfRowsInSection(UXTableView*, int64_t) {
    Ref<UXReferenceLibraryViewController> owner = _owner.lock();
    return owner ? int64_t(owner->definitions().size()) : 0;
}

// Sends the message that impl_cellForRow answers by default. Calling this method from that
// implementation would loop.
Ref<UXTableViewCell> UXRemoteDictionaryViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    static const OBSel sel = obSel("tableView:cellForRowAtIndexPath:");
    return obSend<Ref<UXTableViewCell>>(this, sel, table, path);
}

Ref<UXTableViewCell> UXRemoteDictionaryViewController::impl_cellForRow(UXTableView* table, OBIndexPath* path) {
    // The locked reference keeps the screen alive until it has made the cell.
    if (Ref<UXReferenceLibraryViewController> owner = _owner.lock()) return owner->tableView_cellForRowAtIndexPath(table, path);
    // The screen has gone: an empty row until the table learns there are none.
    return UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, {});
}

void UXRemoteDictionaryViewController::tableView_willDisplayCell_forRowAtIndexPath(UXTableView* table, UXTableViewCell* cell,
                                                                                  OBIndexPath* path) {
    if (Ref<UXReferenceLibraryViewController> owner = _owner.lock()) owner->tableView_willDisplayCell_forRowAtIndexPath(table, cell, path);
}

void UXRemoteDictionaryViewController::tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath* path) {
    // Only the row is passed on; the section plays no part, as the definitions form one flat list.
    if (Ref<UXReferenceLibraryViewController> owner = _owner.lock()) owner->showDefinitionAtIndex(path->row());
}

void UXRemoteDictionaryViewController::obRegister(OBRegistry& r) {
    using C = UXRemoteDictionaryViewController;
    // Dispatched selectors are bound to the impl_ methods, since their public methods send those
    // same selectors and would call themselves. The exposed ones do their work directly.
    r.def<C, UXTableViewController>("_UXRemoteDictionaryViewController")
        .dispatched("initWithStyle:", &C::impl_initWithStyle)
        .dispatched("tableView:cellForRowAtIndexPath:", &C::impl_cellForRow)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:willDisplayCell:forRowAtIndexPath:", &C::tableView_willDisplayCell_forRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath);
}
