/*
 * Turns a cover that may still be on its way into a future that is resolved once, without blocking
 * a thread. The observer, a first check and a timer all run the same closure over one shared Wait.
 * Whichever first finds a final state sets the future, and the timer settles for whatever cover is
 * there.
 */
#include "platform/frameworks/vxcommoncore/FLBookCoverSource.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"

#include <memory>
#include <mutex>

Ref<BCMutableFutureValue> FLBookCoverSource::coverImageFutureWithFlags(uint64_t flags) {
    Ref<BCMutableFutureValue> future = BCMutableFutureValue::make();
    if (!(flags & FLBookCoverFlagWait)) {
        future->set_error(OBValue(Ref<OBObject>(coverImageState_flags(nullptr, 0))), nullptr);
        return future;
    }
    // The observer and the timer keep the source alive until the answer; then the observer goes and the
    // source with it.
    struct Wait {
        std::mutex lock;
        Ref<OBObject> owner;
        FLBookCoverSource* source = nullptr;
        Ref<OBObject> token;
        bool done = false;
    };
    auto wait = std::make_shared<Wait>();
    wait->owner = Ref<OBObject>(dynamic_cast<OBObject*>(this));
    wait->source = this;
    auto answer = [wait, future](bool whatThereIs) {
        std::lock_guard hold(wait->lock);
        // Later calls must stop here: the owner has been released by then, so source may no longer
        // be valid.
        if (wait->done) return;
        int32_t state = FLBookCoverStateArtwork;
        Ref<GFImage> image = wait->source->coverImageState_flags(&state, 0);
        // Only the timer accepts a pending cover; states 0 and 2 are final and resolve the future
        // at once.
        if (state == FLBookCoverStateGenericPending && !whatThereIs) return;
        wait->done = true;
        future->set_error(OBValue(Ref<OBObject>(image)), nullptr);
        if (wait->token) wait->source->removeCoverImageObserver(wait->token.get());
        wait->token = nullptr;
        wait->owner = nullptr;
    };
    Ref<OBObject> token = addCoverImageObserverWithHandler_queue_notifyImmediately([answer] { answer(false); }, obDispatchGetGlobalQueue(), false);
    bool answered = false;
    {
        std::lock_guard hold(wait->lock);
        // The handler can answer before its token is stored, and then it has nothing to remove, so
        // the removal falls to this thread.
        answered = wait->done;
        if (!answered) wait->token = token;
    }
    if (answered) removeCoverImageObserver(token.get());
    // Catches artwork that arrived before the observer was added, since notifyImmediately is false
    // and no call would report it.
    answer(false);
    obDispatchAfterSeconds(kLongestWaitSeconds, obDispatchGetGlobalQueue(), [answer] { answer(true); });
    return future;
}
