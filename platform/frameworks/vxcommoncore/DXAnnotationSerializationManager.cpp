/*
 * Names, opens, fills and removes the store files that hold a single book version's annotations.
 * Every path starts from storeStem, whose empty result means that no store can exist for the
 * identifiers. Taking a managed book offline runs from the policy check, through the opening of
 * the store, to a copy made between two contexts and a save. Opened providers are cached by store
 * path in _offlineProviders, and _lock guards that map both when a store is opened and when files
 * are removed.
 */
#include "platform/frameworks/vxcommoncore/DXAnnotationSerializationManager.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"
#include "platform/persist/OBManagedObjectContext.h"

OB_REGISTERS(DXAnnotationSerializationManager);

namespace {
// A file name holds at most 255 bytes: the encoded pair, its separator and ".sqlite-wal".
constexpr size_t kMaximumEncodedLength = 240;
constexpr std::string_view kStoreExtension = ".sqlite";

// Writes two lower-case digits for each byte, so "ab" becomes "6162". The loop variable is
// unsigned because a negative char, as in UTF-8 text beyond ASCII, would index outside the digits.
std::string hexEncoded(std::string_view text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char c : text) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// "<hex asset ID>-<hex book version>": the part of a file name that names one book version's store.
std::string storeStem(const std::string& assetID, const std::string& bookVersion) {
    std::string stem = hexEncoded(assetID) + "-" + hexEncoded(bookVersion);
    // Two digits per byte and one separator leave room for 119 bytes of asset ID and version
    // together (239 characters). An empty version is allowed and leaves the stem ending in "-"; an
    // empty asset ID is not.
    return assetID.empty() || stem.size() > kMaximumEncodedLength ? std::string() : stem;
}

// The stem of a store file or one of its journal files ("….sqlite", "….sqlite-wal", "….sqlite-shm").
std::string stemOfFileName(const std::string& name) {
    // Hex digits and "-" hold no dot, so the first match is where the stem ends:
    // "6162-31.sqlite-wal" gives "6162-31". A name without the extension gives an empty stem,
    // which removal skips.
    size_t at = name.find(kStoreExtension);
    return at == std::string::npos ? std::string() : name.substr(0, at);
}
}  // namespace

Ref<DXAnnotationSerializationManager>
DXAnnotationSerializationManager::annotationSerializationManagerWithAssetID_assetURL_bookVersionString_pathToAssetContextDirectory_isManagedBook(
    const std::string& assetID, const std::string& assetURL, const std::string& bookVersionString,
    const std::string& pathToAssetContextDirectory, bool isManagedBook) {
    return makeManager<DXAnnotationSerializationManager>(assetID, assetURL, bookVersionString,
                                                         pathToAssetContextDirectory, isManagedBook);
}

// The store methods below read only the version and the managed flag from these fields; the asset
// ID they work on is the one passed to each call.
void DXAnnotationSerializationManager::setUp(const std::string& assetID, const std::string& assetURL,
                                             const std::string& bookVersionString,
                                             const std::string& pathToAssetContextDirectory, bool isManagedBook) {
    _assetID = assetID;
    _assetURL = assetURL;
    _bookVersion = bookVersionString;
    _contextDirectory = pathToAssetContextDirectory;
    _managed = isManagedBook;
}

bool DXAnnotationSerializationManager::managedBooksAllowedToSync() {
    return OBUserDefaults::standardUserDefaults()->boolForKey(kDXAnnotationManagedBooksAllowedToSyncKey);
}

std::string DXAnnotationSerializationManager::offlineDirectory() {
    return OBProcessInfo::processInfo()->libraryDirectory() + "/Annotations/Offline";
}

std::string DXAnnotationSerializationManager::offlineStorePathForAssetID_bookVersionString(
    const std::string& assetID, const std::string& bookVersionString) {
    std::string stem = storeStem(assetID, bookVersionString);
    return stem.empty() ? std::string() : offlineDirectory() + "/" + stem + std::string(kStoreExtension);
}

bool DXAnnotationSerializationManager::isAssetOfflineWithAssetID(const std::string& assetID) const {
    std::string path = offlineStorePathForAssetID_bookVersionString(assetID, _bookVersion);
    // Looks only for the file and opens nothing, so asking never creates a store.
    return !path.empty() && OBFileManager::defaultManager()->fileExistsAtPath(path);
}

bool DXAnnotationSerializationManager::takeBookOfflineIfManagedWithAnnotationProvider_assetID(
    DXAnnotationProvider* provider, const std::string& assetID) {
    // The flag is tested first and the file system last. False covers a book already offline as
    // well as one that may stay in the shared store, so it does not tell where the annotations
    // are.
    if (!_managed || managedBooksAllowedToSync() || isAssetOfflineWithAssetID(assetID)) return false;
    return protected_takeAssetOfflineWithProvider_assetID_copyData(provider, assetID, true);
}

Ref<DXAnnotationProvider> DXAnnotationSerializationManager::annotationProviderForOfflineDBWithAssetID(
    const std::string& assetID) {
    std::string path = offlineStorePathForAssetID_bookVersionString(assetID, _bookVersion);
    if (path.empty()) {
        VX_LOG("No offline store for a book whose identifiers do not fit a file name");
        return nullptr;
    }
    // Held across both lookup and opening, so two threads asking this manager for one path get the
    // same provider.
    std::lock_guard hold(_lock);
    // The reference points into the map, so assigning to it fills the cache. A failed opening
    // leaves a null entry, and the next call tries again.
    Ref<DXAnnotationProvider>& provider = _offlineProviders[path];
    if (!provider) provider = DXAnnotationProvider::makeWithStorePath(path, nullptr);
    return provider;
}

bool DXAnnotationSerializationManager::protected_takeAssetOfflineWithProvider_assetID_copyData(
    DXAnnotationProvider* provider, const std::string& assetID, bool copyData) {
    Ref<DXAnnotationProvider> offline = annotationProviderForOfflineDBWithAssetID(assetID);
    if (!offline) return false;
    // The store exists by now, so with nothing to copy the work is done.
    if (!copyData || !provider) return true;
    auto from = provider->newManagedObjectContext();
    // Plain dictionaries carry the values from one store's context to the other's. Deleted
    // annotations are included so that their marks are copied as well.
    OBArray records = DXAnnotation::dictionaryRepresentationsForAnnotations(
        DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext(assetID, true, from.get()));
    auto into = offline->newManagedObjectContext();
    DXAnnotation::mergeServerAnnotations_forAssetID_intoMoc(records, assetID, into.get());
    return offline->saveManagedObjectContext(into.get());
}

void DXAnnotationSerializationManager::removeOfflineDBFilesWithAssetID_exceptBookVersionString(
    const std::string& assetID, const std::string& bookVersionString) {
    std::string keep = storeStem(assetID, bookVersionString);
    // The separator belongs to the prefix: for "ab" it is "6162-", which the files of "abc",
    // starting "616263-", do not match.
    std::string prefix = hexEncoded(assetID) + "-";
    if (assetID.empty()) return;
    OBFileManager* files = OBFileManager::defaultManager();
    // Keeps this manager from opening and caching a store while its files are being removed.
    std::lock_guard hold(_lock);
    for (const std::string& name : files->contentsOfDirectoryAtPath(offlineDirectory())) {
        // Journal files reduce to the same stem as their store, so they are kept or deleted with
        // it.
        std::string stem = stemOfFileName(name);
        // Hex digits never hold "-", so the prefix names exactly this book.
        if (stem.rfind(prefix, 0) != 0 || stem == keep || stem.find('-', prefix.size()) != std::string::npos) continue;
        std::string path = offlineDirectory() + "/" + name;
        // The key has to be spelled as offlineStorePathForAssetID_bookVersionString spells it. The
        // cached provider is dropped before the file goes, so a later request opens a new store;
        // erasing again for a journal file does nothing.
        _offlineProviders.erase(offlineDirectory() + "/" + stem + std::string(kStoreExtension));
        files->removeItemAtPath(path);
    }
}

void DXAnnotationSerializationManager::obRegister(OBRegistry& r) {
    r.def<DXAnnotationSerializationManager, OBObject>("DXAnnotationSerializationManager")
        .classMethod("managedBooksAllowedToSync", &DXAnnotationSerializationManager::managedBooksAllowedToSync)
        .exposed("isAssetOfflineWithAssetID:", &DXAnnotationSerializationManager::isAssetOfflineWithAssetID)
        // What a book's document root asks of its manager, which it makes by name.
        .exposed("takeBookOfflineIfManagedWithAnnotationProvider:assetID:",
                 &DXAnnotationSerializationManager::takeBookOfflineIfManagedWithAnnotationProvider_assetID)
        .exposed("annotationProviderForOfflineDBWithAssetID:", &DXAnnotationSerializationManager::annotationProviderForOfflineDBWithAssetID)
        .exposed("removeOfflineDBFilesWithAssetID:exceptBookVersionString:",
                 &DXAnnotationSerializationManager::removeOfflineDBFilesWithAssetID_exceptBookVersionString)
        .exposed("protected_takeAssetOfflineWithProvider:assetID:copyData:",
                 &DXAnnotationSerializationManager::protected_takeAssetOfflineWithProvider_assetID_copyData);
}
