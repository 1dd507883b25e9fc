/*
 * Reads, filters and rewrites the property lists that name the device's books, and answers
 * questions about single entries. Objects on the same path string share one state: the parsed
 * root, the file's stamp and the deleted marks, all used under that state's mutex. A read first
 * checks the stamp, parses the file again if it may have changed, then leaves out marked entries.
 * A write puts the list back under the key the file uses and drops the stamp, so the next read
 * goes to disk. The entry readers and look-ups are static and work on whatever entry or root they
 * are handed.
 */
#include "VXLibraryPlist.h"

#include "SYLibrary.h"
#include "VXLockFile.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <time.h>

OB_REGISTERS(VXLibraryPlist);

namespace {

constexpr std::string_view kBooksKey = "Books";
constexpr std::string_view kOlderBooksKey = "Purchases";
constexpr std::string_view kBooksRoot = "/var/mobile/Media/Books";
constexpr std::string_view kLastGoodCopiesFolder = "/var/mobile/Library/Caches/com.orivane.shelvery/LastGoodPlists";
constexpr std::string_view kSharedBooksContainerDevicePath = "/var/containers/Shared/SystemGroup";
// A books plist of ten thousand books is a few megabytes; anything past this is not one.
constexpr off_t kMaximumPlistSize = off_t(64) << 20;
// 100 milliseconds: how old a file must be when read before an equal stamp is trusted to mean
// equal bytes.
constexpr int64_t kSettledNanoseconds = 100 * 1000000;

const Ref<OBLog>& shelveryLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("shelvery", "plist");
    return log;
}

// Identifies one state of a file. Device and inode change when another file is renamed into place,
// size and time when the same file is written over. The default size of -1 matches no real file.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
};

// The time is folded into one count of nanoseconds: 5 s and 20 ns give 5000000020. A failed stat
// for whatever reason answers none, which callers treat as no file.
std::optional<FileStamp> stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// A decimal identifier from a number or a string of digits; "" for anything else and for 0.
std::string decimalIdentifier(const OBValue& value) {
    // The bits are read as unsigned, so a stored -1 gives "18446744073709551615", not a minus
    // sign.
    if (value.isInteger()) {
        // Item identifiers use all 64 bits; one stored as a negative signed number is the same bits.
        const uint64_t n = value.unsignedLongLongValue();
        return n ? std::to_string(n) : "";
    }
    if (value.isReal()) return value.doubleValue() >= 1 ? std::to_string(uint64_t(value.doubleValue())) : "";
    if (!value.isString()) return {};
    const std::string& s = value.string();
    uint64_t n = 0;
    // The whole string must be digits that fit 64 bits: "007" gives "7", while "12a", "-5", " 5"
    // and "" give "". Going through the number makes ids spelled differently compare equal.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    return ec == std::errc() && end == s.data() + s.size() && n ? std::to_string(n) : std::string();
}

// A field of another type reads as "", the same as an absent one, so a malformed entry does not
// stop a read of the list.
std::string stringField(const OBValue& entry, std::string_view key) {
    const OBValue& v = entry[key];
    return v.isString() ? v.string() : std::string();
}

// Hands back the value itself rather than a bool, so that a caller can tell an absent flag from
// one stored as 0.
OBValue numberField(const OBValue& entry, std::string_view key) {
    const OBValue& v = entry[key];
    return v.isNumber() ? v : OBValue();
}

// An identifier written as vendord writes it: a number.
void writeAsNumber(OBDictionary& entry, std::string_view key) {
    // Touches only strings that decimalIdentifier accepts: "361" becomes the number 361, while
    // "abc" and "0" stay the strings they were. The conversion cannot overflow, since the digits
    // come from a 64-bit number.
    const OBValue* v = entry.find(key);
    if (!v || !v->isString()) return;
    if (std::string digits = decimalIdentifier(*v); !digits.empty()) entry.set(std::string(key), OBValue(uint64_t(std::stoull(digits))));
}

}  // namespace

// What all objects on one path share. The mutex guards every other member, and refresh() expects
// its caller to hold it.
struct VXLibraryPlist::Shared {
    std::mutex mutex;
    // Folder names that contents() hides. They are held in memory and not written to the file as
    // marks; the entries leave the file when filtered contents are written back.
    std::set<std::string> deleted;
    // The file as it was at the last read; empty when there was no file or after a write, and
    // either makes the next refresh read again.
    std::optional<FileStamp> stamp;
    bool stampSettled = false;   // the file was older than the clock's grain when read
    OBDictionary root;           // as read, the list moved under "Books"
    bool keepsOlderKey = false;  // the file keeps its list under "Purchases"
    uint64_t changes = 0;        // each read of a new file and each change of the deleted marks
};

namespace {

// The static mutex guards the map alone and is released before a state's own mutex is taken.
// States are keyed by the path exactly as spelled and stay for the life of the process, so marks
// outlive the object that set them.
std::shared_ptr<VXLibraryPlist::Shared> sharedStateForPath(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<VXLibraryPlist::Shared>> states;
    std::lock_guard<std::mutex> hold(mutex);
    auto& state = states[path];
    if (!state) state = std::make_shared<VXLibraryPlist::Shared>();
    return state;
}

// A books plist read whole: its root with the list under "Books", and whether the file keeps it under "Purchases".
struct ReadPlist {
    OBDictionary root;
    bool keepsOlderKey = false;
};

std::optional<ReadPlist> readBooksPlist(const std::string& path) {
    const auto stamp = stampOf(path);
    if (!stamp) return std::nullopt;
    // Checked before parsing, so an oversized file is never loaded. The limit is 67108864 bytes,
    // and a file of exactly that size still passes.
    if (stamp->size > kMaximumPlistSize) {
        shelveryLog()->error("VXLibraryPlist: %@ is too large to be a books plist (%lld bytes)", path, (long long)stamp->size);
        return std::nullopt;
    }
    Ref<OBError> error;
    OBValue root = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, &error);
    // Covers both a failed parse and a file that parses to something else, such as a bare array;
    // in the second case there may be no error object to describe.
    if (!root.isDictionary()) {
        shelveryLog()->error("VXLibraryPlist: could not read %@: %@", path, error ? error->description() : "not a dictionary");
        return std::nullopt;
    }
    ReadPlist read{root.dictionary()};
    // The list moves only when "Books" is absent and "Purchases" is an array. If both keys are
    // present, "Books" is the list and "Purchases" is carried along as an ordinary key.
    if (!read.root.contains(kBooksKey) && read.root[kOlderBooksKey].isArray()) {
        // Taken out before the erase, which removes the value from the dictionary.
        OBValue list = read.root[kOlderBooksKey];
        read.root.erase(kOlderBooksKey);
        read.root.set(std::string(kBooksKey), std::move(list));
        read.keepsOlderKey = true;
    }
    return read;
}

// Keeps a copy of a file that read whole, once a change, replacing the copy in one rename.
void keepLastGoodCopy(const std::string& path, const FileStamp& stamp) {
    const std::string copy = VXLibraryPlist::lastGoodCopyPath(path);
    // A copy of the same size and no older than the file counts as current, which spares copying
    // again each time the process starts and reads an unchanged file.
    if (const auto kept = stampOf(copy); kept && kept->size == stamp.size && kept->modified >= stamp.modified) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path(), ec);
    // Written beside the copy so that the rename stays within one folder and replaces the old copy
    // at once. A copy interrupted halfway leaves only the ".writing" file, which the next attempt
    // overwrites.
    const std::string temporary = copy + ".writing";
    if (std::filesystem::copy_file(path, temporary, std::filesystem::copy_options::overwrite_existing, ec))
        std::filesystem::rename(temporary, copy, ec);
    // Failures are not reported: the earlier copy stays in place and the read that led here still
    // succeeds.
    if (ec) std::filesystem::remove(temporary, ec);
}

// Reads the file into the shared state when it changed since the last read. A damaged file leaves the books
// as last read, or as its last good copy holds them, until it is mended: a library is not emptied by it.
void refresh(VXLibraryPlist::Shared& shared, const std::string& path) {
    // Taken before the file is read. Should the file change between the two, the next stat differs
    // from this stamp and the file is read again.
    auto stamp = stampOf(path);
    // File times have a coarse grain and a replaced file may get the old one's
    // inode: the same stamp proves nothing for a file written just before the read.
    if (stamp && shared.stamp == stamp && shared.stampSettled) return;
    // Counted before the outcome is known, so a missing or damaged file moves the count too. With
    // no file the early return above is not taken, and each call counts.
    ++shared.changes;
    shared.stamp = stamp;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // A file modified at 10.00 s and read at 10.05 s is 50 ms old and not settled, so the next
    // call reads it again even with an equal stamp. Read at 10.20 s it is settled, and later calls
    // return early until the stamp changes.
    shared.stampSettled = stamp && int64_t(now.tv_sec) * 1000000000 + now.tv_nsec - stamp->modified > kSettledNanoseconds;
    // A missing file means no books, unlike a damaged one: the root is emptied and the last good
    // copy is not consulted.
    if (!stamp) {
        shared.root = {};
        shared.keepsOlderKey = false;
        return;
    }
    if (std::optional<ReadPlist> read = readBooksPlist(path)) {
        shared.root = std::move(read->root);
        shared.keepsOlderKey = read->keepsOlderKey;
        // Only a file that has just parsed gets here, so a damaged one cannot replace the good
        // copy.
        keepLastGoodCopy(path, *stamp);
        return;
    }
    if (shared.root.empty())
        if (std::optional<ReadPlist> kept = readBooksPlist(VXLibraryPlist::lastGoodCopyPath(path))) {
            // Reached only when nothing is in memory, as on the first read in a process; otherwise
            // the root already held is kept. The key flag comes with the root, so a later write
            // uses the key the file had when it was whole.
            shared.root = std::move(kept->root);
            shared.keepsOlderKey = kept->keepsOlderKey;
        }
    shelveryLog()->error("VXLibraryPlist: %@ is damaged: its last good copy stands until it is mended", path);
}

}  // namespace

// --- Making ------------------------------------------------------------------------

std::string VXLibraryPlist::devicePathForKind(int64_t kind) {
    const std::string root(kBooksRoot);
    // Two kinds, untethered and samples, answer the same file. The shared kind's path lies in its
    // system group container, outside the books folder.
    switch (kind) {
    case VXLibraryPlistKindSynced: return root + "/Books.plist";
    case VXLibraryPlistKindUntethered:
    case VXLibraryPlistKindSamples: return root + "/Purchases/Purchases.plist";
    case VXLibraryPlistKindManaged: return root + "/Managed/Managed.plist";
    case VXLibraryPlistKindProofing: return root + "/Proofing/Proofing.plist";
    case VXLibraryPlistKindStashedSamples: return root + "/StashedSamples/StashedSamples.plist";
    case VXLibraryPlistKindShared:
        return std::string(kSharedBooksContainerDevicePath) + "/" + std::string(kSharedBooksContainerIdentifier) + "/Library/Shared.plist";
    default: return {};
    }
}

Ref<VXLibraryPlist> VXLibraryPlist::libraryPlistWithKind(int64_t kind) {
    const std::string device = devicePathForKind(kind);
    if (device.empty()) return nullptr;
    // Guards the map of made objects. Making one under it takes the state map's mutex as well;
    // nothing takes the two in the opposite order.
    static std::mutex mutex;
    static std::map<std::pair<int64_t, std::string>, Ref<VXLibraryPlist>> made;
    // The shared books live in their system group container, made on first use.
    if (kind == VXLibraryPlistKindShared && !SYLibrary::defaultLibrary()->sharedBooksContainerPath()) return nullptr;
    // The host path is worked out on each call and is part of the key, so a different device root
    // gets an object of its own. Untethered and samples get two objects, but their equal paths
    // lead to one shared state and one set of deleted marks.
    const std::string host = OBDeviceRoot::hostPath(device);
    std::lock_guard<std::mutex> hold(mutex);
    Ref<VXLibraryPlist>& plist = made[{kind, host}];
    if (!plist) plist = makeWithPath(host);
    return plist;
}

Ref<VXLibraryPlist> VXLibraryPlist::makeWithPath(std::string hostPath) {
    auto shared = sharedStateForPath(hostPath);
    return adopt(new VXLibraryPlist(std::move(hostPath), std::move(shared)));
}

std::string VXLibraryPlist::purchasesRepositoryPath() {
    return OBDeviceRoot::hostPath(std::string(kBooksRoot) + "/Purchases");
}

std::string VXLibraryPlist::lastGoodCopyPath(const std::string& hostPath) {
    // Never in the books folder itself, whose every entry the library and vendord take for a book.
    std::string name = hostPath;
    // Flattens the whole path into one file name, so that plists from different folders keep
    // separate copies: "/a/Books.plist" becomes "%a%Books.plist".
    std::replace(name.begin(), name.end(), '/', '%');
    return OBDeviceRoot::hostPath(std::string(kLastGoodCopiesFolder)) + "/" + name;
}

std::string VXLibraryPlist::directory() const {
    // "/a/b.plist" gives "/a"; a file directly under the root, or a bare name, gives "".
    const auto slash = _path.rfind('/');
    return slash == std::string::npos ? std::string() : _path.substr(0, slash);
}

// --- Reading and writing ----------------------------------------------------------------

OBDictionary VXLibraryPlist::readNormalised(bool filtered) {
    // Held over both the refresh and the filtering, so the marks are matched against the very root
    // that is returned.
    std::lock_guard<std::mutex> hold(_shared->mutex);
    refresh(*_shared, _path);
    // The unfiltered read stops here and so never drops a mark.
    if (!filtered || _shared->deleted.empty()) return _shared->root;
    OBDictionary root = _shared->root;
    OBArray kept;
    // Collects every folder name in the file, hidden or not, to decide which marks are still
    // needed. With marks A and B and a file holding A and C, the answer is C alone; mark A stays
    // because its entry is still there, and mark B goes.
    std::set<std::string> present;
    for (const OBValue& entry : booksArrayFromContents(root)) {
        std::string folder = folderNameFromPlistEntry(entry);
        present.insert(folder);
        if (!_shared->deleted.count(folder)) kept.push_back(entry);
    }
    // A mark whose entry is gone from the file has done its work: a book put
    // back under the same name later is a new one and shows.
    std::erase_if(_shared->deleted, [&](const std::string& name) { return !present.count(name); });
    // Only the list is replaced; the other keys of the root pass through, so that writing this
    // result back keeps them.
    root.set(std::string(kBooksKey), OBValue(std::move(kept)));
    return root;
}

OBDictionary VXLibraryPlist::contents() { return readNormalised(true); }
OBDictionary VXLibraryPlist::unfilteredContents() { return readNormalised(false); }

bool VXLibraryPlist::writeContents_error(const OBDictionary& contents, Ref<OBError>* outError) {
    return writeContents_toPath_error(contents, _path, outError);
}

bool VXLibraryPlist::writeContents_toPath_error(const OBDictionary& contents, const std::string& hostPath,
                                                Ref<OBError>* outError) {
    // Looked up by path rather than taken from an object, so a write through the static form also
    // reaches every object on that file. The mutex covers this process only; a read-modify-write
    // against other programs goes through updateContentsWithBlock_error.
    auto shared = sharedStateForPath(hostPath);
    std::lock_guard<std::mutex> hold(shared->mutex);
    // Needed before writing to learn which key the file keeps its list under now.
    refresh(*shared, hostPath);
    OBDictionary root = contents;
    if (const OBValue* list = root.find(kBooksKey); list && list->isArray()) {
        OBArray entries;
        entries.reserve(list->count());
        for (const OBValue& entry : list->array()) {
            // An item that is not a dictionary is written back as it came rather than dropped.
            if (!entry.isDictionary()) {
                entries.push_back(entry);
                continue;
            }
            OBDictionary written = entry.dictionary();
            writeAsNumber(written, "s");
            writeAsNumber(written, "Persistent ID");
            entries.push_back(OBValue(std::move(written)));
        }
        // Erased first so that a file keeping its list under "Purchases" does not end up with a
        // second list under "Books".
        root.erase(kBooksKey);
        root.set(std::string(shared->keepsOlderKey ? kOlderBooksKey : kBooksKey), OBValue(std::move(entries)));
    }
    // The folder may not exist before the first write. A file directly under "/" needs none made.
    const auto slash = hostPath.rfind('/');
    if (slash != std::string::npos && slash > 0)
        OBFileManager::defaultManager()->createDirectoryAtPath(hostPath.substr(0, slash), true);
    const bool written = OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue(std::move(root)), hostPath, OBPropertyListBinaryFormat_v1_0, outError);
    // Dropped whether or not the write succeeded, so the next read takes the file as it is on disk
    // and not the root held from before.
    shared->stamp.reset();
    return written;
}

bool VXLibraryPlist::updateContentsWithBlock_error(const std::function<bool(OBDictionary&)>& change,
                                                   Ref<OBError>* outError) {
    // Taken before the contents are read, so that the change does not start from a list another
    // holder of the lock is about to replace.
    Ref<VXLockFile> lock = VXLockFile::MelodexSyncLockFile();
    if (!lock->tryLock(true))
        return obSetError(outError, OBError::make("VXLibraryPlistErrorDomain", 1,
                                                  "The books plists are being written by another program"));
    // These are the filtered contents: writing them back takes the marked entries out of the file,
    // and the next filtered read then drops their marks. The state's mutex is free while the block
    // runs, so the block may itself call contents().
    OBDictionary root = contents();
    // A false from the block sets no error, so a caller can tell "nothing to write" from a failure
    // only by looking at outError.
    bool written = change(root) ? writeContents_error(root, outError) : false;
    lock->unlock();
    return written;
}

std::string VXLibraryPlist::calculateChecksum() {
    // Reads the file directly, past the shared state: deleted marks do not alter the sum, and a
    // damaged file is summed as it stands.
    auto data = OBData::dataWithContentsOfFile(_path);
    if (!data) return {};
    return OBDigest::digest(OBDigest::Algorithm::MD5, data->bytes(), data->length()).hexadecimalString();
}

void VXLibraryPlist::addDeletedFiles(const std::vector<std::string>& folderNames) {
    std::lock_guard<std::mutex> hold(_shared->mutex);
    // Empty names are skipped because an entry without a "Path" reads as "", and a mark of ""
    // would hide all such entries.
    for (const auto& name : folderNames)
        if (!name.empty()) _shared->deleted.insert(name);
    ++_shared->changes;
}

void VXLibraryPlist::removeDeletedPaths(const std::vector<std::string>& folderNames) {
    std::lock_guard<std::mutex> hold(_shared->mutex);
    // A name that carries no mark is ignored, though the count below still moves.
    for (const auto& name : folderNames) _shared->deleted.erase(name);
    ++_shared->changes;
}

uint64_t VXLibraryPlist::changeCount() {
    std::lock_guard<std::mutex> hold(_shared->mutex);
    // Refreshed first, so that a write by another program shows in the count without anyone having
    // called contents().
    refresh(*_shared, _path);
    return _shared->changes;
}

std::vector<std::string> VXLibraryPlist::deletedPaths() const {
    std::lock_guard<std::mutex> hold(_shared->mutex);
    return {_shared->deleted.begin(), _shared->deleted.end()};
}

// --- Entry readers -------------------------------------------------------------------------

OBArray VXLibraryPlist::booksArrayFromContents(const OBDictionary& contents) {
    // Once "Books" is present it decides: if it is not an array the answer is empty, with no fall
    // back to "Purchases". readBooksPlist follows the same rule.
    if (const OBValue* list = contents.find(kBooksKey)) return list->isArray() ? list->array() : OBArray();
    const OBValue& older = contents[kOlderBooksKey];
    return older.isArray() ? older.array() : OBArray();
}

std::string VXLibraryPlist::storeIdFromPlistEntry(const OBValue& entry) { return decimalIdentifier(entry["s"]); }
std::string VXLibraryPlist::uniqueIdFromPlistEntry(const OBValue& entry) { return stringField(entry, keyNameForUniqueId()); }
std::string VXLibraryPlist::assetIDFromPlistEntry(const OBValue& entry) {
    // The store id wins when it is a valid non-zero number; "s" of 0 or "abc" falls through to the
    // unique id.
    std::string store = storeIdFromPlistEntry(entry);
    return store.empty() ? uniqueIdFromPlistEntry(entry) : store;
}
std::string VXLibraryPlist::temporaryItemIdentifierFromPlistEntry(const OBValue& entry) {
    const OBValue& v = entry["Persistent ID"];
    // An empty string is kept as it is, so callers can tell a malformed entry from none.
    return v.isString() && v.string().empty() ? std::string() : decimalIdentifier(v);
}
std::string VXLibraryPlist::permlinkFromPlistEntry(const OBValue& entry) { return stringField(entry, "MelodexU Permlink"); }
std::string VXLibraryPlist::folderNameFromPlistEntry(const OBValue& entry) { return stringField(entry, keyNameForPath()); }
std::string VXLibraryPlist::backupFolderNameFromPlistEntry(const OBValue& entry) {
    return stringField(entry, keyNameForBackupPath());
}
std::string VXLibraryPlist::authorFromPlistEntry(const OBValue& entry) { return stringField(entry, keyNameForAuthor()); }
std::string VXLibraryPlist::titleFromPlistEntry(const OBValue& entry) { return stringField(entry, keyNameForTitle()); }
std::string VXLibraryPlist::sortTitleFromPlistEntry(const OBValue& entry) { return stringField(entry, keyNameForSortTitle()); }
std::string VXLibraryPlist::genreFromPlistEntry(const OBValue& entry) { return stringField(entry, keyNameForGenre()); }
OBValue VXLibraryPlist::isSampleFromPlistEntry(const OBValue& entry) { return numberField(entry, "isSample"); }
OBValue VXLibraryPlist::isProofedAssetFromPlistEntry(const OBValue& entry) { return numberField(entry, keyNameForProofedAsset()); }
OBValue VXLibraryPlist::isExplicitContentFromPlistEntry(const OBValue& entry) { return numberField(entry, "isExplicit"); }
OBValue VXLibraryPlist::isEphemeralFromPlistEntry(const OBValue& entry) { return numberField(entry, keyNameForIsEphemeral()); }
int64_t VXLibraryPlist::publicationVersionFromPlistEntry(const OBValue& entry) {
    const OBValue& v = entry["Publication Version"];
    if (v.isNumber()) return v.longLongValue();
    // Reads leading digits only: "3.1" gives 3 and "abc" gives 0, so 0 can mean absent, unreadable
    // or a real 0.
    return v.isString() ? std::atoll(v.string().c_str()) : 0;
}
OBValue VXLibraryPlist::publicationVersionNumberFromPlistEntry(const OBValue& entry) {
    const OBValue& v = entry["Publication Version"];
    if (v.isNumber()) return v;
    // Unlike the plain integer form, this answers no value for an absent or empty field, keeping
    // it apart from a stored 0.
    return v.isString() && !v.string().empty() ? OBValue(int64_t(std::atoll(v.string().c_str()))) : OBValue();
}
std::string VXLibraryPlist::humanReadablePublicationVersionFromPlistEntry(const OBValue& entry) {
    return stringField(entry, "Human Readable Publication Version");
}
std::string VXLibraryPlist::scrollDirectionFromPlistEntry(const OBValue& entry) {
    return stringField(entry, keyNameForScrollDirection());
}
bool VXLibraryPlist::isThinnedAssetFromPlistEntry(const OBValue& entry) { return entry[keyNameForThinned()].boolValue(); }
std::string VXLibraryPlist::languageFromPlistEntry(const OBValue& entry) {
    // vendord writes the store's value as it comes: a list or one language.
    const OBValue& v = entry["Languages"];
    // The first non-empty string in the list wins: "", "en", "fr" gives "en".
    if (v.isArray()) {
        for (const OBValue& language : v.array())
            if (language.isString() && !language.string().empty()) return language.string();
        return {};
    }
    return v.isString() ? v.string() : std::string();
}
std::string VXLibraryPlist::coverWritingModeFromPlistEntry(const OBValue& entry) {
    return stringField(entry, keyNameForCoverWritingMode());
}
std::string VXLibraryPlist::pageProgressionFromPlistEntry(const OBValue& entry) {
    // Two keys may hold the direction; the longer one goes first, and the second is read only when
    // it is absent, empty or not a string.
    std::string direction = stringField(entry, "Page Progression Direction");
    return direction.empty() ? stringField(entry, "PageProgression") : direction;
}
std::optional<OBDate> VXLibraryPlist::importDateFromPlistEntry(const OBValue& entry) {
    const OBValue& v = entry[keyNameForImportDate()];
    // Only a true date value counts; a date stored as text or as a number answers none.
    return v.isDate() ? std::optional<OBDate>(v.date()) : std::nullopt;
}
bool VXLibraryPlist::usesSharedAssetFromPlistEntry(const OBValue& entry) { return entry["usesSharedAsset"].boolValue(); }
std::string VXLibraryPlist::coverPathFromPlistEntry(const OBValue& entry) {
    std::string cover = stringField(entry, keyNameForCoverPath());
    return cover.empty() ? std::string(kVXLibraryPlistArtworkName) : cover;
}

std::string VXLibraryPlist::hostPathOfAbsoluteEntryPath_directory(const std::string& path, const std::string& directory) {
    // A path already under the plist's own folder was resolved before; any other is a device path.
    if (!directory.empty() && path.rfind(directory + "/", 0) == 0) return path;
    return OBDeviceRoot::hostPath(path);
}

std::string VXLibraryPlist::fullPathFromPlistEntry_directory(const OBValue& entry, const std::string& directory) {
    // Trailing slashes are cut so that "A/" and "A" give the same path; a lone "/" is kept.
    std::string folder = folderNameFromPlistEntry(entry);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) return {};
    if (folder[0] == '/') return hostPathOfAbsoluteEntryPath_directory(folder, directory);
    // Whole components are compared, so "a/../b" is refused while a name such as "a..b" is
    // allowed.
    for (const std::string& part : obPathComponents(folder))
        if (part == "..") return {};
    return obStringByAppendingPathComponent(directory, folder);
}

// --- Look-ups --------------------------------------------------------------------------------

OBValue VXLibraryPlist::entryForAssetID_contents(const std::string& assetID, const OBDictionary& contents) {
    // Needed because absent identifiers read as "": an empty id would otherwise match the first
    // entry that lacks one of the three.
    if (assetID.empty()) return {};
    // Any of the three identifiers may match, and the first entry in list order wins. Store and
    // item ids are compared in plain decimal form, so an assetID of "007" does not match an entry
    // stored as 7.
    for (const OBValue& entry : booksArrayFromContents(contents))
        if (storeIdFromPlistEntry(entry) == assetID || uniqueIdFromPlistEntry(entry) == assetID ||
            temporaryItemIdentifierFromPlistEntry(entry) == assetID)
            return entry;
    return {};
}

OBValue VXLibraryPlist::entryForAssetURL_contents(OBURL* url, const OBDictionary& contents) {
    // Trailing slashes are cut here and from each entry's folder below, since a URL of a folder
    // often ends in one.
    std::string path = url ? url->filePath().value_or("") : "";
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) return {};
    for (const OBValue& entry : booksArrayFromContents(contents)) {
        std::string folder = folderNameFromPlistEntry(entry);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        // An empty folder is a suffix of every path and must not take part in the comparison.
        if (folder.empty()) continue;
        // An absolute folder is compared both mapped to the host and as written. A relative one
        // must be the path's tail, starting right after a slash: "12.epub" matches "/x/12.epub"
        // but not "/x/412.epub". What comes before the tail is not compared, as the contents do
        // not say which folder they came from.
        const bool match = folder[0] == '/' ? (OBDeviceRoot::hostPath(folder) == path || folder == path)
                                            : path.size() > folder.size() &&
                                                  path.compare(path.size() - folder.size(), folder.size(), folder) == 0 &&
                                                  path[path.size() - folder.size() - 1] == '/';
        if (match) return entry;
    }
    return {};
}

std::string VXLibraryPlist::lookupAssetURLStringFromAssetID_contents(const std::string& assetID,
                                                                     const OBDictionary& contents) {
    OBValue entry = entryForAssetID_contents(assetID, contents);
    // Relative folders are resolved against the purchases folder, so the contents are taken to be
    // that plist's. An id without an entry ends in an empty path and so an empty string.
    std::string path = fullPathFromPlistEntry_directory(entry, purchasesRepositoryPath());
    return path.empty() ? std::string() : OBURL::fileURLWithPath(path)->absoluteString();
}

bool VXLibraryPlist::lookupIsThinnedFromAssetID_contents(const std::string& assetID, const OBDictionary& contents) {
    return isThinnedAssetFromPlistEntry(entryForAssetID_contents(assetID, contents));
}

std::vector<std::string> VXLibraryPlist::storeIDsforThinnedBooksFromContents(const OBDictionary& contents) {
    // Follows the list's order and keeps duplicates; a thinned book without a store id is left
    // out.
    std::vector<std::string> ids;
    for (const OBValue& entry : booksArrayFromContents(contents))
        if (std::string store = storeIdFromPlistEntry(entry); !store.empty() && isThinnedAssetFromPlistEntry(entry))
            ids.push_back(store);
    return ids;
}

bool VXLibraryPlist::isManagedBookFromURL(OBURL* url) {
    const std::string path = url ? url->filePath().value_or("") : "";
    // The closing slash keeps a sibling such as "Managed2" from matching, and the size test below
    // excludes the managed folder itself.
    const std::string managed = OBDeviceRoot::hostPath(std::string(kBooksRoot) + "/Managed") + "/";
    return path.size() > managed.size() && path.rfind(managed, 0) == 0;
}

std::string VXLibraryPlist::description() const { return "<VXLibraryPlist: " + _path + ">"; }

void VXLibraryPlist::obRegister(OBRegistry& r) {
    // Ties runtime names to methods; a name must keep its colon where the method takes an
    // argument. Writing, the entry readers and the look-ups are not registered here and are
    // reached from C++.
    r.def<VXLibraryPlist, OBObject>("VXLibraryPlist")
        .classMethod("libraryPlistWithKind:", &VXLibraryPlist::libraryPlistWithKind)
        .classMethod("purchasesRepositoryPath", &VXLibraryPlist::purchasesRepositoryPath)
        .classMethod("keyNameForBooksArray", &VXLibraryPlist::keyNameForBooksArray)
        .exposed("contents", &VXLibraryPlist::contents)
        .exposed("unfilteredContents", &VXLibraryPlist::unfilteredContents)
        .exposed("path", &VXLibraryPlist::path)
        .exposed("directory", &VXLibraryPlist::directory)
        .exposed("calculateChecksum", &VXLibraryPlist::calculateChecksum)
        .exposed("addDeletedFiles:", &VXLibraryPlist::addDeletedFiles)
        .exposed("removeDeletedPaths:", &VXLibraryPlist::removeDeletedPaths);
}
