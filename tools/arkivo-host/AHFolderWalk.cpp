/*
 * Resolves a path of names to an open descriptor of its parent folder plus the last name, opening
 * folders one at a time with openat and keeping each one in a map. Later lookups resume from the
 * longest prefix in that map. The map owns its descriptors until they are forgotten or the object
 * is destroyed, which also closes the drive's descriptor.
 */
#include "tools/arkivo-host/AHFolderWalk.h"

#include "platform/core/OBRuntime.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(AHFolderWalk);

namespace {

// The first two of a, b, c give "a/b".
std::string joined(const std::vector<std::string>& names, size_t count) {
    std::string key;
    for (size_t i = 0; i < count; ++i) key += (i ? "/" : "") + names[i];
    return key;
}

}  // namespace

Ref<AHFolderWalk> AHFolderWalk::make(int driveFolderFD) { return adopt(new AHFolderWalk(driveFolderFD)); }

AHFolderWalk::~AHFolderWalk() {
    for (const auto& [key, fd] : _folders) ::close(fd);
    if (_drive >= 0) ::close(_drive);
}

bool AHFolderWalk::split(const std::vector<std::string>& names, int* base, std::string* name, size_t* walked, bool lend) {
    if (names.empty()) {
        errno = EINVAL;
        return false;
    }
    const size_t folders = names.size() - 1;
    size_t reached = folders;
    int fd = _drive;
    // For a/b/c/file this tries "a/b/c", then "a/b", then "a"; with no hit, the walk starts at the
    // drive folder.
    for (; reached > 0; --reached)
        if (auto found = _folders.find(joined(names, reached)); found != _folders.end()) {
            fd = found->second;
            break;
        }
    for (; reached < folders; ++reached) {
        const char* next = names[reached].c_str();
        int opened = ::openat(fd, next, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Saved at once, since the fstatat below may overwrite errno.
        int err = errno;
        // Counts failed attempts too, and adds to the caller's value without resetting it.
        ++*walked;
        // A link on the way shows as "not a folder" under O_DIRECTORY | O_NOFOLLOW: tell it from a file.
        struct stat st;
        if (opened < 0 && err == ENOTDIR && ::fstatat(fd, next, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            err = ELOOP;
        if (opened < 0) {
            errno = err;
            return false;
        }
        fd = opened;
        // Stays cached even if a later name fails; the key is new, because the search above found
        // no longer prefix.
        _folders.emplace(joined(names, reached + 1), opened);
    }
    *base = lend ? fd : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (*base < 0) return false;
    *name = names.back();
    return true;
}

void AHFolderWalk::forget(const std::vector<std::string>& names) {
    const std::string key = joined(names, names.size());
    for (auto it = _folders.lower_bound(key); it != _folders.end();) {
        bool below = it->first.size() > key.size() && it->first.compare(0, key.size(), key) == 0 && it->first[key.size()] == '/';
        if (it->first != key && !below) {
            // Keys below `key` sort right after it unless a name in between sorts before '/'.
            if (it->first.compare(0, key.size(), key) != 0) break;
            // With key "a", "a-b" sorts before "a/b" and is stepped over, not closed.
            ++it;
            continue;
        }
        ::close(it->second);
        it = _folders.erase(it);
    }
}

void AHFolderWalk::obRegister(OBRegistry& r) { r.def<AHFolderWalk, OBObject>("AHFolderWalk").factory(nullptr); }
