#pragma once
// The folders the items of one request pass through, each reached once from the drive's folder one name
// at a time without following a link: the next item of the request starts from the deepest folder of its
// path already reached. What the request moves or removes is forgotten with everything below it, so a
// later item walks there again and finds what is there now.

#include "platform/core/OBObject.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class OBRegistry;

class AHFolderWalk : public OBObject {
public:
    // The drive folder's descriptor is taken over.
    static Ref<AHFolderWalk> make(int driveFolderFD);
    ~AHFolderWalk() override;

    // The folder that holds the last of the names (a descriptor of the caller's own; with `lend`, the
    // walk's own, open until that folder is forgotten or the walk ends) and that name; false with errno
    // set (ELOOP for a link on the way). `walked` counts the folders opened.
    bool split(const std::vector<std::string>& names, int* base, std::string* name, size_t* walked, bool lend = false);
    // The item the names reach changed: it and every folder below it are looked up again.
    void forget(const std::vector<std::string>& names);
    // The folders it holds open.
    size_t folderCount() const noexcept { return _folders.size(); }

    static void obRegister(OBRegistry&);

private:
    explicit AHFolderWalk(int driveFolderFD) : _drive(driveFolderFD) {}

    int _drive;
    std::map<std::string, int> _folders;  // by their names joined with "/"
};
