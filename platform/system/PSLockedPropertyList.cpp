/*
 * Serialises changes to a shared property list across programs. update takes the file lock, reads
 * the list afresh, lets the caller edit it and writes or removes the file before the lock goes;
 * read takes no lock and relies on the write being atomic.
 */
#include "platform/system/PSLockedPropertyList.h"

#include "platform/core/OBPropertyListSerialization.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The lock file beside the list, held for the life of the object.
struct FileLock {
    int fd = -1;
    explicit FileLock(const std::string& path) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        // A file of its own, since updates replace or remove the list and a lock on it would stay
        // with the old file. Close-on-exec keeps a launched program from holding the lock on.
        fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        while (fd >= 0 && ::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

OBDictionary PSLockedPropertyList::read(const std::string& hostPath) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(hostPath, error)) return {};
    OBValue value = OBPropertyListSerialization::propertyListWithContentsOfFile(hostPath, 0, nullptr, nullptr);
    return value.isDictionary() ? value.dictionary() : OBDictionary();
}

bool PSLockedPropertyList::update(const std::string& hostPath, const std::function<bool(OBDictionary&)>& edit) {
    // An edit must not call update for the same path: flock treats the second descriptor as
    // another holder, and the call would wait for itself.
    FileLock lock(hostPath);
    if (lock.fd < 0) return false;
    OBDictionary dictionary = read(hostPath);
    if (!edit(dictionary)) return true;
    if (dictionary.empty()) {
        std::error_code ignored;
        std::filesystem::remove(hostPath, ignored);
        return true;
    }
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(dictionary), hostPath,
                                                                              OBPropertyListBinaryFormat_v1_0, nullptr);
}
