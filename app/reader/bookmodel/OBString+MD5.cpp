/*
 * Hashes a file's contents block by block and hands back the MD5 as hex text, or nothing when the
 * file cannot be read.
 */
#include "app/reader/bookmodel/OBString+MD5.h"

#include "platform/core/OBDigest.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>

std::optional<std::string> md5StringWithContentsOfFile(const std::string& path) {
    struct stat info {};
    // On Linux fopen opens a folder without complaint, so folders are turned away here.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    // Streamed, so a large book file is never held in memory at once.
    OBDigest md5(OBDigest::Algorithm::MD5);
    char buffer[64 * 1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) md5.update(buffer, n);
    // fread returns 0 on an error too; without this check a partial digest would pass as whole.
    if (std::ferror(file.get())) return std::nullopt;
    return md5.finish().hexadecimalString();
}
