#pragma once
// Whole-file reads and writes by device path for what a restore stages: every
// folder on the way and the file itself are reached without following a
// symbolic link, so a link a hostile backup restored leads nowhere.

#include "platform/core/OBData.h"
#include "platform/core/OBValue.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <sys/types.h>

// The bytes of the regular file, none with errno (ELOOP for a link, EINVAL for no regular
// file, EFBIG past the bound).
std::optional<OBData> RKReadFileWithoutLinks(std::string_view devicePath, size_t maximumLength);
// Writes the bytes to a new file beside the path and renames it over the path, so a reader
// sees the old file or the new one whole: 0, or -1 with errno (nothing left behind).
int RKWriteFileAtomicallyWithoutLinks(std::string_view devicePath, const OBData& data, mode_t mode);
// Owner and group of the entry itself (a link is changed, never followed): 0, or -1 with errno.
int RKChownWithoutLinks(std::string_view devicePath, uid_t owner, gid_t group);

// A property-list file read the same way (bounded at 16 MiB): its dictionary, none when the file
// is missing, unreadable or holds something else.
std::optional<OBDictionary> RKReadDictionaryWithoutLinks(std::string_view devicePath);
// The dictionary as a binary property list, written atomically as above (0644): 0, or -1 with errno.
int RKWriteDictionaryAtomicallyWithoutLinks(std::string_view devicePath, const OBDictionary& dictionary);
