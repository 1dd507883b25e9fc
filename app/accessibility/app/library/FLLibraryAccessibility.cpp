// The library model, as the cell categories look books and series up: every call guarded, none or zero
// when it fails.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <cstdint>
#include <string>

namespace {

// Each caller sets its result to null or zero before the block and returns it after, so a lookup
// that does not finish leaves that default. A true result from the guarded call leads to
// VXAccessibilityAbort.
void safely(const std::function<void()>& block) {
    if (__VXAccessibilityPerformSafeBlock(block)) VXAccessibilityAbort();
}

Ref<OBObject> defaultLibrary(OBObject* self, OBSel) {
    Ref<OBObject> library;
    // Installed, the operation is the library class's own: self is that class.
    safely([&] { library = obSend<Ref<FLLibrary>>(self, obSel("defaultLibrary")); });
    return library;
}

Ref<OBObject> assetWithID(OBObject* self, OBSel, std::string assetID) {
    Ref<OBObject> asset;
    safely([&] { asset = obSend<Ref<FLLibraryAsset>>(self, obSel("libraryAssetOnMainQueueWithAssetID:"), assetID); });
    return asset;
}

// Returns the purchased count and hands the total back through the pointer, which may be null.
// Both are gathered in locals that start at zero, so a count that was not filled in comes back as
// zero.
uint64_t countOfSeriesAssets(OBObject* self, OBSel, std::string seriesID, uint64_t* total) {
    uint64_t all = 0, purchased = 0;
    safely([&] {
        Ref<OBObject> context = obSend<Ref<OBObject>>(self, obSel("_flaxUiChildContext"));
        // The cast gives null for a missing context or one of another type, and the count is then
        // asked for with a null context.
        obSend<void>(self, obSel("countOfSeriesLibraryAssetsWithSeriesID:total:purchased:context:"), seriesID, &all, &purchased,
                     dynamic_cast<OBManagedObjectContext*>(context.get()));
    });
    if (total) *total = all;
    return purchased;
}

Ref<OBObject> uiChildContext(OBObject* self, OBSel) {
    Ref<OBObject> context;
    safely([&] { context = vxaxValueForKey(self, "uiChildContext").object(); });
    return context;
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLLibraryAccessibility);

void obRegisterFLLibraryAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLLibraryAccessibility", "FLLibrary");
    // The first is answered by the class itself, the rest by a library instance.
    d.classMethod("flaxDefaultLibrary", &defaultLibrary)
        .method("flaxLibraryAssetOnMainQueueWithAssetID:", &assetWithID)
        .method("flaxCountOfSeriesLibraryAssetsWithSeriesID:total:", &countOfSeriesAssets)
        .method("_flaxUiChildContext", &uiChildContext);
}
