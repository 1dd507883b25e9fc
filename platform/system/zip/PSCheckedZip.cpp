/*
 * Opens zip files, lists what they hold, and reads or unpacks their entries within given limits.
 * open hands out a libzip archive, entries turns its central directory into plain facts, and the
 * checks judge those facts alone, without touching the archive. extractToPath runs checkArchive
 * over the whole list, prepares the destination and passes an open folder to extractEntries, which
 * streams each file through readEntry. The checking, reading and unpacking steps answer with a
 * Failure that tests true when something went wrong. Nothing is kept between calls but the shared
 * table of libzip functions, and the caller gives an opened archive back through close.
 */
#include "platform/system/zip/PSCheckedZip.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBStringFormat.h"
#include "platform/system/zip/PSZipLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const PSZipLibrary& libzip() { return PSZipLibrary::shared(); }

// libzip's words for a file that holds no end record (its ZIP_ER_NOZIP).
constexpr const char* kNotAZip = "Not a zip archive";

// Whether the file's tail may hold a zip's end-of-central-directory record: libzip looks for its signature no
// further back than the record, the longest comment and the 64-bit locator before them; a file without the
// signature there is no zip to it. An empty file, and one that cannot be read, are left to libzip.
bool mayHoldEndRecord(int fd, uint64_t size) {
    constexpr char kSignature[] = {'P', 'K', 5, 6};
    // The sum is 65578 bytes: in a file of 70022 bytes the search starts at offset 4444, so a
    // signature at offset 0 goes unseen.
    constexpr uint64_t kTail = 22 + 65536 + 20;
    if (size == 0) return true;
    const uint64_t length = std::min(size, kTail);
    std::unique_ptr<char[]> tail(new char[length]);
    uint64_t read = 0;
    while (read < length) {
        // pread may give less than was asked, so each round goes on where the last one stopped. It
        // leaves the descriptor's own offset untouched for libzip, which takes the descriptor over
        // later.
        const ssize_t n = ::pread(fd, tail.get() + read, length - read, off_t(size - length + read));
        if (n < 0 && errno == EINTR) continue;
        // A read error, or a file that has shrunk since its size was taken, counts as "maybe".
        if (n <= 0) return true;
        read += uint64_t(n);
    }
    // A file under four bytes cannot match, so one holding just "PK" answers false here.
    return std::search(tail.get(), tail.get() + length, kSignature, kSignature + 4) != tail.get() + length;
}

using Failure = PSCheckedZip::Failure;

// A default Failure carries no fault and tests false, which is why callers can write "if (Failure
// f = ...) return f" to pass trouble on and otherwise continue.
Failure fail(PSCheckedZipFault fault, std::string reason) { return {fault, std::move(reason)}; }

// A file descriptor closed when it goes.
struct ScopedFd {
    int fd = -1;
    explicit ScopedFd(int f) : fd(f) {}
    ~ScopedFd() {
        if (fd >= 0) ::close(fd);
    }
    // A copy would close the same descriptor number twice, the second time perhaps hitting a file
    // opened in between.
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
};

// Opens (making it when missing) the folder `name` inside `parent`, never through a link.
int openOrMakeFolder(int parent, const std::string& name) {
    // EEXIST also comes back when a plain file or a link has the name; the openat below then fails
    // on it, because of O_DIRECTORY and O_NOFOLLOW.
    if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// write may take only part of the bytes, so the loop advances by what was taken until none are
// left. Zero bytes to write is a success.
bool writeAll(int fd, const uint8_t* bytes, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        bytes += w;
        n -= size_t(w);
    }
    return true;
}

// A folder that cannot be listed gives an empty list and an error; it counts as not empty, so
// nothing is unpacked into it.
bool isEmptyFolder(const std::string& path) {
    Ref<OBError> ignored;
    return OBFileManager::defaultManager()->contentsOfDirectoryAtPath(path, &ignored).empty() && !ignored;
}

// Whole-number division: 199 bytes from 2 gives 99. A compressed size of 0 is taken as 1, which
// avoids dividing by zero and makes the ratio the full size.
uint64_t ratioOf(const PSZipEntryFacts& e) { return e.size / std::max<uint64_t>(e.compressedSize, 1); }

}  // namespace

zip* PSCheckedZip::open(const std::string& path, std::string& reason) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    struct stat st;
    // The check is made on the open descriptor, not on the path, so the file judged is the one
    // that is read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = "not a regular file";
        return nullptr;
    }
    // Asked of every book (a PDF is tried as a zip first): one that cannot be a zip is answered as libzip
    // answers it, without loading libzip.
    if (!mayHoldEndRecord(fd, uint64_t(st.st_size))) {
        ::close(fd);
        reason = kNotAZip;
        return nullptr;
    }
    if (!libzip().available()) {
        ::close(fd);
        reason = libzip().failure;
        return nullptr;
    }
    int error = 0;
    zip_t* z = libzip().fdopen(fd, 0, &error);  // owns the descriptor from here on
    if (!z) {
        ::close(fd);
        // The bare error code is turned into libzip's text through a temporary error object, which
        // has to be released once the text is copied.
        zip_error_t ze;
        libzip().error_init_with_code(&ze, error);
        reason = libzip().error_strerror(&ze);
        libzip().error_fini(&ze);
    }
    return z;
}

void PSCheckedZip::close(zip* archive) {
    if (archive) libzip().discard(archive);
}

std::vector<PSZipEntryFacts> PSCheckedZip::entries(zip* z) {
    std::vector<PSZipEntryFacts> found;
    // libzip answers -1 for a null archive, and the loop then does not run.
    zip_int64_t count = libzip().get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        libzip().stat_init(&st);
        // An entry without readable facts or a name is left out, so a position in the result can
        // differ from libzip's index; reads go by the stored index.
        if (libzip().stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
        PSZipEntryFacts info;
        info.name = st.name;
        info.index = zip_uint64_t(i);
        // A size that is not given becomes 0. Such an entry passes the size checks, but readEntry
        // refuses it as soon as a byte arrives.
        info.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        info.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        info.isDirectory = !info.name.empty() && info.name.back() == '/';
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (libzip().file_get_external_attributes(z, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // Unix writers keep the file mode in the upper 16 bits: 0xA1FF0000 gives 0120777,
            // whose type bits say symbolic link. Type 0 means no kind was recorded, and the entry
            // is not held to be special.
            mode_t type = mode_t(attributes >> 16) & S_IFMT;
            info.isSymbolicLink = type == S_IFLNK;
            if (type == S_IFDIR) info.isDirectory = true;
            info.isSpecial = type != 0 && type != S_IFREG && type != S_IFDIR;
        }
        found.push_back(std::move(info));
    }
    return found;
}

// Both slashes separate, so "a//b/./c\" gives a, b and c. ".." is kept here, for isSafeEntryName
// to find.
std::vector<std::string> PSCheckedZip::components(std::string_view name) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

bool PSCheckedZip::isSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    // This refuses any name whose second character is a colon, "a:b" included.
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    if (name.find('\0') != std::string_view::npos) return false;
    auto parts = components(name);
    for (const auto& part : parts)
        if (part == "..") return false;
    // Names such as "." or "./" leave no component, and extractEntries needs at least one to name
    // a file.
    return !parts.empty();
}

Failure PSCheckedZip::checkEntry(const PSZipEntryFacts& e, const PSZipLimits& limits) {
    if (e.isSpecial)
        return fail(PSCheckedZipFaultSpecialEntry, "The archive entry \"" + e.name + "\" is a link or special file");
    if (e.size > limits.maxEntrySize)
        return fail(PSCheckedZipFaultTooLarge, "The archive entry \"" + e.name + "\" is too large");
    // Only sizes above ratioFreeSize are measured, and a quotient equal to the limit is already
    // refused: with the defaults, 64 MiB from 65536 bytes is 1024 times and fails.
    if (e.size > limits.ratioFreeSize && ratioOf(e) >= limits.maxCompressionRatio)
        return fail(PSCheckedZipFaultTooLarge,
                    obStringWithFormat("The archive entry \"%s\" expands %llu times its compressed size", e.name.c_str(),
                                       (unsigned long long)ratioOf(e)));
    return {};
}

Failure PSCheckedZip::checkArchive(const std::vector<PSZipEntryFacts>& entries, const PSZipLimits& limits) {
    if (entries.size() > limits.maxEntryCount) return fail(PSCheckedZipFaultTooLarge, "The archive has too many entries");
    uint64_t total = 0;
    for (const auto& e : entries) {
        if (!isSafeEntryName(e.name))
            return fail(PSCheckedZipFaultUnsafeEntryName,
                        "The archive entry name \"" + e.name + "\" leaves the destination");
        if (Failure f = checkEntry(e, limits)) return f;
        // Adding after checkEntry keeps the sum from wrapping under the default limits: the total
        // before is at most 4 GiB and one entry adds at most 1 GiB.
        total += e.size;
        if (total > limits.maxTotalSize)
            return fail(PSCheckedZipFaultTooLarge, obStringWithFormat("The archive expands to more than %llu bytes",
                                                                      (unsigned long long)limits.maxTotalSize));
    }
    return {};
}

Failure PSCheckedZip::readEntry(zip* z, const PSZipEntryFacts& e, const PSZipLimits& limits, const Sink& sink) {
    // Checked again here because an entry can be read on its own, without checkArchive. It also
    // bounds the size before one is added to it for the buffer.
    if (Failure f = checkEntry(e, limits)) return f;
    zip_file_t* file = libzip().fopen_index(z, e.index, 0);
    if (!file)
        return fail(PSCheckedZipFaultCorrupt,
                    "Cannot read the archive entry \"" + e.name + "\": " + libzip().strerror(z));
    // One byte past the declared size is enough to catch an entry that holds more; a small
    // entry needs no large buffer, and nothing needs it cleared.
    const size_t bufferSize = size_t(std::min<uint64_t>(64 * 1024, e.size + 1));
    // An entry declaring 10 bytes gets a buffer of 11; if a read fills it, the total of 11 exceeds
    // 10 and that chunk never reaches the sink.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[bufferSize]);
    uint64_t total = 0;
    Failure result;
    while (!result) {
        zip_int64_t n = libzip().fread(file, buffer.get(), bufferSize);
        if (n < 0) {
            result = fail(PSCheckedZipFaultCorrupt,
                          "Cannot read the archive entry \"" + e.name + "\": " + libzip().file_strerror(file));
            break;
        }
        if (n == 0) break;
        total += uint64_t(n);
        // The declared size is what the limits were checked against: more bytes is a lie.
        if (total > e.size) {
            result = fail(PSCheckedZipFaultCorrupt, "The archive entry \"" + e.name + "\" holds more than it declares");
            break;
        }
        // The reason is taken from errno, so a sink that answers false should leave the cause of
        // its failure there.
        if (!sink(buffer.get(), size_t(n)))
            result = fail(PSCheckedZipFaultDestination, "Cannot write \"" + e.name + "\": " + std::strerror(errno));
    }
    libzip().fclose(file);
    // Reached without a fault only at the end of the data, so a differing total can only be a
    // smaller one.
    if (!result && total != e.size)
        result = fail(PSCheckedZipFaultCorrupt, "The archive entry \"" + e.name + "\" is shorter than it declares");
    return result;
}

Failure PSCheckedZip::extractEntries(zip* z, const std::vector<PSZipEntryFacts>& entries, const PSZipLimits& limits,
                                     int rootFd) {
    auto writeFailed = [](const std::string& name) {
        return fail(PSCheckedZipFaultDestination, "Cannot write \"" + name + "\": " + std::strerror(errno));
    };
    // The folders of the last entry stay open: entries of one folder follow one another,
    // so each folder is made and opened once rather than once per entry.
    std::vector<std::pair<std::string, std::unique_ptr<ScopedFd>>> opened;
    for (const auto& e : entries) {
        std::vector<std::string> parts = components(e.name);
        // A folder entry opens all its components; a file entry leaves the last one for the file
        // itself. The subtraction relies on checked names, which have at least one component.
        size_t folders = e.isDirectory ? parts.size() : parts.size() - 1;
        size_t kept = 0;
        while (kept < opened.size() && kept < folders && opened[kept].first == parts[kept]) ++kept;
        // Dropping the folders past the shared beginning closes them. Going from "P/A/x" to
        // "P/B/y" keeps P, closes A and then makes B beneath P.
        opened.resize(kept);
        int parent = kept ? opened.back().second->fd : rootFd;
        for (size_t i = kept; i < folders; ++i) {
            // Each step opens a single component relative to the folder before it, so O_NOFOLLOW
            // covers the whole path and not just its end.
            int fd = openOrMakeFolder(parent, parts[i]);
            if (fd < 0) return writeFailed(e.name);
            opened.emplace_back(parts[i], std::make_unique<ScopedFd>(fd));
            parent = fd;
        }
        if (e.isDirectory) continue;
        // O_EXCL makes a second file of the same name fail, while a folder entry may repeat since
        // an existing folder is accepted.
        ScopedFd out(::openat(parent, parts.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0644));
        if (out.fd < 0) return writeFailed(e.name);
        // A failed read leaves its partial file in place; extractToPath does the clearing.
        if (Failure f = readEntry(z, e, limits, [&](const uint8_t* p, size_t n) { return writeAll(out.fd, p, n); }))
            return f;
    }
    return {};
}

Failure PSCheckedZip::extractToPath(zip* z, const std::vector<PSZipEntryFacts>& entries, const PSZipLimits& limits,
                                    const std::string& destination) {
    if (Failure f = checkArchive(entries, limits)) return f;
    auto* fm = OBFileManager::defaultManager();
    bool isFolder = false;
    bool existed = fm->fileExistsAtPath(destination, &isFolder);
    OBDictionary attributes = existed ? fm->attributesOfItemAtPath(destination) : OBDictionary();
    // This refusal returns before the cleanup below, so whatever the destination already held is
    // left alone.
    if (existed && (!isFolder || attributes[OBFileType].string() != OBFileTypeDirectory || !isEmptyFolder(destination)))
        return fail(PSCheckedZipFaultDestination, "The destination is not an empty folder");
    Ref<OBError> error;
    if (!existed && !fm->createDirectoryAtPath(destination, true, nullptr, &error))
        return fail(PSCheckedZipFaultDestination, "Cannot make the destination: " + error->localizedDescription());
    ScopedFd root(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    Failure result = root.fd >= 0 ? extractEntries(z, entries, limits, root.fd)
                                  : fail(PSCheckedZipFaultDestination,
                                         std::string("Cannot open the destination: ") + std::strerror(errno));
    if (result) {
        if (!existed) {
            fm->removeItemAtPath(destination);
        } else {
            // A folder that was there before stays and only its children go; it was empty at the
            // start, so these came with the unpacking.
            for (const auto& child : fm->contentsOfDirectoryAtPath(destination))
                fm->removeItemAtPath(destination + "/" + child);
        }
    }
    return result;
}
