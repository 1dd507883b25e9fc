/*
 * Serves a book's files by their path from the root, out of a folder on disk or a zip read in
 * place. The factories settle which: with `_archive` set, reads and sizes come from the entry
 * index; with it null, they go through the descriptor walk in `openFile`. A zip is checked and
 * indexed before a caller gets it, then shared through a process-wide table of weak references.
 * `resolveHref` turns an href into the kind of path the readers take. The const methods still
 * change the open folder descriptor and the kept packages, each behind its own mutex.
 */
#include "app/reader/bookmodel/FLEpubBookFolder.h"

#include "app/reader/bookmodel/FLEpubPackageDocument.h"

#include "app/reader/bookmodel/FLEpubXMLDocument.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/frameworks/rvutility/zip/SFUZipEntry.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <map>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

OB_REGISTERS(FLEpubBookFolder);

namespace {

// Owns one descriptor and closes it on every way out of a scope. Copying is deleted because two
// owners would close the same number twice, and the second close could hit a descriptor opened in
// between.
struct ScopedFd {
    int fd;
    explicit ScopedFd(int f) : fd(f) {}
    ~ScopedFd() {
        // 0 is a valid descriptor, so only negative values count as none.
        if (fd >= 0) ::close(fd);
    }
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    // Hands the descriptor to the caller and leaves -1, so the destructor has nothing to close.
    int release() { return std::exchange(fd, -1); }
};

// Keeps empty parts: "a//b" gives "a", "", "b", and "a/" gives "a", "". The empty path gives one
// empty part, so the result has at least one element and callers may use `back()` and `pop_back()`
// unchecked.
std::vector<std::string> split(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool hasScheme(std::string_view href) {
    size_t colon = href.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(href[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = href[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// Text whose escapes cannot be decoded is used as it stands instead of failing the href.
std::string decoded(std::string_view s) {
    auto d = obStringByRemovingPercentEncoding(s);
    return d ? *d : std::string(s);
}

// Drops trailing slashes so that "/books/a.epub/" and "/books/a.epub" share one key in the table
// of open archives. A lone "/" is kept.
std::string standardizedPath(const std::string& path) {
    std::string standardized = path;
    while (standardized.size() > 1 && standardized.back() == '/') standardized.pop_back();
    return standardized;
}

// One version of a file: a zip replaced or rewritten in place is another archive.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;
    bool operator==(const FileIdentity&) const = default;
};

// None for anything but a regular file, and such a path is neither looked up nor remembered. The
// modification time is folded into nanoseconds: 2 s and 5 ns become 2000000005.
std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The zipped books open in this process, by path: a book is opened several
// times as it is identified, parsed and measured, and its central directory is
// read once while any of those holds it. Weak: nothing is kept open for it.
struct OpenArchives {
    std::mutex lock;
    std::map<std::string, std::pair<FileIdentity, Weak<FLEpubBookFolder>>> byPath;

    // The weak reference is made strong under the lock, so the folder cannot vanish between the
    // test and the return. An entry whose file has changed or whose folder is gone is erased on
    // the way.
    Ref<FLEpubBookFolder> find(const std::string& path, const FileIdentity& identity) {
        std::lock_guard<std::mutex> hold(lock);
        auto it = byPath.find(path);
        if (it == byPath.end()) return nullptr;
        Ref<FLEpubBookFolder> folder = it->second.first == identity ? it->second.second.lock() : nullptr;
        if (!folder) byPath.erase(it);
        return folder;
    }
    void remember(const std::string& path, const FileIdentity& identity, FLEpubBookFolder* folder) {
        std::lock_guard<std::mutex> hold(lock);
        for (auto it = byPath.begin(); it != byPath.end();)  // the ones gone make room
            it = it->second.second.lock() ? std::next(it) : byPath.erase(it);
        // Replaces an entry already there: when two threads open the same file at once, both
        // folders work and the later one is found from then on.
        byPath.insert_or_assign(path, std::make_pair(identity, Weak<FLEpubBookFolder>(folder)));
    }
};

// Allocated once and never destroyed, so code still running while the process exits finds a usable
// table and mutex.
OpenArchives& openArchives() {
    static OpenArchives* archives = new OpenArchives();
    return *archives;
}

// The first `count` parts joined by "/": "OEBPS", "text", "a.xhtml" with a count of 2 give
// "OEBPS/text".
std::string joined(const std::vector<std::string>& parts, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += (i ? "/" : "") + parts[i];
    return out;
}

}  // namespace

// Expects a path without a trailing slash, since `fullPath` puts its own "/" after it.
FLEpubBookFolder::FLEpubBookFolder(std::string path) : _path(std::move(path)) {}

Ref<FLEpubBookFolder> FLEpubBookFolder::makeWithPath(const std::string& path, Ref<OBError>* outError) {
    std::string standardized = standardizedPath(path);
    bool isFolder = false;
    if (standardized.empty() || !OBFileManager::defaultManager()->fileExistsAtPath(standardized, &isFolder)) {
        obSetError(outError, FLEpubBookParserMakeError(FLEpubBookParserErrorMissingFile,
                                                       "The book folder does not exist: " + path, path));
        return nullptr;
    }
    if (!isFolder) return makeWithArchivePath_limits(standardized, PSZipLimits(), outError);
    return adopt(new FLEpubBookFolder(std::move(standardized)));
}

Ref<FLEpubBookFolder> FLEpubBookFolder::makeWithArchivePath_limits(const std::string& path, const PSZipLimits& limits,
                                                                   Ref<OBError>* outError) {
    const std::string standardized = standardizedPath(path);
    // Taken before the archive is opened. If the file changes meanwhile, the folder is remembered
    // under the older identity, so the next lookup fails to match and opens the file afresh.
    const std::optional<FileIdentity> identity = identityOf(standardized);
    if (identity)
        if (Ref<FLEpubBookFolder> open = openArchives().find(standardized, *identity)) return open;
    Ref<SFUZipArchive> archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(standardized, true, outError);
    if (!archive) return nullptr;
    // Must come before the check below for that check to apply these limits.
    archive->setLimits(limits);
    // Every entry is checked before any is read, as before unpacking.
    if (!archive->checkEntries_error(outError)) return nullptr;
    Ref<FLEpubBookFolder> folder = adopt(new FLEpubBookFolder(standardized));
    folder->_archive = std::move(archive);
    if (!folder->indexEntries(outError)) return nullptr;
    // Remembered only once the checks and the index have succeeded, so a refused archive is never
    // handed to a later caller.
    if (identity) openArchives().remember(standardized, *identity, folder.get());
    return folder;
}

// Fills `_files` and collects the folders, both those with entries of their own and those only
// implied by a file's path, then compares the two. The index points at the archive's own entry
// records, so it is usable only as long as `_archive` keeps them.
bool FLEpubBookFolder::indexEntries(Ref<OBError>* outError) {
    auto refuse = [&](const std::string& name, const char* why) {
        return obSetError(outError, OBError::make(std::string(SFUZipArchiveErrorDomain), SFUZipArchiveErrorUnsafeEntryName,
                                                  OBDictionary{{std::string(OBLocalizedDescriptionKey),
                                                                "The archive entry name \"" + name + "\" " + why},
                                                               {std::string(OBFilePathErrorKey), _path}}));
    };
    // Paths as unpacking would make them: a name read in place must find the file that would be on disk.
    std::unordered_set<std::string> folders;
    for (const PSZipEntryFacts& entry : _archive->entryInfos()) {
        const std::vector<std::string> parts = PSCheckedZip::components(entry.name);
        // A directory entry counts itself as a folder, a file only its parents:
        // "OEBPS/text/a.xhtml" adds "OEBPS" and "OEBPS/text". Repeated folders merge in the set
        // and are no error.
        const size_t parents = entry.isDirectory ? parts.size() : parts.size() - 1;
        for (size_t i = 1; i <= parents; ++i) folders.insert(joined(parts, i));
        if (entry.isDirectory) continue;
        if (!_files.emplace(joined(parts, parts.size()), &entry).second) return refuse(entry.name, "appears twice");
    }
    // Waits until all entries are indexed because they come in any order: a file "a" may stand
    // before or after "a/b", which makes "a" a folder.
    for (const auto& [name, entry] : _files)
        if (folders.count(name)) return refuse(entry->name, "is both a file and a folder");
    return true;
}

// An exact match on the joined entry path. Folders are not in the index, so asking for one gives
// null.
const PSZipEntryFacts* FLEpubBookFolder::archiveFile(std::string_view relativePath) const {
    auto it = _files.find(std::string(relativePath));
    return it == _files.end() ? nullptr : it->second;
}

std::optional<OBData> FLEpubBookFolder::readArchiveFile(std::string_view relativePath, Ref<OBError>* outError,
                                                        uint64_t maxSize) const {
    const std::string name(relativePath);
    const PSZipEntryFacts* entry = archiveFile(relativePath);
    auto fail = [&](FLEpubBookParserError code, const std::string& why) -> std::optional<OBData> {
        obSetError(outError, FLEpubBookParserMakeError(code, why, fullPath(name)));
        return std::nullopt;
    };
    if (!entry) return fail(FLEpubBookParserErrorMissingFile, name + " cannot be read: " + std::strerror(ENOENT));
    // Compares the size the entry declares, before anything is inflated.
    if (entry->size > maxSize) return fail(FLEpubBookParserErrorTooLarge, name + " is too large");
    Ref<OBError> error;
    std::optional<OBData> data = SFUZipEntry::make(_archive, *entry)->data(&error);
    if (!data)
        return fail(FLEpubBookParserErrorMissingFile,
                    name + " cannot be read: " + (error ? error->localizedDescription() : std::string()));
    return data;
}

std::string FLEpubBookFolder::fullPath(std::string_view relativePath) const {
    return relativePath.empty() ? _path : _path + "/" + std::string(relativePath);
}

// Splits off the fragment, then the query, and only then decodes, so an escaped "%23" or "%3F"
// stays part of the file name. With "../images/a.png" in "OEBPS/text/ch1.xhtml", the base is
// "OEBPS", "text"; ".." drops "text" and the result is "OEBPS/images/a.png". Only the path is
// worked out here; whether the file exists is not looked at.
std::optional<FLEpubHref> FLEpubBookFolder::resolveHref(std::string_view href, std::string_view documentPath,
                                                        Ref<OBError>* outError) {
    FLEpubHref result;
    size_t hash = href.find('#');
    if (hash != std::string_view::npos) {
        result.fragment = decoded(href.substr(hash + 1));
        href = href.substr(0, hash);
    }
    // A remote href keeps its query and its percent escapes, since it is a URL and not a path in
    // the book.
    if (hasScheme(href)) {
        result.remote = true;
        result.path = std::string(href);
        return result;
    }
    size_t query = href.find('?');
    if (query != std::string_view::npos) href = href.substr(0, query);
    std::string path = decoded(href);
    // `href` is captured by reference, so the message quotes it as trimmed by now: without
    // fragment and query, but with its escapes.
    auto unsafe = [&](const char* why) -> std::optional<FLEpubHref> {
        obSetError(outError, FLEpubBookParserMakeError(FLEpubBookParserErrorUnsafePath,
                                                       "The href \"" + std::string(href) + "\" in " +
                                                           std::string(documentPath) + " " + why));
        return std::nullopt;
    };
    // Tested on the decoded text, so "%2Fa" is refused just like "/a".
    if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return unsafe("is an absolute path");
    // The system calls take C strings, which end at the first NUL, so the name opened would differ
    // from the name checked.
    if (path.find('\0') != std::string::npos) return unsafe("holds a NUL character");

    std::vector<std::string> parts;
    if (!path.empty()) {
        parts = split(documentPath);
        parts.pop_back();  // the document's own name
    } else {
        // An href of only a fragment names the document itself.
        parts = split(documentPath);
    }
    for (const auto& part : split(path)) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Refused at the step that climbs out, even if later parts would lead back in. From
            // "OEBPS/text/ch1.xhtml", a third ".." finds no part left.
            if (parts.empty()) return unsafe("leaves the book's folder");
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    // Removes empty and "." parts that came from `documentPath`, which the loop above did not
    // filter.
    std::vector<std::string> kept;
    for (auto& p : parts)
        if (!p.empty() && p != ".") kept.push_back(std::move(p));
    result.path = obComponentsJoinedByString(kept, "/");
    return result;
}

FLEpubBookFolder::~FLEpubBookFolder() {
    if (_lastFolderFd >= 0) ::close(_lastFolderFd);
}

// Walks down from the book's folder one part at a time, so that `O_NOFOLLOW` covers every folder
// below it; given a whole path, it would cover only the last part. The book's folder itself is
// opened without that flag and may be reached through a link.
int FLEpubBookFolder::openFile(std::string_view relativePath) const {
    std::vector<std::string> parts = split(relativePath);
    for (const auto& part : parts)
        if (part.empty() || part == "." || part == "..") {
            errno = EINVAL;
            return -1;
        }
    // Everything before the file name, slash included: "OEBPS/text/" for "OEBPS/text/ch1.xhtml",
    // and empty for a file at the root.
    std::string folder(relativePath.substr(0, relativePath.size() - parts.back().size()));
    // Held until the final `openat`, because another thread asking for a different folder would
    // close `_lastFolderFd`.
    std::lock_guard<std::mutex> hold(_lastFolderLock);
    // The documents of a book sit in a few folders: the last one walked to stays open.
    if (_lastFolderFd < 0 || folder != _lastFolder) {
        // Set to -1 before the walk, so a walk that fails leaves no descriptor behind and the next
        // call starts again, whatever `_lastFolder` still says.
        if (_lastFolderFd >= 0) ::close(std::exchange(_lastFolderFd, -1));
        ScopedFd dir(::open(_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.fd < 0) return -1;
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            // Never waiting: opening a pipe would otherwise wait for a writer.
            int fd = ::openat(dir.fd, parts[i].c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_DIRECTORY);
            if (fd < 0) return -1;
            ::close(dir.release());
            // The parent has just been closed and released, so `dir` now owns only the child, and
            // an early return closes exactly that one.
            dir.fd = fd;
        }
        _lastFolderFd = dir.release();
        _lastFolder = std::move(folder);
    }
    return ::openat(_lastFolderFd, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

std::optional<OBData> FLEpubBookFolder::readFile(std::string_view relativePath, Ref<OBError>* outError,
                                                 uint64_t maxSize) const {
    return readFileUpTo(relativePath, SIZE_MAX, outError, maxSize);
}

std::optional<OBData> FLEpubBookFolder::readFilePrefix(std::string_view relativePath, size_t length,
                                                       Ref<OBError>* outError, uint64_t maxSize) const {
    return readFileUpTo(relativePath, length, outError, maxSize);
}

// `maxSize` is held against the size of the whole file, not against `length`: the first 64 bytes
// of a file over the limit are refused too. `SIZE_MAX` as the length means the whole file.
std::optional<OBData> FLEpubBookFolder::readFileUpTo(std::string_view relativePath, size_t length,
                                                     Ref<OBError>* outError, uint64_t maxSize) const {
    if (_archive) {
        std::optional<OBData> data = readArchiveFile(relativePath, outError, maxSize);
        // An entry is inflated whole and then cut, whereas a file on disk is read only as far as
        // needed.
        if (data && data->length() > length) data->mutableVector().resize(length);
        return data;
    }
    const std::string name(relativePath);
    ScopedFd fd(openFile(relativePath));
    auto fail = [&](FLEpubBookParserError code, const std::string& why) -> std::optional<OBData> {
        obSetError(outError, FLEpubBookParserMakeError(code, why, fullPath(name)));
        return std::nullopt;
    };
    if (fd.fd < 0) {
        // `O_NOFOLLOW` reports a link in the last part of the path as `ELOOP`, which earns its own
        // error code.
        if (errno == ELOOP) return fail(FLEpubBookParserErrorSymbolicLink, name + " is a symbolic link");
        return fail(FLEpubBookParserErrorMissingFile, name + " cannot be read: " + std::strerror(errno));
    }
    struct stat st;
    // Asked of the open descriptor, so the type and size belong to the very file read below.
    // Opening a folder or a pipe for reading can succeed, and this is where both are turned away.
    if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(FLEpubBookParserErrorMissingFile, name + " is not a file");
    if (uint64_t(st.st_size) > maxSize) return fail(FLEpubBookParserErrorTooLarge, name + " is too large");
    OBData data;
    // The smaller of file size and `length` fixes the amount up front. An empty file skips the
    // loop and gives empty data, not an error.
    data.mutableVector().resize(std::min(size_t(st.st_size), length));
    size_t done = 0;
    while (done < data.length()) {
        ssize_t n = ::read(fd.fd, data.mutableBytes() + done, data.length() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the size just measured, as when it is cut short during
        // the read; that fails instead of returning a partly filled buffer.
        if (n <= 0) return fail(FLEpubBookParserErrorMissingFile, name + " cannot be read");
        done += size_t(n);
    }
    return data;
}

Ref<FLEpubXMLDocument> FLEpubBookFolder::readXMLDocument(std::string_view relativePath, Ref<OBError>* outError) const {
    auto data = readFile(relativePath, outError);
    if (!data) return nullptr;
    return FLEpubXMLDocument::makeWithData(*data, std::string(relativePath), outError, fullPath(relativePath));
}

// True only for a regular file. On disk this opens the file, so one that cannot be opened counts
// as absent.
bool FLEpubBookFolder::fileExists(std::string_view relativePath) const { return fileSize(relativePath).has_value(); }

// The shared pointer keeps the package valid for the caller even if `keepPackage` replaces the
// entry afterwards.
std::shared_ptr<const FLEpubPackageDocument> FLEpubBookFolder::keptPackage(const std::string& path) const {
    if (!_archive) return nullptr;
    std::lock_guard<std::mutex> hold(_packagesLock);
    auto it = _packages.find(path);
    return it == _packages.end() ? nullptr : it->second;
}

void FLEpubBookFolder::keepPackage(const std::string& path, const FLEpubPackageDocument& package) const {
    if (!_archive) return;
    // The copy is made before the lock is taken, so other threads wait only for the map update.
    auto kept = std::make_shared<const FLEpubPackageDocument>(package);
    std::lock_guard<std::mutex> hold(_packagesLock);
    _packages.insert_or_assign(path, std::move(kept));
}

// For a zip this is the inflated size the entry declares, answered from the index without
// inflating anything.
std::optional<uint64_t> FLEpubBookFolder::fileSize(std::string_view relativePath) const {
    if (_archive) {
        const PSZipEntryFacts* entry = archiveFile(relativePath);
        return entry ? std::optional<uint64_t>(entry->size) : std::nullopt;
    }
    ScopedFd fd(openFile(relativePath));
    struct stat st;
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return uint64_t(st.st_size);
}

bool FLEpubBookFolder::checkHoldsOnlyFilesAndFolders(Ref<OBError>* outError) const {
    if (_archive) return true;  // its links and special entries were refused when it was opened
    for (const auto& entry : OBFileManager::defaultManager()->enumerateDirectoryAtPath(_path)) {
        const std::string& type = entry.attributes[OBFileType].string();
        if (type == OBFileTypeRegular || type == OBFileTypeDirectory) continue;
        const bool link = type == OBFileTypeSymbolicLink;
        return obSetError(outError, FLEpubBookParserMakeError(
                                        link ? FLEpubBookParserErrorSymbolicLink : FLEpubBookParserErrorSpecialFile,
                                        "The book holds the " + std::string(link ? "symbolic link" : "special file") +
                                            " \"" + entry.relativePath + "\"",
                                        entry.path));
    }
    return true;
}

// Registered with a null factory; the constructor is private, and instances come from the two
// `make` functions.
void FLEpubBookFolder::obRegister(OBRegistry& r) { r.def<FLEpubBookFolder, OBObject>("FLEpubBookFolder").factory(nullptr); }
