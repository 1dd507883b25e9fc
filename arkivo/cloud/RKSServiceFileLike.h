#pragma once
// What the cache needs of a file record of the cloud backup service (the
// records come from the network, so the cache writes one only after it verifies).
// The record itself and its transport live in arkivo/cloud/service.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class OBError;
class RKDomainManager;
class RKFile;
class RKSFileReference;

struct RKSServiceFileExtendedAttribute {
    std::string name;
    OBData value;
};

// A file's metadata on the service; a record without it records a deletion.
struct RKSServiceFileAttributes {
    std::optional<std::string> target;
    uint32_t keybagID = 0;
    std::optional<OBData> encryptionKey;
    uint64_t encryptionKeyVersion = 0;
    uint64_t decryptedSize = 0;
    uint32_t mode = 0;
    uint64_t inodeNumber = 0;
    uint32_t userID = 0;
    uint32_t groupID = 0;
    int64_t lastModified = 0;
    int64_t lastStatusChange = 0;
    int64_t birth = 0;
    int32_t protectionClass = 0;
    uint32_t extendedAttributesCount = 0;
    std::vector<RKSServiceFileExtendedAttribute> extendedAttributes;

    bool operator==(const RKSServiceFileAttributes&) const = default;
};

inline bool operator==(const RKSServiceFileExtendedAttribute& a, const RKSServiceFileExtendedAttribute& b) {
    return a.name == b.name && a.value == b.value;
}

class RKSServiceFileLike : public OBObject {
public:
    // False (with the error when asked) for a record the cache must not store.
    virtual bool verifyWithError(Ref<OBError>* error) const = 0;
    virtual const OBData& fileID() const = 0;
    virtual const std::string& domain() const = 0;
    virtual const std::optional<std::string>& relativePath() const = 0;
    virtual const std::optional<OBData>& signature() const = 0;
    virtual int64_t size() const = 0;
    virtual int64_t added() const = 0;
    // The identical file already stored, or null.
    virtual const RKSFileReference* duplicateFile() const = 0;
    virtual bool hasAttributes() const = 0;
    virtual const RKSServiceFileAttributes& attributes() const = 0;
    // The record as a file of the domain the manager gives for its domain name.
    virtual Ref<RKFile> RKFileWithDomainManager(RKDomainManager* domainManager) const = 0;
};
