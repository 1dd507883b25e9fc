#pragma once
// For the hosted-content tests: a real zip of one file, as the store serves an
// in-app package (written with libarchive's writer).

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <string>

inline void WriteInAppContentZip(const std::string& path, const std::string& name, const std::string& bytes) {
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_filename(a, path.c_str());
    struct archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name.c_str());
    archive_entry_set_mode(e, AE_IFREG | 0644);
    archive_entry_set_size(e, int64_t(bytes.size()));
    archive_write_header(a, e);
    archive_write_data(a, bytes.data(), bytes.size());
    archive_entry_free(e);
    archive_write_close(a);
    archive_write_free(a);
}
