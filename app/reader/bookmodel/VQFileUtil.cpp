/*
 * Reads a file's size from its stat record, without opening the file.
 */
#include "app/reader/bookmodel/VQFileUtil.h"

#include <sys/stat.h>

uint64_t VQFileUtil::GetSize(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return 0;
    return uint64_t(info.st_size);
}
