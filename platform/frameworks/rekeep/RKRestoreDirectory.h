#pragma once
// The folders a restore builds in, and what it asks of the device's disk.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>

class OBError;

// Makes the folder (a device path) empty and new: what a killed run left there
// is removed first, never following a link inside it or on the way to it.
bool RKCreateRestoreDirectory(const std::string& devicePath, Ref<OBError>* outError);

// Removes the entry (a device path) and, for a folder, everything in it, reaching
// it without following a link and never entering one (a link is removed itself).
// A missing entry is no error. 0, or -1 with errno (ELOOP for nesting past the bound).
int RKRemoveTreeWithoutLinks(const std::string& devicePath);
// The same below a folder the caller holds.
int RKRemoveTreeAt(int folderFD, const std::string& name);

// Steps of a restore by device path, each reaching both ends through their folders'
// descriptors from the device root without following a link (so a link a hostile
// backup restored earlier leads nowhere): 0, or -1 with errno.
// Makes the folder and every missing folder above it (0755).
int RKMakeDirectoriesWithoutLinks(const std::string& devicePath);
int RKRenameWithoutLinks(const std::string& fromDevicePath, const std::string& toDevicePath);
// A new hard link at the second path to the entry at the first (a link there is linked itself).
int RKLinkWithoutLinks(const std::string& existingDevicePath, const std::string& newDevicePath);

// Bytes free for the mobile user on the device's data volume; tests set the answer.
uint64_t RKFreeDiskSpace();
void RKSetFreeDiskSpaceForTesting(std::optional<uint64_t> bytes);
