#pragma once
// What the book URL protocol needs of each open book, by database key: the
// book's folder, its manifest media types and the fonts to de-obfuscate with
// their key. The web thread and the pagination threads read it at once, so an
// entry is made whole outside the lock, published under it and dropped whole;
// a clear that comes while an entry is being made keeps that entry out.

#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class DXBookInfo;
class DXEpubInfoSource;

struct FLBookProtocolCacheEntry {
    std::string databaseKey;
    std::string bundlePath;
    Ref<FLEpubBookFolder> folder;
    std::unordered_map<std::string, std::string> mediaTypes;  // by href from the book's root
    std::unordered_set<std::string> obfuscatedFonts;          // hrefs from the book's root
    OBData obfuscationKey;

    // The manifest's media type of the href, or "".
    std::string mediaTypeForPath(const std::string& path) const;
    bool isObfuscatedFont(const std::string& path) const { return obfuscatedFonts.count(path) != 0; }
};

class FLBookProtocolCache : public OBObject {
public:
    static FLBookProtocolCache* sharedInstance();

    // The entry of the book with that key (compared without regard to case), looked
    // up in the book database on first use; null for a key that is no database key,
    // or no book's.
    std::shared_ptr<const FLBookProtocolCacheEntry> entryForDatabaseKey(std::string_view key);
    // "clearCacheForDatabaseKey:": the next request of that book looks it up again.
    // An empty key does nothing.
    void clearCacheForDatabaseKey(const std::string& key);
    void clearCache();

    // Takes the entry from a book a reader holds open, so its pages load whichever database
    // opened it; an entry already there stays.
    void noteOpenBook(DXBookInfo* book);
    // The database the lookups read: the shared one unless set (tests, tools).
    void setInfoSource(Ref<DXEpubInfoSource> source);
    // How many lookups reached the database.
    uint64_t lookupCount() const;

    static void obRegister(OBRegistry&);

private:
    FLBookProtocolCache() = default;
    std::shared_ptr<const FLBookProtocolCacheEntry> lookUp(const std::string& key, DXEpubInfoSource* source) const;
    static std::shared_ptr<const FLBookProtocolCacheEntry> entryForBook(DXBookInfo* book);

    mutable std::mutex _lock;
    std::unordered_map<std::string, std::shared_ptr<const FLBookProtocolCacheEntry>> _entries;  // by lower-case key
    uint64_t _clears = 0;
    uint64_t _lookups = 0;
    Ref<DXEpubInfoSource> _source;
};
