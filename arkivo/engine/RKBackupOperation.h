#pragma once
// One decision of a backup about the host's drive: upload a file's contents,
// move a file into the new snapshot, remove one, or resume a move or removal
// an earlier attempt left. Kept in the operation journal in the legacy coding.

#include "arkivo/files/RKCoding.h"
#include "arkivo/files/RKFileID.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class OBRegistry;
class RKDecoder;
class RKDomainManager;

class RKBackupOperation : public OBObject, public RKCoding {
public:
    enum Type : int32_t {
        TypeResumeMoving = 0,
        TypeResumeRemoving = 1,
        TypeUpload = 2,
        TypeMove = 3,
        TypeRemove = 4,
    };
    static constexpr int32_t kTypeCount = 5;

    static std::optional<std::string> nameForType(int32_t type);
    static Ref<RKBackupOperation> backupOperationWithType_domain_fileID_path_size(int32_t type, RKDomain* domain,
                                                                                  RKFileID* fileID,
                                                                                  std::optional<std::string> path,
                                                                                  uint64_t size);
    // Reads a record; raises RKException code 11 for a type, domain name or identifier it cannot take.
    static Ref<RKBackupOperation> operationWithDecoder_domainManager(RKDecoder* decoder, RKDomainManager* domainManager);

    std::string typeName() const { return nameForType(_type).value_or("(null)"); }
    void encode(RKEncoder* encoder) const override;
    std::string description() const override;

    int32_t type() const noexcept { return _type; }
    void setType(int32_t type) noexcept { _type = type; }
    const Ref<RKDomain>& domain() const noexcept { return _domain; }
    void setDomain(Ref<RKDomain> domain) { _domain = std::move(domain); }
    const Ref<RKFileID>& fileID() const noexcept { return _fileID; }
    void setFileID(Ref<RKFileID> fileID) { _fileID = std::move(fileID); }
    const std::optional<std::string>& path() const noexcept { return _path; }
    void setPath(std::optional<std::string> path) { _path = std::move(path); }
    uint64_t size() const noexcept { return _size; }
    void setSize(uint64_t size) noexcept { _size = size; }
    const std::function<void()>& completion() const noexcept { return _completion; }
    void setCompletion(std::function<void()> completion) { _completion = std::move(completion); }

    static void obRegister(OBRegistry&);

private:
    RKBackupOperation() = default;

    int32_t _type = 0;
    Ref<RKDomain> _domain;
    Ref<RKFileID> _fileID;
    std::optional<std::string> _path;
    uint64_t _size = 0;
    std::function<void()> _completion;
};
