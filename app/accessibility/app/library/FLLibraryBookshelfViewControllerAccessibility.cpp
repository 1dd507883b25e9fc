// The bookshelf grid: every visible cover is labelled with its book's title, author and kind, in the
// book's language; a three-finger scroll across turns the shelf.
#include "app/accessibility/app/library/FLLibraryBookshelfViewControllerAccessibility.h"

#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "app/accessibility/app/library/FLAXLibraryElements.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "platform/core/OBRange.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <string>

namespace {

// Set at registration; the overrides pass it to VXAccessibilitySuper to go on to the shelf's own
// methods.
OBClass* category = nullptr;
// The library's content types that the cover says.
constexpr int64_t kPDF = 3, kAudiobook = 6;

// The block has run by the time this returns, so callers may capture locals by reference and read
// the result on the next line.
void safely(const std::function<void()>& block) {
    if (__VXAccessibilityPerformSafeBlock(block)) VXAccessibilityAbort();
}

void apply(OBObject* self) { obSend<void>(self, obSel("_flaxApplyAccessibilityInfo")); }

void viewWillAppear(OBObject* self, OBSel sel, bool animated) {
    VXAccessibilitySuper(category, self, sel, animated);
    apply(self);
}

void loadAccessibilityInformation(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    apply(self);
}

// A null object or a value that is no string both give empty text, so the label functions below
// can be called without a book.
std::string text(const OBObject* object, std::string_view key) {
    const OBValue v = object ? vxaxValueForKey(object, key) : OBValue();
    return v.isString() ? v.string() : std::string();
}

// The label is built in two steps: title and author are set first, then read back and set again
// with the kind after them. Emma by Jane Austen becomes "Emma, Jane Austen" and then gains the
// book text. Super runs first, so the shelf's own set-up of the cell does not undo the label.
void configureCell(OBObject* self, OBSel sel, VXGridViewCell* cell, int64_t index) {
    VXAccessibilitySuper(category, self, sel, cell, index);
    Ref<OBObject> book;
    // If the lookup gives nothing, book stays null: title, author and language come out empty and
    // the kind falls back to the plain book text.
    safely([&] { book = obSend<Ref<FLLibraryAsset>>(self, obSel("bookAtIndex:"), uint64_t(index)); });
    FLAXSetLabel(cell, FLAXCoverTitleAndAuthor(book.get()));
    FLAXSetLanguage(cell, text(book.get(), "language"));
    // Read as it was set and not as it is spoken: the cell's own category adds its state around
    // the spoken label, and that state would otherwise become a fixed part of the text.
    const std::string spoken = cell ? obSend<std::string>(cell, obSel("accessibilityUserDefinedLabel")) : std::string();
    FLAXSetLabel(cell, FLAXCoverLabelWithKind(spoken, FLAXCoverKind(self, book.get())));
}

// True tells the screen reader that the scroll was taken. Up and down return false before anything
// is sent, so they cause neither a swipe nor a notification.
bool accessibilityScroll(OBObject* self, OBSel, int64_t direction) {
    if (direction != UXAccessibilityScrollDirectionRight && direction != UXAccessibilityScrollDirectionLeft) return false;
    const char* swipe = direction == UXAccessibilityScrollDirectionRight ? "rightSwipeGesture:" : "leftSwipeGesture:";
    // There is no gesture recognizer behind this scroll, so the swipe handler gets null in its
    // place.
    safely([&] { obSend<void>(self, obSel(swipe), static_cast<OBObject*>(nullptr)); });
    UXAccessibility::postNotification(UXAccessibilityPageScrolledNotification, OBValue(std::string()));
    return true;
}

// Cells are configured by sending the selector, not by calling the function above, so the shelf's
// own set-up and the labelling both run just as for a new cell. The reading order is set before
// the grid is checked, so a missing grid ends only the cell work.
void applyAccessibilityInfo(OBObject* self, OBSel) {
    Ref<OBObject> toolbar = vxaxValueForKey(self, "toolbar").object();
    Ref<OBObject> grid = vxaxValueForKey(self, "gridView").object();
    FLAXOrderToolbarAndContent(toolbar.get(), grid.get());
    if (!grid) return;
    const OBRange visible = vxaxRangeValueForKey(grid.get(), "rangeOfVisibleCells");
    // The end is exclusive: location 4 with length 3 visits 4, 5 and 6, and an empty range visits
    // nothing.
    for (uint64_t i = visible.location; i < visible.location + visible.length; ++i) {
        VXGridViewCell* cell = nullptr;
        safely([&] { cell = obSend<VXGridViewCell*>(grid.get(), obSel("cellForIndex:"), int64_t(i)); });
        obSend<void>(self, obSel("configureCell:atIndex:"), cell, int64_t(i));
    }
}

// Any type but the two named ones is called a book, including the 0 that FLAXCoverKind sends when
// there is no book.
std::string bookTypeForContentType(OBObject*, OBSel, int64_t contentType) {
    return FLAXLocString(contentType == kPDF ? "pdf.label" : contentType == kAudiobook ? "audiobook.label" : "book.label");
}

}  // namespace

// The sentinel ends the list of parts. An empty part leaves no stray comma: a book titled Atlas
// with no author gives just "Atlas".
std::string FLAXCoverTitleAndAuthor(const OBObject* book) {
    return __VXAccessibilityStringForVariables(
        {OBValue(text(book, "title")), OBValue(text(book, "author")), OBValue(__VXAccessibilityStringForVariablesSentinel)});
}

// A series' folder is ruled out before its content type is looked at, since that type would
// otherwise be spoken as a kind. The text itself is asked of the shelf by selector.
std::string FLAXCoverKind(OBObject* shelf, const OBObject* book) {
    if (book && vxaxBoolValueForKey(book, "isSeriesContainer")) return {};
    return obSend<std::string>(shelf, obSel("_flaxBookTypeForContentType:"),
                               book ? vxaxValueForKey(book, "contentType").longLongValue() : int64_t(0));
}

// An empty kind adds nothing, so a series keeps its bare title, as in "Saga".
std::string FLAXCoverLabelWithKind(const std::string& label, const std::string& kind) {
    return __VXAccessibilityStringForVariables({OBValue(label), OBValue(kind), OBValue(__VXAccessibilityStringForVariablesSentinel)});
}

OB_REGISTERS_FN(obRegisterFLLibraryBookshelfViewControllerAccessibility);

// Besides overriding the shelf's methods, this adds the two _flax ones, which the code above sends
// by these same strings.
void obRegisterFLLibraryBookshelfViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLLibraryBookshelfViewControllerAccessibility", "FLLibraryBookshelfViewController");
    d.method("viewWillAppear:", &viewWillAppear)
        .method("_accessibilityLoadAccessibilityInformation", &loadAccessibilityInformation)
        .method("configureCell:atIndex:", &configureCell)
        .method("accessibilityScroll:", &accessibilityScroll)
        .method("_flaxApplyAccessibilityInfo", &applyAccessibilityInfo)
        .method("_flaxBookTypeForContentType:", &bookTypeForContentType);
    category = d.categoryClass();
}
