#pragma once
// Device paths on the host's file system. Paths in the framework and the agent
// are device paths ("/var/mobile/Library/…"); they are mapped under the device
// root only where a system call takes them.

#include <string>
#include <string_view>

struct stat;

// The path as the file system takes it: the device path under the device root.
std::string RKFileSystemRepresentation(std::string_view devicePath);

// Opens the folder that holds the path's last component and names that component,
// walking every component from the device root without following a symbolic link,
// so that no link (one restored earlier, say) can lead outside. The folder is
// opened for use as the base of *at() calls only (O_PATH); the caller closes it.
// False with errno on failure: EINVAL for a path that is not absolute, names no
// last component, or holds a "..", ELOOP for a link on the way.
bool splitIntoBase_andRelativePath(std::string_view devicePath, int* outBaseFD, std::string* outName);

// The same walk from a folder the caller holds open (and keeps), for a path relative
// to it, a leading "/" or not: what a host does with the paths of its drive.
bool RKSplitPathInFolder(int folderFD, std::string_view path, int* outBaseFD, std::string* outName);

// The status of the path's last component (never following a link, on the way or
// at the end) and its removal, through the same walk: 0, or -1 with errno.
int RKStatWithoutLinks(std::string_view devicePath, struct stat* status);
int RKUnlinkWithoutLinks(std::string_view devicePath);
