/*
 * Keeps one PDF open for the process and remembers passwords by path. Lookups by record go through
 * the one by URL to the one by path, which returns the cached entry, takes back a document set
 * aside, or closes the old document and opens the file. The cache's lock guards its maps, while
 * each entry has a lock of its own for work on its document. Registration also installs the hooks
 * through which book records ask about their password state.
 */
#include "app/reader/pdf/DXPdfCache.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/pdf/DXPdfCacheObject.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/ui/UXApplication.h"

#include <strings.h>
#include <sys/stat.h>

OB_REGISTERS(DXPdfCache);

namespace {

std::string pathOf(DXBookInfo* book) {
    Ref<OBURL> url = book ? book->url() : nullptr;
    return url ? url->path() : std::string();
}

// The record's password operations, answered from its cache entry.
DXBookInfoPdfHooks bookHooks() {
    DXBookInfoPdfHooks hooks;
    // Returns the entry with the document, because the entry's lock must be held while the
    // document is used. Asking can open the record's file, and so close another.
    auto documentOf = [](DXBookInfo* book) {
        Ref<DXPdfCacheObject> entry = DXPdfCache::sharedInstance()->copyCacheObjectForBook(book);
        return std::make_pair(entry, entry ? entry->pdfDocument() : nullptr);
    };
    hooks.isEncrypted = [documentOf](DXBookInfo* book) {
        auto [entry, document] = documentOf(book);
        if (!document) return false;
        std::lock_guard hold(entry->lock());
        return PDFDocumentRequiresPassword(document.get());
    };
    hooks.isLocked = [documentOf](DXBookInfo* book) {
        auto [entry, document] = documentOf(book);
        if (!document) return false;
        std::lock_guard hold(entry->lock());
        return document->isLocked();
    };
    hooks.unlock = [documentOf](DXBookInfo* book, const std::string& password) {
        auto [entry, document] = documentOf(book);
        if (!document) return false;
        std::lock_guard hold(entry->lock());
        // A document that is already unlocked answers true whatever the password.
        return !document->isLocked() || document->unlockWithPassword(password);
    };
    // The result is dropped on purpose: the call is made for its effect, which is to open the file
    // if need be and apply the record's password.
    hooks.retakeCacheEntry = [](DXBookInfo* book) { DXPdfCache::sharedInstance()->copyCacheObjectForBook(book); };
    return hooks;
}

// Empty when the file cannot be examined. Seconds and nanoseconds are joined into one number, so 2
// s and 5 ns become 2000000005, and a rewrite that keeps the size can still show.
std::optional<std::array<int64_t, 4>> stampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return std::array<int64_t, 4>{int64_t(info.st_dev), int64_t(info.st_ino), int64_t(info.st_size),
                                  int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace

DXPdfCache::DXPdfCache() {
    // Weak, so that the observer block does not keep the cache alive; the block does nothing once
    // the cache is gone.
    Weak<DXPdfCache> weak(this);
    _memoryWarningObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        UXApplicationDidReceiveMemoryWarningNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<DXPdfCache> cache = weak.lock()) cache->didReceiveMemoryWarning(nullptr);
        });
}

DXPdfCache::~DXPdfCache() {
    if (_memoryWarningObserver) OBNotificationCenter::defaultCenter()->removeObserver(_memoryWarningObserver.get());
}

Ref<DXPdfCache> DXPdfCache::sharedInstance(bool create) {
    // Never destroyed: page renders on pool threads may still ask for it while the process exits.
    static std::mutex& classLock = *new std::mutex;
    static Ref<DXPdfCache>& shared = *new Ref<DXPdfCache>;
    std::lock_guard hold(classLock);
    // Made under the class lock, so two threads asking first at the same time get the same cache.
    // Without create the result stays null until someone has made it.
    if (!shared && create) shared = adopt(new DXPdfCache());
    return shared;
}

void DXPdfCache::protectCacheForBook(DXBookInfo* book) {
    std::string path = pathOf(book);
    std::lock_guard hold(_lock);
    _protectedPath = std::move(path);
}

std::string DXPdfCache::protectedPath() const {
    std::lock_guard hold(_lock);
    return _protectedPath;
}

// An empty path is never cached, so nothing matches it and every document is let go.
void DXPdfCache::clearNativeObjectCache() { clearNativeObjectCacheSettingAside({}); }

void DXPdfCache::clearNativeObjectCacheSettingAside(const std::string& path) {
    protectCacheForBook(nullptr);
    // Declared ahead of the locked block, so the references they take over are released after it
    // and not inside it.
    std::map<std::string, Ref<DXPdfCacheObject>> dropped;
    std::optional<SetAside> letGo;
    {
        std::lock_guard hold(_lock);
        dropped.swap(_urlToDocumentCache);
        letGo.swap(_setAside);
        std::map<std::string, FileStamp> stamps;
        stamps.swap(_openedStamps);
        // Both the entry and its stamp are needed: a path that is not open, or whose file could
        // not be stamped, leaves nothing set aside.
        auto kept = dropped.find(path);
        auto stamp = stamps.find(path);
        // A document that needs a password is opened afresh, unlocked only by what is remembered for its path.
        if (kept != dropped.end() && stamp != stamps.end() && !PDFDocumentRequiresPassword(kept->second->pdfDocument().get()))
            _setAside = SetAside{path, stamp->second, kept->second};
    }
    // The documents close outside the lock: a holder drawing on one keeps it alive until done.
}

// The caller holds the lock. The slot is emptied before the checks, so any ask uses it up: with
// a.pdf set aside, asking for b.pdf lets a.pdf go. A file that has vanished has no stamp and so
// fails the comparison too.
std::optional<DXPdfCache::SetAside> DXPdfCache::takeSetAside(const std::string& path) {
    std::optional<SetAside> aside;
    aside.swap(_setAside);
    if (!aside || aside->path != path || stampOf(path) != aside->stamp) return std::nullopt;
    return aside;
}

// The lock is held through the whole open, so two threads asking for one path do not both read it.
// It has to be recursive, as the clearing below takes it again.
Ref<DXPdfCacheObject> DXPdfCache::copyCacheObjectForPdfPath(const std::string& path) {
    if (path.empty()) return nullptr;
    std::lock_guard hold(_lock);
    if (auto it = _urlToDocumentCache.find(path); it != _urlToDocumentCache.end()) return it->second;
    // Must come before the clearing, which would let the set-aside document go.
    std::optional<SetAside> aside = takeSetAside(path);
    clearNativeObjectCache();
    if (aside) {
        _urlToDocumentCache[path] = aside->entry;
        // The original stamp goes back with the document, so it can be set aside again later and
        // still be checked against the file as first opened.
        _openedStamps[path] = aside->stamp;
        return aside->entry;
    }
    // Stamped before it is read: a change while it opens leaves the document under an older stamp.
    const std::optional<FileStamp> stamp = stampOf(path);
    Ref<GFPDFDocument> document = GFPDFDocument::makeWithPath(path);
    // The document open before is already closed by now, so a failed open leaves the cache empty.
    if (!document) return nullptr;
    if (auto known = _urlToStringCache.find(path); known != _urlToStringCache.end() && document->isLocked())
        document->unlockWithPassword(known->second);
    Ref<DXPdfCacheObject> entry = DXPdfCacheObject::makeWithPdfDocument(std::move(document));
    _urlToDocumentCache[path] = entry;
    // Without a stamp the document is still cached, but it cannot be set aside later.
    if (stamp) _openedStamps[path] = *stamp;
    return entry;
}

Ref<DXPdfCacheObject> DXPdfCache::copyCacheObjectForURL(const OBURL* url) {
    if (!url || strcasecmp(url->pathExtension().c_str(), "pdf") != 0) return nullptr;
    return copyCacheObjectForPdfPath(url->path());
}

Ref<DXPdfCacheObject> DXPdfCache::copyCacheObjectForBook(DXBookInfo* book) {
    if (!book) return nullptr;
    Ref<OBURL> url = book->url();
    Ref<DXPdfCacheObject> entry = copyCacheObjectForURL(url.get());
    Ref<GFPDFDocument> document = entry ? entry->pdfDocument() : nullptr;
    const std::string& password = book->password();
    // The entry is returned as it is when there is no password to try or the record needs none; it
    // may still be locked, which callers must check.
    if (!document || password.empty() || !book->isPasswordRequired().boolValue()) return entry;
    bool unlocked;
    {
        // Held only around the document work and released before rememberPassword takes the
        // cache's lock, so this method never waits for that lock while holding the entry's.
        std::lock_guard hold(entry->lock());
        unlocked = !document->isLocked() || document->unlockWithPassword(password);
    }
    if (unlocked) rememberPassword(url->path(), password);
    return entry;
}

void DXPdfCache::rememberPassword(const std::string& path, const std::string& password) {
    std::lock_guard hold(_lock);
    // The first password kept for a path stays: a later, different one does not replace it.
    _urlToStringCache.try_emplace(path, password);
}

// Looks only among the open documents, so one that is set aside is not found here.
Ref<DXPdfCacheObject> DXPdfCache::openCacheObjectForPdfPath(const std::string& path) const {
    std::lock_guard hold(_lock);
    auto it = _urlToDocumentCache.find(path);
    return it != _urlToDocumentCache.end() ? it->second : nullptr;
}

size_t DXPdfCache::numberOfOpenDocuments() const {
    std::lock_guard hold(_lock);
    return _urlToDocumentCache.size();
}

bool DXPdfCache::hasRememberedPasswordForPath(const std::string& path) const {
    std::lock_guard hold(_lock);
    return _urlToStringCache.count(path) != 0;
}

void DXPdfCache::obRegister(OBRegistry& r) {
    using C = DXPdfCache;
    r.def<C, OBObject>("DXPdfCache")
        .factory(nullptr)
        .classMethod("sharedInstance", static_cast<Ref<C> (*)()>(&C::sharedInstance))
        .classMethod("existingSharedInstance", &C::existingSharedInstance)
        .exposed("protectCacheForBook:", &C::protectCacheForBook)
        .exposed("clearNativeObjectCache", &C::clearNativeObjectCache)
        .exposed("didReceiveMemoryWarning:", &C::didReceiveMemoryWarning)
        .exposed("copyCacheObjectForBook:", &C::copyCacheObjectForBook)
        .exposed("copyCacheObjectForPdfPath:", &C::copyCacheObjectForPdfPath);
    // Until this has run, book records have no link to this cache for their password questions.
    DXBookInfo::setPdfHooks(bookHooks());
}
