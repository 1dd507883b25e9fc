#pragma once
// The record of one file, directory or symbolic link of a backup: where it
// lives (domain and relative path), what the file system said of it, its
// contents' digest, its wrapped encryption key, its protection class and its
// extended attributes; stored as a keyed archive in the manifest database and
// in the legacy coding in the legacy manifest. The record also reads a link's
// target and puts itself back on disk in a restore (RKFile+Metadata.cpp).
//
// Paths are device paths. A record has no lock: callers use it from one task at a time.

#include "arkivo/files/RKCoding.h"
#include "platform/core/OBCoding.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rekeep/RKDomain.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>

class OBCoder;
class OBError;
class OBRegistry;
class RKDatabase;
class RKDecoder;
class RKDomainManager;
class RKEncoder;
class RKFileID;
struct statx;

// What the scanner and the engines need of any file record.
class RKFileLike {
public:
    virtual ~RKFileLike() = default;
    virtual Ref<RKDomain> domain() const = 0;
    virtual const std::string& relativePath() const = 0;
    virtual std::string absolutePath() const = 0;
    virtual bool isDirectory() const = 0;
};

inline constexpr uint16_t RKFileTypeMask = 0xF000;
inline constexpr uint16_t RKFileTypeDirectory = 0x4000;
inline constexpr uint16_t RKFileTypeRegular = 0x8000;
inline constexpr uint16_t RKFileTypeSymbolicLink = 0xA000;

class RKFile : public OBObject, public RKCoding, public OBSecureCoding, public RKFileLike {
public:
    // Raise an invalid-argument exception for a missing domain ("Null domain").
    static Ref<RKFile> fileWithDomain_snapshotPath_relativePath(RKDomain* domain, std::optional<std::string> snapshotPath,
                                                               std::string relativePath);
    static Ref<RKFile> fileWithDomain_relativePath(RKDomain* domain, std::string relativePath);
    // Reads a record in the legacy coding, resolving its domain with the database's domain
    // manager; raises RKException code 11 for a record that does not hold together.
    static Ref<RKFile> fileWithDecoder_database(RKDecoder* decoder, RKDatabase* database);
    static Ref<RKFile> fileWithDecoder_domainManager(RKDecoder* decoder, RKDomainManager* domainManager);
    // An empty record, for the keyed unarchiver (initWithCoder fills it; the domain is set after).
    static Ref<RKFile> make();

    // --- Identity and place --------------------------------------------------
    uint64_t snapshotID() const noexcept { return _snapshotID; }
    void setSnapshotID(uint64_t v) noexcept { _snapshotID = v; }
    Ref<RKFileID> fileID() const;
    Ref<RKDomain> domain() const override { return _domain; }
    void setDomain(RKDomain* domain);
    Ref<RKDomain> nonRedirectedDomain() const { return _nonRedirectedDomain; }
    void setNonRedirectedDomain(RKDomain* domain) { _nonRedirectedDomain = Ref<RKDomain>(domain); }
    const std::string& relativePath() const override { return _relativePath; }
    // The snapshot path (when set), the domain's root and the relative path, joined.
    std::string absolutePath() const override;
    // The absolute path as the file system takes it (under the device root).
    std::string absolutePathFSR() const;
    const std::optional<std::string>& snapshotPath() const noexcept { return _snapshotPath; }

    // --- Cloud fields ---------------------------------------------------------
    bool isCommitted() const noexcept { return _committed; }
    void setCommitted(bool v) noexcept { _committed = v; }
    bool isDeleted() const noexcept { return _deleted; }
    void setDeleted(bool v) noexcept { _deleted = v; }
    int64_t priority() const noexcept { return _priority; }
    void setPriority(int64_t v) noexcept { _priority = v; }
    uint32_t keybagID() const noexcept { return _keybagID; }
    void setKeybagID(uint32_t v) noexcept { _keybagID = v; }
    uint64_t encryptionKeyVersion() const noexcept { return _encryptionKeyVersion; }
    void setEncryptionKeyVersion(uint64_t v) noexcept { _encryptionKeyVersion = v; }
    uint64_t decryptedSize() const noexcept { return _decryptedSize; }
    void setDecryptedSize(uint64_t v) noexcept { _decryptedSize = v; }

    // --- Contents and metadata ------------------------------------------------
    const std::optional<std::string>& target() const noexcept { return _target; }
    void setTarget(std::optional<std::string> v) { _target = std::move(v); }
    const std::optional<OBData>& digest() const noexcept { return _digest; }
    void setDigest(std::optional<OBData> v) { _digest = std::move(v); }
    const std::optional<OBData>& encryptionKey() const noexcept { return _encryptionKey; }
    void setEncryptionKey(std::optional<OBData> v) { _encryptionKey = std::move(v); }
    uint16_t mode() const noexcept { return _mode; }
    void setMode(uint16_t v) noexcept { _mode = v; }
    uint64_t inodeNumber() const noexcept { return _inodeNumber; }
    void setInodeNumber(uint64_t v) noexcept { _inodeNumber = v; }
    uint32_t userID() const noexcept { return _userID; }
    void setUserID(uint32_t v) noexcept { _userID = v; }
    uint32_t groupID() const noexcept { return _groupID; }
    void setGroupID(uint32_t v) noexcept { _groupID = v; }
    int64_t lastModified() const noexcept { return _lastModified; }
    // A time known to the second only counts as the last moment of that second, so a change within
    // a scan's second is never taken as older than the scan.
    void setLastModified(int64_t v) noexcept { _lastModified = v, _lastModifiedNanoseconds = 999999999; }
    // Below the second, as the file's status gave it (the records keep whole seconds).
    int64_t lastModifiedNanoseconds() const noexcept { return _lastModifiedNanoseconds; }
    void setLastModified_nanoseconds(int64_t seconds, int64_t nanoseconds) noexcept {
        _lastModified = seconds, _lastModifiedNanoseconds = nanoseconds;
    }
    int64_t lastStatusChange() const noexcept { return _lastStatusChange; }
    void setLastStatusChange(int64_t v) noexcept { _lastStatusChange = v; }
    int64_t birth() const noexcept { return _birth; }
    void setBirth(int64_t v) noexcept { _birth = v; }
    int64_t size() const noexcept { return _size; }
    void setSize(int64_t v) noexcept { _size = v; }
    int32_t protectionClass() const noexcept { return _protectionClass; }
    void setProtectionClass(int32_t v) noexcept { _protectionClass = v; }
    // None when the record has no attribute dictionary at all.
    const std::optional<OBDictionary>& extendedAttributes() const noexcept { return _extendedAttributes; }
    void setExtendedAttributes(std::optional<OBDictionary> v) { _extendedAttributes = std::move(v); }

    // --- Derived values -----------------------------------------------------------
    uint16_t type() const noexcept { return _mode & RKFileTypeMask; }
    uint16_t permissions() const noexcept { return _mode & 0777; }
    bool isDirectory() const override { return type() == RKFileTypeDirectory; }
    bool isRegularFile() const noexcept { return type() == RKFileTypeRegular; }
    bool isSymbolicLink() const noexcept { return type() == RKFileTypeSymbolicLink; }
    bool isSupportedType() const noexcept { return isDirectory() || isRegularFile() || isSymbolicLink(); }
    std::string modeString() const;
    std::string permissionsString() const;
    static std::optional<std::string> stringWithType(uint16_t type);
    std::optional<std::string> typeString() const { return stringWithType(type()); }
    OBDate lastModifiedDate() const { return OBDate::withTimeIntervalSince1970(double(_lastModified)); }
    OBDate lastStatusChangeDate() const { return OBDate::withTimeIntervalSince1970(double(_lastStatusChange)); }
    OBDate birthDate() const { return OBDate::withTimeIntervalSince1970(double(_birth)); }
    std::optional<std::string> tallyfoldGroup() const;
    std::optional<OBData> keybagUUID() const;

    std::string description() const override;
    // Every field but the wrapped key, which shows only as its length.
    std::string debugDescription() const;

    // --- File-system status ---------------------------------------------------------
    // From a status record as lstat fills it (which has no birth time: it is left alone).
    void setStat(const struct stat& st);
    // From statx, with the birth time when the file system gives one.
    void setStatx(const struct statx& st);
    // Fills a zeroed status record (which has no field for the birth time here).
    void stat(struct stat* out) const;
    // Link targets, modes, owners, classes or attributes differ; times, sizes and digests do not count.
    bool isStatusChangedComparedToFile(const RKFile* other) const;

    // --- Codings -------------------------------------------------------------------
    void encode(RKEncoder* encoder) const override;
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    // --- Metadata capture and restore (RKFile+Metadata.cpp) --------------------------
    static std::optional<std::string> symbolicLinkTargetWithPath_error(std::string_view path, Ref<OBError>* outError);
    static std::optional<std::string> symbolicLinkTargetWithPathFSR_error(const std::string& pathFSR,
                                                                          Ref<OBError>* outError);
    Ref<OBError> backupSymbolicLinkTarget();
    Ref<OBError> restoreDirectoryAtPath_settingDataProtection(const std::string& path, bool dataProtection);
    Ref<OBError> restoreRegularFileAtPath(const std::string& path);
    // The same for the file `name` in a folder the caller reached without following links
    // (`path` names it in errors).
    Ref<OBError> restoreRegularFileInFolder_name_path(int folderFD, const std::string& name, const std::string& path);
    Ref<OBError> restoreEmptyRegularFileAtPath(const std::string& path);
    Ref<OBError> restoreSymbolicLinkAtPath(const std::string& path);
    Ref<OBError> restoreLastModifiedWithFD(int fd);
    Ref<OBError> setProtectionClassWithFD(int fd);
    Ref<OBError> _setProtectionClassWithPathFSR(const std::string& pathFSR);

    static void obRegister(OBRegistry&);

private:
    RKFile() = default;
    void decodeLegacy(RKDecoder* decoder, RKDomainManager* domainManager);
    struct RestorePlace;
    // Owner and permissions a restore gives (system containers' files go to the mobile user),
    // and the path's parent reached without following links.
    Ref<OBError> beginRestore(const std::string& path, RestorePlace* place) const;
    void chooseOwnership(RestorePlace* place) const;
    Ref<OBError> restoreLastModifiedAt(int baseFD, const std::string& name);

    uint64_t _snapshotID = 0;
    mutable Ref<RKFileID> _fileID;
    Ref<RKDomain> _domain;
    Ref<RKDomain> _nonRedirectedDomain;
    std::string _relativePath;
    mutable std::optional<std::string> _absolutePath;
    std::optional<std::string> _snapshotPath;
    bool _committed = false;
    bool _deleted = false;
    int64_t _priority = 0;
    std::optional<std::string> _target;
    std::optional<OBData> _digest;
    uint32_t _keybagID = 0;
    std::optional<OBData> _encryptionKey;
    uint64_t _encryptionKeyVersion = 0;
    uint64_t _decryptedSize = 0;
    uint16_t _mode = 0;
    uint64_t _inodeNumber = 0;
    uint32_t _userID = 0;
    uint32_t _groupID = 0;
    int64_t _lastModified = 0;
    int64_t _lastModifiedNanoseconds = 0;
    int64_t _lastStatusChange = 0;
    int64_t _birth = 0;
    int64_t _size = 0;
    int32_t _protectionClass = 0;
    std::optional<OBDictionary> _extendedAttributes;
};
