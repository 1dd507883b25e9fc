#include "platform/system/PSArchiveCopier.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBSharedLibrary.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <random>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

OB_REGISTERS(PSArchiveCopier);

namespace {

// libarchive is opened on first use: a program that links the system layer but unpacks nothing
// (a tool that only talks to a daemon) loads none of it, nor its codecs and crypto before main.
#define PS_ARCHIVE_FUNCTIONS(F) \
    F(entry_filetype) F(entry_hardlink) F(entry_mode) F(entry_pathname) F(entry_size) \
    F(entry_size_is_set) F(entry_symlink) F(error_string) F(filter_bytes) F(read_data) F(read_free) \
    F(read_new) F(read_next_header) F(read_open_filename) F(read_support_filter_all) \
    F(read_support_format_cpio) F(read_support_format_zip_seekable)

struct Archive {
#define PS_ARCHIVE_MEMBER(name) decltype(&::archive_##name) name = nullptr;
    PS_ARCHIVE_FUNCTIONS(PS_ARCHIVE_MEMBER)
#undef PS_ARCHIVE_MEMBER
    std::string failure;  // why libarchive could not be used; empty when it can
    bool available() const { return failure.empty(); }
};

const Archive& libarchive() {
    static const Archive functions = [] {
        static OBSharedLibrary library("libarchive.so.13");
        Archive a;
#define PS_ARCHIVE_LOAD(name) && library.function("archive_" #name, a.name, &a.failure)
        (void)(true PS_ARCHIVE_FUNCTIONS(PS_ARCHIVE_LOAD));
#undef PS_ARCHIVE_LOAD
        return a;
    }();
    return functions;
}

// The kernel refuses "..", absolute names and links at every level of the walk.
int openBeneath(int dir, const std::string& name, uint64_t flags, mode_t mode = 0) {
    struct open_how how {};
    how.flags = flags | O_CLOEXEC;
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, dir, name.c_str(), &how, sizeof how));
}

// A descriptor closed when it goes.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// An entry's bytes go to a name of their own beside the entry's and take the entry's name only when
// whole; one that fails goes, so a failed copy leaves no part of a file behind.
class PartialFile {
public:
    explicit PartialFile(int folder) : _folder(folder) {}
    ~PartialFile() {
        if (!_name.empty() && !_done) ::unlinkat(_folder, _name.c_str(), 0);
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // -1 with errno when no name of its own can be made.
    int open() {
        static thread_local std::mt19937_64 random{std::random_device{}()};
        for (int attempt = 0; attempt < 16; ++attempt) {
            char name[32];
            std::snprintf(name, sizeof name, ".vyn-partial-%016llx", static_cast<unsigned long long>(random()));
            int fd = openBeneath(_folder, name, O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd >= 0) _name = name;
            if (fd >= 0 || errno != EEXIST) return fd;
        }
        return -1;
    }
    // Never over an item that came meanwhile: the entry's name was made free before.
    bool placeAs(const std::string& last) {
        _done = ::renameat2(_folder, _name.c_str(), _folder, last.c_str(), RENAME_NOREPLACE) == 0;
        return _done;
    }

private:
    int _folder;
    std::string _name;
    bool _done = false;
};

bool hasOption(const OBDictionary& options, std::string_view key) { return options[key].boolValue(); }

// An archive reader for the options, open on the source; null when it cannot be read.
struct archive* openArchive(const std::string& source, const OBDictionary& options) {
    if (!libarchive().available()) return nullptr;
    struct archive* a = libarchive().read_new();
    if (hasOption(options, PSArchiveCopierExtractPKZip)) libarchive().read_support_format_zip_seekable(a);
    if (hasOption(options, PSArchiveCopierExtractCPIO)) {
        libarchive().read_support_format_cpio(a);
        libarchive().read_support_filter_all(a);
    }
    if (libarchive().read_open_filename(a, source.c_str(), 64 * 1024) != ARCHIVE_OK) {
        libarchive().read_free(a);
        return nullptr;
    }
    return a;
}

bool isArchiveCopy(const OBDictionary& options) {
    return hasOption(options, PSArchiveCopierExtractPKZip) || hasOption(options, PSArchiveCopierExtractCPIO);
}

// An absolute name, or one with a ".." component.
bool leavesDestination(std::string_view name) {
    if (!name.empty() && name.front() == '/') return true;
    for (size_t start = 0; start <= name.size();) {
        size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

std::string lastComponent(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// One copy: its destination, its counts and how it reports.
struct PSArchiveCopier::Run {
    const PSArchiveCopier::Callbacks& callbacks;
    const PSArchiveCopierLimits& limits;
    std::string destination;
    int root = -1;
    uint64_t entries = 0, total = 0;
    int result = 0;

    int fatal(const std::string& text, int code) {
        if (callbacks.fatalFileError) callbacks.fatalFileError(text.c_str(), code);
        return result = code ? code : EIO;
    }

    // A file that cannot be written: the client decides, and only a skip goes on.
    bool fileFailed(const std::string& path, int code) {
        std::string text = "Cannot write " + path + ": " + std::strerror(code);
        int answer = callbacks.fileError ? callbacks.fileError(text.c_str(), code) : int(PSArchiveCopierFailCopy);
        if (answer == PSArchiveCopierSkipFile) return true;
        result = code ? code : EIO;
        return false;
    }

    // A name that would leave the destination or pass a link is refused; anything else is a file error.
    bool walkFailed(const std::string& path) {
        int code = errno;
        if (code == EXDEV || code == ELOOP) return fatal(path + " leaves the destination", code) == 0;
        return fileFailed(path, code);
    }

    // Makes room for an entry: false (with `skip` set) to leave the existing item.
    bool resolveConflict(int base, const std::string& last, const std::string& path, bool isFolder, bool* skip) {
        struct stat st;
        if (::fstatat(base, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return true;
        if (isFolder && S_ISDIR(st.st_mode)) return true;
        std::string text = path + " already exists";
        int answer = callbacks.fileConflictError ? callbacks.fileConflictError(text.c_str()) : int(PSArchiveCopierReplaceItem);
        if (answer == PSArchiveCopierKeepItem) return !(*skip = true);
        if (answer != PSArchiveCopierReplaceItem) return fatal(text, EEXIST) == 0;
        bool removed = S_ISDIR(st.st_mode) ? OBFileManager::defaultManager()->removeItemAtPath(path)
                                           : ::unlinkat(base, last.c_str(), 0) == 0;
        return removed || fileFailed(path, errno);
    }

    bool checkSizes(uint64_t size, uint64_t declared, uint64_t read, const std::string& path) {
        if (size > declared) return fatal(path + " holds more than it declares", EBADMSG) == 0;
        if (size > limits.maxEntrySize || total > limits.maxTotalSize)
            return fatal(path + " makes the archive too large", EFBIG) == 0;
        if (total > limits.ratioFreeSize && total / std::max<uint64_t>(read, 1) >= limits.maxCompressionRatio)
            return fatal(path + " expands too far past its compressed size", EFBIG) == 0;
        return true;
    }

    // Writes one file from `read` (bytes into a buffer; 0 at the end, negative on failure).
    template <class Read, class Consumed>
    bool writeFile(const std::string& name, uint64_t declared, Read read, Consumed consumed) {
        std::string path = destination + "/" + name, last;
        Fd base(openParentBeneath(root, name, &last));
        if (base.fd < 0) return walkFailed(path);
        bool skip = false;
        if (!resolveConflict(base.fd, last, path, false, &skip)) return skip;
        PartialFile part(base.fd);
        Fd out(part.open());
        if (out.fd < 0) return fileFailed(path, errno);
        if (callbacks.fileStarted) callbacks.fileStarted(path.c_str(), int64_t(declared));
        std::vector<char> buffer(64 * 1024);
        uint64_t size = 0;
        for (;;) {
            ssize_t n = read(buffer.data(), buffer.size());
            if (n < 0) return fatal("Cannot read " + name, EIO) == 0;
            if (n == 0) break;
            size += uint64_t(n);
            total += uint64_t(n);
            if (!checkSizes(size, declared, consumed(), path)) return false;
            if (::write(out.fd, buffer.data(), size_t(n)) != n) return fileFailed(path, errno ? errno : ENOSPC);
            if (callbacks.fileUpdated) callbacks.fileUpdated(path.c_str(), int64_t(size));
        }
        if (size != declared) return fatal(name + " is shorter than it declares", EBADMSG) == 0;
        if (!part.placeAs(last)) return fileFailed(path, errno);
        if (callbacks.fileFinished) callbacks.fileFinished(path.c_str(), int64_t(size), 0);
        return true;
    }

    bool makeFolder(const std::string& name) {
        std::string path = destination + "/" + name, last;
        Fd base(openParentBeneath(root, name, &last));
        if (base.fd < 0) return walkFailed(path);
        bool skip = false;
        if (!resolveConflict(base.fd, last, path, true, &skip)) return skip;
        if (::mkdirat(base.fd, last.c_str(), 0755) != 0 && errno != EEXIST) return fileFailed(path, errno);
        Fd check(openBeneath(base.fd, last, O_PATH | O_DIRECTORY));
        return check.fd >= 0 || fatal(path + " leaves the destination", errno) == 0;
    }

    bool copyEntry(struct archive* a, struct archive_entry* entry) {
        const char* raw = libarchive().entry_pathname(entry);
        std::string name = raw ? raw : "";
        if (++entries > limits.maxEntryCount) return fatal("The archive has too many entries", EFBIG) == 0;
        if (name.empty() || !isPlainEntry(entry))
            return fatal("The entry \"" + name + "\" is a link, a special file or has no name", EPERM) == 0;
        if (callbacks.entryFilter && callbacks.entryFilter(name.c_str()) == PSArchiveCopierSkipEntry) {
            if (leavesDestination(name)) return fatal("The entry \"" + name + "\" leaves the destination", EXDEV) == 0;
            return true;
        }
        if (libarchive().entry_filetype(entry) == AE_IFDIR) return makeFolder(name);
        uint64_t declared = libarchive().entry_size_is_set(entry) ? uint64_t(libarchive().entry_size(entry)) : 0;
        return writeFile(
            name, declared, [&](char* b, size_t n) { return ssize_t(libarchive().read_data(a, b, n)); },
            [&] { return uint64_t(std::max<la_int64_t>(libarchive().filter_bytes(a, -1), 0)); });
    }

    int copyArchive(const std::string& source, const OBDictionary& options) {
        struct archive* a = openArchive(source, options);
        if (!a) return fatal(libarchive().available() ? "Cannot read " + source : libarchive().failure, EIO);
        for (;;) {
            struct archive_entry* entry = nullptr;
            int status = libarchive().read_next_header(a, &entry);
            if (status == ARCHIVE_EOF) break;
            if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
                const char* text = libarchive().error_string(a);
                if (callbacks.fatalError) callbacks.fatalError(text ? text : "Cannot read the archive");
                result = EIO;
                break;
            }
            if (!copyEntry(a, entry)) break;
        }
        libarchive().read_free(a);
        return result;
    }

    int copyPlainFile(const std::string& source) {
        Fd in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st;
        if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return fatal("Cannot read " + source, EIO);
        uint64_t read = 0;
        writeFile(
            lastComponent(source), uint64_t(st.st_size),
            [&](char* b, size_t n) {
                ssize_t got = ::read(in.fd, b, n);
                read += got > 0 ? uint64_t(got) : 0;
                return got;
            },
            [&] { return read; });
        return result;
    }
};

Ref<PSArchiveCopier> PSArchiveCopier::make() { return adopt(new PSArchiveCopier()); }

bool PSArchiveCopier::countArchiveAtPath_options_total(const std::string& source, const OBDictionary& options,
                                                       int64_t* outTotal) {
    int64_t total = 0;
    if (!isArchiveCopy(options)) {
        struct stat st;
        if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        total = st.st_size;
    } else {
        struct archive* a = openArchive(source, options);
        if (!a) return false;
        struct archive_entry* entry = nullptr;
        int status;
        while ((status = libarchive().read_next_header(a, &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN)
            if (libarchive().entry_filetype(entry) == AE_IFREG) total += libarchive().entry_size(entry);
        libarchive().read_free(a);
        if (status != ARCHIVE_EOF) return false;
    }
    if (outTotal) *outTotal = total;
    return true;
}

int PSArchiveCopier::copyFromPath_toPath_options(const std::string& source, const std::string& destination,
                                                 const OBDictionary& options) {
    Run run{_callbacks, _limits, destination};
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(destination, true, nullptr, nullptr))
        return run.fatal("Cannot make " + destination, errno);
    Fd root(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.fd < 0) return run.fatal("Cannot open " + destination, errno);
    run.root = root.fd;
    return isArchiveCopy(options) ? run.copyArchive(source, options) : run.copyPlainFile(source);
}

bool PSArchiveCopier::isPlainEntry(archive_entry* entry) {
    auto type = libarchive().entry_filetype(entry);
    if (type != AE_IFREG && type != AE_IFDIR) return false;
    if (libarchive().entry_hardlink(entry) || libarchive().entry_symlink(entry)) return false;
    return (libarchive().entry_mode(entry) & (S_ISUID | S_ISGID)) == 0;
}

int PSArchiveCopier::openParentBeneath(int root, std::string_view name, std::string* outLast) {
    std::string path(name);
    while (!path.empty() && path.back() == '/') path.pop_back();
    size_t slash = path.find_last_of('/');
    *outLast = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string folders = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (outLast->empty() || *outLast == "." || *outLast == "..") {
        errno = EXDEV;
        return -1;
    }
    int fd = openBeneath(root, folders, O_PATH | O_DIRECTORY);
    if (fd >= 0 || errno != ENOENT) return fd;
    // Made level by level, each reached without leaving the root or following a link.
    fd = openBeneath(root, ".", O_PATH | O_DIRECTORY);
    for (size_t start = 0; fd >= 0 && start < folders.size();) {
        size_t end = std::min(folders.find('/', start), folders.size());
        std::string part = folders.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        int next = openBeneath(fd, part, O_PATH | O_DIRECTORY);
        if (next < 0 && errno == ENOENT && ::mkdirat(fd, part.c_str(), 0755) == 0)
            next = openBeneath(fd, part, O_PATH | O_DIRECTORY);
        int saved = errno;
        ::close(fd);
        errno = saved;
        fd = next;
    }
    return fd;
}

void PSArchiveCopier::obRegister(OBRegistry& r) {
    r.def<PSArchiveCopier, OBObject>("PSArchiveCopier")
        .factory(nullptr)
        .classMethod("countArchiveAtPath:options:total:", &PSArchiveCopier::countArchiveAtPath_options_total)
        .exposed("copyFromPath:toPath:options:", &PSArchiveCopier::copyFromPath_toPath_options);
}
