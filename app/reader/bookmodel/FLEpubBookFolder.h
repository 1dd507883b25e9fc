#pragma once
// The files of a book, read only through paths that stay inside it: an
// unpacked folder, or a zipped book read in place. Hrefs of the book's
// documents are resolved to paths from the book's root (percent escapes
// removed, "." and ".." folded); one that climbs above the root or is absolute
// is an error. A folder's files are opened one folder at a time with links
// refused, so a link inside the book can never make a read leave it, and
// without waiting, so a pipe can never hold a read; the folder of the last
// file read stays open for the next. A zip's central directory is read and
// checked once, as unpacking would check it (names, kinds, sizes, the total),
// and entries are inflated when read, never past the size they declare.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/system/zip/PSCheckedZip.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class OBError;
class FLEpubXMLDocument;
class SFUZipArchive;
struct FLEpubPackageDocument;

// An href resolved against the document that holds it.
struct FLEpubHref {
    std::string path;      // from the book's root ("OEBPS/text/ch1.xhtml"); for a remote href, the URL
    std::string fragment;  // without "#", percent escapes removed
    bool remote = false;   // the href names a URL with a scheme, outside the book
    // The path with "#fragment" when there is one.
    std::string full() const { return fragment.empty() ? path : path + "#" + fragment; }
};

class FLEpubBookFolder : public OBObject {
public:
    // The book at the path: a folder, or a zip file read in place (with the
    // default limits, unless a zip of the same file is open already). Null with
    // an error when it is neither, or a zip its checks refuse.
    static Ref<FLEpubBookFolder> makeWithPath(const std::string& path, Ref<OBError>* outError);
    // A zipped book held to `limits`; the archive's errors are in
    // "SFUZipArchiveErrorDomain". While it lives, makeWithPath of the same
    // unchanged file answers it, so the central directory is read once.
    static Ref<FLEpubBookFolder> makeWithArchivePath_limits(const std::string& path, const PSZipLimits& limits,
                                                           Ref<OBError>* outError);

    const std::string& path() const noexcept { return _path; }
    bool isArchive() const noexcept { return _archive != nullptr; }
    // The host path of a path from the book's root.
    std::string fullPath(std::string_view relativePath) const;

    // Resolves an href written in the document at `documentPath` (a path from
    // the root; its folder is the base). None with an error of
    // FLEpubBookParserErrorUnsafePath when it leaves the book's folder.
    static std::optional<FLEpubHref> resolveHref(std::string_view href, std::string_view documentPath,
                                                 Ref<OBError>* outError);

    // A file's bytes; none with an error when it is missing, a link, not a
    // regular file or larger than `maxSize`.
    std::optional<OBData> readFile(std::string_view relativePath, Ref<OBError>* outError,
                                   uint64_t maxSize = kMaxDocumentSize) const;
    // At most the first `length` bytes of a file (a header), read as readFile reads;
    // an entry of a zipped book is inflated only while it is no larger than `maxSize`.
    std::optional<OBData> readFilePrefix(std::string_view relativePath, size_t length, Ref<OBError>* outError,
                                         uint64_t maxSize = kMaxDocumentSize) const;
    // An XML document of the book, read and parsed safely.
    Ref<FLEpubXMLDocument> readXMLDocument(std::string_view relativePath, Ref<OBError>* outError) const;
    bool fileExists(std::string_view relativePath) const;
    // None when the path is no regular file of the book.
    std::optional<uint64_t> fileSize(std::string_view relativePath) const;

    // False with an error naming the first item anywhere in the folder that is
    // neither a regular file nor a folder: FLEpubBookParserErrorSymbolicLink
    // for a link, FLEpubBookParserErrorSpecialFile for a device, pipe or socket.
    bool checkHoldsOnlyFilesAndFolders(Ref<OBError>* outError) const;

    // What one document of a book may weigh.
    static constexpr uint64_t kMaxDocumentSize = uint64_t(64) << 20;

    // A zipped book's package document, kept once read (its entries cannot change while it is open), so the
    // book's identifier and its parse read it once. A folder on disk keeps none: its files may change.
    std::shared_ptr<const FLEpubPackageDocument> keptPackage(const std::string& path) const;
    void keepPackage(const std::string& path, const FLEpubPackageDocument& package) const;

    ~FLEpubBookFolder() override;

    static void obRegister(OBRegistry&);

private:
    explicit FLEpubBookFolder(std::string path);
    // An open descriptor of the file, reached without following links; -1 and errno on failure.
    int openFile(std::string_view relativePath) const;
    // Indexes the archive's entries by their path from the root; false with an
    // error when two entries name one path, or a file stands where a folder is.
    bool indexEntries(Ref<OBError>* outError);
    // The archive entry that is a file at the path, or null.
    const PSZipEntryFacts* archiveFile(std::string_view relativePath) const;
    std::optional<OBData> readFileUpTo(std::string_view relativePath, size_t length, Ref<OBError>* outError,
                                       uint64_t maxSize) const;
    std::optional<OBData> readArchiveFile(std::string_view relativePath, Ref<OBError>* outError, uint64_t maxSize) const;

    std::string _path;
    // A zipped book: the archive, and its files and folders by path from the root.
    Ref<SFUZipArchive> _archive;
    std::unordered_map<std::string, const PSZipEntryFacts*> _files;
    // The folder of the last file opened (its path from the root, ending in "/"), kept open.
    mutable std::mutex _lastFolderLock;
    mutable std::string _lastFolder;
    mutable int _lastFolderFd = -1;
    mutable std::mutex _packagesLock;
    mutable std::unordered_map<std::string, std::shared_ptr<const FLEpubPackageDocument>> _packages;
};
