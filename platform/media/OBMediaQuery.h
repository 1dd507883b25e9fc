#pragma once
// A query of the media library: equal and IN filters on the properties of the
// store's property table, a media-type filter, grouping by album. Unless the
// process turned default filtering off, the library-wide filter applies too.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/media/OBMediaItem.h"

#include <string>
#include <vector>

class OBError;

enum OBMediaGrouping : int64_t { OBMediaGroupingTitle = 0, OBMediaGroupingAlbum = 1 };

// The items of one album, in track order.
class OBMediaItemCollection : public OBObject {
public:
    static Ref<OBMediaItemCollection> make(std::vector<Ref<OBMediaItem>> items);
    const std::vector<Ref<OBMediaItem>>& items() const noexcept { return _items; }
    Ref<OBMediaItem> representativeItem() const { return _items.empty() ? nullptr : _items[0]; }
    int64_t persistentID() const { return _items.empty() ? 0 : _items[0]->albumPersistentID(); }
    static void obRegister(OBRegistry&);

private:
    explicit OBMediaItemCollection(std::vector<Ref<OBMediaItem>> items) : _items(std::move(items)) {}
    std::vector<Ref<OBMediaItem>> _items;
};

class OBMediaQuery : public OBObject {
public:
    static Ref<OBMediaQuery> make();
    // Audiobooks (query media type 4) grouped by album.
    static Ref<OBMediaQuery> audiobooksQuery();
    // The process-wide switch: off, queries ignore the library-wide filter.
    static void setFilteringDisabled(bool disabled);
    static bool isFilteringDisabled();

    // False (the query unchanged) for a property that is not in the table, or no values.
    bool addFilterPredicate(const std::string& property, std::vector<OBValue> values);
    void setMediaTypes(uint64_t mediaTypes) { _mediaTypes = mediaTypes; }
    void setGroupingType(OBMediaGrouping grouping) { _grouping = grouping; }
    OBMediaGrouping groupingType() const noexcept { return _grouping; }

    std::vector<Ref<OBMediaItem>> items(Ref<OBError>* error = nullptr) const;
    std::vector<Ref<OBMediaItemCollection>> collections(Ref<OBError>* error = nullptr) const;

    static void obRegister(OBRegistry&);

private:
    OBMediaQuery() = default;
    std::vector<OBMediaLibraryStore::Filter> _filters;
    uint64_t _mediaTypes = 0;
    OBMediaGrouping _grouping = OBMediaGroupingTitle;
};
