#pragma once
// The cover cache's source of one book's cover at one size. The artwork is asked
// of the resolver once, on first need; it is kept, at the asked size, in the
// cache's memory cache, and observers hear when it arrives. Until then, and for a
// book without artwork, the source answers a generic cover.

#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/vxcommoncore/FLBookCoverInfo.h"
#include "platform/frameworks/vxcommoncore/FLBookCoverResolving.h"
#include "platform/frameworks/vxcommoncore/FLBookCoverSource.h"

#include <condition_variable>
#include <mutex>

class BCCoverCache;
class BCCoverObserverList;

class BCBookCoverSource : public OBObject, public FLBookCoverSource {
public:
    // Null when the info does not adopt FLBookCoverInfo.
    static Ref<BCBookCoverSource> makeWithCache_info_resolver_size_options_identifier(BCCoverCache* cache, OBObject* info,
                                                                                     OBObject* resolver, GFSize size,
                                                                                     uint64_t options,
                                                                                     std::string identifier);

    Ref<OBObject> addCoverImageObserverWithHandler_queue_notifyImmediately(Handler handler, OBDispatchQueue* queue,
                                                                           bool notifyImmediately) override;
    void removeCoverImageObserver(OBObject* token) override;
    Ref<GFImage> coverImageState_extended_flags(int32_t* state, FLBookCoverExtendedState* extended,
                                                uint64_t flags) override;
    Ref<GFImage> coverImageState_flags(int32_t* state, uint64_t flags) override;
    std::string identifier() override { return _identifier; }
    void prepareForReuse() override;

    GFSize size() const noexcept { return _size; }
    uint64_t options() const noexcept { return _options; }
    const std::string& bookID() const noexcept { return _bookID; }

    static void obRegister(OBRegistry&);

private:
    BCBookCoverSource() = default;
    void requestArtwork();
    void artworkArrived(const Ref<GFImage>& image);
    Ref<GFImage> genericCover();

    Ref<BCCoverCache> _cache;
    Ref<OBObject> _info, _resolver;
    FLBookCoverInfo* _infoView = nullptr;
    FLBookCoverResolving* _resolverView = nullptr;
    GFSize _size;
    uint64_t _options = 0;
    std::string _identifier, _bookID;
    Ref<BCCoverObserverList> _observers;
    std::mutex _lock;
    std::condition_variable _arrived;
    bool _requested = false, _claimed = false, _answered = false;
    Ref<GFImage> _generic;
};
