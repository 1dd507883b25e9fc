#include "platform/core/OBUserDefaults.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <atomic>
#include <cctype>
#include <mutex>
#include <unordered_map>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<uint64_t> gWrites{0};

int64_t stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    // Unsigned, so the mix wraps where today's times in nanoseconds times 31 pass the signed range.
    // A write replaces the file, so its inode tells two writes apart within the clock's tick.
    uint64_t nanoseconds = uint64_t(st.st_mtim.tv_sec) * 1000000000 + uint64_t(st.st_mtim.tv_nsec);
    return int64_t((nanoseconds * 31 + uint64_t(st.st_size)) * 31 + uint64_t(st.st_ino));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool isInteger(std::string_view s) {
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

OBDictionary readDomain(const std::string& path) {
    OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(path, OBPropertyListMutableContainers,
                                                                               nullptr, nullptr);
    return plist.isDictionary() ? plist.dictionary() : OBDictionary();
}

// Callers make a fresh instance for each read, and a screen asks one domain hundreds of times a
// step: every instance of the process shares the last reading of each file, and reads it again
// only when its stamp changes. Values are copy-on-write, so instances changing theirs never touch it.
class DomainFileCache {
public:
    static DomainFileCache& shared() {
        static DomainFileCache* cache = new DomainFileCache;  // workers may still read at exit
        return *cache;
    }

    // The domain as the file with this stamp holds it.
    OBDictionary valuesFor(const std::string& path, int64_t stamp) {
        if (stamp == 0) return OBDictionary();  // no file
        {
            std::lock_guard hold(_lock);
            if (auto it = _entries.find(path); it != _entries.end() && it->second.stamp == stamp) return it->second.values;
        }
        // Stamped before reading: a write in between leaves a newer file under an older stamp, read again next time.
        OBDictionary values = readDomain(path);
        remember(path, stamp, values);
        return values;
    }

    void remember(const std::string& path, int64_t stamp, const OBDictionary& values) {
        std::lock_guard hold(_lock);
        // Each device root has its own files; a process that makes many keeps only the recent ones.
        if (_entries.size() >= kMostFiles && !_entries.count(path)) _entries.clear();
        _entries[path] = {stamp, values};
    }

private:
    static constexpr size_t kMostFiles = 256;
    struct Reading {
        int64_t stamp = 0;
        OBDictionary values;
    };
    std::mutex _lock;
    std::unordered_map<std::string, Reading> _entries;
};

// Each change reads the domain, changes it and writes it whole; two instances or programs doing
// so at once would lose one's change. A write replaces the file, so the lock is on its folder.
int lockFolderOf(const std::string& path) {
    std::string folder = path.substr(0, path.find_last_of('/'));
    OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) ::flock(fd, LOCK_EX);
    return fd;
}

void unlockFolder(int fd) {
    if (fd >= 0) ::close(fd);
}

}  // namespace

OBUserDefaults* OBUserDefaults::standardUserDefaults() {
    static OBUserDefaults* shared = new OBUserDefaults(OBProcessInfo::processInfo()->programIdentifier());
    return shared;
}

Ref<OBUserDefaults> OBUserDefaults::makeWithSuiteName(std::string suiteName) {
    return adopt(new OBUserDefaults(std::move(suiteName)));
}

Ref<OBUserDefaults> OBUserDefaults::sharedResourcesDomain(std::string_view domain) {
    if (!OBFileManager::defaultManager()->fileExistsAtPath(pathForDomain(domain))) return nullptr;
    return makeWithSuiteName(std::string(domain));
}

std::string OBUserDefaults::pathForDomain(std::string_view domain) {
    // A domain name is a file name: nothing in it may leave the preferences folder.
    std::string safe(domain);
    for (char& ch : safe)
        if (ch == '/' || ch == '\0') ch = '_';
    if (safe.empty() || safe == "." || safe == "..") safe = "_" + safe;
    return OBDeviceRoot::hostPath("/var/mobile/Library/Preferences") + "/" + safe + ".plist";
}

void OBUserDefaults::reloadIfChanged() {
    // Another program may have written the domain since we read it; our own unsaved
    // changes win until they are written.
    if (_dirty) return;
    std::string path = pathForDomain(_domain);
    int64_t stamp = stampOf(path);
    if (stamp == _loadedStamp) return;
    _values = DomainFileCache::shared().valuesFor(path, stamp);
    _loadedStamp = stamp;
}

OBValue OBUserDefaults::objectForKey(std::string_view key) {
    std::lock_guard lock(_lock);
    reloadIfChanged();
    if (const OBValue* v = _values.find(key)) return *v;
    if (const OBValue* v = _registered.find(key)) return *v;
    return OBValue();
}

void OBUserDefaults::setObject(const OBValue& value, std::string_view key) {
    obWillChangeValueForKey(this, key);
    {
        std::lock_guard lock(_lock);
        std::string path = pathForDomain(_domain);
        int folder = lockFolderOf(path);
        if (!_dirty) {
            // Read under the lock whatever the stamp says: the change goes onto what is written now.
            _values = readDomain(path);
            _loadedStamp = stampOf(path);
        }
        if (value.isNull()) _values.erase(key);
        else _values.set(std::string(key), value.deepCopy());
        _dirty = true;
        write();
        unlockFolder(folder);
    }
    obDidChangeValueForKey(this, key);
    notifyChange(key);
}

bool OBUserDefaults::boolForKey(std::string_view key) { return objectForKey(key).boolValue(); }

int64_t OBUserDefaults::integerForKey(std::string_view key) { return objectForKey(key).longLongValue(); }

double OBUserDefaults::doubleForKey(std::string_view key) { return objectForKey(key).doubleValue(); }

std::string OBUserDefaults::stringForKey(std::string_view key) { return objectForKey(key).stringValue(); }

OBArray OBUserDefaults::arrayForKey(std::string_view key) { return objectForKey(key).array(); }

OBDictionary OBUserDefaults::dictionaryForKey(std::string_view key) { return objectForKey(key).dictionary(); }

OBData OBUserDefaults::dataForKey(std::string_view key) { return objectForKey(key).data(); }

std::optional<bool> OBUserDefaults::booleanValueForKey(std::string_view key) {
    OBValue v = objectForKey(key);
    if (v.isBool()) return v.boolValue();
    if (v.isString()) {
        const std::string& s = v.string();
        if (equalsIgnoringCase(s, "true") || equalsIgnoringCase(s, "yes")) return true;
        if (equalsIgnoringCase(s, "false") || equalsIgnoringCase(s, "no")) return false;
    }
    return std::nullopt;
}

std::optional<int64_t> OBUserDefaults::integerValueForKey(std::string_view key) {
    OBValue v = objectForKey(key);
    if (v.isInteger() || v.isReal()) return v.longLongValue();
    if (v.isString() && isInteger(v.string())) return v.longLongValue();
    return std::nullopt;
}

void OBUserDefaults::registerDefaults(const OBDictionary& defaults) {
    std::lock_guard lock(_lock);
    for (const auto& [k, v] : defaults) _registered.set(k, v);
}

OBDictionary OBUserDefaults::dictionaryRepresentation() {
    std::lock_guard lock(_lock);
    reloadIfChanged();
    OBDictionary merged = _registered;
    for (const auto& [k, v] : _values) merged.set(k, v);
    return merged;
}

OBDictionary OBUserDefaults::persistentDomain() {
    std::lock_guard lock(_lock);
    reloadIfChanged();
    return _values;
}

bool OBUserDefaults::write() {
    std::string path = pathForDomain(_domain);
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(_values), path,
                                                                          OBPropertyListBinaryFormat_v1_0, nullptr))
        return false;
    _dirty = false;
    _loadedStamp = stampOf(path);
    DomainFileCache::shared().remember(path, _loadedStamp, _values);
    gWrites.fetch_add(1, std::memory_order_release);
    return true;
}

uint64_t OBUserDefaults::writeCount() noexcept { return gWrites.load(std::memory_order_acquire); }

bool OBUserDefaults::synchronize() {
    std::lock_guard lock(_lock);
    if (!_dirty) {
        reloadIfChanged();
        return true;
    }
    int folder = lockFolderOf(pathForDomain(_domain));
    bool written = write();
    unlockFolder(folder);
    return written;
}

void OBUserDefaults::notifyChange(std::string_view) {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(OBUserDefaultsDidChangeNotification, this);
}

namespace {
OBValue valueForUndefinedKey(OBObject* self, OBSel, const std::string& key) {
    return static_cast<OBUserDefaults*>(self)->objectForKey(key);
}
void setValueForUndefinedKey(OBObject* self, OBSel, const OBValue& value, const std::string& key) {
    static_cast<OBUserDefaults*>(self)->setObject(value, key);
}
}  // namespace

OB_REGISTERS(OBUserDefaults);

void OBUserDefaults::obRegister(OBRegistry& r) {
    r.def<OBUserDefaults, OBObject>("OBUserDefaults")
        .classMethod("standardUserDefaults", &OBUserDefaults::standardUserDefaults)
        .exposed("synchronize", &OBUserDefaults::synchronize)
        .function("valueForUndefinedKey:", &valueForUndefinedKey)
        .function("setValue:forUndefinedKey:", &setValueForUndefinedKey)
        .factory({});
}
