// The download button of a list row: says whether the download is paused, and tells the user
// when the download it followed has finished.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/library/FLLibraryCellAccessibilitySupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

OBClass* category = nullptr;

// The button is selected while its download is paused, so the answer is read at each call and no
// copy can go stale.
bool paused(OBObject* self, OBSel) { return vxaxBoolValueForKey(self, "isSelected"); }

// The book of a status, through the library's lookup on the main queue.
Ref<OBObject> assetOfStatus(OBObject* status) {
    const std::string assetID = vxaxValueForKey(status, "assetID").stringValue();
    OBClass* libraryClass = OBRegistry::shared().classNamed("FLLibrary");
    if (assetID.empty() || !libraryClass) return {};
    // The two flax selectors are not the library's own but come from another category, so each is
    // checked before it is sent; without them the book is simply not found.
    static const OBSel shared = obSel("flaxDefaultLibrary");
    Ref<OBObject> library = obRespondsToSelector(libraryClass, shared) ? obSendBoxed(libraryClass, shared).object() : nullptr;
    static const OBSel lookup = obSel("flaxLibraryAssetOnMainQueueWithAssetID:");
    if (!library || !obRespondsToSelector(library.get(), lookup)) return {};
    return obSendBoxed(library.get(), lookup, {OBValue(assetID)}).object();
}

void setProgressStatus(OBObject* self, OBSel sel, Ref<OBObject> next) {
    // Read before the original setter runs, while the button still holds the outgoing status.
    // Letting go is not enough for a notice: the book must be local by now, so a button that moves
    // on from a download at 40% stays silent.
    Ref<OBObject> current = vxaxValueForKey(self, "_progressStatus").object();
    if (FLAXProgressStatusIsLetGo(current.get(), next.get())) {
        Ref<OBObject> asset = assetOfStatus(current.get());
        if (asset && vxaxBoolValueForKey(asset.get(), "isLocal"))
            FLAXAnnounceFinishedDownload(current.get(), vxaxValueForKey(asset.get(), "title").stringValue());
    }
    // Only a change counts as a start. Setting the same status again must not mark it live, or its
    // end could be announced twice.
    if (next != current) FLAXProgressStatusDidStart(next.get());
    VXAccessibilitySuper(category, self, sel, next);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLLibraryRadialProgressViewAccessibility);

void obRegisterFLLibraryRadialProgressViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLLibraryRadialProgressViewAccessibility", "FLLibraryRadialProgressView");
    d.method("flaxPaused", &paused).method("setProgressStatus:", &setProgressStatus);
    category = d.categoryClass();
}
