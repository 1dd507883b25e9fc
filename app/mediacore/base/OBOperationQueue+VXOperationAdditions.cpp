/*
 * Detaches one object from a queue's operations.
 */
#include "app/mediacore/base/OBOperationQueue+VXOperationAdditions.h"

#include "app/mediacore/base/VXOperation.h"
#include "platform/dispatch/OBOperationQueue.h"

void removeDelegate(OBOperationQueue* queue, OBObject* delegate) {
    if (!queue || !delegate) return;
    // Operations of other classes fail the cast and are skipped; delegates are compared by
    // identity.
    for (const Ref<OBOperation>& op : queue->operations())
        if (Ref<VXOperation> vx = obCast<VXOperation>(op); vx && vx->delegate().get() == delegate) vx->setDelegate(nullptr);
}
