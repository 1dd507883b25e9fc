#pragma once
// A zip file opened for reading: its entries by name, their bytes, and a safe
// unpacking into a folder. Books and packages arrive from outside, so nothing
// in an archive is trusted: unpacking refuses names that climb out of the
// destination or are absolute, links and other special files, and entries
// that expand far beyond their compressed size; reading stops at the size an
// entry declares.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/system/zip/PSCheckedZip.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class OBError;
class SFUZipEntry;
struct zip;

inline constexpr std::string_view SFUZipArchiveErrorDomain = "SFUZipArchiveErrorDomain";

enum SFUZipArchiveError : int64_t {
    SFUZipArchiveErrorCannotOpen = 1,        // missing, unreadable or not a zip file
    SFUZipArchiveErrorUnsafeEntryName = 2,   // "..", an absolute name, an empty name
    SFUZipArchiveErrorSpecialEntry = 3,      // a symbolic link, device or pipe
    SFUZipArchiveErrorTooLarge = 4,          // past a size, count or compression-ratio limit
    SFUZipArchiveErrorCorrupt = 5,           // bad data, a wrong checksum, more bytes than declared
    SFUZipArchiveErrorNoSuchEntry = 6,
    SFUZipArchiveErrorDestination = 7,       // the destination exists and is not an empty folder, or a write failed
};

// What an archive may hold, and one entry as the central directory describes
// it (its name as exposed, after collapsing a common root): the checked zip
// reader's, so books and application packages are held to the same checks.
using SFUZipLimits = PSZipLimits;
using SFUZipEntryInfo = PSZipEntryFacts;

class SFUZipArchive : public OBObject {
public:
    // "isZipArchiveAtPath:": true only for a readable zip file.
    static bool isZipArchiveAtPath(const std::string& path);

    // "initWithPath:collapseCommonRootDirectory:": with collapsing, when every
    // entry lies in one top folder, names are given relative to it. Null (with
    // the error when asked) when the file cannot be opened as a zip file.
    static Ref<SFUZipArchive> makeWithPath_collapseCommonRootDirectory(const std::string& path, bool collapse,
                                                                       Ref<OBError>* outError = nullptr);
    ~SFUZipArchive() override;

    const std::string& path() const noexcept { return _path; }

    // "entryWithName:": the entry of exactly that name (a leading "/" is
    // ignored), or null.
    Ref<SFUZipEntry> entryWithName(std::string_view name);
    // "allEntryNames", in the archive's order.
    std::vector<std::string> allEntryNames() const;
    const std::vector<SFUZipEntryInfo>& entryInfos() const noexcept { return _entries; }

    const SFUZipLimits& limits() const noexcept { return _limits; }
    void setLimits(const SFUZipLimits& limits) { _limits = limits; }

    // The checks unpacking makes of every entry before anything is written (count,
    // names, kinds, sizes, the total), for a caller that reads entries in place.
    bool checkEntries_error(Ref<OBError>* outError) const;

    // Unpacks every entry under `destination`, which must not exist or be an
    // empty folder. Every entry is checked before anything is written; on any
    // failure what was written is removed again.
    bool extractToPath_error(const std::string& destination, Ref<OBError>* outError);

    // Whether an entry name stays inside the folder it is unpacked into.
    static bool isSafeEntryName(std::string_view name) { return PSCheckedZip::isSafeEntryName(name); }

    static void obRegister(OBRegistry&);

private:
    friend class SFUZipEntry;
    SFUZipArchive() = default;

    // The checks every read and unpacking make of one entry.
    bool checkEntry(const SFUZipEntryInfo& info, Ref<OBError>* outError) const;
    // Streams an entry's bytes to `sink` (false from it stops the read), at
    // most its declared size.
    bool readEntry(const SFUZipEntryInfo& info, const std::function<bool(const uint8_t*, size_t)>& sink,
                   Ref<OBError>* outError);
    // Answers whether there was no failure, filling the error (with the archive's path) when there was.
    bool succeeded(const PSCheckedZip::Failure& failure, Ref<OBError>* outError) const;

    std::string _path;
    zip* _zip = nullptr;
    std::mutex _lock;  // libzip's archive is not safe to read from two threads
    std::vector<SFUZipEntryInfo> _entries;
    std::unordered_map<std::string, size_t> _byName;
    SFUZipLimits _limits;
};
