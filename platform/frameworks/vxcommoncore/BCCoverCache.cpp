#include "platform/frameworks/vxcommoncore/BCCoverCache.h"

#include "platform/core/OBDigest.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"

OB_REGISTERS(BCCoverCache);

namespace {
std::string digestOf(const OBData& data) {
    return OBDigest::digest(OBDigest::Algorithm::SHA256, data.bytes(), data.length()).toString();
}
}  // namespace

BCCoverCache* BCCoverCache::sharedInstance() {
    static BCCoverCache* shared = make().leak();
    return shared;
}

void BCCoverCache::registerGenericCoverData(const OBData& data) {
    std::string digest = digestOf(data);
    std::lock_guard g(_lock);
    _genericDigests.insert(std::move(digest));
}

bool BCCoverCache::isGenericCoverAtURL(const OBURL* url) const {
    if (!url) return false;
    {
        std::lock_guard g(_lock);
        if (_genericDigests.empty()) return false;
    }
    auto data = OBData::dataWithContentsOfFile(url->path());
    if (!data) return false;
    std::string digest = digestOf(*data);
    std::lock_guard g(_lock);
    return _genericDigests.contains(digest);
}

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

void BCCoverCache::setNegativeResultForBookId(std::string_view bookID) {
    std::lock_guard g(_lock);
    _negative.insert(std::string(bookID));
}

bool BCCoverCache::hasNegativeResultForBookId(std::string_view bookID) const {
    std::lock_guard g(_lock);
    return _negative.contains(std::string(bookID));
}

void BCCoverCache::removeNegativeResultForBookId(std::string_view bookID) {
    std::lock_guard g(_lock);
    _negative.erase(std::string(bookID));
}

void BCCoverCache::clearCacheForBookID(std::string_view bookID) {
    std::lock_guard g(_lock);
    _covers.erase(std::string(bookID));
    _negative.erase(std::string(bookID));
}

void BCCoverCache::obRegister(OBRegistry& r) {
    r.def<BCCoverCache, OBObject>("BCCoverCache").classMethod("sharedInstance", &BCCoverCache::sharedInstance);
}
