/*
 * Serves per-book entries to the URL protocol from a map keyed by lower-case database key. A miss
 * reads the book record from the info source without holding the lock, builds a complete entry and
 * then publishes it; a reader opening a book can put one in directly. Entries are shared as
 * pointers to const, so a caller may go on using one after it has been cleared. The clear counter
 * ties the two halves of a miss together.
 */
#include "app/reader/bookmodel/FLBookProtocolCache.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubEncryption.h"
#include "app/reader/bookmodel/FLStoreQuery.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"


OB_REGISTERS(FLBookProtocolCache);

std::string FLBookProtocolCacheEntry::mediaTypeForPath(const std::string& path) const {
    auto it = mediaTypes.find(path);
    return it == mediaTypes.end() ? std::string() : it->second;
}

FLBookProtocolCache* FLBookProtocolCache::sharedInstance() {
    // Leaked on purpose of lifetime: the instance is never destroyed, so threads still running at
    // exit can use it.
    static FLBookProtocolCache* shared = adopt(new FLBookProtocolCache()).leak();
    return shared;
}

std::shared_ptr<const FLBookProtocolCacheEntry> FLBookProtocolCache::entryForDatabaseKey(std::string_view key) {
    if (!DXBookInfo::isValidDatabaseKey(key)) return nullptr;
    const std::string folded = obLowercaseString(key);
    uint64_t clears;
    Ref<DXEpubInfoSource> source;
    {
        std::lock_guard<std::mutex> hold(_lock);
        auto it = _entries.find(folded);
        if (it != _entries.end()) return it->second;
        // The counter and the source are copied under the same lock as the failed search, so both
        // belong to the moment of the miss.
        clears = _clears;
        // Counted before the read, so a key that matches no book counts too, and counts again on
        // each request because null results are not stored.
        ++_lookups;
        source = _source;
    }
    // The database is read outside the lock: it may call back into a clear.
    std::shared_ptr<const FLBookProtocolCacheEntry> entry =
        lookUp(std::string(key), source ? source.get() : DXEpubInfoSource::sharedInstance());
    if (!entry) return nullptr;
    std::lock_guard<std::mutex> hold(_lock);
    // If the counter was 4 at the miss and a clear made it 5 during the read, the caller still
    // gets its entry but the map does not. With no clear, emplace leaves in place an entry another
    // thread published first.
    if (_clears == clears) _entries.emplace(folded, entry);
    return entry;
}

std::shared_ptr<const FLBookProtocolCacheEntry> FLBookProtocolCache::lookUp(const std::string& key,
                                                                           DXEpubInfoSource* source) const {
    Ref<OBManagedObjectContext> context = source->newManagedObjectContext();
    // The [c] comparison ignores case, in keeping with the lower-case keys of the map.
    Ref<DXBookInfo> book = FLStoreQuery::first<DXBookInfo>(
        context.get(), "FLBookInfo", OBPredicate::predicateWithFormat("databaseKey ==[c] %@", key));
    return entryForBook(book.get());
}

std::shared_ptr<const FLBookProtocolCacheEntry> FLBookProtocolCache::entryForBook(DXBookInfo* book) {
    // Null here means the book cannot be served: there is no record, no bundle path, or a folder
    // that would not open.
    if (!book || book->bookBundlePath().empty()) return nullptr;
    auto entry = std::make_shared<FLBookProtocolCacheEntry>();
    entry->databaseKey = book->databaseKey();
    entry->bundlePath = book->bookBundlePath();
    entry->folder = FLEpubBookFolder::makeWithPath(entry->bundlePath, nullptr);
    if (!entry->folder) return nullptr;
    // Documents without a media type are left out, so mediaTypeForPath answers "" for them just as
    // for unknown paths.
    for (const Ref<FLDocument>& document : book->documents())
        if (!document->mime().empty()) entry->mediaTypes.emplace(document->href(), document->mime());
    for (const std::string& href : book->obfuscatedFontHrefs()) entry->obfuscatedFonts.insert(href);
    // The key is worked out only when there are fonts that need it, from the EPUB identifier or,
    // if that is empty, from the unique id.
    if (!entry->obfuscatedFonts.empty()) {
        std::string identifier = book->bookEpubId();
        if (identifier.empty()) identifier = book->bookUniqueId();
        entry->obfuscationKey = FLEpubEncryption::obfuscationKey(identifier);
    }
    return entry;
}

void FLBookProtocolCache::clearCacheForDatabaseKey(const std::string& key) {
    if (key.empty()) return;
    std::lock_guard<std::mutex> hold(_lock);
    ++_clears;
    _entries.erase(obLowercaseString(key));
}

void FLBookProtocolCache::clearCache() {
    std::lock_guard<std::mutex> hold(_lock);
    ++_clears;
    _entries.clear();
}

void FLBookProtocolCache::noteOpenBook(DXBookInfo* book) {
    if (!book || !DXBookInfo::isValidDatabaseKey(book->databaseKey())) return;
    const std::string folded = obLowercaseString(book->databaseKey());
    const std::string bundlePath = book->bookBundlePath();
    {
        // An entry for the book in another folder is stale: the open book's folder is the one served.
        std::lock_guard<std::mutex> hold(_lock);
        auto it = _entries.find(folded);
        if (it != _entries.end() && it->second->bundlePath == bundlePath) return;
    }
    std::shared_ptr<const FLBookProtocolCacheEntry> entry = entryForBook(book);
    if (!entry) return;
    std::lock_guard<std::mutex> hold(_lock);
    // Unlike the emplace after a database lookup, this replaces an existing entry, so the open
    // book's folder takes over.
    _entries.insert_or_assign(folded, entry);
}

void FLBookProtocolCache::setInfoSource(Ref<DXEpubInfoSource> source) {
    std::lock_guard<std::mutex> hold(_lock);
    // Counting this as a clear keeps a lookup already running against the previous source from
    // publishing its entry.
    ++_clears;
    _entries.clear();
    _source = std::move(source);
}

uint64_t FLBookProtocolCache::lookupCount() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _lookups;
}

void FLBookProtocolCache::obRegister(OBRegistry& r) {
    r.def<FLBookProtocolCache, OBObject>("FLBookProtocolCache")
        .classMethod("sharedInstance", &FLBookProtocolCache::sharedInstance)
        .exposed("clearCacheForDatabaseKey:", &FLBookProtocolCache::clearCacheForDatabaseKey)
        .factory(nullptr);
}
