#pragma once
// The book database: one object-graph store of book records and everything
// parsed from them. A book folder's record is made on first use from the
// library's entry for it and parsed synchronously on the database's serial
// parse queue, while its metadata queue is held, so that no book is made or
// parsed twice at once.
//
// Errors are in "AssetEngineErrorDomain": 2001 when no database key can be
// made for the book (its store id can be no host name, or it has neither a
// store id nor a folder), 2000 for a protected book (parser result -999), 2002
// when the book has no container or package (-998), 1001 for any other
// failed parse. Their user info carries the book's URL, the parser's result
// under "FLParserResultUserInfoKey", the library entry when there is one, and
// the parser's own error underneath.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class DXAnnotationProvider;
class DXBookInfo;
class OBDispatchQueue;
class OBError;
class OBManagedObjectContext;
class OBManagedObjectModel;
class OBPersistentStoreCoordinator;
class OBURL;

inline constexpr std::string_view FLParserResultUserInfoKey = "FLParserResultUserInfoKey";

enum DXEpubInfoSourceError : int64_t {
    DXEpubInfoSourceErrorParseFailed = 1001,
    DXEpubInfoSourceErrorProtectedContent = 2000,
    DXEpubInfoSourceErrorNoDatabaseKey = 2001,
    DXEpubInfoSourceErrorNoPackage = 2002,
};

class DXEpubInfoSource : public OBObject {
public:
    // The process's database: "<Library>/BookDatabase/FLBookDatabase.sqlite", made on first use.
    static DXEpubInfoSource* sharedInstance();
    // A database on the store file at the path (made with its folder); a file
    // that cannot be opened is a cache of parsed books, so it is made again
    // empty. Null with an error when even that fails.
    static Ref<DXEpubInfoSource> makeWithStorePath(const std::string& path, Ref<OBError>* outError);
    // A database held in memory for as long as the source lives: the same store
    // and schema, for a caller that throws the parsed books away at the end.
    static Ref<DXEpubInfoSource> makeInMemory(Ref<OBError>* outError);
    // The same without the store's indexes, for a caller that parses one book and reads back only its few rows.
    static Ref<DXEpubInfoSource> makeInMemoryForOneRead(Ref<OBError>* outError);
    ~DXEpubInfoSource() override;

    // The store's model: the record and its entities, the page-count entities,
    // and those other readers added before the first database opened.
    static Ref<OBManagedObjectModel> managedObjectModel();
    static void registerModelAddition(std::function<void(OBManagedObjectModel*)> addition);

    // "newManagedObjectContext": a new context confined to the caller's
    // thread, owned by the caller, whose changed properties win over the store's.
    Ref<OBManagedObjectContext> newManagedObjectContext();

    // "bookInfoForURL:fromManagedObjectContext:error:" (see above). A null context is an assertion failure.
    Ref<DXBookInfo> bookInfoForURL_fromManagedObjectContext_error(OBURL* url, OBManagedObjectContext* context,
                                                                   Ref<OBError>* outError);
    // The record whose bundle path is the URL's path; never parses.
    Ref<DXBookInfo> existingBookInfoForURL_fromManagedObjectContext(OBURL* url, OBManagedObjectContext* context);
    Ref<DXBookInfo> existingBookInfoForDatabaseKey_fromManagedObjectContext(const std::string& key,
                                                                            OBManagedObjectContext* context);
    // Run the block at once with the key's record (null when none) in a new
    // context: for reading, or for writing, after which the context is saved.
    void readableBookInfoForDatabaseKey_sync_block(const std::string& key, const std::function<void(DXBookInfo*)>& block);
    void writableBookInfoForDatabaseKey_sync_block(const std::string& key, const std::function<void(DXBookInfo*)>& block);

    // "metadataForKey:forURL:": one of the plug-in helper's metadata keys, from
    // the library entry, else the record; null when neither has it. A book with
    // neither is read first, so a book being imported answers from its package.
    OBValue metadataForKey_forURL(const std::string& key, OBURL* url);
    // "setMetadata:forKey:forURL:": writes one value into the record at the URL.
    void setMetadata_forKey_forURL(const OBValue& value, const std::string& key, OBURL* url);
    // Drops the record of a book folder (reset, deleted, saved): the next open parses again.
    void resetBookForURL(OBURL* url);
    // Points the record's bundle path at the new place and saves.
    void updateCachedURLFrom_to(OBURL* from, OBURL* to);
    // "parseBook:": the record's parser, on the parse queue; its result (-2 when it has no parser).
    int64_t parseBook(DXBookInfo* book) { return parseBook_error(book, nullptr); }
    // The same, with the parser's error when it fails.
    int64_t parseBook_error(DXBookInfo* book, Ref<OBError>* outError);

    // The library model whose "metadataForAssetAtURL:" gives a book's library entry:
    // the asset engine's library manager, which the shell sets at launch.
    Ref<OBObject> libraryMgr() const;
    // The annotation store of the records (the shared provider unless set).
    DXAnnotationProvider* annotationProvider() const;
    void setAnnotationProvider(Ref<DXAnnotationProvider> provider);
    // The annotation provider of the database a context belongs to.
    static DXAnnotationProvider* annotationProviderForContext(OBManagedObjectContext* context);

    OBPersistentStoreCoordinator* persistentStoreCoordinator() const noexcept { return _coordinator.get(); }

    static void obRegister(OBRegistry&);

private:
    DXEpubInfoSource() = default;
    // A source on a coordinator whose store is added.
    static Ref<DXEpubInfoSource> makeWithCoordinator(Ref<OBPersistentStoreCoordinator> coordinator);
    static Ref<DXEpubInfoSource> makeInMemoryWithOptions(const OBDictionary& options, Ref<OBError>* outError);

    // Runs the block on a serial queue; at once when already on it.
    static void runOn(OBDispatchQueue* queue, const std::function<void()>& block);
    OBDictionary libraryEntryForURL(OBURL* url);
    Ref<DXBookInfo> makeRecord(OBURL* url, const OBDictionary& entry, OBManagedObjectContext* context,
                               Ref<OBError>* outError);
    Ref<OBError> parseError(OBURL* url, int64_t result, const OBDictionary& entry, Ref<OBError> underlying) const;
    bool save(OBManagedObjectContext* context);

    Ref<OBPersistentStoreCoordinator> _coordinator;
    Ref<OBDispatchQueue> _parseQueue;
    Ref<OBDispatchQueue> _metadataQueue;
    mutable std::mutex _lock;
    Ref<DXAnnotationProvider> _annotationProvider;
};
