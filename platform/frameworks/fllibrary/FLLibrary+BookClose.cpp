/*
 * Queues a named update that does no work of its own and, when its turn comes, posts the close
 * notification from the main queue.
 */
#include "FLLibrary+BookClose.h"

#include "FLLibrary.h"
#include "FLLibraryAsset.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBDispatchQueue.h"

void FLLibraryDidCloseLibraryAsset(FLLibrary* library, FLLibraryAsset* asset) {
    // A null library or asset also ends up as an empty identifier, so one test covers every
    // refusal.
    const std::string assetID = library && asset ? asset->assetID() : std::string();
    if (assetID.empty()) return;
    Weak<FLLibrary> weak(library);
    // A named update starts only once the ones before it saved.
    library->performNamed_workerQueueBlock("didCloseLibraryAsset", [weak, assetID](OBManagedObjectContext*) {
        // The weak reference is locked in this inner block, so a library released in the meantime
        // posts nothing.
        obDispatchAsync(obDispatchGetMainQueue(), [weak, assetID] {
            Ref<FLLibrary> self = weak.lock();
            if (!self) return;
            OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
                FLLibraryAssetDidCloseNotification, self.get(), {{std::string(FLLibraryAssetDidCloseAssetIDKey), OBValue(assetID)}});
        });
    });
}

namespace flbookclose {
// The dynamic_cast turns an object of another class into null, which is then ignored.
void sendDidCloseLibraryAsset(OBObject* self, OBSel, Ref<OBObject> asset) {
    FLLibraryDidCloseLibraryAsset(static_cast<FLLibrary*>(self), dynamic_cast<FLLibraryAsset*>(asset.get()));
}
}  // namespace flbookclose
