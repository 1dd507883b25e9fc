/*
 * Builds a book cover source for each usable book of a series and answers image questions from
 * that list. The list fills lazily: the first read asks the resolver, whose answer replaces the
 * list and then notifies the observers, who can read again. _lock guards the list and the
 * requested flag; the other members are set while the source is made and stay as they are.
 */
#include "platform/frameworks/vxcommoncore/BCSeriesCoverSource.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/BCCoverObserverList.h"
#include "platform/frameworks/vxcommoncore/FLSeriesCoverInfo.h"
#include "platform/frameworks/vxcommoncore/FLSeriesCoverResolving.h"

OB_REGISTERS(BCSeriesCoverSource);

Ref<BCSeriesCoverSource> BCSeriesCoverSource::makeWithCache_info_resolver_size_options_identifier(
    BCCoverCache* cache, OBObject* info, OBObject* resolver, GFSize size, uint64_t options, std::string identifier) {
    // dynamic_cast of a null pointer gives null, so a missing info or resolver ends in the same
    // null return as one of the wrong type.
    auto* infoView = dynamic_cast<FLSeriesCoverInfo*>(info);
    auto* resolverView = dynamic_cast<FLSeriesCoverResolving*>(resolver);
    if (!cache || !infoView || !resolverView) return nullptr;
    Ref<BCSeriesCoverSource> s = adopt(new BCSeriesCoverSource());
    s->_cache = Ref<BCCoverCache>(cache);
    s->_info = Ref<OBObject>(info);
    s->_resolver = Ref<OBObject>(resolver);
    // A bare pointer into the object that _resolver retains, so the two must be set together.
    s->_resolverView = resolverView;
    s->_size = size;
    s->_options = options;
    s->_seriesID = infoView->seriesCoverIdentifier();
    s->_identifier = identifier.empty() ? s->_seriesID : std::move(identifier);
    s->_observers = BCCoverObserverList::make();
    return s;
}

Ref<OBObject> BCSeriesCoverSource::addSeriesImageObserverWithHandler_queue_notifyImmediately(Handler handler,
                                                                                             OBDispatchQueue* queue,
                                                                                             bool notifyImmediately) {
    return _observers->add(std::move(handler), queue, notifyImmediately);
}

void BCSeriesCoverSource::removeSeriesImageObserver(OBObject* token) { _observers->remove(token); }

// Drops only the observers. The books and the requested flag stay, so a reused source does not ask
// the resolver again by itself.
void BCSeriesCoverSource::prepareForReuse() { _observers->removeAll(); }

void BCSeriesCoverSource::refresh() {
    {
        std::lock_guard hold(_lock);
        // Set before asking, so reads made while the answer is pending return the current list
        // instead of starting another request.
        _requested = true;
    }
    // The pending block does not keep this source alive; an answer that comes after the source is
    // gone is dropped.
    Weak<BCSeriesCoverSource> weak(this);
    _resolverView->withBooksInSeries_performBlockAsync(_seriesID, [weak](std::vector<Ref<OBObject>> books) {
        if (Ref<BCSeriesCoverSource> self = weak.lock()) self->booksArrived(books);
    });
}

void BCSeriesCoverSource::booksArrived(const std::vector<Ref<OBObject>>& infos) {
    Ref<OBObject> bookResolver = _resolverView->bookResolver();
    std::vector<Ref<BCBookCoverSource>> sources;
    for (const Ref<OBObject>& info : infos) {
        auto source = BCBookCoverSource::makeWithCache_info_resolver_size_options_identifier(
            _cache.get(), info.get(), bookResolver.get(), _size, _options, "");
        // A book without a source is skipped, so the stack can be shorter than the list of infos.
        if (!source) continue;
        // Each book's artwork arriving changes the stack; the observer list is this source's own.
        Ref<BCCoverObserverList> observers = _observers;
        // The handler captures the observer list and not this source, which could otherwise keep
        // itself alive through its own _books.
        source->addCoverImageObserverWithHandler_queue_notifyImmediately([observers] { observers->notifyAll(); },
                                                                         obDispatchGetGlobalQueue(), false);
        sources.push_back(std::move(source));
    }
    {
        std::lock_guard hold(_lock);
        _books = std::move(sources);
    }
    // Comes after the new list is stored and the lock released, so an observer that reads now
    // finds the new books.
    _observers->notifyAll();
}

std::vector<Ref<BCBookCoverSource>> BCSeriesCoverSource::books() {
    bool ask = false;
    std::vector<Ref<BCBookCoverSource>> books;
    {
        std::lock_guard hold(_lock);
        // updateCoverSourcesFromInfos does not set the flag, so a stack filled that way still asks
        // the resolver on its first read.
        ask = !_requested;
        books = _books;
    }
    // Called outside the lock because refresh takes it too. The copy above was made earlier, so
    // this call returns the list as it was before the request.
    if (ask) refresh();
    return books;
}

std::vector<Ref<GFImage>> BCSeriesCoverSource::coverImagesFlags(uint64_t flags) {
    std::vector<Ref<GFImage>> images;
    // Only the wait bit is passed on to the books. Books without an image are left out, so an
    // index in the result need not match one in the stack.
    for (const Ref<BCBookCoverSource>& book : books())
        if (Ref<GFImage> image = book->coverImageState_flags(nullptr, flags & FLBookCoverFlagWait)) images.push_back(image);
    return images;
}

std::vector<Ref<BCBookCoverSource>> BCSeriesCoverSource::coverSourcesFlags(uint64_t) { return books(); }

bool BCSeriesCoverSource::coverImagesAllBlankOrAllNonBlank() {
    size_t artwork = 0, total = 0;
    for (const Ref<BCBookCoverSource>& book : books()) {
        int32_t state = 0;
        book->coverImageState_flags(&state, 0);
        artwork += state == FLBookCoverStateArtwork;
        ++total;
    }
    // With three books, 0 or 3 with artwork gives true and 1 or 2 gives false; an empty stack
    // gives true.
    return artwork == 0 || artwork == total;
}

void BCSeriesCoverSource::obRegister(OBRegistry& r) {
    r.def<BCSeriesCoverSource, OBObject>("BCSeriesCoverSource")
        .factory(nullptr)
        .adopts("FLSeriesCoverSource")
        .exposed("identifier", &BCSeriesCoverSource::identifier)
        .exposed("updateCoverSourcesFromInfos:", &BCSeriesCoverSource::updateCoverSourcesFromInfos)
        .exposed("coverImagesAllBlankOrAllNonBlank", &BCSeriesCoverSource::coverImagesAllBlankOrAllNonBlank);
}
