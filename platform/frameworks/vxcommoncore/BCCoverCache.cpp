/*
 * Keeps what is known about book covers and makes the sources that show them. Covers without a
 * size sit in a plain map, sized ones in a memory cache with a cost limit, and books known to have
 * no artwork in a set of negative marks. Sources made here share results only through these
 * stores: one source's fetch fills them, and the next source of that book reads them. `_lock`
 * guards the maps, sets and series list, and is not held while files are read, the memory cache is
 * called or series are refreshed.
 */
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"

#include "platform/core/OBDigest.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCSeriesCoverSource.h"
#include "platform/frameworks/vxcommoncore/FLBookCoverResolving.h"
#include "platform/frameworks/vxcommoncore/VXMemoryCache.h"

#include <algorithm>

OB_REGISTERS(BCCoverCache);

namespace {
// Covers kept at their sizes: a screenful of large covers and then some.
constexpr uint64_t kSizedCoversCostLimit = uint64_t(64) << 20;

// Sizes are cut to whole numbers, so "book-1" at 150 by 225 gives "book-1@150x225", and a width of
// 150.7 would share that key.
std::string sizedKey(std::string_view bookID, GFSize size) {
    return std::string(bookID) + "@" + std::to_string(int64_t(size.width)) + "x" + std::to_string(int64_t(size.height));
}

std::string digestOf(const OBData& data) {
    return OBDigest::digest(OBDigest::Algorithm::SHA256, data.bytes(), data.length()).toString();
}
}  // namespace

BCCoverCache::BCCoverCache() : _sizedCovers(VXMemoryCache::make()) { _sizedCovers->setTotalCostLimit(kSizedCoversCostLimit); }

BCCoverCache* BCCoverCache::sharedInstance() {
    // Leaked on purpose of lifetime: the shared cache is never destroyed, so code running at exit
    // can still reach it.
    static BCCoverCache* shared = make().leak();
    return shared;
}

void BCCoverCache::registerGenericCoverData(const OBData& data) {
    // Hashed before locking, to keep the lock short. Only the digest is kept, and registering the
    // same data twice changes nothing.
    std::string digest = digestOf(data);
    std::lock_guard g(_lock);
    _genericDigests.insert(std::move(digest));
}

bool BCCoverCache::isGenericCoverAtURL(const OBURL* url) const {
    if (!url) return false;
    {
        std::lock_guard g(_lock);
        // With nothing registered no file can match, so the read and the hashing are skipped.
        if (_genericDigests.empty()) return false;
    }
    // Reads the file without the lock, so a slow disk does not hold up other callers. A file that
    // cannot be read counts as not generic.
    auto data = OBData::dataWithContentsOfFile(url->path());
    if (!data) return false;
    std::string digest = digestOf(*data);
    std::lock_guard g(_lock);
    return _genericDigests.contains(digest);
}

// A cover and a negative mark contradict each other, so storing a cover removes the mark. Passing
// null removes the cover but leaves any mark as it was.
void BCCoverCache::setCoverImage_forBookID(const Ref<GFImage>& image, std::string_view bookID) {
    std::lock_guard g(_lock);
    if (image) {
        _covers[std::string(bookID)] = image;
        _negative.erase(std::string(bookID));
    } else {
        _covers.erase(std::string(bookID));
    }
}

Ref<GFImage> BCCoverCache::coverImageForBookID(std::string_view bookID) const {
    std::lock_guard g(_lock);
    auto it = _covers.find(std::string(bookID));
    return it == _covers.end() ? nullptr : it->second;
}

// Leaves stored covers alone. A book source looks for a sized cover before it looks for this mark,
// so a cached cover still wins.
void BCCoverCache::setNegativeResultForBookId(std::string_view bookID) {
    std::lock_guard g(_lock);
    _negative.insert(std::string(bookID));
}

bool BCCoverCache::hasNegativeResultForBookId(std::string_view bookID) const {
    std::lock_guard g(_lock);
    return _negative.contains(std::string(bookID));
}

// With the mark gone, a source that has not yet sent its request will ask its resolver at the next
// miss.
void BCCoverCache::removeNegativeResultForBookId(std::string_view bookID) {
    std::lock_guard g(_lock);
    _negative.erase(std::string(bookID));
}

void BCCoverCache::clearCacheForBookID(std::string_view bookID) {
    std::unordered_set<std::string> keys;
    {
        std::lock_guard g(_lock);
        _covers.erase(std::string(bookID));
        _negative.erase(std::string(bookID));
        // The memory cache is addressed by full key, book and size together, so this index is what
        // finds all the sizes stored for one book.
        if (auto found = _sizedKeys.find(std::string(bookID)); found != _sizedKeys.end()) {
            keys = std::move(found->second);
            _sizedKeys.erase(found);
        }
    }
    // The keys were moved out above, so the memory cache is called with `_lock` free.
    for (const std::string& key : keys) _sizedCovers->removeObjectForKey(key);
}

void BCCoverCache::setCoverImage_forBookID_size(const Ref<GFImage>& image, std::string_view bookID, GFSize size) {
    if (!image) return;
    std::string key = sizedKey(bookID, size);
    {
        std::lock_guard g(_lock);
        // Records the key for `clearCacheForBookID`. It is a set, so storing the same size again
        // adds nothing.
        _sizedKeys[std::string(bookID)].insert(key);
    }
    // The cost is four bytes a pixel, worked out in 64 bits. A 300 by 450 cover costs 540,000, so
    // the limit of 67,108,864 has room for about 124 of them.
    _sizedCovers->setObject_forKey_cost(image, key, uint64_t(image->width()) * image->height() * 4);
}

// Finds only the size asked for: another size is not scaled to fit, and the covers stored without
// a size are not consulted.
Ref<GFImage> BCCoverCache::coverImageForBookID_size(std::string_view bookID, GFSize size) const {
    return obCast<GFImage>(_sizedCovers->objectForKey(sizedKey(bookID, size)));
}

Ref<BCBookCoverSource> BCCoverCache::coverSourceForInfo_resolver_size_options_identifier(OBObject* info,
                                                                                        OBObject* resolver, GFSize size,
                                                                                        uint64_t options,
                                                                                        const std::string& identifier) {
    return BCBookCoverSource::makeWithCache_info_resolver_size_options_identifier(this, info, resolver, size, options,
                                                                                 identifier);
}

Ref<BCBookCoverSource> BCCoverCache::coverSourceForDescription_size_options_identifier(OBObject* description,
                                                                                     GFSize size, uint64_t options,
                                                                                     const std::string& identifier) {
    // Refusing here matters because a source without a resolver marks its book as having no
    // artwork on the first miss, and that mark would then hold for every source of the book in
    // this cache.
    if (!dynamic_cast<FLBookCoverResolving*>(description)) return nullptr;
    return coverSourceForInfo_resolver_size_options_identifier(description, description, size, options, identifier);
}

Ref<BCSeriesCoverSource> BCCoverCache::seriesSourceForInfo_resolver_size_options_identifier(
    OBObject* info, OBObject* resolver, GFSize size, uint64_t options, const std::string& identifier) {
    Ref<BCSeriesCoverSource> source = BCSeriesCoverSource::makeWithCache_info_resolver_size_options_identifier(
        this, info, resolver, size, options, identifier);
    if (!source) return nullptr;
    std::lock_guard g(_lock);
    // The list holds weak references, so it does not keep a series alive. Dropping the dead ones
    // at each addition keeps it from growing without end.
    std::erase_if(_seriesSources, [](const Weak<BCSeriesCoverSource>& s) { return s.expired(); });
    _seriesSources.emplace_back(source);
    return source;
}

void BCCoverCache::refreshSeriesWithIDs(const std::vector<std::string>& seriesIDs) {
    // Strong references are gathered under the lock and refreshed after it is released. They keep
    // each source alive through its refresh, and a refresh that calls back into this cache can
    // take the lock. An ID given twice still refreshes a source once.
    std::vector<Ref<BCSeriesCoverSource>> refreshed;
    {
        std::lock_guard g(_lock);
        for (const Weak<BCSeriesCoverSource>& weak : _seriesSources)
            if (Ref<BCSeriesCoverSource> s = weak.lock())
                if (std::find(seriesIDs.begin(), seriesIDs.end(), s->seriesID()) != seriesIDs.end())
                    refreshed.push_back(std::move(s));
    }
    for (const Ref<BCSeriesCoverSource>& s : refreshed) s->refresh();
}

void BCCoverCache::obRegister(OBRegistry& r) {
    r.def<BCCoverCache, OBObject>("BCCoverCache").classMethod("sharedInstance", &BCCoverCache::sharedInstance);
    r.protocol("FLBookCoverInfo").required<std::string()>("bookCoverIdentifier");
    r.protocol("FLSeriesCoverInfo").required<std::string()>("seriesCoverIdentifier");
    r.protocol("FLBookCoverResolving");
    r.protocol("FLSeriesCoverResolving");
    r.protocol("FLBookCoverSource")
        .required<std::string()>("identifier")
        .required<void()>("prepareForReuse");
    r.protocol("FLSeriesCoverSource")
        .required<std::string()>("identifier")
        .required<void()>("prepareForReuse")
        .required<bool()>("coverImagesAllBlankOrAllNonBlank");
}
