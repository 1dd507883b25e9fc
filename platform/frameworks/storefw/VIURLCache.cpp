/*
 * Keeps HTTP responses in a map by URL, filled from a property list on first use and written back
 * only by an explicit save. Each public operation on the entries takes the lock and then loads, so
 * the Locked helpers expect the lock to be held already. costOf gives the size of an entry, and
 * trimLocked holds the sum to the memory bound on a store and to the disk bound on a save. Lookups
 * return an entry whatever its age; the caller judges freshness through calculatedExpiration.
 */
#include "platform/frameworks/storefw/VIURLCache.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBHTTPURLResponse.h"

#include <cstdlib>
#include <ctime>
#include <vector>

OB_REGISTERS(VIURLCache);

namespace {

// The file stays readable however large a capacity a caller asks for.
constexpr uint64_t kMaximumFileBytes = 64u << 20;

// Gives a lifetime in seconds, or none when there is no max-age, which lets the caller go on to
// "Expires". no-store and no-cache win over a max-age beside them: "no-cache, max-age=60" gives 0.
std::optional<double> maxAgeOf(const std::string& control) {
    if (control.find("no-store") != std::string::npos || control.find("no-cache") != std::string::npos) return 0.0;
    size_t at = control.find("max-age=");
    if (at == std::string::npos) return std::nullopt;
    // Skips the 8 characters of "max-age=". strtoll stops at the first non-digit, so "max-age=60,
    // public" gives 60; a value with no digits or below zero gives 0 and does not fall through to
    // "Expires".
    const char* digits = control.c_str() + at + 8;
    char* end = nullptr;
    long long seconds = std::strtoll(digits, &end, 10);
    return end == digits || seconds < 0 ? std::optional<double>(0.0) : std::optional<double>(double(seconds));
}

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"), or none.
std::optional<OBDate> HTTPDateOf(const std::string& text) {
    // strptime sets only the fields its format names, so the others must start at zero.
    std::tm parts{};
    const char* end = ::strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    if (!end) return std::nullopt;
    // timegm reads the fields as UTC, where mktime would apply the machine's time zone.
    return OBDate::withTimeIntervalSince1970(double(::timegm(&parts)));
}

}  // namespace

OBDate VIURLCache::CachedResponse::calculatedExpiration() const {
    if (!response) return date;
    // A response dated 1000 with max-age=60 ends at 1060 whatever "Expires" says. An "Expires"
    // that does not parse counts as absent.
    if (auto control = response->valueForHTTPHeaderField("Cache-Control"))
        if (std::optional<double> age = maxAgeOf(*control)) return date.dateByAddingTimeInterval(*age);
    if (auto expires = response->valueForHTTPHeaderField("Expires"))
        if (std::optional<OBDate> when = HTTPDateOf(*expires)) return *when;
    return date;
}

Ref<VIURLCache> VIURLCache::initWithPersistentIdentifier_memoryCapacity_diskCapacity(std::string identifier, uint64_t memoryCapacity,
                                                                                     uint64_t diskCapacity) {
    // The identifier becomes one folder name under the caches folder, so a slash or a dot name,
    // which would lead elsewhere, is refused.
    if (identifier.empty() || identifier == "." || identifier == ".." || identifier.find('/') != std::string::npos) return nullptr;
    std::string folder = OBFileManager::defaultManager()->pathForDirectory(OBCachesDirectory) + "/" + identifier;
    return adopt(new VIURLCache(folder + "/Cache.plist", memoryCapacity, std::min(diskCapacity, kMaximumFileBytes)));
}

// Counts the URL, the body and the header names and values: a 20 byte URL, a 100 byte body and the
// header ETag with value abc (4 + 3) cost 127.
uint64_t VIURLCache::costOf(const CachedResponse& cached, const std::string& url) {
    uint64_t cost = url.size() + cached.data.size();
    if (cached.response)
        for (const auto& [name, value] : cached.response->allHeaderFields()) cost += name.size() + value.stringValue().size();
    return cost;
}

void VIURLCache::loadLocked() {
    // Set before reading, so a missing or unreadable file is tried once, and a later call cannot
    // load old entries over newer ones.
    if (std::exchange(_loaded, true)) return;
    std::optional<OBData> data = OBData::dataWithContentsOfFile(_path);
    if (!data || data->size() > kMaximumFileBytes) return;
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr);
    for (const auto& [url, entry] : plist.dictionary()) {
        // Trimming and freshness both need the date. A bad entry is skipped alone and the others
        // still load.
        if (!entry["statusCode"].isInteger() || !entry["date"].isDate()) continue;
        Ref<OBURL> address = OBURL::URLWithString(url);
        if (!address) continue;
        CachedResponse cached;
        cached.response = OBHTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(address, entry["statusCode"].longLongValue(), "HTTP/1.1",
                                                                                             entry["headers"].dictionary());
        cached.data = entry["data"].isData() ? entry["data"].data() : OBData();
        cached.date = entry["date"].date();
        _entries[url] = std::move(cached);
    }
}

// The oldest entries go first.
void VIURLCache::trimLocked(uint64_t capacity) {
    // The total is summed once and lowered by each removed cost, taken before the erase
    // invalidates the iterator. With costs 50, 40 and 30 from oldest to newest and a capacity of
    // 80, removing the first brings 120 to 70 and the loop ends.
    uint64_t total = 0;
    for (const auto& [url, cached] : _entries) total += costOf(cached, url);
    while (total > capacity && !_entries.empty()) {
        auto oldest = _entries.begin();
        for (auto it = _entries.begin(); it != _entries.end(); ++it)
            if (it->second.date.timeIntervalSinceReferenceDate() < oldest->second.date.timeIntervalSinceReferenceDate()) oldest = it;
        total -= costOf(oldest->second, oldest->first);
        _entries.erase(oldest);
    }
}

std::optional<VIURLCache::CachedResponse> VIURLCache::cachedResponseForURL(const std::string& url) {
    std::lock_guard lock(_lock);
    loadLocked();
    auto found = _entries.find(url);
    if (found == _entries.end()) return std::nullopt;
    // The copy is made while the lock is still held.
    return found->second;
}

void VIURLCache::storeCachedResponse_forURL(CachedResponse cached, const std::string& url) {
    std::lock_guard lock(_lock);
    loadLocked();
    // Refused before insertion: trimming for an entry above the whole capacity could throw out
    // every older one and then the entry itself.
    if (costOf(cached, url) > _memoryCapacity) return;
    _entries[url] = std::move(cached);
    trimLocked(_memoryCapacity);
}

void VIURLCache::removeCachedResponseForURL(const std::string& url) {
    std::lock_guard lock(_lock);
    loadLocked();
    _entries.erase(url);
}

bool VIURLCache::saveMemoryCacheToDisk() {
    std::lock_guard lock(_lock);
    loadLocked();
    // Trims the live map and not a copy, so a disk capacity below the memory one makes a save drop
    // entries from memory too.
    trimLocked(_diskCapacity);
    OBDictionary plist;
    for (const auto& [url, cached] : _entries) {
        // A null response is written as status 0 without headers, because the loader skips an
        // entry that has no integer status.
        plist.set(url, OBValue(OBDictionary{{"statusCode", OBValue(cached.response ? cached.response->statusCode() : int64_t(0))},
                                            {"headers", OBValue(cached.response ? cached.response->allHeaderFields() : OBDictionary())},
                                            {"data", OBValue(cached.data)},
                                            {"date", OBValue(cached.date)}}));
    }
    std::optional<OBData> data =
        OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(plist), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    std::string folder = _path.substr(0, _path.rfind('/'));
    // The folder has to exist before the write; a failure at any step gives false.
    return data && OBFileManager::defaultManager()->createDirectoryAtPath(folder, true, nullptr, nullptr) &&
           data->writeToFile_atomically(_path, true);
}

void VIURLCache::obRegister(OBRegistry& r) { r.def<VIURLCache, OBObject>("VIURLCache"); }
