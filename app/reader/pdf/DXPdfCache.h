#pragma once
// The process's one open PDF and the passwords the user gave. Only one PDF is
// open at a time: asking for another file closes the one before. A password
// that unlocked a file is remembered for its path in memory for the life of
// the process (never written, logged or put in an error), so the file opens
// unlocked again after the document was let go. Used from the main queue and
// from background queues; every field is read and changed under one lock.

#include "app/reader/pdf/DXPdfCacheObject.h"

#include "platform/core/OBObject.h"

#include <array>
#include <map>
#include <mutex>
#include <optional>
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
    // Drops every open document as clearNativeObjectCache does, but sets the one of `path` aside while its file
    // stays as it was opened and it needs no password: the next ask for that path takes it back instead of
    // reading and parsing the file again. Any other open, clear or memory warning lets it go.
    void clearNativeObjectCacheSettingAside(const std::string& path);
    void didReceiveMemoryWarning(OBObject*) { clearNativeObjectCache(); }

    // "copyCacheObjectForPdfPath:": the entry of the file, opening it (and closing any other) on a miss,
    // unlocked with a password remembered for the path; null when the file does not open.
    Ref<DXPdfCacheObject> copyCacheObjectForPdfPath(const std::string& path);
    // "copyCacheObjectForURL:": only for a path whose extension is "pdf" in any case.
    Ref<DXPdfCacheObject> copyCacheObjectForURL(const OBURL* url);
    // "copyCacheObjectForBook:": the entry of the record's file, unlocked with the record's
    // password when it needs one; a password that works is remembered for the path.
    Ref<DXPdfCacheObject> copyCacheObjectForBook(DXBookInfo* book);

    // The entry of the file when it is open already; never opens one.
    Ref<DXPdfCacheObject> openCacheObjectForPdfPath(const std::string& path) const;

    size_t numberOfOpenDocuments() const;
    bool hasRememberedPasswordForPath(const std::string& path) const;

    static void obRegister(OBRegistry&);

private:
    DXPdfCache();
    void rememberPassword(const std::string& path, const std::string& password);
    // A file as opened: device, inode, size and modification time (nanoseconds).
    using FileStamp = std::array<int64_t, 4>;
    struct SetAside {
        std::string path;
        FileStamp stamp;
        Ref<DXPdfCacheObject> entry;
    };
    // The set-aside document of the path when its file is still the one opened (let go either way).
    std::optional<SetAside> takeSetAside(const std::string& path);

    mutable std::recursive_mutex _lock;
    std::map<std::string, Ref<DXPdfCacheObject>> _urlToDocumentCache;
    std::map<std::string, std::string> _urlToStringCache;
    std::map<std::string, FileStamp> _openedStamps;  // of the open documents, taken before each was read
    std::optional<SetAside> _setAside;
    std::string _protectedPath;
    Ref<OBObject> _memoryWarningObserver;
};
