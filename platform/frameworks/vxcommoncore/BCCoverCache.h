#pragma once
// The common core's cover cache, as far as the purchase-history artwork uses
// it: covers kept in memory by book identifier, the books for which no cover
// was found (negative results, so a lookup is not repeated), and the generic
// covers (placeholder artwork that stands for "no cover"), known by their bytes.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/draw/GFImage.h"

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class BCBookCoverSource;
class BCSeriesCoverSource;
class OBRegistry;
class OBURL;
class VXMemoryCache;

// Posted when a cover source's artwork arrives (object: the book's info).
inline constexpr std::string_view BCCoverCacheChangedImageForDownloadInfo = "BCCoverCacheChangedImageForDownloadInfo";

class BCCoverCache : public OBObject {
public:
    static BCCoverCache* sharedInstance();
    static Ref<BCCoverCache> make() { return adopt(new BCCoverCache()); }

    // Files whose bytes equal a registered generic cover hold no real artwork.
    void registerGenericCoverData(const OBData& data);
    // "isGenericCoverAtURL:": false for a file that cannot be read.
    bool isGenericCoverAtURL(const OBURL* url) const;

    void setCoverImage_forBookID(const Ref<GFImage>& image, std::string_view bookID);
    Ref<GFImage> coverImageForBookID(std::string_view bookID) const;

    void setNegativeResultForBookId(std::string_view bookID);
    bool hasNegativeResultForBookId(std::string_view bookID) const;
    // "removeNegativeResultForBookId:": the next cover request for the book looks again.
    void removeNegativeResultForBookId(std::string_view bookID);
    // "clearCacheForBookID:": forgets the book's cover and its negative result.
    void clearCacheForBookID(std::string_view bookID);

    // The size, in points, screens ask covers at before they know their own.
    static GFSize intermediateSize() { return {300, 450}; }
    // "coverSourceForInfo:resolver:size:options:identifier:": info adopts FLBookCoverInfo, the resolver
    // FLBookCoverResolving; the identifier defaults to the book's. Null for an info that adopts nothing.
    Ref<BCBookCoverSource> coverSourceForInfo_resolver_size_options_identifier(OBObject* info, OBObject* resolver,
                                                                               GFSize size, uint64_t options,
                                                                               const std::string& identifier);
    // "coverSourceForDescription:size:options:identifier:": a store item's description, which knows its book
    // (FLBookCoverInfo) and fetches its own artwork (FLBookCoverResolving). Null for a description that
    // does not adopt both: without a fetcher the book would be marked as having no cover.
    Ref<BCBookCoverSource> coverSourceForDescription_size_options_identifier(OBObject* description, GFSize size,
                                                                             uint64_t options,
                                                                             const std::string& identifier);
    // "seriesSourceForInfo:resolver:size:options:identifier:": FLSeriesCoverInfo, FLSeriesCoverResolving.
    Ref<BCSeriesCoverSource> seriesSourceForInfo_resolver_size_options_identifier(OBObject* info, OBObject* resolver,
                                                                                  GFSize size, uint64_t options,
                                                                                  const std::string& identifier);
    // "refreshSeriesWithIDs:": the living series sources of those series ask for their books again.
    void refreshSeriesWithIDs(const std::vector<std::string>& seriesIDs);

    // Covers at a size, held in the memory cache (their cost is their pixel bytes).
    void setCoverImage_forBookID_size(const Ref<GFImage>& image, std::string_view bookID, GFSize size);
    Ref<GFImage> coverImageForBookID_size(std::string_view bookID, GFSize size) const;

    static void obRegister(OBRegistry&);

private:
    BCCoverCache();

    mutable std::mutex _lock;
    std::unordered_set<std::string> _genericDigests;
    std::unordered_map<std::string, Ref<GFImage>> _covers;
    std::unordered_set<std::string> _negative;
    Ref<VXMemoryCache> _sizedCovers;
    std::unordered_map<std::string, std::unordered_set<std::string>> _sizedKeys;  // book → its keys
    std::vector<Weak<BCSeriesCoverSource>> _seriesSources;
};
