// The book list: its sorting bar and rows are read in their places, each row in its book's language, and
// a row whose book changed is read afresh.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "app/accessibility/app/library/FLAXLibraryElements.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTableDataSource.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Set at registration; each override passes it to VXAccessibilitySuper to go on to the list's own
// method.
OBClass* category = nullptr;
// The data source's change of a book in place.
constexpr int32_t kChangeUpdate = 3;

void apply(OBObject* self) { obSend<void>(self, obSel("flaxApplyAccessibilityInfo")); }

// The priorities follow from where the two frames start, so they are worked out again on loading
// and on each appearance, when the frames may have moved.
void applyAccessibilityInfo(OBObject* self, OBSel) {
    Ref<OBObject> toolbar = vxaxValueForKey(self, "sortingToolbar").object();
    Ref<OBObject> table = vxaxValueForKey(self, "tableView").object();
    FLAXOrderToolbarAndContent(toolbar.get(), table.get());
}

void superThenApply(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    apply(self);
}

// Kept apart from superThenApply because the animated argument has to be passed on to super.
void viewDidAppear(OBObject* self, OBSel sel, bool animated) {
    VXAccessibilitySuper(category, self, sel, animated);
    apply(self);
}

// Super fills the row first. The language is then set in every case, to empty text when there is
// no book or its language is no string, so a cell that showed another book does not keep that
// book's language.
void configureCell(OBObject* self, OBSel sel, UXTableViewCell* cell, OBIndexPath* indexPath) {
    VXAccessibilitySuper(category, self, sel, cell, indexPath);
    Ref<OBObject> source = vxaxValueForKey(self, "dataSource").object();
    Ref<OBObject> book = source ? obSend<Ref<FLLibraryAsset>>(source.get(), obSel("objectAtIndexPath:"), indexPath) : nullptr;
    const OBValue language = book ? vxaxValueForKey(book.get(), "language") : OBValue();
    FLAXSetLanguage(cell, language.isString() ? language.string() : std::string());
}

// Super comes first, so the list has dealt with the change before the row is looked up. Only an
// update in place goes further; the other change types end here with no notification from this
// method.
void didChangeObject(OBObject* self, OBSel sel, FLLibraryTableDataSource* source, FLLibraryAsset* book, OBIndexPath* from, int32_t type,
                     OBIndexPath* to) {
    VXAccessibilitySuper(category, self, sel, source, book, from, type, to);
    if (type != kChangeUpdate) return;
    // When both paths are given the new one wins, because that is where the book now stands; with
    // no new path the old one still holds.
    OBIndexPath* path = to ? to : from;
    Ref<OBObject> table = FLAXCastValueForKey(self, "tableView", "UXTableView");
    if (!table || !path) return;
    // A row that is not on screen has no cell: row 40 of a list of three books gives null, and so
    // no notification.
    UXTableViewCell* row = obSend<UXTableViewCell*>(table.get(), obSel("cellForRowAtIndexPath:"), path);
    bool abortNow = false;
    // The cast reports through abortNow whether to stop, so the flag is checked before the result
    // is used. A null row simply comes out as null.
    OBObject* cell = __VXAccessibilityCastAsClass(obClassNamed("UXTableViewCell"), row, true, &abortNow);
    if (abortNow) VXAccessibilityAbort();
    // The walk reads a row's children afresh each time: nothing is cached to drop, only the news to give.
    if (cell) UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLLibraryBooksListViewControllerAccessibility);

// flaxApplyAccessibilityInfo is also sent by name from apply, so the two strings must match. The
// other names have to be spelled as the list's own selectors for the overrides to take their
// place.
void obRegisterFLLibraryBooksListViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLLibraryBooksListViewControllerAccessibility", "FLLibraryBooksListViewController");
    d.method("flaxApplyAccessibilityInfo", &applyAccessibilityInfo)
        .method("_accessibilityLoadAccessibilityInformation", &superThenApply)
        .method("loadView", &superThenApply)
        .method("viewDidAppear:", &viewDidAppear)
        .method("configureCell:atIndexPath:", &configureCell)
        .method("dataSource:didChangeObject:atIndexPath:forChangeType:newIndexPath:", &didChangeObject);
    category = d.categoryClass();
}
