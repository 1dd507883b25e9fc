#pragma once
// The cover cache's source of a series' stack: the resolver names the series'
// books; each book's cover comes from a book cover source of the stack's size,
// and any of them arriving tells the series' observers. `refresh` asks for the
// books again (the series changed).

#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/vxcommoncore/FLSeriesCoverSource.h"

#include <mutex>

class BCBookCoverSource;
class BCCoverCache;
class BCCoverObserverList;
class FLSeriesCoverResolving;

class BCSeriesCoverSource : public OBObject, public FLSeriesCoverSource {
public:
    // Null when the info does not adopt FLSeriesCoverInfo or the resolver FLSeriesCoverResolving.
    static Ref<BCSeriesCoverSource> makeWithCache_info_resolver_size_options_identifier(BCCoverCache* cache,
                                                                                       OBObject* info,
                                                                                       OBObject* resolver, GFSize size,
                                                                                       uint64_t options,
                                                                                       std::string identifier);

    Ref<OBObject> addSeriesImageObserverWithHandler_queue_notifyImmediately(Handler handler, OBDispatchQueue* queue,
                                                                            bool notifyImmediately) override;
    void removeSeriesImageObserver(OBObject* token) override;
    std::vector<Ref<GFImage>> coverImagesFlags(uint64_t flags) override;
    bool coverImagesAllBlankOrAllNonBlank() override;
    std::string identifier() override { return _identifier; }
    void prepareForReuse() override;

    const std::string& seriesID() const noexcept { return _seriesID; }
    // "coverSourcesFlags:": the cover sources of the series' books in stack order; empty until the
    // resolver named them (the first call asks it; its answer tells the observers).
    std::vector<Ref<BCBookCoverSource>> coverSourcesFlags(uint64_t flags);
    void refresh();
    // "updateCoverSourcesFromInfos:": the stack shows these books at once, without waiting for the resolver.
    void updateCoverSourcesFromInfos(const std::vector<Ref<OBObject>>& infos) { booksArrived(infos); }

    static void obRegister(OBRegistry&);

private:
    BCSeriesCoverSource() = default;
    void booksArrived(const std::vector<Ref<OBObject>>& books);
    std::vector<Ref<BCBookCoverSource>> books();

    Ref<BCCoverCache> _cache;
    Ref<OBObject> _info, _resolver;
    FLSeriesCoverResolving* _resolverView = nullptr;
    GFSize _size;
    uint64_t _options = 0;
    std::string _identifier, _seriesID;
    Ref<BCCoverObserverList> _observers;
    std::mutex _lock;
    bool _requested = false;
    std::vector<Ref<BCBookCoverSource>> _books;
};
