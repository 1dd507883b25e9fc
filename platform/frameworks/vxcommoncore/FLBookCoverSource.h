#pragma once
// A book's cover as the cells observe it. States: 0 the book's own artwork; 1 a generic cover while
// the artwork is on its way; 2 a generic cover because the book has none.

#include "platform/core/OBObject.h"
#include "platform/draw/GFImage.h"

#include <cstdint>
#include <functional>
#include <string>

class BCMutableFutureValue;
class OBDispatchQueue;

enum FLBookCoverState : int32_t {
    FLBookCoverStateArtwork = 0,
    FLBookCoverStateGenericPending = 1,
    FLBookCoverStateGenericNone = 2,
};
// Flag 1: wait for the artwork before answering.
enum FLBookCoverFlags : uint64_t { FLBookCoverFlagWait = 1 };

struct FLBookCoverExtendedState {
    bool genericHasAudioIcon = false;
};

class FLBookCoverSource {
public:
    using Handler = std::function<void()>;
    virtual ~FLBookCoverSource() = default;
    // The handler runs on the queue each time the image changes, and at once (queued) when asked.
    virtual Ref<OBObject> addCoverImageObserverWithHandler_queue_notifyImmediately(Handler handler, OBDispatchQueue* queue,
                                                                                   bool notifyImmediately) = 0;
    virtual void removeCoverImageObserver(OBObject* token) = 0;
    virtual Ref<GFImage> coverImageState_extended_flags(int32_t* state, FLBookCoverExtendedState* extended,
                                                        uint64_t flags) = 0;
    virtual Ref<GFImage> coverImageState_flags(int32_t* state, uint64_t flags) = 0;
    virtual std::string identifier() = 0;
    virtual void prepareForReuse() = 0;

    // A waiting caller gives up after this long: a resolver that never answers must not hang anyone.
    static constexpr double kLongestWaitSeconds = 10;
    // "coverImageFutureWithFlags:": a future of the cover (a GFImage). With flag 1 it resolves once the
    // artwork is in or known to be missing (the generic cover), at the latest after the longest wait; no
    // thread waits for it. Without the flag it resolves at once with what the source has.
    Ref<BCMutableFutureValue> coverImageFutureWithFlags(uint64_t flags);
};
