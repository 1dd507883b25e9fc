/*
 * Builds small application packages in memory and writes them as real zip files, so tests run the
 * same unpacking and checks as a download. Entries carry a Unix file type, which lets a test add
 * links or folders to an otherwise good package.
 */
#pragma once
// Application packages for the installs tests and benchmark: real zips of
// "Payload/<Name>.app" written with libzip, and the hostile entries a package
// from outside may carry.

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBValue.h"

#include <zip.h>

#include <string>
#include <sys/stat.h>
#include <vector>

struct InstallsTestEntry {
    std::string name;
    std::string bytes;
    // Regular file by default; for S_IFLNK the bytes are the link's target.
    mode_t type = S_IFREG;
};

inline bool InstallsTestWriteZip(const std::string& path, const std::vector<InstallsTestEntry>& entries) {
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    for (const auto& e : entries) {
        // The last argument 0 leaves the bytes with the caller. libzip reads them at `zip_close`,
        // so `entries` must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
        zip_int64_t index = S_ISDIR(e.type) ? zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8)
                                            : zip_file_add(z, e.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        // A folder entry takes no source, while `zip_file_add` takes over the one it is given.
        if (S_ISDIR(e.type)) zip_source_free(source);
        if (index < 0) return zip_discard(z), false;
        // Unix keeps the mode in the upper 16 bits: a link is 0120755, or 0xA1ED, stored as
        // 0xA1ED0000.
        zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.type | 0755) << 16);
    }
    // The archive is written here, so write failures show up in this result.
    return zip_close(z) == 0;
}

inline std::string InstallsTestInfoPlist(const std::string& bundleID, const std::string& version, const std::string& executable) {
    OBDictionary info{{"OBBundleIdentifier", bundleID},
                      {"OBBundleVersion", version},
                      {"OBBundleShortVersionString", version},
                      {"OBBundleExecutable", executable}};
    auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(info), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    return data ? std::string(data->view()) : std::string();
}

// The entries of a package that installs: its Info.plist and a small executable.
inline std::vector<InstallsTestEntry> InstallsTestApplicationEntries(const std::string& name, const std::string& bundleID,
                                                                     const std::string& version = "1") {
    // `name` is folder, executable file and OBBundleExecutable at once, so the three agree.
    return {{"Payload/" + name + ".app/Info.plist", InstallsTestInfoPlist(bundleID, version, name)},
            {"Payload/" + name + ".app/" + name, "#!/bin/sh\nexit 0\n"}};
}
