#pragma once
// The process's one open PDF and the passwords the user gave. Only one PDF is
// open at a time: asking for another file closes the one before. A password
// that unlocked a file is remembered for its path in memory for the life of
// the process (never written, logged or put in an error), so the file opens
// unlocked again after the document was let go. Used from the main queue and
// from background queues; every field is read and changed under one lock.

#include "app/reader/pdf/DXPdfCacheObject.h"

#include "platform/core/OBObject.h"

#include <map>
#include <mutex>
#include <string>

class DXBookInfo;
class OBURL;

class DXPdfCache : public OBObject {
public:
    // "sharedInstance:": made on the first call that may create it.
    static Ref<DXPdfCache> sharedInstance(bool create);
    static Ref<DXPdfCache> sharedInstance() { return sharedInstance(true); }
    static Ref<DXPdfCache> existingSharedInstance() { return sharedInstance(false); }
    ~DXPdfCache() override;

    // "protectCacheForBook:": notes the record's file path (nothing reads it).
    void protectCacheForBook(DXBookInfo* book);
    std::string protectedPath() const;
    // Drops every open document; remembered passwords stay.
    void clearNativeObjectCache();
    void didReceiveMemoryWarning(OBObject*) { clearNativeObjectCache(); }

    // "copyCacheObjectForPdfPath:": the entry of the file, opening it (and closing any other) on a miss,
    // unlocked with a password remembered for the path; null when the file does not open.
    Ref<DXPdfCacheObject> copyCacheObjectForPdfPath(const std::string& path);
    // "copyCacheObjectForURL:": only for a path whose extension is "pdf" in any case.
    Ref<DXPdfCacheObject> copyCacheObjectForURL(const OBURL* url);
    // "copyCacheObjectForBook:": the entry of the record's file, unlocked with the record's
    // password when it needs one; a password that works is remembered for the path.
    Ref<DXPdfCacheObject> copyCacheObjectForBook(DXBookInfo* book);

    size_t numberOfOpenDocuments() const;
    bool hasRememberedPasswordForPath(const std::string& path) const;

    static void obRegister(OBRegistry&);

private:
    DXPdfCache();
    void rememberPassword(const std::string& path, const std::string& password);

    mutable std::recursive_mutex _lock;
    std::map<std::string, Ref<DXPdfCacheObject>> _urlToDocumentCache;
    std::map<std::string, std::string> _urlToStringCache;
    std::string _protectedPath;
    Ref<OBObject> _memoryWarningObserver;
};
