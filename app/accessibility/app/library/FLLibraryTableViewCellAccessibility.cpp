// A book's row in the library's list, as one element: its download or now-playing state, cloud
// and banner, then title, author and genre in the order the list is sorted by, and the book's
// type; the download progress as its value and a play/pause action for audiobooks.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "app/accessibility/app/library/FLLibraryCellAccessibilitySupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

OBClass* category = nullptr;

constexpr int32_t kUnpurchasedSeriesBanner = 4;
// The list's sort types that put another column first.
constexpr int64_t kSortByAuthor = 2;
constexpr int64_t kSortByGenre = 3;

Ref<OBObject> accessoryView(OBObject* self) {
    return FLAXGuardedCast(obClassOf<UXView>(), vxaxValueForKey(self, "accessoryView").object().get());
}

// The download button is expected one level down, as the accessory's first subview; later subviews
// are not looked at. The quiet cast fits because a row without a download may carry any other
// accessory, which is no error to report.
Ref<OBObject> progressView(OBObject* self) {
    Ref<OBObject> accessory = accessoryView(self);
    auto* view = dynamic_cast<UXView*>(accessory.get());
    if (!view || view->subviews().empty()) return {};
    return FLAXQuietCast("FLLibraryRadialProgressViewAccessibility", view->subviews().front().get());
}

// Here the accessory itself must be the control, unlike the download button, which sits inside it.
Ref<OBObject> audiobookControl(OBObject* self) {
    return FLAXQuietCast("FLLibraryAudiobookControlAccessibility", accessoryView(self).get());
}

// The row's book: the list screen's data source at the row's place in the table.
Ref<OBObject> book(OBObject* self) {
    // Nothing is cached: the row's place is asked for at each call, so a row reused for another
    // book answers for the one it shows now. A row without a delegate or a table has no book.
    Ref<OBObject> delegate = vxaxValueForKey(self, "delegate").object();
    if (!delegate) return {};
    Ref<OBObject> table = FLAXGuardedCast(obClassOf<UXTableView>(), vxaxValueForKey(delegate.get(), "_tableView").object().get());
    Ref<OBObject> row = FLAXGuardedCast(obClassOf<UXTableViewCell>(), self);
    if (!table || !row) return {};
    Ref<OBObject> indexPath = obSendBoxed(table.get(), obSel("indexPathForCell:"), {OBValue(row)}).object();
    Ref<OBObject> found;
    // The data source runs inside the safe block and fills found by reference. Without a source or
    // an index path found stays empty, and the cast below lets none pass without a report. A true
    // result from the block leads to the abort check.
    if (__VXAccessibilityPerformSafeBlock([&] {
            Ref<OBObject> source = vxaxValueForKey(delegate.get(), "dataSource").object();
            if (source && indexPath) found = obSendBoxed(source.get(), obSel("objectAtIndexPath:"), {OBValue(indexPath)}).object();
        }))
        VXAccessibilityAbort();
    const OBClass* asset = OBRegistry::shared().classNamed("FLLibraryAsset");
    return asset ? FLAXGuardedCast(asset, found.get()) : nullptr;
}

// A row without a book answers false for every flag, so callers need no check of their own.
bool bookFlag(OBObject* self, const char* key) {
    Ref<OBObject> b = book(self);
    return b && vxaxBoolValueForKey(b.get(), key);
}

std::string labelOf(OBObject* self, const char* key) {
    Ref<OBObject> label = vxaxValueForKey(self, key).object();
    // Takes what the label says to the screen reader, not its text directly. A missing label, such
    // as the genre's, becomes an empty part that the row's label leaves out.
    return label ? UXAccessibility::label(label.get()) : std::string();
}

// The sort type of the list showing the row; 0 for another table.
int64_t sortType(OBObject* self) {
    // Goes through the enclosing table's delegate, not the row's own as the book lookup does. The
    // class is checked before the key is read, because another delegate need not have a sort type;
    // its 0 then leads to the title order.
    Ref<OBObject> table = vxaxAncestorIsKindOf(self, obClassOf<UXTableView>());
    Ref<OBObject> delegate = table ? vxaxValueForKey(table.get(), "delegate").object() : nullptr;
    const OBClass* list = OBRegistry::shared().classNamed("FLLibraryBooksListViewController");
    if (!delegate || !list || !obIsKindOfClass(delegate.get(), list)) return 0;
    return vxaxValueForKey(delegate.get(), "sortType").longLongValue();
}

std::string stateText(OBObject* self) {
    Ref<OBObject> progress = progressView(self);
    if (!progress) return {};
    return FLAXLocString(vxaxBoolValueForKey(progress.get(), "flaxPaused") ? "paused.state" : "downloading.state");
}

std::string label(OBObject* self, OBSel) {
    const std::string title = labelOf(self, "bookName"), author = labelOf(self, "authorName"), genre = labelOf(self, "_genreLabel");
    const int64_t sort = sortType(self);
    // The three picks are always the same three texts in another order. Sort 2 gives author,
    // title, genre; sort 3 gives genre, title, author; any other value, 0 and 1 included, gives
    // title, author, genre. If one pick changes, the others must follow, or a text is said twice.
    const std::string& first = sort == kSortByAuthor ? author : sort == kSortByGenre ? genre : title;
    const std::string& second = sort == kSortByAuthor ? title : sort == kSortByGenre ? title : author;
    const std::string& third = sort == kSortByAuthor ? genre : sort == kSortByGenre ? author : genre;
    const int32_t banner = vxaxIntValueForKey(self, "banner");
    // Fetched once and used for the container, type and cloud parts, since each bookFlag call
    // would repeat the whole lookup through the table.
    Ref<OBObject> b = book(self);
    const bool container = b && vxaxBoolValueForKey(b.get(), "isSeriesContainer");
    // The container test comes first because the content type alone would mislead: a series of
    // type 5 would otherwise be called a plain book.
    const std::string type = container ? FLAXLocString("series.book")
                                       : b ? FLAXBookTypeText(vxaxValueForKey(b.get(), "contentType").longLongValue()) : std::string();
    // Marks the end of the parts and must stay last in the list. Empty parts leave no stray comma:
    // a PDF titled "Paper" with banner 4 and no author or genre reads "Series, Paper, PDF, Not
    // purchased".
    const OBValue end(__VXAccessibilityStringForVariablesSentinel);
    return __VXAccessibilityStringForVariables(
        {OBValue(stateText(self)), OBValue(FLAXNowPlayingProgressText(audiobookControl(self).get())),
         OBValue(b && vxaxBoolValueForKey(b.get(), "isCloud") ? FLAXLocString("in.skyvault") : std::string()),
         OBValue(FLAXListRowBannerText(banner)), OBValue(first), OBValue(second), OBValue(third), OBValue(type),
         OBValue(banner == kUnpurchasedSeriesBanner ? FLAXLocString("series.book.unpurchased") : std::string()), end});
}

uint64_t traits(OBObject* self, OBSel sel) {
    const uint64_t own = VXAccessibilitySuper<uint64_t>(category, self, sel);
    // Adds the one trait to whatever the row already has, and only while a download button is
    // there.
    return progressView(self) ? own | UXAccessibilityTraitUpdatesFrequently : own;
}

std::string value(OBObject* self, OBSel) {
    Ref<OBObject> progress = progressView(self);
    // The original is not asked, so a row without a download has an empty value.
    return progress ? UXAccessibility::value(progress.get()) : std::string();
}

std::string hint(OBObject* self, OBSel) {
    const char* key = "bookshelf.open.book.hint";
    // The first match wins, so the order is the rule. A series row keeps its own hint even while
    // editing, a running download goes before editing, and a cloud book in an editing list is
    // offered for selection, not for download.
    if (bookFlag(self, "isSeriesContainer")) key = "bookshelf.series.hint";
    else if (progressView(self)) key = "bookshelf.hint.during.download";
    else if (vxaxBoolValueForKey(self, "isEditing")) key = "bookshelf.hint.during.editing";
    else if (bookFlag(self, "isCloud")) key = "bookshelf.hint.cloud.book";
    else if (audiobookControl(self)) key = "audiobook.playing.hint";
    return FLAXLocString(key);
}

bool supportsActivate(OBObject* self, OBSel) { return bool(progressView(self)); }

bool activate(OBObject* self, OBSel sel) {
    Ref<OBObject> progress = progressView(self);
    // The button has the first chance. When there is none, or it does not take the activation, the
    // row's own behaviour follows, so an ordinary book still opens.
    if (progress && obSend<bool>(progress.get(), obSel("accessibilityActivate"))) return true;
    return VXAccessibilitySuper<bool>(category, self, sel);
}

std::vector<Ref<OBObject>> customActions(OBObject* self, OBSel) {
    // The action targets the row, not the control, so the control is looked up again when the
    // action is performed. An action kept after the accessory is gone then returns false. The
    // selector must match the name registered below.
    return FLAXTogglePlaybackActions(audiobookControl(self).get(), self, obSel("_vxaxTogglePlayback:"));
}

bool togglePlayback(OBObject* self, OBSel, Ref<OBObject>) { return FLAXTogglePlayback(audiobookControl(self).get()); }

// The accessory's own controls are spoken through the row.
void applyAccessibilityInfo(OBObject* self, OBSel) {
    // Hides the elements inside the accessory, not the row itself, so the reader does not meet the
    // same button a second time.
    if (Ref<OBObject> accessory = accessoryView(self)) obSend<void>(accessory.get(), obSel("setAccessibilityElementsHidden:"), true);
}

void setAccessoryView(OBObject* self, OBSel sel, Ref<UXView> view) {
    // The original goes first because the next step reads the accessory back from the row; the
    // other way round, the old view would be hidden and the new one left exposed.
    VXAccessibilitySuper(category, self, sel, view);
    applyAccessibilityInfo(self, {});
}

void loadAccessibilityInformation(OBObject* self, OBSel sel) {
    // Covers an accessory that the row already had when its accessibility information is loaded,
    // without waiting for the next change of accessory.
    VXAccessibilitySuper(category, self, sel);
    applyAccessibilityInfo(self, {});
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLLibraryTableViewCellAccessibility);

void obRegisterFLLibraryTableViewCellAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLLibraryTableViewCellAccessibility", "FLLibraryTableViewCell");
    // The strings are the selectors other code sends, colon included; a renamed entry must be
    // renamed at its senders too. Entries that call VXAccessibilitySuper extend the row's own
    // method, while label, value, hint and custom actions replace it.
    d.method("setAccessoryView:", &setAccessoryView)
        .method("_accessibilityLoadAccessibilityInformation", &loadAccessibilityInformation)
        .method("accessibilityTraits", &traits)
        .method("accessibilityLabel", &label)
        .method("accessibilityValue", &value)
        .method("accessibilityHint", &hint)
        .method("_accessibilitySupportsActivateAction", &supportsActivate)
        .method("accessibilityActivate", &activate)
        .method("accessibilityCustomActions", &customActions)
        .method("_vxaxIsEditing", +[](OBObject* self, OBSel) { return vxaxBoolValueForKey(self, "isEditing"); })
        .method("_vxaxApplyAccessibilityInfo", &applyAccessibilityInfo)
        .method("_vxaxBook", +[](OBObject* self, OBSel) { return book(self); })
        .method("_vxaxIsCloudBook", +[](OBObject* self, OBSel) { return bookFlag(self, "isCloud"); })
        .method("_vxaxIsSeriesContainer", +[](OBObject* self, OBSel) { return bookFlag(self, "isSeriesContainer"); })
        .method("_vxaxBookTypeForContentType:", +[](OBObject*, OBSel, int64_t type) { return FLAXBookTypeText(type); })
        .method("_vxaxAccessoryView", +[](OBObject* self, OBSel) { return accessoryView(self); })
        .method("_vxaxProgressView", +[](OBObject* self, OBSel) { return progressView(self); })
        .method("_vxaxAudiobookControl", +[](OBObject* self, OBSel) { return audiobookControl(self); })
        .method("_vxaxTogglePlayback:", &togglePlayback);
    // The overrides pass this class to VXAccessibilitySuper to reach the original methods, so it
    // must be set before any of them runs.
    category = d.categoryClass();
}
