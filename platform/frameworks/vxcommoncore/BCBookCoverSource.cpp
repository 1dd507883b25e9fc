/*
 * Each ask first looks in the shared cache. On a miss, `coverImageState_extended_flags` starts
 * `requestArtwork`, and the resolver's reply enters through `artworkArrived`, on whichever thread
 * it comes. That method writes the cache first, then sets `_answered`, wakes waiting callers,
 * posts the notification and tells the observers, so whoever is woken can ask again and find the
 * result. `_lock` guards the three progress flags and the generic cover, and is released before
 * calls to the resolver, the cache or the observers.
 */
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/BCCoverObserverList.h"
#include "platform/frameworks/vxcommoncore/FLGenericBookCover.h"
#include "platform/frameworks/vxcommoncore/VXThumbnailUtilities.h"

#include <chrono>

OB_REGISTERS(BCBookCoverSource);

namespace {
constexpr auto kLongestWait = std::chrono::seconds(int64_t(FLBookCoverSource::kLongestWaitSeconds));
constexpr int64_t kKeepProportions = 4;
}  // namespace

Ref<BCBookCoverSource> BCBookCoverSource::makeWithCache_info_resolver_size_options_identifier(
    BCCoverCache* cache, OBObject* info, OBObject* resolver, GFSize size, uint64_t options, std::string identifier) {
    // A null info fails this cast too. `_infoView` and `_resolverView` are plain pointers into
    // objects that `_info` and `_resolver` keep alive, so each pair must change together.
    auto* infoView = dynamic_cast<FLBookCoverInfo*>(info);
    if (!cache || !infoView) return nullptr;
    Ref<BCBookCoverSource> s = adopt(new BCBookCoverSource());
    s->_cache = Ref<BCCoverCache>(cache);
    s->_info = Ref<OBObject>(info);
    s->_infoView = infoView;
    s->_resolver = Ref<OBObject>(resolver);
    s->_resolverView = dynamic_cast<FLBookCoverResolving*>(resolver);
    s->_size = size;
    s->_options = options;
    s->_bookID = infoView->bookCoverIdentifier();
    // Needs `_bookID` set just above: an empty identifier for "book-1" gives "book-1", while
    // "cell" stays "cell".
    s->_identifier = identifier.empty() ? s->_bookID : std::move(identifier);
    s->_observers = BCCoverObserverList::make();
    return s;
}

Ref<OBObject> BCBookCoverSource::addCoverImageObserverWithHandler_queue_notifyImmediately(Handler handler,
                                                                                          OBDispatchQueue* queue,
                                                                                          bool notifyImmediately) {
    return _observers->add(std::move(handler), queue, notifyImmediately);
}

void BCBookCoverSource::removeCoverImageObserver(OBObject* token) { _observers->remove(token); }

// Drops the observers only. A fetch under way goes on, and its answer still reaches the cache.
void BCBookCoverSource::prepareForReuse() { _observers->removeAll(); }

void BCBookCoverSource::requestArtwork() {
    {
        std::lock_guard hold(_lock);
        if (_requested) return;
        _requested = true;
    }
    // With no usable resolver the book is marked as having no artwork straight away. `_lock` must
    // be free by now, because `artworkArrived` takes it again, as it also does when a resolver
    // answers within the call.
    if (!_resolverView) {
        artworkArrived(nullptr);
        return;
    }
    // The completion holds the source, so it lives until the resolver lets the completion go, even
    // if its owner has dropped it.
    Ref<BCBookCoverSource> self(this);
    _resolverView->fetchImageForBook_artworkURLTemplate_size_completion(
        _bookID, _infoView->bookCoverArtworkURLTemplate(), _size,
        [self](Ref<GFImage> image) { self->artworkArrived(image); });
}

void BCBookCoverSource::artworkArrived(const Ref<GFImage>& image) {
    {
        std::lock_guard hold(_lock);
        if (_claimed) return;  // a resolver that answers twice is heard once
        _claimed = true;
    }
    if (image)
        _cache->setCoverImage_forBookID_size(
            VXThumbnailUtilities::scaleImage_toSize_options(image.get(), _size, kKeepProportions), _bookID, _size);
    else
        _cache->setNegativeResultForBookId(_bookID);
    {
        // Waiters wake only once the answer is in the cache.
        std::lock_guard hold(_lock);
        // Set under the lock so that a waiter cannot check the flag, miss the wake-up and then
        // sleep.
        _answered = true;
    }
    _arrived.notify_all();
    // Its observers redraw views, so they hear of the cover on the main thread whichever thread the resolver answered on.
    if (OBThread::isMainThread()) {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(BCCoverCacheChangedImageForDownloadInfo, _info.get());
    } else {
        // Captures the info rather than the source, which keeps the posted object alive until the
        // main queue runs the block.
        obDispatchAsync(obDispatchGetMainQueue(), [info = _info] {
            OBNotificationCenter::defaultCenter()->postNotificationName_object(BCCoverCacheChangedImageForDownloadInfo, info.get());
        });
    }
    _observers->notifyAll();
}

// Drawn on first need and kept, so later changes to the title or author do not show. The caller
// must not hold `_lock`.
Ref<GFImage> BCBookCoverSource::genericCover() {
    std::lock_guard hold(_lock);
    if (!_generic)
        _generic = FLGenericBookCoverCreateImage(
            _infoView->bookCoverTitle(), _infoView->bookCoverAuthor(),
            {1, _infoView->bookCoverIsRightToLeft(), _infoView->bookCoverIsPreorder(), _infoView->bookCoverIsAudiobook()},
            _size);
    return _generic;
}

Ref<GFImage> BCBookCoverSource::coverImageState_extended_flags(int32_t* state, FLBookCoverExtendedState* extended,
                                                               uint64_t flags) {
    auto answer = [&](Ref<GFImage> image, FLBookCoverState s) {
        if (state) *state = s;
        if (extended) extended->genericHasAudioIcon = s != FLBookCoverStateArtwork && _infoView->bookCoverIsAudiobook();
        return image;
    };
    if (Ref<GFImage> image = _cache->coverImageForBookID_size(_bookID, _size)) return answer(image, FLBookCoverStateArtwork);
    // The mark is kept by book, not by size, so one source's failed fetch spares the others
    // theirs.
    if (_cache->hasNegativeResultForBookId(_bookID)) return answer(genericCover(), FLBookCoverStateGenericNone);
    requestArtwork();
    if (flags & FLBookCoverFlagWait) {
        std::unique_lock hold(_lock);
        // Waiting releases `_lock`, which lets `artworkArrived` in. If the answer came earlier,
        // this returns at once.
        _arrived.wait_for(hold, kLongestWait, [&] { return _answered; });
    }
    // Looks again because the answer may have come during the request or the wait.
    if (Ref<GFImage> image = _cache->coverImageForBookID_size(_bookID, _size)) return answer(image, FLBookCoverStateArtwork);
    bool none = _cache->hasNegativeResultForBookId(_bookID);
    return answer(genericCover(), none ? FLBookCoverStateGenericNone : FLBookCoverStateGenericPending);
}

Ref<GFImage> BCBookCoverSource::coverImageState_flags(int32_t* state, uint64_t flags) {
    return coverImageState_extended_flags(state, nullptr, flags);
}

void BCBookCoverSource::obRegister(OBRegistry& r) {
    r.def<BCBookCoverSource, OBObject>("BCBookCoverSource")
        .factory(nullptr)
        .adopts("FLBookCoverSource")
        .exposed("identifier", &BCBookCoverSource::identifier)
        .exposed("prepareForReuse", &BCBookCoverSource::prepareForReuse);
}
