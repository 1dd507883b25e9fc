#pragma once
// Files and folders on host paths (device paths map through OBDeviceRoot first).
// Failures answer false or empty and fill the caller's error when asked, as the
// platform reports them: OBCocoaErrorDomain with the file code, the path, and
// the POSIX error underneath (OBError::fileError).

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

// Attribute keys and file types.
inline constexpr std::string_view OBFileType = "OBFileType";
inline constexpr std::string_view OBFileTypeDirectory = "OBFileTypeDirectory";
inline constexpr std::string_view OBFileTypeRegular = "OBFileTypeRegular";
inline constexpr std::string_view OBFileTypeSymbolicLink = "OBFileTypeSymbolicLink";
inline constexpr std::string_view OBFileTypeSocket = "OBFileTypeSocket";
inline constexpr std::string_view OBFileTypeUnknown = "OBFileTypeUnknown";
inline constexpr std::string_view OBFileSize = "OBFileSize";
inline constexpr std::string_view OBFileModificationDate = "OBFileModificationDate";
inline constexpr std::string_view OBFileCreationDate = "OBFileCreationDate";
inline constexpr std::string_view OBFilePosixPermissions = "OBFilePosixPermissions";
inline constexpr std::string_view OBFileOwnerAccountID = "OBFileOwnerAccountID";
inline constexpr std::string_view OBFileGroupOwnerAccountID = "OBFileGroupOwnerAccountID";
inline constexpr std::string_view OBFileReferenceCount = "OBFileReferenceCount";
inline constexpr std::string_view OBFileSystemFileNumber = "OBFileSystemFileNumber";
inline constexpr std::string_view OBFileSystemNumber = "OBFileSystemNumber";

// The resource key a backup honours: an item marked so is left out of backups.
inline constexpr std::string_view OBURLIsExcludedFromBackupKey = "OBURLIsExcludedFromBackupKey";

// The program's standard folders (the platform's numbers).
enum OBSearchPathDirectory : int {
    OBLibraryDirectory = 5,
    OBDocumentDirectory = 9,
    OBCachesDirectory = 13,
    OBApplicationSupportDirectory = 14,
    OBItemReplacementDirectory = 99,
};

// One entry of a folder walk.
struct OBDirectoryEntry {
    std::string relativePath;  // from the walked folder, "sub/file.txt"
    std::string path;          // the full host path
    OBDictionary attributes;   // as attributesOfItemAtPath, without following a final link
    size_t level = 0;          // 1 for the folder's own children
    bool isDirectory() const { return attributes[OBFileType].string() == OBFileTypeDirectory; }
};

class OBFileManager : public OBObject {
public:
    static OBFileManager* defaultManager();
    static Ref<OBFileManager> make() { return adopt(new OBFileManager); }

    // The current program's standard folder (made when missing).
    std::string pathForDirectory(OBSearchPathDirectory directory, Ref<OBError>* error = nullptr);

    // Existence follows symbolic links, as callers expect of paths to real items.
    bool fileExistsAtPath(const std::string& path, bool* isDirectory = nullptr) const;
    bool isReadableFileAtPath(const std::string& path) const;
    bool isWritableFileAtPath(const std::string& path) const;

    bool createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories,
                               const OBDictionary* attributes = nullptr, Ref<OBError>* error = nullptr);
    // Writes the whole contents atomically (a temporary file in the same folder, then a rename).
    bool createFileAtPath(const std::string& path, const OBData& contents, const OBDictionary* attributes = nullptr,
                          Ref<OBError>* error = nullptr);
    std::optional<OBData> contentsAtPath(const std::string& path, Ref<OBError>* error = nullptr) const;

    // Folders are removed with everything in them; a missing item is an error.
    bool removeItemAtPath(const std::string& path, Ref<OBError>* error = nullptr);
    // Fails when the destination exists; across file systems it copies, then removes.
    bool moveItemAtPath(const std::string& from, const std::string& to, Ref<OBError>* error = nullptr);
    // Copies folders whole, keeping symbolic links as links; fails when the destination exists.
    bool copyItemAtPath(const std::string& from, const std::string& to, Ref<OBError>* error = nullptr);
    // A hard link for a file; for a folder, the same folders with every file hard-linked.
    bool linkItemAtPath(const std::string& from, const std::string& to, Ref<OBError>* error = nullptr);
    bool createSymbolicLinkAtPath(const std::string& path, const std::string& destination,
                                  Ref<OBError>* error = nullptr);
    // The whole target, however long.
    std::optional<std::string> destinationOfSymbolicLinkAtPath(const std::string& path,
                                                               Ref<OBError>* error = nullptr) const;

    // Names of a folder's children, sorted.
    std::vector<std::string> contentsOfDirectoryAtPath(const std::string& path, Ref<OBError>* error = nullptr) const;
    // Every item below a folder, parents before children, names sorted; links are not followed.
    std::vector<OBDirectoryEntry> enumerateDirectoryAtPath(const std::string& path,
                                                           Ref<OBError>* error = nullptr) const;

    // Attributes without following a final symbolic link (lstat-level).
    OBDictionary attributesOfItemAtPath(const std::string& path, Ref<OBError>* error = nullptr) const;
    // Sets permissions, modification date and owner from the attribute keys present.
    bool setAttributes(const OBDictionary& attributes, const std::string& path, Ref<OBError>* error = nullptr);

    // Extended attributes in the user namespace: a name without a namespace gets "user.".
    // A file system without them answers an error whose underlying POSIX error is ENOTSUP.
    std::optional<OBData> extendedAttribute(const std::string& path, std::string_view name,
                                            Ref<OBError>* error = nullptr) const;
    bool setExtendedAttribute(const std::string& path, std::string_view name, const OBData& value,
                              Ref<OBError>* error = nullptr);
    bool removeExtendedAttribute(const std::string& path, std::string_view name, Ref<OBError>* error = nullptr);
    std::vector<std::string> extendedAttributeNames(const std::string& path, Ref<OBError>* error = nullptr) const;

    // The backup exclusion mark, kept in an extended attribute.
    bool setExcludedFromBackup(const std::string& path, bool excluded, Ref<OBError>* error = nullptr);
    bool isExcludedFromBackup(const std::string& path) const;
    // The same for the file an open descriptor stands for.
    bool isExcludedFromBackupWithDescriptor(int fd) const;

    // A new empty file with a unique name in the folder, made atomically; its path.
    std::optional<std::string> createUniqueFile(const std::string& directory, std::string_view prefix,
                                                Ref<OBError>* error = nullptr);
    // A new empty folder with a unique name in the folder; its path.
    std::optional<std::string> createUniqueDirectory(const std::string& directory, std::string_view prefix,
                                                     Ref<OBError>* error = nullptr);

    static void obRegister(OBRegistry&);

private:
    OBFileManager() = default;
};

// A file's bytes mapped read-only into memory for as long as the object lives.
class OBMappedFile : public OBObject {
public:
    static Ref<OBMappedFile> make(const std::string& path, Ref<OBError>* error = nullptr);
    ~OBMappedFile() override;
    const uint8_t* bytes() const noexcept { return _bytes; }
    size_t length() const noexcept { return _length; }
    std::string_view view() const noexcept { return {reinterpret_cast<const char*>(_bytes), _length}; }

    static void obRegister(OBRegistry&);

private:
    OBMappedFile(const uint8_t* bytes, size_t length) : _bytes(bytes), _length(length) {}
    const uint8_t* _bytes;
    size_t _length;
};
