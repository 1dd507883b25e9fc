#pragma once
// One local file's change against the cloud backup (none, added, modified,
// deleted), with the outcome its owner sets and, optionally, an identical file
// already stored on the service.

#include "arkivo/cloud/RKSFileReference.h"
#include "arkivo/files/RKFileID.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>

class OBRegistry;
class RKFile;

enum RKServiceFileChangeType : int32_t {
    RKServiceFileChangeTypeUnmodified = 0,
    RKServiceFileChangeTypeAdded = 1,
    RKServiceFileChangeTypeModified = 2,
    RKServiceFileChangeTypeDeleted = 3,
};

class RKServiceFileChange : public OBObject {
public:
    static Ref<RKServiceFileChange> fileChange();
    // The file's identifier, domain name, relative path and size with the type; result 0, no duplicate.
    static Ref<RKServiceFileChange> fileChangeWithFile_type(const RKFile* file, int32_t type);
    static std::optional<std::string> stringForType(int32_t type);

    int32_t type() const noexcept { return _type; }
    void setType(int32_t value) noexcept { _type = value; }
    int32_t result() const noexcept { return _result; }
    void setResult(int32_t value) noexcept { _result = value; }
    RKFileID* fileID() const noexcept { return _fileID.get(); }
    void setFileID(Ref<RKFileID> value) { _fileID = std::move(value); }
    const std::optional<std::string>& domainName() const noexcept { return _domainName; }
    void setDomainName(std::optional<std::string> value) { _domainName = std::move(value); }
    const std::optional<std::string>& relativePath() const noexcept { return _relativePath; }
    void setRelativePath(std::optional<std::string> value) { _relativePath = std::move(value); }
    RKSFileReference* duplicateFileReference() const noexcept { return _duplicateFileReference.get(); }
    void setDuplicateFileReference(Ref<RKSFileReference> value) { _duplicateFileReference = std::move(value); }
    int64_t size() const noexcept { return _size; }
    void setSize(int64_t value) noexcept { _size = value; }

    bool isUnmodified() const noexcept { return _type == RKServiceFileChangeTypeUnmodified; }
    bool isAdded() const noexcept { return _type == RKServiceFileChangeTypeAdded; }
    bool isModified() const noexcept { return _type == RKServiceFileChangeTypeModified; }
    bool isDeleted() const noexcept { return _type == RKServiceFileChangeTypeDeleted; }
    std::optional<std::string> typeString() const { return stringForType(_type); }

    // Equal only when both have an identifier, a domain, a path and a duplicate reference, all equal,
    // and the same type, size and result.
    bool isEqualToFileChange(const RKServiceFileChange* other) const;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RKServiceFileChange() = default;

    int32_t _type = 0;
    int32_t _result = 0;
    Ref<RKFileID> _fileID;
    std::optional<std::string> _domainName;
    std::optional<std::string> _relativePath;
    Ref<RKSFileReference> _duplicateFileReference;
    int64_t _size = 0;
};
