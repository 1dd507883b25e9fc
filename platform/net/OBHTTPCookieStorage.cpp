/*
 * Keeps two layers of cookies: those last read from the shared file, and an ordered list of this
 * process's own sets and deletes. Reading lays the second over a copy of the first and drops what
 * has expired. Saving does the same over a fresh read of the file, then replaces the file in one
 * step. Each access to the cookies first checks for another device root or a changed file. The
 * mutex guards both layers between threads, and a lock file orders the saves of different
 * programs.
 */
#include "platform/net/OBHTTPCookieStorage.h"

#include "platform/core/OBBinaryPropertyList.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(OBHTTPCookieStorage);

namespace {

// A cookie file is small; anything larger is not ours to read.
constexpr off_t kMaximumFileSize = 4 << 20;

// Worked out anew on each call, because syncLocked compares the result with the last path to
// notice that the device root has changed.
std::string storageFile() {
    return OBDeviceRoot::hostPath(std::string(OBHTTPCookieStorageFolder) + "/" +
                                  std::string(OBHTTPCookieStorageFileName));
}

std::string lowercased(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The host itself or a name below it.
bool atOrBelow(const std::string& host, const std::string& domain) {
    // Without this, a URL without a host would count as equal to a main document without one.
    if (domain.empty()) return false;
    return host == domain ||
           (host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
            host[host.size() - domain.size() - 1] == '.');
}

std::string hostOf(const OBURL& url) { return lowercased(url.host().value_or("")); }

}  // namespace

OBHTTPCookieStorage* OBHTTPCookieStorage::sharedHTTPCookieStorage() {
    // The leaked reference keeps the object alive until the process ends, so callers may hold the
    // plain pointer without owning it.
    static OBHTTPCookieStorage* shared = adopt(new OBHTTPCookieStorage()).leak();
    return shared;
}

std::vector<Ref<OBHTTPCookie>> OBHTTPCookieStorage::readFile(const std::string& file, Stamp* stamp) const {
    std::vector<Ref<OBHTTPCookie>> cookies;
    // O_NOFOLLOW makes the open fail when the file's own name is a symbolic link. The checks and
    // the stamp use the opened descriptor, so they describe the very file that is read, even if
    // another one is renamed over the path meanwhile.
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaximumFileSize) {
        if (fd >= 0) ::close(fd);
        *stamp = Stamp{};
        return cookies;
    }
    *stamp = Stamp{st.st_ino, int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    std::vector<uint8_t> bytes(size_t(st.st_size));
    ssize_t n = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (n != ssize_t(bytes.size())) return cookies;
    OBValue list = OBBinaryPropertyList::read(OBData(std::move(bytes)), nullptr);
    if (!list.isArray()) return cookies;
    for (const auto& item : list.array())
        if (item.isDictionary())
            if (auto cookie = OBHTTPCookie::cookieWithProperties(item.dictionary())) cookies.push_back(cookie);
    return cookies;
}

void OBHTTPCookieStorage::apply(std::vector<Ref<OBHTTPCookie>>& cookies, const Change& change) {
    // Removing first keeps at most one cookie for each name, domain and path. A delete compares
    // just these three, so the cookie given for it may have another value. A replaced cookie moves
    // to the end of the list.
    std::erase_if(cookies, [&](const Ref<OBHTTPCookie>& c) { return c->isSameCookieAs(*change.cookie); });
    if (change.set) cookies.push_back(change.cookie);
}

// The caller must hold _lock. A file that cannot be opened leaves the default stamp, size -1,
// which equals the stamp made when lstat fails; a missing file is therefore not tried again until
// it appears. A save by rename brings in another inode, so it shows even when size and time happen
// to agree.
void OBHTTPCookieStorage::syncLocked() {
    std::string file = storageFile();
    if (file != _file) {
        _file = file;
        _changes.clear();  // another device root: its own cookies
        _saved = readFile(_file, &_stamp);
        return;
    }
    struct stat st;
    Stamp now;
    if (::lstat(_file.c_str(), &st) == 0)
        now = Stamp{st.st_ino, int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    if (!(now == _stamp)) _saved = readFile(_file, &_stamp);
}

std::vector<Ref<OBHTTPCookie>> OBHTTPCookieStorage::cookies() {
    std::lock_guard<std::mutex> hold(_lock);
    syncLocked();
    std::vector<Ref<OBHTTPCookie>> all = _saved;
    for (const auto& change : _changes) apply(all, change);
    OBDate now = OBDate::now();
    // Expired cookies go only after all changes are applied. Setting one with age -1 thus first
    // removes the saved cookie it replaces and then vanishes itself, which works as a delete.
    std::erase_if(all, [&](const Ref<OBHTTPCookie>& c) { return c->isExpiredAt(now); });
    return all;
}

std::vector<Ref<OBHTTPCookie>> OBHTTPCookieStorage::cookiesForURL(const OBURL& url) {
    // cookies() takes _lock itself and returns a separate list, so the filtering needs no lock;
    // taking it here as well would deadlock, since std::mutex is not recursive.
    std::vector<Ref<OBHTTPCookie>> all = cookies();
    std::erase_if(all, [&](const Ref<OBHTTPCookie>& c) { return !c->matchesURL(url); });
    return all;
}

void OBHTTPCookieStorage::setCookie(OBHTTPCookie* cookie) {
    if (!cookie) return;
    std::lock_guard<std::mutex> hold(_lock);
    // This must come before the push: when the device root has changed, syncLocked clears
    // _changes, and the new entry would be lost with the old ones.
    syncLocked();
    _changes.push_back({true, Ref<OBHTTPCookie>(cookie)});
}

void OBHTTPCookieStorage::setCookieAcceptPolicy(int64_t policy) {
    if (policy < OBHTTPCookieAcceptPolicyAlways || policy > OBHTTPCookieAcceptPolicyOnlyFromMainDocumentDomain) return;
    _acceptPolicy.store(policy);
}

void OBHTTPCookieStorage::setCookies_forURL_mainDocumentURL(const std::vector<Ref<OBHTTPCookie>>& cookies, const OBURL& url,
                                                           const OBURL* mainDocumentURL) {
    // Read once, so a policy changed by another thread cannot split one answer's cookies between
    // two rules.
    const int64_t policy = cookieAcceptPolicy();
    if (policy == OBHTTPCookieAcceptPolicyNever) return;
    const std::string host = hostOf(url);
    // A third party's answer inside a page keeps nothing under this policy.
    if (policy == OBHTTPCookieAcceptPolicyOnlyFromMainDocumentDomain && mainDocumentURL && !atOrBelow(host, hostOf(*mainDocumentURL)))
        return;
    for (const Ref<OBHTTPCookie>& cookie : cookies) {
        if (!cookie) continue;
        const std::string& domain = cookie->domain();
        // No answer sets cookies for a host it is not at or under.
        if (!atOrBelow(host, lowercased(!domain.empty() && domain.front() == '.' ? domain.substr(1) : domain))) continue;
        // Takes _lock for each cookie, so this method must not hold it around the loop.
        setCookie(cookie.get());
    }
}

void OBHTTPCookieStorage::deleteCookie(OBHTTPCookie* cookie) {
    if (!cookie) return;
    std::lock_guard<std::mutex> hold(_lock);
    syncLocked();
    _changes.push_back({false, Ref<OBHTTPCookie>(cookie)});
}

bool OBHTTPCookieStorage::saveCookies() {
    std::lock_guard<std::mutex> hold(_lock);
    syncLocked();
    std::string folder = OBDeviceRoot::hostPath(OBHTTPCookieStorageFolder);
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(folder, true, nullptr, nullptr)) return false;
    // One writer at a time across programs: read, merge and replace under the lock.
    int lock = ::open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The lock sits on a file of its own because the cookie file is replaced by each save: a lock
    // on the old inode would not stop a program that opens the new one. flock waits until the
    // other holder is done.
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        if (lock >= 0) ::close(lock);
        return false;
    }
    // Read again now that the lock is held, since another program may have saved after syncLocked
    // looked. Merging into the older list would drop that program's cookies.
    std::vector<Ref<OBHTTPCookie>> merged = readFile(_file, &_stamp);
    for (const auto& change : _changes) apply(merged, change);
    OBDate now = OBDate::now();
    OBArray list;
    for (const auto& c : merged)
        if (!c->isSessionOnly() && !c->isExpiredAt(now)) list.emplace_back(c->properties());
    std::optional<OBData> bytes = OBBinaryPropertyList::write(OBValue(std::move(list)), nullptr);
    std::string temporary = _file + ".new";
    int fd = bytes ? ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600) : -1;
    // The mode given to open applies only to a newly created file, so fchmod also covers a ".new"
    // left from before. A short write counts as failure, and fsync comes before the rename so that
    // the new name does not point to data still unwritten. Readers then find either the old file
    // or the whole new one.
    bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 &&
              ::write(fd, bytes->bytes(), bytes->size()) == ssize_t(bytes->size()) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    ok = ok && ::rename(temporary.c_str(), _file.c_str()) == 0;
    if (ok) {
        // Session cookies stay in this process only.
        std::vector<Change> sessionOnly;
        for (const auto& change : _changes)
            if (change.set && change.cookie->isSessionOnly()) sessionOnly.push_back(change);
        _changes = std::move(sessionOnly);
        _saved = readFile(_file, &_stamp);
    } else {
        ::unlink(temporary.c_str());
    }
    ::close(lock);
    // After a failure the changes are still queued, so a later call can try them again.
    return ok;
}

void OBHTTPCookieStorage::obRegister(OBRegistry& r) {
    r.def<OBHTTPCookieStorage, OBObject>("OBHTTPCookieStorage")
        .factory(nullptr)
        .classMethod("sharedHTTPCookieStorage", &OBHTTPCookieStorage::sharedHTTPCookieStorage)
        .exposed("setCookie:", &OBHTTPCookieStorage::setCookie)
        .exposed("deleteCookie:", &OBHTTPCookieStorage::deleteCookie)
        .exposed("cookieAcceptPolicy", &OBHTTPCookieStorage::cookieAcceptPolicy)
        .exposed("setCookieAcceptPolicy:", &OBHTTPCookieStorage::setCookieAcceptPolicy)
        .exposed("_saveCookies", &OBHTTPCookieStorage::saveCookies);
}
