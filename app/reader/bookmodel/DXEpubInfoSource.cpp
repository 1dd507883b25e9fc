/*
 * Keeps the database of parsed books and finds, makes, parses, moves and resets the record of a
 * book by its URL. An open looks the record up by path on the metadata queue, makes one under a
 * database key if there is none, and enters the parse queue when the recorded parser version is
 * not the current one. The metadata queue is therefore taken before the parse queue; code on the
 * parse queue that waited for the metadata queue could deadlock with an open. Contexts are made
 * over one shared coordinator per source, and one global lock guards the process-wide tables. What
 * cannot be opened from the store is thrown away and built again from the books.
 */
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"

#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookParser.h"
#include "app/reader/bookmodel/FLBookmarkPageCount.h"
#include "app/reader/bookmodel/FLChapterPageCount.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLDocumentPageCount.h"
#include "app/reader/bookmodel/FLEpubBook.h"
#include "app/reader/bookmodel/FLEpubBookParser.h"
#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookmodel/FLLandmarkInfo.h"
#include "app/reader/bookmodel/FLLandmarkPageCount.h"
#include "app/reader/bookmodel/FLMediaOverlayElement.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/bookmodel/FLPhysicalPage.h"
#include "app/reader/bookmodel/FLPhysicalPageCount.h"
#include "app/reader/bookmodel/FLStoreQuery.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBStoreKeys.h"

#include <map>
#include <vector>

OB_REGISTERS(DXEpubInfoSource);

namespace {

const Ref<OBLog>& sourceLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "BookDatabase");
    return log;
}

// Guards modelAdditions() and sources(). Built on first use, so static initialisers elsewhere can
// register an addition whatever order they run in. It is not recursive: code that runs while it is
// held must not come back to a function that takes it.
std::mutex& globalLock() {
    static std::mutex lock;
    return lock;
}
// Filled by registerModelAddition and read once, when the model is first built.
std::vector<std::function<void(OBManagedObjectModel*)>>& modelAdditions() {
    static std::vector<std::function<void(OBManagedObjectModel*)>> additions;
    return additions;
}
// Which database a coordinator belongs to, for records asking for their annotation provider. It lives as
// long as the process: a pagination worker may still ask while the exit runs the static destructors.
std::map<const OBPersistentStoreCoordinator*, DXEpubInfoSource*>& sources() {
    // The map owns neither side. makeWithCoordinator adds an entry and the destructor takes it
    // out, both under globalLock().
    static auto* const map = new std::map<const OBPersistentStoreCoordinator*, DXEpubInfoSource*>;
    return *map;
}

// Gives the form in which paths are stored and compared: "/Books/a.epub/" and "/Books/a.epub" must
// find the same record, so trailing slashes go, except for "/" itself. No URL, or one that is not
// a file's, gives an empty path, which the lookups treat as no book.
std::string pathOf(OBURL* url) {
    if (!url || !url->isFileURL()) return {};
    std::string path = url->filePath().value_or("");
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A string of a library entry: strings as they are, numbers as their decimal form.
std::string entryString(const OBDictionary& entry, std::string_view key) {
    // Anything that is neither text nor number, a missing value included, gives an empty string.
    const OBValue& v = entry[key];
    return v.isString() || v.isNumber() ? v.stringValue() : std::string();
}

// Empty text counts as no answer, so a caller of the metadata lookup sees null and never an empty
// string.
OBValue textOrNull(std::string s) { return s.empty() ? OBValue() : OBValue(std::move(s)); }

// The book's own identifier: its package's unique identifier, else (a book
// that cannot say who it is, so that its parse error can still be reported)
// a digest of where it lies.
std::string uniqueIdentifierOfBook(const FLEpubBookFolder* folder, const std::string& path) {
    // Each step may fail quietly: no folder, no package path, a package that does not parse or one
    // without an identifier all end at the digest below.
    if (folder)
        if (auto package = FLEpubPackageDocument::packagePathFromContainer(*folder, nullptr))
            if (auto document = FLEpubPackageDocument::parse(*folder, *package, nullptr);
                document && !document->uniqueIdentifier.empty())
                return document->uniqueIdentifier;
    // The digest is taken of the path, not of the contents, so the same unreadable book has
    // another identifier at another place.
    return OBDigest::digest(OBDigest::Algorithm::MD5, path.data(), path.size()).hexadecimalString();
}

// Opens the folder just for this question. The temporary reference lives until the call has
// returned, so the raw pointer stays valid, and a folder that cannot be opened arrives as null.
std::string uniqueIdentifierOfBook(const std::string& path) {
    return uniqueIdentifierOfBook(FLEpubBookFolder::makeWithPath(path, nullptr).get(), path);
}

// Goes by the extension alone, in any case: "Guide.PDF" counts, whatever the file holds.
bool isPdfPath(const std::string& path) { return obLowercaseString(obPathExtension(path)) == "pdf"; }

// The package identifier a read of a listed book would record: none when the book does not read or
// no database key can be made for it.
std::string packageIdentifierOfListedBook(const std::string& path, const OBDictionary& entry) {
    if (path.empty()) return {};
    std::optional<FLEpubBook> contents = FLEpubBook::read(path, nullptr, nullptr);
    if (!contents) return {};
    const std::string& identifier = contents->package.uniqueIdentifier;
    // The digest stands in only for the key check, as it would in makeRecord. What is returned is
    // the package's own identifier, so a book without one still answers with nothing.
    const std::string uniqueId =
        identifier.empty() ? OBDigest::digest(OBDigest::Algorithm::MD5, path.data(), path.size()).hexadecimalString()
                           : identifier;
    // The store id takes part because it wins over the identifier: a listed book whose store id is
    // no host name, such as "a b", gets no record when opened and so no answer here either.
    if (!DXBookInfo::isValidDatabaseKey(DXBookInfo::databaseKeyFromStoreId_andUniqueId(entryString(entry, "s"), uniqueId)))
        return {};
    return identifier;
}

// Whether the folder (or zip) a record names still holds the book the record was made for.
bool stillHoldsItsBook(DXBookInfo* record) {
    // Reads the package at the recorded place again, so it costs disk access. A folder that is
    // gone counts as no longer holding the book, and so does one that now contains a book with
    // another identifier.
    const std::string path = record->bookBundlePath();
    Ref<FLEpubBookFolder> folder = path.empty() ? nullptr : FLEpubBookFolder::makeWithPath(path, nullptr);
    return folder && uniqueIdentifierOfBook(folder.get(), path) == record->bookUniqueId();
}

// Empty when no parser takes the book. bookInfoForURL compares this with the recorded version, so
// a record with an empty version and no parser is returned without a parse.
std::string currentParserVersion(DXBookInfo* book) {
    Ref<FLBookParser> parser = FLBookParser::parserForBook(book);
    return parser ? parser->parserVersion() : std::string();
}

// The record attribute a helper metadata key writes, or none.
std::string_view attributeForMetadataKey(std::string_view key) {
    // Shared by reading and writing, so both use the same attribute for a key. The views point at
    // string literals and stay valid. An empty view means the key has no attribute: setMetadata
    // ignores it, and metadataForKey has no record value to fall back on.
    if (key == DXHelperStringMetadataTitleKey) return "bookTitle";
    if (key == DXHelperStringMetadataAuthorKey) return "bookAuthor";
    if (key == DXHelperStringMetadataGenreKey) return "genre";
    if (key == DXHelperStringMetadataLanguageKey) return "bookLanguage";
    if (key == DXHelperStringMetadataPageProgressionKey) return "pageProgressionDirection";
    if (key == DXHelperStringMetadataCoverWritingModeKey) return "coverWritingModeString";
    return {};
}

}  // namespace

// --- The store --------------------------------------------------------------------

Ref<OBManagedObjectModel> DXEpubInfoSource::managedObjectModel() {
    // Built once, on the first call, and shared by every coordinator made here. Initialising a
    // local static is thread-safe, so two first callers cannot build it twice.
    static const Ref<OBManagedObjectModel> model = [] {
        Ref<OBManagedObjectModel> m = OBManagedObjectModel::make();
        for (auto entity : {DXBookInfo::entityDescription(), FLDocument::entityDescription(),
                            FLMediaOverlayElement::entityDescription(), FLNavigationInfo::entityDescription(),
                            FLLandmarkInfo::entityDescription(), FLPhysicalPage::entityDescription(),
                            FLDocumentPageCount::entityDescription(), FLChapterPageCount::entityDescription(),
                            FLLandmarkPageCount::entityDescription(), FLPhysicalPageCount::entityDescription(),
                            FLBookmarkPageCount::entityDescription()})
            m->addEntity(entity);
        // Held while the additions run, so an addition must not register another one or make a
        // source: either would wait for this same lock.
        std::lock_guard<std::mutex> hold(globalLock());
        for (const auto& addition : modelAdditions()) addition(m.get());
        m->setVersionIdentifiers({std::string(FLEpubBookParser::kParserVersion)});
        return m;
    }();
    return model;
}

// Has to be called before the first source is made. The model is built once, so a later addition
// is stored but never applied.
void DXEpubInfoSource::registerModelAddition(std::function<void(OBManagedObjectModel*)> addition) {
    std::lock_guard<std::mutex> hold(globalLock());
    modelAdditions().push_back(std::move(addition));
}

// Makes the folder first, then opens the store, letting an older schema migrate by an inferred
// mapping. A store that still cannot be opened is destroyed and made empty. Null is returned, with
// outError set by the failing call, when the folder cannot be made or the second attempt fails
// too.
Ref<DXEpubInfoSource> DXEpubInfoSource::makeWithStorePath(const std::string& path, Ref<OBError>* outError) {
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(obStringByDeletingLastPathComponent(path), true,
                                                                nullptr, outError))
        return nullptr;
    Ref<OBPersistentStoreCoordinator> coordinator =
        OBPersistentStoreCoordinator::makeWithManagedObjectModel(managedObjectModel());
    OBDictionary options{{std::string(OBMigratePersistentStoresAutomaticallyOption), true},
                         {std::string(OBInferMappingModelAutomaticallyOption), true}};
    // The first failure is kept local and just logged, because the second attempt may succeed and
    // the caller should then see no error.
    Ref<OBError> error;
    if (!coordinator->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", path, options,
                                                                                 &error)) {
        // Everything here is parsed from the books again on their next open.
        sourceLog()->error("The book database %@ cannot be opened (%@); making it again", path, error);
        // The outcome of the removal is not looked at: if the old store is still in the way, the
        // second attempt reports it.
        coordinator->destroyPersistentStoreAtURL_withType_options_error(path, OBSQLiteStoreType, {}, nullptr);
        if (!coordinator->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", path,
                                                                                     options, outError))
            return nullptr;
    }
    return makeWithCoordinator(std::move(coordinator));
}

Ref<DXEpubInfoSource> DXEpubInfoSource::makeInMemory(Ref<OBError>* outError) { return makeInMemoryWithOptions({}, outError); }

// Leaves out the store's indexes, which are not worth building for a database that is filled and
// read once.
Ref<DXEpubInfoSource> DXEpubInfoSource::makeInMemoryForOneRead(Ref<OBError>* outError) {
    return makeInMemoryWithOptions({{std::string(OBInMemoryStoreWithoutIndexesOption), OBValue(true)}}, outError);
}

Ref<DXEpubInfoSource> DXEpubInfoSource::makeInMemoryWithOptions(const OBDictionary& options, Ref<OBError>* outError) {
    Ref<OBPersistentStoreCoordinator> coordinator =
        OBPersistentStoreCoordinator::makeWithManagedObjectModel(managedObjectModel());
    // A store in memory has no file, hence the empty URL. There is also no second attempt here, as
    // there is no old store that could be damaged.
    if (!coordinator->addPersistentStoreWithType_configuration_URL_options_error(OBInMemoryStoreType, "", "", options,
                                                                                 outError))
        return nullptr;
    return makeWithCoordinator(std::move(coordinator));
}

// The last step of every factory here, so that no source exists without its queues, their marks
// and its entry in sources().
Ref<DXEpubInfoSource> DXEpubInfoSource::makeWithCoordinator(Ref<OBPersistentStoreCoordinator> coordinator) {
    Ref<DXEpubInfoSource> source = adopt(new DXEpubInfoSource());
    source->_coordinator = std::move(coordinator);
    source->_parseQueue = obDispatchQueueCreate("com.orivane.folians.DXEpubInfoSource.parse");
    source->_metadataQueue = obDispatchQueueCreate("com.orivane.folians.DXEpubInfoSource.metadata");
    // Marks each queue with its own address, as key and as value. runOn depends on these marks to
    // notice that it is already on a queue; without them a nested call would wait for itself.
    for (OBDispatchQueue* q : {source->_parseQueue.get(), source->_metadataQueue.get()})
        obDispatchQueueSetSpecific(q, q, q);
    std::lock_guard<std::mutex> hold(globalLock());
    // Entered last, when the source is complete, as other threads can find it from here on.
    sources()[source->_coordinator.get()] = source.get();
    return source;
}

// The entry has to go with the source: the map holds plain pointers, and a later coordinator at
// the same address would otherwise find a source that no longer exists.
DXEpubInfoSource::~DXEpubInfoSource() {
    std::lock_guard<std::mutex> hold(globalLock());
    sources().erase(_coordinator.get());
}

// Opened on first use and never released, so the pointer stays good until the process ends. There
// is no way to work without this database, so a failure to open it raises instead of returning
// null.
DXEpubInfoSource* DXEpubInfoSource::sharedInstance() {
    static DXEpubInfoSource* shared = [] {
        std::string path = OBProcessInfo::processInfo()->libraryDirectory() + "/BookDatabase/FLBookDatabase.sqlite";
        Ref<OBError> error;
        Ref<DXEpubInfoSource> source = makeWithStorePath(path, &error);
        if (!source)
            OBException::raise(OBInternalInconsistencyException, "Cannot open the book database: %s",
                               error->description().c_str());
        return source.leak();
    }();
    return shared;
}

// A confinement context belongs to whoever made it and must not be used from two threads at once.
// Where two contexts changed the same record, the policy settles it property by property in favour
// of the one being saved.
Ref<OBManagedObjectContext> DXEpubInfoSource::newManagedObjectContext() {
    Ref<OBManagedObjectContext> context = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
    context->setPersistentStoreCoordinator(_coordinator.get());
    context->setMergePolicy(OBMergeByPropertyObjectTrumpMergePolicyType);
    return context;
}

// Runs the block and returns when it is done, so blocks may capture the caller's locals by
// reference. Work already on the queue runs in place, because waiting for a serial queue from
// inside itself would never end. metadataForKey needs this when it calls bookInfoForURL.
void DXEpubInfoSource::runOn(OBDispatchQueue* queue, const std::function<void()>& block) {
    // Each queue names itself as its specific value: found while the calling chain holds it.
    if (obDispatchGetSpecific(queue) == queue) block();
    else obDispatchSync(queue, block);
}

// No context, or nothing changed, counts as success. A failure is logged here because the callers
// below do not look at the result.
bool DXEpubInfoSource::save(OBManagedObjectContext* context) {
    if (!context || !context->hasChanges()) return true;
    Ref<OBError> error;
    if (context->save(&error)) return true;
    sourceLog()->error("Cannot save the book database: %@", error);
    return false;
}

// --- Records -----------------------------------------------------------------------

Ref<DXBookInfo> DXEpubInfoSource::existingBookInfoForURL_fromManagedObjectContext(OBURL* url,
                                                                                   OBManagedObjectContext* context) {
    std::string path = pathOf(url);
    if (path.empty() || !context) return nullptr;
    // The entity is stored as FLBookInfo although its class is DXBookInfo. The path must match
    // exactly, which is why it is always written and asked in the form pathOf gives.
    return FLStoreQuery::first<DXBookInfo>(context, "FLBookInfo",
                                           OBPredicate::predicateWithFormat("bookBundlePath == %@", path));
}

Ref<DXBookInfo> DXEpubInfoSource::existingBookInfoForDatabaseKey_fromManagedObjectContext(
    const std::string& key, OBManagedObjectContext* context) {
    // An empty key is never looked up, so it cannot match a record whose key has not been set.
    if (key.empty() || !context) return nullptr;
    return FLStoreQuery::first<DXBookInfo>(context, "FLBookInfo",
                                           OBPredicate::predicateWithFormat("databaseKey == %@", key));
}

OBDictionary DXEpubInfoSource::libraryEntryForURL(OBURL* url) {
    Ref<OBObject> library = libraryMgr();
    static const OBSel sel = obSel("metadataForAssetAtURL:");
    // The library is reached by selector, so one that does not answer to it is no error. The
    // result is then an empty entry, which the callers read as a book the library does not list.
    if (!library || !url || !obRespondsToSelector(library.get(), sel)) return {};
    return obSendBoxed(library.get(), sel, {OBValue(url)}).dictionary();
}

// Finds a key for the book, then either points an existing record at the new place or inserts a
// new one. Nothing is saved here; the caller does that, and asks isInserted() to tell the two
// cases apart.
Ref<DXBookInfo> DXEpubInfoSource::makeRecord(OBURL* url, const OBDictionary& entry, OBManagedObjectContext* context,
                                             Ref<OBError>* outError) {
    const std::string path = pathOf(url);
    const std::string storeId = entryString(entry, "s");
    const bool pdf = isPdfPath(path);
    // Read even when a store id will be the key, because the record keeps it and stillHoldsItsBook
    // compares against it later.
    const std::string uniqueId = path.empty() ? std::string() : uniqueIdentifierOfBook(path);
    std::string key = DXBookInfo::databaseKeyFromStoreId_andUniqueId(storeId, uniqueId);
    // Refused before anything is inserted, so a failure leaves the context as it was. It happens
    // for a store id that is no host name, which is kept as it is, or when there is no id at all;
    // a unique id that cannot serve was already replaced by a derived key.
    if (!DXBookInfo::isValidDatabaseKey(key)) {
        OBDictionary info{{std::string(OBLocalizedDescriptionKey),
                           "No database key can be made for the book at " + (path.empty() ? std::string("(no file)") : path) +
                               (key.empty() ? std::string() : ": \"" + key + "\" is not a host name")}};
        // The URL and the library's entry travel with the error when there are any, so whoever
        // reports it can name the book.
        if (url) info.set(std::string(AssetEngineErrorAssetURLUserInfoKey), OBValue(url));
        if (!entry.empty()) info.set(std::string(AssetEngineErrorLibraryMgrInfoUserInfoKey), entry);
        obSetError(outError, OBError::make(std::string(AssetEngineErrorDomain), DXEpubInfoSourceErrorNoDatabaseKey,
                                           std::move(info)));
        return nullptr;
    }
    // A record under the key is the same book at another place (moved, or
    // unpacked again) when a store id names it or its own folder no longer
    // holds it: one record, pointed here. Another book under the same
    // identifier (makers write placeholders such as "unknown" into every book
    // they make) gets a key of its own, derived from its place.
    for (int attempt = 1; Ref<DXBookInfo> known = existingBookInfoForDatabaseKey_fromManagedObjectContext(key, context);
         ++attempt) {
        // With a store id the key alone decides. Without one the old place is read again to tell a
        // moved book from a second book with the same identifier.
        if (!storeId.empty() || !stillHoldsItsBook(known.get())) {
            known->setBookBundlePath(path);
            known->setValue_forKey(url->absoluteString(), "assetUrl");
            return known;
        }
        // Say /a and /b both hold a book called "unknown". The first has the plain key; the second
        // digests "unknown" and "/b", and if that key is taken as well, the next round adds a 2.
        // Each round digests another text, so the search moves on, and the same book at the same
        // place comes to the same key again.
        key = DXBookInfo::derivedDatabaseKey(uniqueId + "\n" + path + (attempt > 1 ? "\n" + std::to_string(attempt) : ""));
    }
    Ref<DXBookInfo> book = DXBookInfo::newBlankBook(context);
    book->setDatabaseKey(key);
    book->setStoreId(storeId);
    book->setBookUniqueId(uniqueId);
    book->setBookBundlePath(path);
    book->setValue_forKey(url->absoluteString(), "assetUrl");
    book->setContentType(pdf ? DXBookContentTypePdf : DXBookContentTypeEpub);
    book->setValue_forKey(OBDate::now(), "dateAdded");
    // The library's name serves as title and as sort title, and its artist likewise for both
    // author fields. A book the library does not list starts with empty strings.
    book->setBookTitle(entryString(entry, "Name"));
    book->setSortTitle(entryString(entry, "Name"));
    book->setBookAuthor(entryString(entry, "Artist"));
    book->setSortAuthor(entryString(entry, "Artist"));
    book->setGenre(entryString(entry, "Genre"));
    book->setSampleContent(entry["isSample"].boolValue());
    return book;
}

Ref<OBError> DXEpubInfoSource::parseError(OBURL* url, int64_t result, const OBDictionary& entry,
                                          Ref<OBError> underlying) const {
    // Two results have codes of their own, and every other one becomes a plain parse failure. The
    // raw result goes into the user info, so nothing is lost by this.
    int64_t code = result == FLEpubBook::kResultProtectedContent ? DXEpubInfoSourceErrorProtectedContent
                   : result == FLEpubBook::kResultNoPackage     ? DXEpubInfoSourceErrorNoPackage
                                                                : DXEpubInfoSourceErrorParseFailed;
    std::string description = "The book at " + pathOf(url) + " could not be opened";
    if (underlying) description += ": " + underlying->localizedDescription();
    OBDictionary info{{std::string(OBLocalizedDescriptionKey), description},
                      {std::string(FLParserResultUserInfoKey), result}};
    if (url) info.set(std::string(AssetEngineErrorAssetURLUserInfoKey), OBValue(url));
    if (!entry.empty()) info.set(std::string(AssetEngineErrorLibraryMgrInfoUserInfoKey), entry);
    if (underlying) info.set(std::string(OBUnderlyingErrorKey), OBValue(underlying));
    return OBError::make(std::string(AssetEngineErrorDomain), code, std::move(info));
}

// Gives the record of a book, parsed by the current parser, or null with outError set. The record
// belongs to the caller's context. The lookup, the making and the parse all happen in one turn of
// the metadata queue, so two callers opening the same book cannot both insert a record for it.
Ref<DXBookInfo> DXEpubInfoSource::bookInfoForURL_fromManagedObjectContext_error(OBURL* url,
                                                                                OBManagedObjectContext* context,
                                                                                Ref<OBError>* outError) {
    // A missing context is a mistake of the caller, not a problem with the book, so it is reported
    // and outError stays untouched.
    if (!context) {
        OB_REPORT("-[DXEpubInfoSource bookInfoForURL:fromManagedObjectContext:error:]",
                  "Invalid parameter not satisfying: %s", "moc");
        return nullptr;
    }
    Ref<DXBookInfo> book;
    Ref<OBError> error;
    runOn(_metadataQueue.get(), [&] {
        OBDictionary entry;
        bool made = false;
        book = existingBookInfoForURL_fromManagedObjectContext(url, context);
        if (!book) {
            entry = libraryEntryForURL(url);
            book = makeRecord(url, entry, context, &error);
            // Leaves just the block: the error is handed over below, and there is nothing to save.
            if (!book) return;
            // makeRecord may also return an older record that it pointed at this URL. That one is
            // not ours to delete if the parse fails, so only an inserted record counts as made.
            made = book->isInserted();
        } else {
            // Another context may have parsed it since this one read it.
            context->refreshObject_mergeChanges(book.get(), true);
        }
        // The versions differ for a record that was just made, for one that was reset, and after
        // the parser's version has changed, so all three are parsed by the same line.
        if (book->parserVersion() != currentParserVersion(book.get())) {
            Ref<OBError> underlying;
            int64_t result = parseBook_error(book.get(), &underlying);
            if (result != 0) {
                // The entry was fetched only if a record had to be made; for a known book it is
                // asked for now, to describe the error.
                if (entry.empty()) entry = libraryEntryForURL(url);
                error = parseError(url, result, entry, underlying);
                // A failed parse changed nothing; a record made for it goes again.
                if (made) context->deleteObject(book.get());
                book = nullptr;
            }
        }
        // Runs after a failed parse too, so that an older record pointed at this URL keeps its new
        // place.
        save(context);
    });
    if (!book) obSetError(outError, error);
    return book;
}

// Runs one parse at a time for this source. When called from bookInfoForURL the metadata queue is
// already held.
int64_t DXEpubInfoSource::parseBook_error(DXBookInfo* book, Ref<OBError>* outError) {
    // Stays like this when no parser takes the book. Any value but 0 is a failure to the caller.
    int64_t result = -2;
    runOn(_parseQueue.get(), [&] {
        Ref<FLBookParser> parser = FLBookParser::parserForBook(book);
        if (!parser) return;
        result = parser->parse(false);
        if (result != 0 && outError) *outError = parser->lastError();
    });
    return result;
}

// Hands the block a record from a context of its own, or null when no record has the key. The
// context is not saved and ends with the call, so changes made by the block are dropped and the
// record must not be kept after it.
void DXEpubInfoSource::readableBookInfoForDatabaseKey_sync_block(const std::string& key,
                                                                const std::function<void(DXBookInfo*)>& block) {
    runOn(_metadataQueue.get(), [&] {
        Ref<OBManagedObjectContext> context = newManagedObjectContext();
        block(existingBookInfoForDatabaseKey_fromManagedObjectContext(key, context.get()).get());
    });
}

// As the readable form, but what the block changed is saved before the call returns. The block has
// to expect null here as well.
void DXEpubInfoSource::writableBookInfoForDatabaseKey_sync_block(const std::string& key,
                                                                const std::function<void(DXBookInfo*)>& block) {
    runOn(_metadataQueue.get(), [&] {
        Ref<OBManagedObjectContext> context = newManagedObjectContext();
        block(existingBookInfoForDatabaseKey_fromManagedObjectContext(key, context.get()).get());
        save(context.get());
    });
}

// For title, author and genre the library's entry comes first and the record fills the gaps. For
// the asset and store ids it is the other way round: the record answers if there is one, else the
// entry's "s".
OBValue DXEpubInfoSource::metadataForKey_forURL(const std::string& key, OBURL* url) {
    OBValue value;
    OBDictionary entry;
    bool readPackage = false;
    runOn(_metadataQueue.get(), [&] {
        entry = libraryEntryForURL(url);
        Ref<OBManagedObjectContext> context = newManagedObjectContext();
        Ref<DXBookInfo> book = existingBookInfoForURL_fromManagedObjectContext(url, context.get());
        // A book neither the library nor the database knows yet (one being imported) is read now:
        // its own package names it. A book it cannot read answers from nothing, as before.
        // The book's own identifier is only the package's: a listed book the database does not know yet is read
        // too, without making its record (a library's launch asks this of every book; the record is made when
        // the book is opened or its cover drawn).
        // The read is made off the queue, which the covers on screen need meanwhile.
        if (!book && !entry.empty() && key == DXHelperStringMetadataBookIdUrlIdentifierKey && !isPdfPath(pathOf(url))) {
            // The return leaves only the block. The flag carries the decision out, and the package
            // is read after the queue has been given up.
            readPackage = true;
            return;
        }
        // A listed book gets here with the identifier key only if it is a PDF, as the others have
        // just left. Unlisted books come here for any key. The open runs in place on this queue,
        // and it makes and saves a record.
        if (!book && (entry.empty() || key == DXHelperStringMetadataBookIdUrlIdentifierKey))
            book = bookInfoForURL_fromManagedObjectContext_error(url, context.get(), nullptr);
        // Gives empty text without a record, so the choices below need no check of their own.
        auto fromBook = [&](std::string_view attribute) {
            return book ? book->valueForKey(attribute).stringValue() : std::string();
        };
        std::string text;
        if (key == DXHelperStringMetadataAssetIDKey) text = book ? book->databaseKey() : entryString(entry, "s");
        else if (key == DXHelperStringMetadataStoreIDKey) text = book ? book->storeId() : entryString(entry, "s");
        else if (key == DXHelperStringMetadataTitleKey) text = entryString(entry, "Name");
        else if (key == DXHelperStringMetadataAuthorKey) text = entryString(entry, "Artist");
        else if (key == DXHelperStringMetadataGenreKey) text = entryString(entry, "Genre");
        // The package's own identifier, which the app's "bookid" links name.
        else if (key == DXHelperStringMetadataBookIdUrlIdentifierKey) text = fromBook("bookEpubId");
        else if (key == DXHelperStringMetadataDefaultCollectionNameKey) text = entryString(entry, "Album");
        else if (key == DXHelperStringMetadataCoverArtEffectKey || key == DXHelperStringMetadataCoverArtEffectEdgeKey)
            text = entryString(entry, key);
        // An unnamed entry, for example, falls back to the record's bookTitle. Language, page
        // progression and cover writing mode have no branch above, so they always come from here.
        if (text.empty())
            if (std::string_view attribute = attributeForMetadataKey(key); !attribute.empty()) text = fromBook(attribute);
        value = textOrNull(std::move(text));
    });
    // The entry was copied out of the block, so no record and no context is touched off the queue.
    if (readPackage) value = textOrNull(packageIdentifierOfListedBook(pathOf(url), entry));
    return value;
}

// Writes to the database only, and only if the book has a record already. A title set here shows
// in metadataForKey just when the library's entry has no name, since the entry is asked first.
void DXEpubInfoSource::setMetadata_forKey_forURL(const OBValue& value, const std::string& key, OBURL* url) {
    std::string_view attribute = attributeForMetadataKey(key);
    if (attribute.empty()) return;
    runOn(_metadataQueue.get(), [&] {
        Ref<OBManagedObjectContext> context = newManagedObjectContext();
        if (Ref<DXBookInfo> book = existingBookInfoForURL_fromManagedObjectContext(url, context.get())) {
            // Anything but non-empty text clears the attribute to null.
            book->setValue_forKey(value.isString() && !value.string().empty() ? value : OBValue(), attribute);
            save(context.get());
        }
    });
}

// Runs on the parse queue, so it waits for a parse in progress instead of pulling the record away
// under it. The next open then finds no record and makes a new one.
void DXEpubInfoSource::resetBookForURL(OBURL* url) {
    runOn(_parseQueue.get(), [&] {
        Ref<OBManagedObjectContext> context = newManagedObjectContext();
        Ref<DXBookInfo> book = existingBookInfoForURL_fromManagedObjectContext(url, context.get());
        if (!book) return;
        // Copied now because the record is deleted before the cache is cleared.
        const std::string key = book->databaseKey();
        // Deleting the record alone is not enough: the reset also removes the rendered cache file
        // that the record names.
        book->resetAsNewlyDownloaded();
        context->deleteObject(book.get());
        save(context.get());
        FLBookProtocolCache::sharedInstance()->clearCacheForDatabaseKey(key);
    });
}

// Follows a book that was moved without parsing it again. A target that is no file path is
// ignored, and so is a book without a record.
void DXEpubInfoSource::updateCachedURLFrom_to(OBURL* from, OBURL* to) {
    const std::string path = pathOf(to);
    if (path.empty()) return;
    runOn(_parseQueue.get(), [&] {
        Ref<OBManagedObjectContext> context = newManagedObjectContext();
        Ref<DXBookInfo> book = existingBookInfoForURL_fromManagedObjectContext(from, context.get());
        if (!book) return;
        book->setBookBundlePath(path);
        // The path and the URL text name the same place and have to change together; makeRecord
        // writes the same pair.
        book->setValue_forKey(to->absoluteString(), "assetUrl");
        save(context.get());
        // The key stays the same after a move, so entries cached under it would go on being found
        // if they were not cleared.
        FLBookProtocolCache::sharedInstance()->clearCacheForDatabaseKey(book->databaseKey());
    });
}

// --- Seams ---------------------------------------------------------------------------

Ref<OBObject> DXEpubInfoSource::libraryMgr() const { return DXAssetEngine::libraryMgr(); }

// A provider set on this source wins; without one the shared provider answers. That lets a source
// of its own, such as one in memory, keep its annotations apart.
DXAnnotationProvider* DXEpubInfoSource::annotationProvider() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _annotationProvider ? _annotationProvider.get() : DXAnnotationProvider::sharedInstance();
}

void DXEpubInfoSource::setAnnotationProvider(Ref<DXAnnotationProvider> provider) {
    std::lock_guard<std::mutex> hold(_lock);
    _annotationProvider = std::move(provider);
}

// Finds the source through the context's coordinator, since a record knows its context but not its
// source. No context, or one over a coordinator that no source owns, gets the shared provider. The
// global lock is released before the source's own lock is taken, so the two are never held
// together.
DXAnnotationProvider* DXEpubInfoSource::annotationProviderForContext(OBManagedObjectContext* context) {
    DXEpubInfoSource* source = nullptr;
    if (context) {
        std::lock_guard<std::mutex> hold(globalLock());
        auto it = sources().find(context->persistentStoreCoordinator());
        if (it != sources().end()) source = it->second;
    }
    return source ? source->annotationProvider() : DXAnnotationProvider::sharedInstance();
}

// Callers that go through the runtime find these methods by the strings given here. A selector
// string has to keep its spelling, colon included, even if the C++ method behind it is renamed.
void DXEpubInfoSource::obRegister(OBRegistry& r) {
    r.def<DXEpubInfoSource, OBObject>("DXEpubInfoSource")
        .factory(nullptr)
        .classMethod("sharedInstance", &DXEpubInfoSource::sharedInstance)
        .exposed("newManagedObjectContext", &DXEpubInfoSource::newManagedObjectContext)
        .exposed("parseBook:", &DXEpubInfoSource::parseBook);
}
