/*
 * Opens a zip file with libzip, lists its entries once, and then serves them by name, as a stream
 * of bytes or extracted to a folder. The factory fills _entries and _byName, and the other methods
 * work from that list rather than from the zip's own directory. Extraction checks every name and
 * declared size before it touches the disk, then writes each entry through folder descriptors,
 * with readEntry feeding the bytes. readEntry checks the limits again and holds the actual byte
 * count to the declared one. Reads share one libzip handle, so they take turns under _lock.
 */
#include "platform/frameworks/rvutility/SFUZipArchive.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvutility/SFUZipEntry.h"

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(SFUZipArchive);

namespace {

// The path goes into the error's info only when there is one.
Ref<OBError> zipError(int64_t code, std::string description, const std::string& path) {
    OBDictionary info;
    info.set(std::string(OBLocalizedDescriptionKey), std::move(description));
    if (!path.empty()) info.set(std::string(OBFilePathErrorKey), path);
    return OBError::make(std::string(SFUZipArchiveErrorDomain), code, std::move(info));
}

// A file descriptor closed when it goes.
struct ScopedFd {
    // Negative means nothing to close, so the result of a failed open can be wrapped directly and
    // tested afterwards.
    int fd = -1;
    explicit ScopedFd(int f) : fd(f) {}
    ~ScopedFd() {
        if (fd >= 0) ::close(fd);
    }
    // A copy would close the same descriptor twice.
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
};

// The components of an entry name, "." and empty ones dropped.
std::vector<std::string> components(std::string_view name) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Both slashes separate, so "a//b\./c" gives a, b, c. After the last part start becomes size +
    // 1, which ends the loop; a trailing slash only adds an empty part, which is dropped.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

// Opens (making it when missing) the folder `name` inside `parent`, never
// through a link.
int openOrMakeFolder(int parent, const std::string& name) {
    // An existing name is accepted because an earlier entry may have made the folder. If it is a
    // file or a link instead, the open below fails on O_DIRECTORY or O_NOFOLLOW.
    if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The zip file at the path, opened without waiting on it (a pipe would wait
// for a writer): anything but a regular file is refused. Null with the reason.
zip_t* openZipFile(const std::string& path, std::string& reason) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = "not a regular file";
        return nullptr;
    }
    int error = 0;
    zip_t* z = zip_fdopen(fd, 0, &error);  // owns the descriptor from here on
    // When zip_fdopen fails the descriptor is still ours, so it is closed here.
    if (!z) {
        ::close(fd);
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        reason = zip_error_strerror(&ze);
        zip_error_fini(&ze);
    }
    return z;
}

// A folder that cannot be listed also gives an empty list, so the error tells the two apart:
// unreadable counts as not empty.
bool isEmptyFolder(const std::string& path) {
    Ref<OBError> ignored;
    return OBFileManager::defaultManager()->contentsOfDirectoryAtPath(path, &ignored).empty() && !ignored;
}

}  // namespace

bool SFUZipArchive::isZipArchiveAtPath(const std::string& path) {
    std::string reason;
    zip_t* z = openZipFile(path, reason);
    if (!z) return false;
    // Discarding closes the file without writing anything back.
    zip_discard(z);
    return true;
}

Ref<SFUZipArchive> SFUZipArchive::makeWithPath_collapseCommonRootDirectory(const std::string& path, bool collapse,
                                                                          Ref<OBError>* outError) {
    std::string reason;
    zip_t* z = openZipFile(path, reason);
    if (!z) {
        obSetError(outError, zipError(SFUZipArchiveErrorCannotOpen, "Cannot open the zip file: " + reason, path));
        return nullptr;
    }
    Ref<SFUZipArchive> archive = adopt(new SFUZipArchive());
    archive->_path = path;
    // From here the archive owns the handle, and its destructor discards it.
    archive->_zip = z;

    zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry without readable details or a name is left out, so a position in _entries can
        // differ from the zip's own; info.index keeps the latter for reading.
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
        SFUZipEntryInfo info;
        info.name = st.name;
        info.index = zip_uint64_t(i);
        // A size the zip does not give counts as 0, and readEntry then refuses the entry if it
        // yields any bytes.
        info.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        info.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        info.isDirectory = !info.name.empty() && info.name.back() == '/';
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // Unix archives keep the file mode in the upper 16 bits: 0xA1FF0000 shifts down to
            // octal 120777, whose type bits, 120000, mean a symbolic link.
            mode_t type = mode_t(attributes >> 16) & S_IFMT;
            info.isSymbolicLink = type == S_IFLNK;
            if (type == S_IFDIR) info.isDirectory = true;
            // A type of 0 means none was recorded and passes as an ordinary entry. Links count as
            // special too, so checkEntry refuses them.
            info.isSpecial = type != 0 && type != S_IFREG && type != S_IFDIR;
        }
        archive->_entries.push_back(std::move(info));
    }

    if (collapse && !archive->_entries.empty()) {
        // "docs/a.txt" gives "docs/". A name without a slash gives an empty root, since npos + 1
        // wraps to 0, and "/a" gives just "/"; the size test below turns both down.
        std::string root = archive->_entries.front().name.substr(0, archive->_entries.front().name.find('/') + 1);
        bool common = root.size() > 1 && root.back() == '/';
        // One entry outside the root is enough to leave all names as they are.
        for (const auto& e : archive->_entries) common = common && e.name.compare(0, root.size(), root) == 0;
        if (common) {
            std::vector<SFUZipEntryInfo> kept;
            for (auto& e : archive->_entries) {
                e.name.erase(0, root.size());
                // The root folder's own entry, "docs/", is now empty and is dropped.
                if (!e.name.empty()) kept.push_back(std::move(e));
            }
            archive->_entries = std::move(kept);
        }
    }
    // Built after collapsing, since lookups use the shortened names and the positions must match
    // the final list.
    for (size_t i = 0; i < archive->_entries.size(); ++i) archive->_byName.emplace(archive->_entries[i].name, i);
    return archive;
}

SFUZipArchive::~SFUZipArchive() {
    if (_zip) zip_discard(_zip);
}

// One leading slash is ignored, so "/a/b" finds "a/b"; null when there is no such entry. The entry
// receives a reference to this archive, which its bytes are read through.
Ref<SFUZipEntry> SFUZipArchive::entryWithName(std::string_view name) {
    if (!name.empty() && name.front() == '/') name.remove_prefix(1);
    auto it = _byName.find(std::string(name));
    if (it == _byName.end()) return nullptr;
    return SFUZipEntry::make(Ref<SFUZipArchive>(this), _entries[it->second]);
}

std::vector<std::string> SFUZipArchive::allEntryNames() const {
    std::vector<std::string> names;
    names.reserve(_entries.size());
    for (const auto& e : _entries) names.push_back(e.name);
    return names;
}

// Decides whether a name stays inside the destination. Backslashes count as separators, so
// "a\..\b" is refused like "a/../b". extractToPath_error applies it to the collapsed names, the
// ones that are actually written.
bool SFUZipArchive::isSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    // The system calls take C strings, so a name would be cut short at the null character.
    if (name.find('\0') != std::string_view::npos) return false;
    for (const auto& part : components(name))
        if (part == "..") return false;
    // A name such as "./" has no components left. extractEntries relies on at least one, as it
    // takes parts.back() and parts.size() - 1.
    return !components(name).empty();
}

// Judges an entry by its declared facts alone, without reading it; readEntry later holds the bytes
// to the declared size.
bool SFUZipArchive::checkEntry(const SFUZipEntryInfo& info, Ref<OBError>* outError) const {
    if (info.isSpecial)
        return obSetError(outError, zipError(SFUZipArchiveErrorSpecialEntry,
                                              "The archive entry \"" + info.name + "\" is a link or special file",
                                              _path));
    if (info.size > _limits.maxEntrySize)
        return obSetError(outError, zipError(SFUZipArchiveErrorTooLarge,
                                              "The archive entry \"" + info.name + "\" is too large", _path));
    // Entries up to ratioFreeSize skip the ratio test. Above it, 1,000,000 bytes from 1,000 is a
    // ratio of 1,000, refused when the limit is 1,000 or lower. A compressed size of 0 counts as 1
    // to avoid dividing by zero.
    if (info.size > _limits.ratioFreeSize && info.size / std::max<uint64_t>(info.compressedSize, 1) >=
                                                 _limits.maxCompressionRatio)
        return obSetError(outError,
                          zipError(SFUZipArchiveErrorTooLarge,
                                   obStringWithFormat("The archive entry \"%s\" expands %llu times its compressed size",
                                                      info.name.c_str(),
                                                      (unsigned long long)(info.size /
                                                                           std::max<uint64_t>(info.compressedSize, 1))),
                                   _path));
    return true;
}

// Streams the entry to the sink in pieces of up to 64 KB. The sink may already have received bytes
// when this returns false, so a caller must drop partial output.
bool SFUZipArchive::readEntry(const SFUZipEntryInfo& info, const std::function<bool(const uint8_t*, size_t)>& sink,
                              Ref<OBError>* outError) {
    if (!checkEntry(info, outError)) return false;
    // Held while the sink runs as well, so a sink must not read from this archive again: the mutex
    // is not recursive.
    std::lock_guard<std::mutex> hold(_lock);
    zip_file_t* file = zip_fopen_index(_zip, info.index, 0);
    if (!file)
        return obSetError(outError, zipError(SFUZipArchiveErrorCorrupt,
                                              "Cannot read the archive entry \"" + info.name +
                                                  "\": " + zip_strerror(_zip),
                                              _path));
    std::vector<uint8_t> buffer(64 * 1024);
    uint64_t total = 0;
    bool ok = true;
    while (ok) {
        zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0) {
            ok = obSetError(outError, zipError(SFUZipArchiveErrorCorrupt,
                                                "Cannot read the archive entry \"" + info.name +
                                                    "\": " + zip_file_strerror(file),
                                                _path));
            break;
        }
        if (n == 0) break;
        // Counted before the sink is called, so the piece that crosses the limit is not delivered.
        // With 100,000 declared, a first piece of 65,536 passes; a second of 40,000 makes 105,536
        // and stops.
        total += uint64_t(n);
        // The declared size is what the limits were checked against: more bytes is a lie.
        if (total > info.size) {
            ok = obSetError(outError, zipError(SFUZipArchiveErrorCorrupt,
                                                "The archive entry \"" + info.name + "\" holds more than it declares",
                                                _path));
            break;
        }
        // A sink that stops the read sets no error here; the caller has to supply one.
        if (!sink(buffer.data(), size_t(n))) ok = false;
    }
    // Reached on every way out of the loop, after any error text has been taken from the file.
    zip_fclose(file);
    // Tested only after a clean read, so an earlier error is not replaced by this one.
    if (ok && total != info.size)
        ok = obSetError(outError, zipError(SFUZipArchiveErrorCorrupt,
                                            "The archive entry \"" + info.name + "\" is shorter than it declares",
                                            _path));
    return ok;
}

// Works in two passes: the whole list is checked first, so a refused entry leaves the disk
// untouched, and only then is the destination prepared and filled.
bool SFUZipArchive::extractToPath_error(const std::string& destination, Ref<OBError>* outError) {
    if (_entries.size() > _limits.maxEntryCount)
        return obSetError(outError, zipError(SFUZipArchiveErrorTooLarge, "The archive has too many entries", _path));
    uint64_t total = 0;
    for (const auto& e : _entries) {
        if (!isSafeEntryName(e.name))
            return obSetError(outError, zipError(SFUZipArchiveErrorUnsafeEntryName,
                                                  "The archive entry name \"" + e.name + "\" leaves the destination",
                                                  _path));
        if (!checkEntry(e, outError)) return false;
        // checkEntry has already bounded e.size, so the sum passes maxTotalSize by at most one
        // entry's size before it is refused.
        total += e.size;
        if (total > _limits.maxTotalSize)
            return obSetError(outError,
                              zipError(SFUZipArchiveErrorTooLarge,
                                       obStringWithFormat("The archive expands to more than %llu bytes",
                                                          (unsigned long long)_limits.maxTotalSize),
                                       _path));
    }

    auto* fm = OBFileManager::defaultManager();
    bool isFolder = false;
    bool existed = fm->fileExistsAtPath(destination, &isFolder);
    OBDictionary attributes = existed ? fm->attributesOfItemAtPath(destination) : OBDictionary();
    // An existing destination must be an empty folder, which is also what allows the cleanup below
    // to delete everything in it after a failure.
    if (existed && (!isFolder || attributes[OBFileType].string() != OBFileTypeDirectory || !isEmptyFolder(destination)))
        return obSetError(outError, zipError(SFUZipArchiveErrorDestination,
                                              "The destination is not an empty folder", destination));
    Ref<OBError> error;
    if (!existed && !fm->createDirectoryAtPath(destination, true, nullptr, &error))
        return obSetError(outError, zipError(SFUZipArchiveErrorDestination,
                                              "Cannot make the destination: " + error->localizedDescription(),
                                              destination));
    // Entries are created relative to this descriptor, not by path; O_NOFOLLOW refuses a
    // destination that is itself a link.
    ScopedFd root(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    bool ok = root.fd >= 0 ? extractEntries(root.fd, outError)
                           : obSetError(outError, zipError(SFUZipArchiveErrorDestination,
                                                           std::string("Cannot open the destination: ") +
                                                               std::strerror(errno),
                                                           destination));
    // A failure leaves no partial result: a folder made here is removed, while one that was there
    // before is only emptied.
    if (!ok) {
        if (!existed) {
            fm->removeItemAtPath(destination);
        } else {
            for (const auto& child : fm->contentsOfDirectoryAtPath(destination))
                fm->removeItemAtPath(destination + "/" + child);
        }
    }
    return ok;
}

// Expects names that have passed isSafeEntryName. Stops at the first failure and leaves the
// cleanup to extractToPath_error.
bool SFUZipArchive::extractEntries(int rootFd, Ref<OBError>* outError) {
    auto writeFailed = [&](const std::string& name) {
        return obSetError(outError, zipError(SFUZipArchiveErrorDestination,
                                              "Cannot write \"" + name + "\": " + std::strerror(errno), _path));
    };
    // The folders of the last entry stay open: entries of one folder follow one another,
    // so each folder is made and opened once rather than once per entry.
    std::vector<std::pair<std::string, std::unique_ptr<ScopedFd>>> opened;
    for (const auto& e : _entries) {
        std::vector<std::string> parts = components(e.name);
        // "a/b/c.txt" has three parts and two folders; for the folder entry "a/b/" both parts are
        // folders.
        size_t folders = e.isDirectory ? parts.size() : parts.size() - 1;
        size_t kept = 0;
        while (kept < opened.size() && kept < folders && opened[kept].first == parts[kept]) ++kept;
        // Closes the folders no longer shared. Going from "a/b/x" to "a/c/y" keeps a, closes b,
        // and the loop below opens c inside a.
        opened.resize(kept);
        int parent = kept ? opened.back().second->fd : rootFd;
        for (size_t i = kept; i < folders; ++i) {
            int fd = openOrMakeFolder(parent, parts[i]);
            if (fd < 0) return writeFailed(e.name);
            opened.emplace_back(parts[i], std::make_unique<ScopedFd>(fd));
            parent = fd;
        }
        // A folder entry is complete once the loop above has made its folders.
        if (e.isDirectory) continue;
        // Never through a link, never over an earlier entry of the same name.
        ScopedFd out(::openat(parent, parts.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0644));
        if (out.fd < 0) return writeFailed(e.name);
        bool written = readEntry(
            e,
            [&](const uint8_t* bytes, size_t n) {
                // write may take fewer bytes than asked: if 40,000 of 65,536 go out, the loop
                // continues with the remaining 25,536. An interrupted call is simply repeated.
                while (n > 0) {
                    ssize_t w = ::write(out.fd, bytes, n);
                    if (w < 0 && errno == EINTR) continue;
                    if (w <= 0) return false;
                    bytes += w;
                    n -= size_t(w);
                }
                return true;
            },
            outError);
        if (!written) {
            // Fills in an error when the sink failed without one; an error already set by
            // readEntry stays.
            if (outError && !*outError) writeFailed(e.name);
            return false;
        }
    }
    return true;
}

// Exposes the zip check and the list of names to the runtime; opening, lookup and extraction are
// not registered here.
void SFUZipArchive::obRegister(OBRegistry& r) {
    r.def<SFUZipArchive, OBObject>("SFUZipArchive")
        .factory(nullptr)
        .classMethod("isZipArchiveAtPath:", &SFUZipArchive::isZipArchiveAtPath)
        .exposed("allEntryNames", &SFUZipArchive::allEntryNames);
}
