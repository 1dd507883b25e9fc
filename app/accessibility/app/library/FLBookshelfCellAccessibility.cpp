// A book's cover in the bookshelf grid, as one element: its state (download, now playing,
// editing, cloud, banner), the title, author and type the bookshelf gave it, the download
// progress as its value, what activating does as its hint, and a play/pause action for audiobooks.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBNumberFormatter+VXAccessibility.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "app/accessibility/app/library/FLLibraryCellAccessibilitySupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Marks where the super calls below start their lookup, and doubles as the sign that registration
// has already run.
OBClass* category = nullptr;

constexpr int32_t kPreorderBanner = 9;
// The grid's answer for a cell it does not show.
constexpr int64_t kNotFound = INT64_MAX;

Ref<OBObject> parentGridView(OBObject* self) {
    const OBClass* grid = OBRegistry::shared().classNamed("VXGridView");
    // The grid is looked up by class name and sought among the cell's ancestors. A cell outside
    // any grid has none, and book(), activation and the activate query all build on that answer.
    Ref<OBObject> found = grid ? vxaxAncestorIsKindOf(self, grid) : nullptr;
    return grid ? FLAXGuardedCast(grid, found.get()) : nullptr;
}

Ref<OBObject> gridDelegate(OBObject* grid) {
    return grid ? FLAXGuardedProtocolCast("VXGridViewDelegate", vxaxValueForKey(grid, "delegate").object().get()) : nullptr;
}

int64_t indexOfCell(OBObject* grid, OBObject* cell) {
    static const OBSel sel = obSel("indexForCell:");
    return obSendBoxed(grid, sel, {OBValue(Ref<OBObject>(cell))}).longLongValue();
}

// The cell's book: the grid's index of the cell, then its delegate's book there; failures give none.
Ref<OBObject> book(OBObject* self) {
    Ref<OBObject> grid = parentGridView(self);
    if (!grid) return {};
    int64_t index = 0;
    FLAccessibilityPerformSafeBlock([&] { index = indexOfCell(grid.get(), self); });
    Ref<OBObject> delegate = vxaxValueForKey(grid.get(), "delegate").object();
    Ref<OBObject> found;
    static const OBSel bookAt = obSel("bookAtIndex:");
    // Both ways of saying that the cell is not shown, a negative index and kNotFound, must stop
    // here: the cast to uint64_t below would turn -1 into a huge index. A delegate without the
    // method simply yields no book.
    if (delegate && index >= 0 && index != kNotFound && obRespondsToSelector(delegate.get(), bookAt))
        FLAccessibilityPerformSafeBlock([&] { found = obSendBoxed(delegate.get(), bookAt, {OBValue(uint64_t(index))}).object(); });
    return found;
}

bool isCloudBook(OBObject* self) { return vxaxBoolValueForKey(self, "_cloudbook"); }
bool visibleProgress(OBObject* self) { return vxaxBoolValueForKey(self, "visibleProgress"); }
bool isSeriesContainer(OBObject* self) {
    Ref<OBObject> b = book(self);
    return b && vxaxBoolValueForKey(b.get(), "isSeriesContainer");
}
double progressValue(OBObject* self) {
    Ref<OBObject> status = vxaxValueForKey(self, "_progressStatus").object();
    // A fraction, not a percentage: 0.25 here is spoken by value() as 25%. Without a status it
    // reads 0.
    return status ? vxaxGFFloatValueForKey(status.get(), "progressValue") : 0;
}
Ref<OBObject> audiobookControl(OBObject* self) {
    return FLAXQuietCast("FLLibraryAudiobookControlAccessibility", vxaxValueForKey(self, "_audiobookControl").object().get());
}

// The dimmed caption over a download, while it shows.
std::string dimmedText(OBObject* self) {
    // The caption is trusted only while progress is visible, the label is not fully transparent
    // and it still sits in a view. A label kept around after the download would otherwise go on
    // speaking its last text.
    if (!visibleProgress(self)) return {};
    Ref<OBObject> label = vxaxValueForKey(self, "_dimmedLabel").object();
    if (!label || vxaxGFFloatValueForKey(label.get(), "alpha") <= 0 || !vxaxValueForKey(label.get(), "superview").object())
        return {};
    return UXAccessibility::label(label.get());
}

std::string cloudOrBannerText(OBObject* self) {
    // The cloud wins over the banner, so a sample that is still in the cloud says "In the cloud"
    // and not "Sample". When the cloud text has no translation, the banner is spoken after all.
    if (isCloudBook(self))
        if (std::string cloud = FLAXLocString("in.skyvault"); !cloud.empty()) return cloud;
    return FLAXCoverCellBannerText(vxaxIntValueForKey(self, "banner"));
}

std::string label(OBObject* self, OBSel) {
    const std::string dimmed = dimmedText(self);
    // The caption already tells the state of the download, such as "Paused", so the general
    // "Downloading" is added only when there is no caption; the two are never heard together.
    const bool downloading = dimmed.empty() && vxaxBoolValueForKey(self, "_shouldProgressBeVisible");
    Ref<OBObject> banner = vxaxValueForKey(self, "bannerImage").object();
    const OBValue end(__VXAccessibilityStringForVariablesSentinel);
    // The order here is the spoken order: states first, then the text given by the bookshelf, then
    // the series word and the banner image's label. A part that does not apply goes in as an empty
    // string, and the sentinel must stay last because it ends the list. A plain opened book thus
    // speaks its user-defined label alone.
    return __VXAccessibilityStringForVariables(
        {OBValue(downloading ? FLAXLocString("downloading.state") : std::string()), OBValue(dimmed),
         OBValue(FLAXNowPlayingProgressText(audiobookControl(self).get())),
         OBValue(vxaxBoolValueForKey(self, "isEditing") ? FLAXLocString("edit.mode") : std::string()), OBValue(cloudOrBannerText(self)),
         OBValue(obSend<std::string>(self, obSel("accessibilityUserDefinedLabel"))),
         OBValue(isSeriesContainer(self) ? FLAXLocString("series.book") : std::string()),
         OBValue(banner ? UXAccessibility::label(banner.get()) : std::string()), end});
}

uint64_t traits(OBObject* self, OBSel sel) {
    const uint64_t own = VXAccessibilitySuper<uint64_t>(category, self, sel);
    // Added only while progress is visible, as that is when value() has a changing percentage to
    // give.
    return visibleProgress(self) ? own | UXAccessibilityTraitUpdatesFrequently : own;
}

std::string value(OBObject* self, OBSel) {
    return visibleProgress(self) ? vxaxLocalizedPercentage(progressValue(self), 0) : std::string();
}

std::string equivalenceTag(OBObject* self, OBSel) {
    std::string tag;
    // The block answers true when the failure inside it calls for a stop. For any other failure,
    // or a cell without a book, the tag stays empty.
    if (__VXAccessibilityPerformSafeBlock([&] {
            if (Ref<OBObject> b = book(self)) tag = vxaxValueForKey(b.get(), "assetID").stringValue();
        }))
        VXAccessibilityAbort();
    return tag;
}

std::string hint(OBObject* self, OBSel) {
    Ref<OBObject> b = book(self);
    const char* key = "bookshelf.open.book.hint";
    // The first match wins, so the order decides between states that overlap. A series item that
    // is downloading gets the series hint and not the one about pausing, and an audiobook in
    // editing mode gets the editing hint. A cover that matches nothing keeps the hint about
    // opening the book.
    if (vxaxIntValueForKey(self, "banner") == kPreorderBanner) key = "bookshelf.hint.for.preorder";
    else if (b && vxaxBoolValueForKey(b.get(), "isSeriesItem")) key = "bookshelf.hint.for.series.item";
    else if (b && vxaxBoolValueForKey(b.get(), "isSeriesContainer")) key = "bookshelf.series.hint";
    else if (visibleProgress(self)) key = "bookshelf.hint.during.download";
    else if (vxaxBoolValueForKey(self, "isEditing")) key = "bookshelf.hint.during.editing";
    else if (isCloudBook(self)) key = "bookshelf.hint.cloud.book";
    else if (audiobookControl(self)) key = "audiobook.playing.hint";
    return FLAXLocString(key);
}

std::vector<Ref<OBObject>> customActions(OBObject* self, OBSel) {
    // The action is aimed at this cell with a selector registered below, so performing it comes
    // back through togglePlayback, which looks the control up again instead of holding on to it.
    return FLAXTogglePlaybackActions(audiobookControl(self).get(), self, obSel("_axTogglePlayback:"));
}

bool togglePlayback(OBObject* self, OBSel, Ref<OBObject>) { return FLAXTogglePlayback(audiobookControl(self).get()); }

bool delegateSelects(OBObject* delegate) {
    static const OBSel sel = obSel("gridView:didSelectItemAtIndex:");
    return delegate && obRespondsToSelector(delegate, sel);
}

// Asks the same question that activate() asks of the delegate before selecting, but does not look
// at the index: a cell that the grid has not numbered can answer yes here and still fail to
// activate.
bool supportsActivate(OBObject* self, OBSel) { return delegateSelects(gridDelegate(parentGridView(self).get()).get()); }

bool activate(OBObject* self, OBSel) {
    Ref<OBObject> grid = parentGridView(self);
    Ref<OBObject> delegate = gridDelegate(grid.get());
    // A cell without a grid is given the not-found index, so that it takes the same path as a cell
    // the grid does not show.
    const int64_t index = grid ? indexOfCell(grid.get(), self) : kNotFound;
    // The grid numbers only the cells it shows; a cell it never numbered reads below 0.
    if (index == kNotFound || index < 0) {
        // The report is made only when validation checks are on, and the process stops only if the
        // handler asks for it. Otherwise the caller just hears that nothing was activated.
        if (VXAccessibilityShouldPerformValidationChecks() &&
            __VXAccessibilityHandleValidationErrorWithDescription(VXAccessibilityShouldCrashOnValidationErrorAfterLaunch(),
                                                                  "Activated bookshelf cell with invalid index"))
            VXAccessibilityAbort();
        return false;
    }
    if (!delegateSelects(delegate.get())) return false;
    obSendBoxed(delegate.get(), obSel("gridView:didSelectItemAtIndex:"), {OBValue(grid), OBValue(index)});
    return true;
}

// The cell's book finished downloading when its status is let go while the book is local.
void setProgressStatus(OBObject* self, OBSel sel, Ref<OBObject> next) {
    // The old status and the book are read before the super call at the end, which puts the new
    // status in place; moved after it, there would be no old status left to compare or announce.
    Ref<OBObject> current = vxaxValueForKey(self, "_progressStatus").object();
    if (FLAXProgressStatusIsLetGo(current.get(), next.get())) {
        Ref<OBObject> b = book(self);
        // A cell given to another book lets its old book's status go: that is no finished download.
        const std::string followed = vxaxValueForKey(current.get(), "assetID").stringValue();
        // Example: a cell that followed the status of "dl" and now shows "other" stays silent. A
        // status without an asset ID cannot be compared, so it is taken to belong to the cell's
        // present book.
        const bool same = b && (followed.empty() || followed == vxaxValueForKey(b.get(), "assetID").stringValue());
        if (same && vxaxBoolValueForKey(b.get(), "isLocal"))
            FLAXAnnounceFinishedDownload(current.get(), vxaxValueForKey(b.get(), "title").stringValue());
    }
    // Setting the same status again is not a new start, so it is not reported as one.
    if (next != current) FLAXProgressStatusDidStart(next.get());
    VXAccessibilitySuper(category, self, sel, next);
}

Ref<UXImage> bannerImage(OBObject* self, OBSel sel, int32_t type, OBValue text, bool cloud, bool rtl, UXTraitCollection* traitCollection) {
    // This replaces a class method, so self is the class and the class form of the super call is
    // needed.
    Ref<UXImage> image = VXAccessibilityClassSuper<Ref<UXImage>>(category, self, sel, type, text, cloud, rtl, traitCollection);
    // The label put on the image is what label() later reads from bannerImage as its last part. A
    // text that is not a string gives an empty label, which adds nothing to what the cover says.
    if (image) obSend<void>(image.get(), obSel("setAccessibilityLabel:"), text.isString() ? text.string() : std::string());
    return image;
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLBookshelfCellAccessibility);

// Also called by the series category, whose base this is: registers once.
void obRegisterFLBookshelfCellAccessibility(OBRegistry&) {
    // A second registration would define the category over again and replace the pointer that the
    // super calls depend on.
    if (category) return;
    VXAccessibilitySafeCategoryDefinition d("FLBookshelfCellAccessibility", "FLBookshelfCell");
    // The _ax methods expose the helpers above by selector, so that other categories and the tests
    // can ask a cell without linking to this namespace. The plus sign before a lambda turns it
    // into a plain function pointer.
    d.classMethod("createBannerImageWithType:bannerText:isCloudBook:isRTLBook:traitCollection:", &bannerImage)
        .method("setProgressStatus:", &setProgressStatus)
        .method("accessibilityTraits", &traits)
        .method("accessibilityLabel", &label)
        .method("accessibilityValue", &value)
        .method("_accessibilityEquivalenceTag", &equivalenceTag)
        .method("accessibilityHint", &hint)
        .method("accessibilityCustomActions", &customActions)
        .method("_accessibilitySupportsActivateAction", &supportsActivate)
        .method("accessibilityActivate", &activate)
        .method("_axIsCloudBook", +[](OBObject* self, OBSel) { return isCloudBook(self); })
        .method("_axVisibleProgress", +[](OBObject* self, OBSel) { return visibleProgress(self); })
        .method("_axIsSeriesContainer", +[](OBObject* self, OBSel) { return isSeriesContainer(self); })
        .method("_axProgressValue", +[](OBObject* self, OBSel) { return progressValue(self); })
        .method("_axBook", +[](OBObject* self, OBSel) { return book(self); })
        .method("_axAudiobookControl", +[](OBObject* self, OBSel) { return audiobookControl(self); })
        .method("_axTogglePlayback:", &togglePlayback)
        .method("_axParentGridView", +[](OBObject* self, OBSel) { return parentGridView(self); });
    category = d.categoryClass();
}
