/*
 * Answers look-ups in a property list of books and collects changes to it until they are written.
 * Look-ups and changes work on a cached root dictionary; a change is applied there at once and
 * also kept in a pending list. synchronizeData replays that list over a fresh read of the file and
 * takes the result as the new cache. The cache and the list are touched on the manifest's own
 * queue, where the handler for the change notification runs too. Objects come from a table with
 * one manifest per path, so that a file has a single pending list.
 */
#include "vendord/downloads/install/EBookManifest.h"

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSNotifyCenter.h"

#include <cassert>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <thread>

OB_REGISTERS(EBookManifest);

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kClassName = "EBookManifest";
constexpr std::string_view kBooksKey = "Books";
constexpr std::string_view kOlderBooksKey = "Purchases";
// The desktop-sync lock is only ever held for one rewrite: a busy lock is tried again for about a second.
constexpr int kLockAttempts = 40;
// 40 attempts with 25 ms between them make about 1 second. The wait is spent on the manifest's
// queue, so other callers of the same manifest wait with it.
constexpr auto kLockPause = std::chrono::milliseconds(25);
// Shelvery reads a larger file as empty: such a file is never rewritten from that.
constexpr off_t kLargestReadableManifest = off_t(64) << 20;

bool isNumber(const OBValue& v) { return v.isNumber(); }

// The whole text must be one decimal number that fits 64 bits: "1001" gives 1001, while "", "12a",
// " 12" and a number too large give none.
std::optional<int64_t> decimalOf(const OBValue& v) {
    if (!v.isString()) return std::nullopt;
    const std::string& text = v.string();
    int64_t number = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (failure != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return number;
}

// Numbers equal by value, a decimal string (an id another writer, or a row, keeps as text) as its number.
bool valuesMatch(const OBValue& held, const OBValue& wanted) {
    // Compared as doubles, so an id held as 1001 is found by 1001.0.
    if (isNumber(held) && isNumber(wanted)) return held.doubleValue() == wanted.doubleValue();
    // A number is wanted but the entry holds something else: "1001" matches 1001, and a missing
    // key or other text matches no number.
    if (isNumber(wanted)) {
        auto number = decimalOf(held);
        return number && *number == wanted.longLongValue();
    }
    if (isNumber(held)) {
        auto number = decimalOf(wanted);
        return number && *number == held.longLongValue();
    }
    // Two strings are compared as they stand: "007" and "7" differ here, though either would match
    // the number 7.
    return held == wanted;
}

// The older key is used just when it is there and "Books" is not. An empty root gets "Books", and
// so does a root with both. Both constants are views of literals, so data() ends in a null
// character and can be used as a key.
const char* listKeyOf(const OBDictionary& root) { return root.contains(kBooksKey) || !root.contains(kOlderBooksKey) ? kBooksKey.data() : kOlderBooksKey.data(); }

// A missing list, or a value under the key that is not an array, reads as an empty list.
OBArray listOf(const OBDictionary& root) {
    const OBValue& list = root[listKeyOf(root)];
    return list.isArray() ? list.array() : OBArray();
}

// Elements that are not dictionaries are passed over but still counted, so the index can be used
// on the same array to erase or replace the entry.
std::optional<size_t> firstMatch(const OBArray& list, std::string_view key, const OBValue& value) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].isDictionary() && valuesMatch(list[i].dictionary()[key], value)) return i;
    return std::nullopt;
}

}  // namespace

// One change in a form that can be replayed. It names its entry by property and value, not by
// index, because the same change is applied to the cache and later to a newly read file, where the
// entry may have another position.
struct EBookManifest::Change {
    // The callers fill this struct with brace lists in the order of the fields, so a field added
    // or moved here means a change to each of those lists.
    enum Kind { Add, Remove, Set } kind = Add;
    OBDictionary entry;        // Add
    std::string property;      // Remove, Set: which entry
    OBValue match;
    std::string key;           // Set
    OBValue value;

    // Applies the change to a root dictionary; the index of the entry it removed, if it did.
    std::optional<size_t> applyTo(OBDictionary& root) const {
        const std::string listKey = listKeyOf(root);
        OBArray list = listOf(root);
        std::optional<size_t> removed;
        if (kind == Add) {
            list.push_back(OBValue(entry));
        } else if (auto at = firstMatch(list, property, match)) {
            if (kind == Remove) {
                list.erase(list.begin() + long(*at));
                removed = at;
            } else {
                // The entry is copied, changed and put back whole, which keeps its other keys.
                OBDictionary changed = list[*at].dictionary();
                changed.set(key, value);
                list[*at] = OBValue(std::move(changed));
            }
        }
        // The list goes back under the key it was found with, even when no entry matched; a root
        // without a list then gains an empty one.
        root.set(listKey, OBValue(std::move(list)));
        return removed;
    }
};

// Makes a new object on each call, with its own cache and pending changes. With assertions
// compiled out, an empty path gives none.
Ref<EBookManifest> EBookManifest::initWithManifestPath(std::string path) {
    assert(!path.empty() && "Empty path");
    if (path.empty()) return nullptr;
    return adopt(new EBookManifest(std::move(path)));
}

// The handler is delivered on the manifest's own queue, the one that look-ups and writes use, so
// it takes its turn with them. It captures a plain pointer, so the registration does not keep the
// manifest alive.
EBookManifest::EBookManifest(std::string path) : _manifestPath(std::move(path)), _queue(obDispatchQueueCreate("com.orivane.vendord.EBookManifest")) {
    OBObject* self = this;
    PSNotifyCenter::shared()->registerDispatch(kEBookManifestChangedNotification, &_notifyToken, _queue.get(), [self](int) {
        // The manifest outlives its registration: the destructor cancels it on this queue's behalf first.
        static_cast<EBookManifest*>(self)->_invalidateAfterExternalChange();
    });
}

// The registration is cancelled first; the empty block then waits for a handler that is already on
// the queue, so that it does not run on a destroyed object. A negative token means there is
// nothing to cancel.
EBookManifest::~EBookManifest() {
    if (_notifyToken >= 0) PSNotifyCenter::shared()->cancel(_notifyToken);
    obDispatchSync(_queue.get(), [] {});
}

// The table keeps a reference, so a manifest and its unwritten changes outlive the caller. The key
// is the text of the path: two spellings of one path would give two objects with separate pending
// lists.
Ref<EBookManifest> EBookManifest::sharedManifestAtPath(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, Ref<EBookManifest>> made;
    std::lock_guard hold(mutex);
    Ref<EBookManifest>& manifest = made[path];
    if (!manifest) manifest = initWithManifestPath(path);
    return manifest;
}

// The folder is created before the first use; a failure to do so is not reported here.
Ref<EBookManifest> EBookManifest::purchasedBookManifest() {
    std::string folder = VXLibraryPlist::purchasesRepositoryPath();
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return sharedManifestAtPath(folder + "/Purchases.plist");
}

Ref<EBookManifest> EBookManifest::sharedPurchasedBookManifest() {
    Ref<VXLibraryPlist> shared = VXLibraryPlist::libraryPlistWithKind(VXLibraryPlistKindShared);
    return shared ? sharedManifestAtPath(shared->path()) : nullptr;
}

Ref<EBookManifest> EBookManifest::syncedBookManifest() {
    Ref<VXLibraryPlist> synced = VXLibraryPlist::libraryPlistWithKind(VXLibraryPlistKindSynced);
    return synced ? sharedManifestAtPath(synced->path()) : nullptr;
}

std::string EBookManifest::manifestDirectory() const { return fs::path(_manifestPath).parent_path().string(); }

// The file as it is, with the changes not yet written applied.
OBDictionary& EBookManifest::_manifest() {
    // Must run on the queue. The reference is to the cache itself, so record can change it in
    // place.
    if (_cache) return *_cache;
    OBDictionary root;
    struct stat st{};
    // A file that does not exist yet is an ordinary empty root and is not logged. One that cannot
    // be read or parsed also leaves the root empty, but just in the cache: synchronizeData looks
    // at the file again before it writes.
    if (::lstat(_manifestPath.c_str(), &st) == 0) {
        Ref<OBError> error;
        std::optional<OBData> data = OBData::dataWithContentsOfFile_options_error(_manifestPath, 0, &error);
        if (!data) {
            VSDebugLog(1, "%@: Could not read data: %@", kClassName, error ? error->description() : std::string());
        } else {
            OBValue parsed = OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, &error);
            if (parsed.isDictionary()) root = parsed.dictionary();
            else VSDebugLog(1, "%@: Could not unserialize data: %@", kClassName, error ? error->description() : std::string());
        }
    }
    // Replayed in the order they were made, since a removal or a set may concern an entry that an
    // earlier change added.
    for (const auto& change : _pending) change.applyTo(root);
    return *(_cache = std::move(root));
}

// The change joins the pending list after it has been applied. _manifest() may have to rebuild the
// cache and replays that list while doing so; with the change already in it, an addition would
// appear twice.
void EBookManifest::record(Change change) {
    obDispatchSync(_queue.get(), [&] {
        OBDictionary& root = _manifest();
        if (auto removed = change.applyTo(root))
            VSDebugLog(2, change.property == "s" ? "%@: Removed manifest itemID entry at index: %ld" : "%@: Removed manifest permalink entry at index: %ld",
                       kClassName, long(*removed));
        _pending.push_back(std::move(change));
    });
}

void EBookManifest::addManifestEntry(const OBDictionary& entry) { addManifestEntries({OBValue(entry)}); }

// Elements that are not dictionaries are skipped. Each entry is a change of its own and enters the
// queue separately, so another thread's change can fall between two of them.
void EBookManifest::addManifestEntries(const OBArray& entries) {
    for (const OBValue& entry : entries)
        if (entry.isDictionary()) record({Change::Add, entry.dictionary(), {}, {}, {}, {}});
}

OBArray EBookManifest::manifestEntriesWithProperty_equalToValue_limitCount(std::string_view key, const OBValue& value, size_t limit) {
    OBArray found;
    // The entries are copied out while on the queue, so the answer stays valid when the cache is
    // dropped afterwards.
    obDispatchSync(_queue.get(), [&] {
        for (const OBValue& entry : listOf(_manifest())) {
            if (!entry.isDictionary() || !valuesMatch(entry.dictionary()[key], value)) continue;
            found.push_back(entry);
            if (found.size() >= std::max<size_t>(limit, 1)) break;
        }
    });
    return found;
}

namespace {

// A "Path" only when it stays inside the manifest's folder (relative without "..", or an absolute path there).
std::optional<std::string> safePathOf(const OBValue& entry, const std::string& directory) {
    OBValue path = entry.isDictionary() ? entry.dictionary()["Path"] : OBValue();
    if (!path.isString()) return std::nullopt;
    std::string full = VXLibraryPlist::fullPathFromPlistEntry_directory(entry, directory);
    // Both paths are normalised as text before they are compared. In the folder /m, "a/../../x"
    // becomes /x, which is "../x" relative to /m, and is refused. The first component is compared
    // as a whole, so a file named "..notes" is not mistaken for a way out. The answer is the
    // "Path" as the entry has it, not the full path.
    fs::path relative = fs::path(full).lexically_normal().lexically_relative(fs::path(directory).lexically_normal());
    if (full.empty() || relative.empty() || *relative.begin() == "..") return std::nullopt;
    return path.string();
}

}  // namespace

std::optional<std::string> EBookManifest::bookPathPermalink(const std::string& permalink) {
    if (permalink.empty()) return std::nullopt;
    // The spelling of this key is part of the stored data and must stay the same as in
    // removeManifestEntryWithDownloadPermalink.
    OBArray found = manifestEntriesWithProperty_equalToValue_limitCount("MelodexU Permlink", permalink, 1);
    return found.size() == 1 ? safePathOf(found[0], manifestDirectory()) : std::nullopt;
}

std::optional<std::string> EBookManifest::bookPathForDavuID_withPublicationVersion(const OBValue& storeItemID, const OBValue& version) {
    // An id of 0 counts as no id.
    if (storeItemID.isNull() || storeItemID.longLongValue() == 0) return std::nullopt;
    OBArray found = manifestEntriesWithProperty_equalToValue_limitCount("s", storeItemID, 1);
    if (found.size() != 1) return std::nullopt;
    // The version is checked on the first entry of the item and no other: with versions 3 and 4
    // stored in that order, a request for 4 gets none. Unlike the id, a version held as text does
    // not match a number.
    OBValue held = found[0].dictionary()["Publication Version"];
    if (!isNumber(held) || !isNumber(version) || held.doubleValue() != version.doubleValue()) return std::nullopt;
    return safePathOf(found[0], manifestDirectory());
}

void EBookManifest::removeManifestEntryWithStoreItemID(const OBValue& storeItemID) { record({Change::Remove, {}, "s", storeItemID, {}, {}}); }

void EBookManifest::removeManifestEntryWithDownloadPermalink(const std::string& permalink) {
    record({Change::Remove, {}, "MelodexU Permlink", permalink, {}, {}});
}

// A change that finds no entry in the cache is still kept, and can find one in the file when it is
// written.
void EBookManifest::setValue_forKey_inEntryWithProperty_equalToValue(const OBValue& value, std::string key, std::string property, const OBValue& match) {
    record({Change::Set, {}, std::move(property), match, std::move(key), value});
}

size_t EBookManifest::pendingChangeCount() {
    size_t count = 0;
    obDispatchSync(_queue.get(), [&] { count = _pending.size(); });
    return count;
}

bool EBookManifest::synchronizeData() {
    bool written = false;
    // The whole write stays on the queue, so no change can join the pending list between its
    // replay and the moment it is cleared.
    obDispatchSync(_queue.get(), [&] {
        // With nothing pending the call succeeds without touching the file or its lock.
        if (_pending.empty()) {
            written = true;
            return;
        }
        Ref<VXLibraryPlist> file = VXLibraryPlist::makeWithPath(_manifestPath);
        OBDictionary result;
        auto apply = [&](OBDictionary& root) {
            // A file there that cannot be read (protected, or being replaced) is never written over from nothing.
            struct stat st{};
            // A path with nothing at it passes, and the file is then made. lstat does not follow
            // links, so a symbolic link is no regular file here and is refused like a folder.
            if (::lstat(_manifestPath.c_str(), &st) == 0 &&
                (!S_ISREG(st.st_mode) || st.st_size > kLargestReadableManifest || !OBData::dataWithContentsOfFile(_manifestPath)))
                return false;
            for (const auto& change : _pending) change.applyTo(root);
            // The block gets the root by reference; a copy is kept so that the cache can become
            // exactly what was handed over for writing.
            result = root;
            return true;
        };
        Ref<OBError> error;
        for (int attempt = 0; attempt < kLockAttempts && !written; ++attempt) {
            error = nullptr;
            written = file->updateContentsWithBlock_error(apply, &error);
            // Only a busy lock is worth another attempt. Success, another error, or a block that
            // returned false without an error ends the loop at once.
            bool busy = error && error->domain() == "VXLibraryPlistErrorDomain" && error->code() == 1;
            if (!busy) break;
            std::this_thread::sleep_for(kLockPause);
        }
        if (!written) {
            VSDebugLog(1, "%@: Could not write data: %@", kClassName, error ? error->description() : std::string("the file cannot be read"));
            return;
        }
        // Reached after a successful write. On failure the list is left alone, and the next call
        // tries the same changes again.
        _pending.clear();
        _cache = std::move(result);
    });
    return written;
}

void EBookManifest::_invalidateAfterExternalChange() {
    VSDebugLog(2, "%@: Invalidating after external change: %@", kClassName, _manifestPath);
    // The pending changes stay, and the next look-up replays them over the file as the other
    // writer left it.
    _cache.reset();
}

std::string EBookManifest::description() const { return "<EBookManifest: " + _manifestPath + ">"; }

void EBookManifest::obRegister(OBRegistry& r) {
    r.def<EBookManifest, OBObject>("EBookManifest")
        .classMethod("purchasedBookManifest", &EBookManifest::purchasedBookManifest)
        .classMethod("sharedPurchasedBookManifest", &EBookManifest::sharedPurchasedBookManifest)
        .classMethod("syncedBookManifest", &EBookManifest::syncedBookManifest)
        .exposed("manifestPath", &EBookManifest::manifestPath)
        .exposed("synchronizeData", &EBookManifest::synchronizeData);
}
