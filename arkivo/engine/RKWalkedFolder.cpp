#include "arkivo/engine/RKWalkedFolder.h"

#include "platform/frameworks/rekeep/RKPathSplit.h"

#include <unistd.h>

RKWalkedFolder::~RKWalkedFolder() { forget(); }

void RKWalkedFolder::forget() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    _folder.clear();
}

int RKWalkedFolder::folderOf(const std::string& devicePath, std::string* name) {
    size_t slash = devicePath.find_last_of('/');
    // Only a plain last name is taken from the kept folder; anything else is walked as given.
    if (_fd >= 0 && slash != std::string::npos && slash > 0 && devicePath.compare(0, slash, _folder) == 0 &&
        slash == _folder.size()) {
        std::string last = devicePath.substr(slash + 1);
        if (!last.empty() && last != "." && last != "..") {
            *name = std::move(last);
            return _fd;
        }
    }
    forget();
    int fd = -1;
    if (!splitIntoBase_andRelativePath(devicePath, &fd, name)) return -1;
    _fd = fd;
    // Kept for the next path only when its folder is spelled plainly, so folders compare as text.
    bool plain = slash != std::string::npos && devicePath.find("//") == std::string::npos &&
                 devicePath.find("/./") == std::string::npos && devicePath.compare(slash + 1, std::string::npos, *name) == 0;
    if (plain) _folder = devicePath.substr(0, slash);
    return fd;
}
