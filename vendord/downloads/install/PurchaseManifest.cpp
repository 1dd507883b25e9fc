/*
 * Keeps a property list in a purchases folder that records, in order, the relative names of
 * installed media, artwork, feed and metadata files. Installs add entries; messages from other
 * processes read, rebuild or remove them. The file is loaded on first use into a cached dictionary
 * guarded by the manifest's serial queue: public methods enter the queue synchronously, and the
 * underscore helpers that touch the cache expect to be on it already. A change goes into the cache
 * and then to the file, and jetsam drops the cache so that the next use loads again. Message
 * handlers run on a background queue under a keep-alive.
 */
#include "vendord/downloads/install/PurchaseManifest.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSDeviceServiceState.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/install/PurchaseManifestItem.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/frame/Daemon.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <sys/stat.h>

OB_REGISTERS(PurchaseManifest);

namespace fs = std::filesystem;

namespace {

constexpr const char* kClassName = "PurchaseManifest";

// Guards the list of shared manifests and not their contents, which belong to each manifest's own
// queue.
std::mutex gManifestsLock;
std::vector<Ref<PurchaseManifest>>& sharedManifests() {
    // Allocated and not destroyed, so no destructor takes the list away at exit while a background
    // handler may still be using it.
    static auto* manifests = new std::vector<Ref<PurchaseManifest>>();
    return *manifests;
}

// A value under a key of the message's, as a property list value.
OBValue argument(VSWyreMessage* message, std::string_view key) { return VSWyreCreateCFObjectFromWyreObject(message->valueForKey(key)); }

// Asked by the three message handlers before they look up a manifest. A caller without the
// entitlement still gets an answer where a reply can be made: no paths, a plain reply, or an error
// for a removal.
bool isEntitled(VSWyreChannel* connection) { return VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement); }

// Runs a handler on the background queue under the daemon's keep-alive.
void handleMessage(VSWyreMessage* message, VSWyreChannel* connection, std::function<void(VSWyreMessage*, VSWyreChannel*)> block) {
    std::string assertion(PurchaseManifestKeepAliveAssertion);
    // Taken before the dispatch, so there is no gap between the message's arrival and the
    // handler's run in which the daemon is not held. The release follows the block, and an early
    // return inside the block still reaches it.
    Daemon::daemon()->takeKeepAliveAssertion(assertion);
    // The block runs after this function has returned, so it needs its own references to the
    // message and the connection; the raw pointers are not enough.
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    obDispatchAsync(obDispatchGetGlobalQueue(), [request, channel, block = std::move(block), assertion] {
        block(request.get(), channel.get());
        Daemon::daemon()->releaseKeepAliveAssertion(assertion);
    });
}

void sendReply(VSWyreMessage* reply, VSWyreChannel* connection) {
    // The rebuild handler passes its reply on unchecked, so a message that allows no reply ends
    // here.
    if (reply) connection->sendMessage(reply);
}

// Maps the number in a request to an entry key: 1 gives the media path key. A number outside 0 to
// 3 gives an empty view, which the caller takes as no key and answers with no paths.
std::string_view keyForPathKind(int64_t kind) {
    switch (kind) {
        case 0: return PurchaseManifestItemArtworkPathKey;
        case 1: return PurchaseManifestItemMediaAssetPathKey;
        case 2: return PurchaseManifestItemMetadataPathKey;
        case 3: return PurchaseManifestItemFeedAssetPathKey;
        default: return {};
    }
}

}  // namespace

Ref<PurchaseManifest> PurchaseManifest::sharedManifestForDownloadKind(std::string_view kind) {
    // Other kinds have no manifest, so callers must expect null.
    if (!VSDownloadKindIsMediaKind(kind) && !VSDownloadKindIsPodcastKind(kind) && !VSDownloadKindIsToneKind(kind)) return nullptr;
    // Held over both the search and the creation. Otherwise two threads could each make a manifest
    // for one folder, and with two caches each write would drop the other's entries.
    std::lock_guard guard(gManifestsLock);
    std::string folder = PurchasesDirectoryPathForDownloadKind(kind);
    // Matched by folder and not by kind, so kinds that are stored in the same folder share one
    // manifest, one cache and one queue.
    for (const auto& manifest : sharedManifests())
        if (manifest->directoryPath() == folder) return manifest;
    Ref<PurchaseManifest> made = initWithPurchaseDirectory(folder);
    sharedManifests().push_back(made);
    return made;
}

// Turns the type number of a message into a manifest: 0 for the music folder, 1 for the podcast
// folder. For another number the handlers get null and answer as if there were nothing to work on.
Ref<PurchaseManifest> PurchaseManifest::_sharedManifestWithManifestType(int64_t type) {
    if (type == 0) return sharedManifestForDownloadKind(VSDownloadKindMusic);
    if (type == 1) return sharedManifestForDownloadKind(VSDownloadKindPodcast);
    return nullptr;
}

Ref<PurchaseManifest> PurchaseManifest::initWithPurchaseDirectory(const std::string& directory) {
    // An empty folder would leave just the bare file name, which resolves against the process's
    // working directory.
    if (directory.empty()) {
        OB_REPORT("-[PurchaseManifest initWithPurchaseDirectory:]", "Must have directory path");
        return nullptr;
    }
    return adopt(new PurchaseManifest(directory));
}

PurchaseManifest::PurchaseManifest(std::string directory)
    : _path((fs::path(directory) / PurchaseManifestFileName).string()),
      _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.PurchaseManifest", OBDispatchQueueSerial)) {}

PurchaseManifest::~PurchaseManifest() = default;

// Derived from the file path, which the constructor sets. It does not touch the cache, so it may
// be called off the queue, as the removal and the path handler do.
std::string PurchaseManifest::directoryPath() const { return fs::path(_path).parent_path().string(); }

// Must run on the queue. The pointer leads into the cache and lasts until jetsam() resets it, so
// it must not leave the block. Null means that the folder could not be made, or that something
// other than a regular file stands at the manifest's path; callers then store nothing.
OBDictionary* PurchaseManifest::_dictionary() {
    if (_cached) return &*_cached;
    std::error_code error;
    // The error is not looked at, because the folder may already exist; the check on the next line
    // decides.
    fs::create_directories(directoryPath(), error);
    if (!fs::is_directory(directoryPath(), error)) return nullptr;
    // Looks at the path itself without following a link. A link is neither missing nor a regular
    // file, so both branches are passed over and the cache stays unset.
    fs::file_status status = fs::symlink_status(_path, error);
    if (status.type() == fs::file_type::not_found) {
        VSDebugLog(2, "%@: Path does not exist: %@", kClassName, _path);
        // An empty dictionary is cached as well, so later calls do not go back to the disk for a
        // file that is not there.
        _cached = OBDictionary();
    } else if (status.type() == fs::file_type::regular) {
        OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(_path, OBPropertyListMutableContainers, nullptr, nullptr);
        // A file that cannot be read as a dictionary counts as an empty manifest and not as an
        // error.
        if (!plist.isDictionary() || plist.dictionary().empty()) {
            VSDebugLog(2, "%@: Path returned empty plist: %@", kClassName, _path);
            _cached = OBDictionary();
        } else {
            _cached = plist.dictionary();
        }
    }
    return _cached ? &*_cached : nullptr;
}

bool PurchaseManifest::_writeToFile() {
    // Without a loaded cache there is nothing to write, so a failed load cannot replace the file.
    if (!_cached) return false;
    bool written = OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(*_cached), _path, OBPropertyListBinaryFormat_v1_0,
                                                                                     nullptr);
    VSDebugLog(2, "%@: Wrote dictionary (success: %d)", kClassName, int(written));
    return written;
}

// Returns a copy: a caller changes it and must put it back with set() before writing. A missing
// dictionary and a value of the wrong type both give an empty array.
OBArray PurchaseManifest::_assetOrdering() {
    OBDictionary* dictionary = _dictionary();
    if (!dictionary) return {};
    OBValue ordering = (*dictionary)[PurchaseManifestAssetOrderingKey];
    return ordering.isArray() ? ordering.array() : OBArray();
}

void PurchaseManifest::addCompletedItem(PurchaseManifestItem* item) {
    if (!item) return;
    // Synchronous, so the write has been tried by the time the caller goes on. Calling this from a
    // block already on the same serial queue would deadlock.
    obDispatchSync(_dispatchQueue.get(), [&] {
        OBArray ordering = _assetOrdering();
        OBValue entry(item->manifestItemDictionary());
        // Whole entries are compared, so adding the same item twice changes nothing, while the
        // same media with another artwork name is a new entry. The return leaves the block before
        // the write.
        for (const auto& existing : ordering)
            if (existing == entry) return;
        ordering.push_back(entry);
        if (OBDictionary* dictionary = _dictionary()) {
            dictionary->set(std::string(PurchaseManifestAssetOrderingKey), OBValue(std::move(ordering)));
            _writeToFile();
        }
    });
}

std::vector<Ref<PurchaseManifestItem>> PurchaseManifest::purchaseManifestItems() {
    std::vector<Ref<PurchaseManifestItem>> items;
    obDispatchSync(_dispatchQueue.get(), [&] {
        // Builds new items from the entries as they are at this moment; later changes to the
        // manifest do not reach them. Entries that are not dictionaries are skipped.
        for (const auto& entry : _assetOrdering())
            if (entry.isDictionary()) items.push_back(PurchaseManifestItem::initWithManifestItemDictionary(entry.dictionary()));
    });
    return items;
}

// Adds entries for metadata plists that are in the folder but not in the list. Existing entries
// keep their place, and one whose files are gone is not dropped.
void PurchaseManifest::rebuildManifest() {
    obDispatchSync(_dispatchQueue.get(), [&] {
        OBArray ordering = _assetOrdering();
        std::set<std::string> listed;
        for (const auto& entry : ordering)
            if (entry.isDictionary() && entry[PurchaseManifestItemMetadataPathKey].isString())
                listed.insert(entry[PurchaseManifestItemMetadataPathKey].string());
        std::string folder = directoryPath();
        VSDebugLog(2, "%@: Rebuilding manifest for path: %@", kClassName, folder);
        std::vector<std::string> names;
        std::error_code error;
        // Uses the overloads that report through an error code and do not throw. A read error ends
        // the loop, and the names gathered so far are still used.
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) names.push_back(it->path().filename().string());
        // The file system gives names in no fixed order. Sorting makes the appended order
        // repeatable: 7.plist and 3.plist are added as 3, then 7.
        std::sort(names.begin(), names.end());
        for (const auto& name : names) {
            if (fs::path(name).extension() != ".plist" || listed.count(name) || name == PurchaseManifestFileName) continue;
            // A link or a folder named like a plist is no metadata of ours.
            if (!fs::is_regular_file(fs::symlink_status(fs::path(folder) / name, error))) continue;
            Ref<StoreDownload> metadata = StoreDownload::initWithContentsOfFile((fs::path(folder) / name).string());
            // The additional info dictionary is what marks a plist as metadata of an install. An
            // unreadable file gives no metadata, hence no dictionary, and is passed over in the
            // same way.
            OBValue info = metadata ? metadata->valueForMetadataKey(VSDownloadMetadataKeyAdditionalInfo) : OBValue();
            if (!info.isDictionary()) continue;
            Ref<PurchaseManifestItem> item = PurchaseManifestItem::make();
            item->setRelativeMetadataPath(name);
            // File names come from a plist on disk, so a value that is not a string is taken as
            // absent and not copied into the entry.
            auto stringOrNone = [&](std::string_view key) { return info[key].isString() ? info[key] : OBValue(); };
            item->setRelativeArtworkPath(stringOrNone(VSDownloadMetadataKeyArtworkFileName));
            item->setRelativeMediaAssetPath(stringOrNone(VSDownloadMetadataKeyMediaFileName));
            item->setRelativeFeedAssetPath(stringOrNone(VSDownloadMetadataKeyXMLFeedFileName));
            VSDebugLog(2, "%@: Adding file to purchase manifest: %@", kClassName, name);
            listed.insert(name);
            ordering.push_back(OBValue(item->manifestItemDictionary()));
        }
        if (OBDictionary* dictionary = _dictionary()) {
            dictionary->set(std::string(PurchaseManifestAssetOrderingKey), OBValue(std::move(ordering)));
            _writeToFile();
        }
    });
}

std::set<std::string> PurchaseManifest::removeItemsWithAssetPaths_error(const std::set<std::string>& paths, Ref<OBError>* outError) {
    std::string folder = directoryPath();
    std::set<std::string> relative;
    for (const auto& path : paths) {
        // The separator check keeps out sibling folders: for /P/Music, the path /P/Music2/a.m4a
        // fails at the "2", while /P/Music/a.m4a gives a.m4a. The length check comes first, so the
        // index is in range and the folder itself, with nothing after it, is refused.
        if (path.size() > folder.size() + 1 && path.starts_with(folder) && path[folder.size()] == '/') relative.insert(path.substr(folder.size() + 1));
        else VSDebugLog(2, "%@: Path: %@ not valid for manifest: %@", kClassName, path, _path);
    }
    Ref<OBError> pending;
    // Cutting off the same prefix keeps different paths different, so a smaller set means that at
    // least one path was refused. The accepted ones are still processed.
    if (relative.size() < paths.size()) pending = VSError(PurchaseManifestErrorPathNotInFolder);
    std::set<std::string> removed;
    std::vector<std::string> secondary;
    if (!relative.empty()) {
        obDispatchSync(_dispatchQueue.get(), [&] {
            OBArray ordering = _assetOrdering();
            // Relative names found in the list, to be compared with those asked for; the removed
            // set holds the same files as full paths for the caller.
            std::set<std::string> matched;
            // Goes from the end, because erasing an entry shifts those after it: with three
            // entries it visits 2, 1 and 0, and what is still to come keeps its index.
            for (size_t i = ordering.size(); i-- > 0;) {
                const OBValue& entry = ordering[i];
                if (!entry.isDictionary() || !entry[PurchaseManifestItemMediaAssetPathKey].isString()) continue;
                std::string media = entry[PurchaseManifestItemMediaAssetPathKey].string();
                if (!relative.count(media)) continue;
                VSDebugLog(2, "%@: Removing item from purchase manifest: %@", kClassName, entry);
                matched.insert(media);
                removed.insert((fs::path(folder) / media).string());
                // Entries can share a file, such as one feed for several episodes, so a name is
                // noted once and deleted once.
                for (std::string_view key : {PurchaseManifestItemArtworkPathKey, PurchaseManifestItemFeedAssetPathKey, PurchaseManifestItemMetadataPathKey})
                    if (entry[key].isString() && std::find(secondary.begin(), secondary.end(), entry[key].string()) == secondary.end())
                        secondary.push_back(entry[key].string());
                ordering.erase(ordering.begin() + ptrdiff_t(i));
            }
            OBDictionary* dictionary = _dictionary();
            if (!dictionary) {
                removed.clear();
                return;
            }
            dictionary->set(std::string(PurchaseManifestAssetOrderingKey), OBValue(std::move(ordering)));
            // With two names asked for and one found, the found entry is still taken out, and this
            // error replaces an earlier one about the folder.
            if (matched.size() < relative.size()) {
                VSDebugLog(2, "%@: Missing %lu paths from manifest", kClassName, (unsigned long)(relative.size() - matched.size()));
                pending = VSError(PurchaseManifestErrorPathNotInManifest);
            }
            // After a failed write nothing is reported as removed, which also keeps the secondary
            // files on disk.
            if (!_writeToFile()) removed.clear();
        });
    }
    // Secondary files go only when every path asked for was removed; with two of three the caller
    // gets the error instead. The media files themselves are not deleted here.
    if (removed.size() < paths.size()) {
        if (outError) *outError = pending;
    } else if (!secondary.empty()) {
        VSDebugLog(2, "%@: Deleting %lu secondary files for %lu removed manifest items", kClassName, (unsigned long)secondary.size(),
                   (unsigned long)removed.size());
        _deleteSecondaryFiles(secondary);
    }
    return removed;
}

// Names come from the manifest file, which anyone who can write the folder can change: only a plain name
// is deleted, inside the folder opened without following a link, and a link is removed, never followed.
void PurchaseManifest::_deleteSecondaryFiles(const std::vector<std::string>& names) const {
    int folder = ::open(directoryPath().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return;
    for (const auto& name : names) {
        std::string path = (fs::path(directoryPath()) / name).string();
        // The plain-name check must come first, as a name with a separator could lead out of the
        // folder. The name is then resolved against the open folder, so another folder put at that
        // path meanwhile is not touched, and flag 0 refuses to remove a directory. The joined path
        // serves the log alone.
        if (PSDeviceServiceState::isPlainFileName(name) && ::unlinkat(folder, name.c_str(), 0) == 0)
            VSDebugLog(2, "%@: Deleted secondary file: %@", kClassName, path);
        else
            VSDebugLog(1, "%@: Could not delete secondary file: %@", kClassName, path);
    }
    ::close(folder);
}

void PurchaseManifest::jetsam() {
    // Goes through the queue, so the cache is not dropped while another block holds a pointer into
    // it.
    obDispatchSync(_dispatchQueue.get(), [&] { _cached.reset(); });
}

void PurchaseManifest::jetsamAll() {
    std::vector<Ref<PurchaseManifest>> manifests;
    {
        std::lock_guard guard(gManifestsLock);
        // Copies the references and lets the lock go before waiting on the queues; a manifest busy
        // with its file then does not hold up others who look one up.
        manifests = sharedManifests();
    }
    for (const auto& manifest : manifests) manifest->jetsam();
}

// Handlers are found by selector name on the class, so these strings must stay the same as those
// in obRegister().
void PurchaseManifest::observeWyreServer(VSWyreServer* server) {
    OBClass* cls = obClassNamed("PurchaseManifest");
    server->addObserver_selector_forMessage(cls, obSel("getPathsWithMessage:connection:"), 46);
    server->addObserver_selector_forMessage(cls, obSel("rebuildWithMessage:connection:"), 47);
    server->addObserver_selector_forMessage(cls, obSel("removeItemWithMessage:connection:"), 44);
}

void PurchaseManifest::getPathsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    handleMessage(message, connection, [](VSWyreMessage* request, VSWyreChannel* channel) {
        Ref<VSWyreMessage> reply = request->createReply();
        // With no way to answer, the lookup is skipped altogether.
        if (!reply) return;
        OBArray paths;
        Ref<PurchaseManifest> manifest = isEntitled(channel) ? _sharedManifestWithManifestType(argument(request, "1").longLongValue()) : nullptr;
        if (manifest) {
            OBValue kind = argument(request, "2");
            // A kind that is not a number gives no key. The reply then has the folder under "0"
            // and an empty list under "1".
            std::string_view key = kind.isNumber() ? keyForPathKind(kind.longLongValue()) : std::string_view();
            if (!key.empty())
                for (const auto& item : manifest->purchaseManifestItems()) {
                    OBValue path = item->manifestItemDictionary()[key];
                    if (path.isString()) paths.push_back(path);
                }
            VSWyreDictionarySetObject(reply.get(), "0", OBValue(manifest->directoryPath()));
        }
        // Set outside the manifest branch, so a caller without the entitlement or with an unknown
        // type gets an empty array and no folder.
        VSWyreDictionarySetObject(reply.get(), "1", OBValue(std::move(paths)));
        sendReply(reply.get(), channel);
    });
}

void PurchaseManifest::rebuildWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    handleMessage(message, connection, [](VSWyreMessage* request, VSWyreChannel* channel) {
        Ref<PurchaseManifest> manifest = isEntitled(channel) ? _sharedManifestWithManifestType(argument(request, "1").longLongValue()) : nullptr;
        // Finishes before the reply is made, so a client that hears back knows that the rebuild is
        // over.
        if (manifest) manifest->rebuildManifest();
        Ref<VSWyreMessage> reply = request->createReply();
        sendReply(reply.get(), channel);
    });
}

void PurchaseManifest::removeItemWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    handleMessage(message, connection, [](VSWyreMessage* request, VSWyreChannel* channel) {
        Ref<VSWyreMessage> reply = request->createReply();
        // Checked before the removal, so a request that could not be told the result changes
        // nothing.
        if (!reply) return;
        if (!isEntitled(channel)) {
            reply->setValue("0", false);
            VSWyreDictionarySetObject(reply.get(), "1", OBValue(VSError(VSErrorNotEntitled)));
            sendReply(reply.get(), channel);
            return;
        }
        OBValue given = argument(request, "2");
        std::set<std::string> paths;
        // Takes one path or an array of them. An element that is not a string spoils the whole
        // request: for a path and the number 5, nothing is removed and the answer is false.
        bool usable = given.isString() || given.isArray();
        if (given.isString()) paths.insert(given.string());
        if (given.isArray()) {
            for (const auto& path : given.array()) {
                if (path.isString()) paths.insert(path.string());
                else usable = false;
            }
        }
        bool allRemoved = false;
        if (usable && !paths.empty()) {
            Ref<OBError> error;
            std::set<std::string> removed;
            if (Ref<PurchaseManifest> manifest = _sharedManifestWithManifestType(argument(request, "1").longLongValue()))
                removed = manifest->removeItemsWithAssetPaths_error(paths, &error);
            // The removed paths are rebuilt from the folder and the names asked for, so equal
            // sizes mean that nothing is left over.
            allRemoved = removed.size() == paths.size();
            if (!allRemoved) {
                OBArray left;
                // Names what is still listed: of A and B with A removed, the reply carries B under
                // "2", next to the error if there is one.
                for (const auto& path : paths)
                    if (!removed.count(path)) left.push_back(OBValue(path));
                if (error) VSWyreDictionarySetObject(reply.get(), "1", OBValue(error));
                VSWyreDictionarySetObject(reply.get(), "2", OBValue(std::move(left)));
            }
        }
        // Also reached for an empty or unusable request, which is answered with false and no
        // error.
        reply->setValue("0", allRemoved);
        sendReply(reply.get(), channel);
    });
}

void PurchaseManifest::obRegister(OBRegistry& r) {
    // The name jetsam is registered twice: on the class it clears the caches of the shared
    // manifests, on an instance just its own.
    r.def<PurchaseManifest, OBObject>("PurchaseManifest")
        .classMethod("sharedManifestForDownloadKind:", &PurchaseManifest::sharedManifestForDownloadKind)
        .classMethod("jetsam", &PurchaseManifest::jetsamAll)
        .classMethod("observeWyreServer:", &PurchaseManifest::observeWyreServer)
        .classMethod("getPathsWithMessage:connection:", &PurchaseManifest::getPathsWithMessage_connection)
        .classMethod("rebuildWithMessage:connection:", &PurchaseManifest::rebuildWithMessage_connection)
        .classMethod("removeItemWithMessage:connection:", &PurchaseManifest::removeItemWithMessage_connection)
        .exposed("rebuildManifest", &PurchaseManifest::rebuildManifest)
        .exposed("jetsam", &PurchaseManifest::jetsam);
}
