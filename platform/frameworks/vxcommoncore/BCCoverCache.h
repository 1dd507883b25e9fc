#pragma once
// The common core's cover cache, as far as the purchase-history artwork uses
// it: covers kept in memory by book identifier, the books for which no cover
// was found (negative results, so a lookup is not repeated), and the generic
// covers (placeholder artwork that stands for "no cover"), known by their bytes.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFImage.h"

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class OBRegistry;
class OBURL;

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

    static void obRegister(OBRegistry&);

private:
    BCCoverCache() = default;

    mutable std::mutex _lock;
    std::unordered_set<std::string> _genericDigests;
    std::unordered_map<std::string, Ref<GFImage>> _covers;
    std::unordered_set<std::string> _negative;
};
