#pragma once
// The folder that holds a device path's last name, reached from the device root
// without following a link and kept open while the next paths lie in the same
// folder: a batch of files moved into one folder walks it once, not once a file.
// Only the agent writes below the folders it walks, so a kept folder is the one
// the walk found (a folder removed meanwhile answers ENOENT, never another place).

#include <string>

class RKWalkedFolder {
public:
    RKWalkedFolder() = default;
    RKWalkedFolder(const RKWalkedFolder&) = delete;
    RKWalkedFolder& operator=(const RKWalkedFolder&) = delete;
    ~RKWalkedFolder();

    // The folder's descriptor (for *at() calls; owned here) and the last name in *name;
    // -1 with errno when the walk fails.
    int folderOf(const std::string& devicePath, std::string* name);

private:
    void forget();

    std::string _folder;
    int _fd = -1;
};
