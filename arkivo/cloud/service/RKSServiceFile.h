#pragma once
// A file version as the cloud backup service lists it: identifier, domain and
// path, content digest, size, when it was added, the identical file already
// stored, and the file's metadata (absent for a deletion). Carried as a protobuf
// record of our own layout (README); it comes from the network, so the cache
// stores it only once `verifyWithError` passes.

#include "arkivo/cloud/RKSFileReference.h"
#include "arkivo/cloud/RKSServiceFileLike.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class OBProtoReader;
class OBProtoWriter;
class OBRegistry;

// The bounds a verified record keeps within, besides the configuration's attribute size.
inline constexpr size_t RKSServiceFileMaximumNameLength = 1024;    // a domain name
inline constexpr size_t RKSServiceFileMaximumPathLength = 4096;    // a relative path or link target
inline constexpr size_t RKSServiceFileMaximumDigestLength = 64;
inline constexpr size_t RKSServiceFileMaximumKeyLength = 1024;
inline constexpr uint64_t RKSServiceFileDefaultMaximumAttributesSize = 2048;

class RKSServiceFile : public RKSServiceFileLike {
public:
    static Ref<RKSServiceFile> make();
    // Null when the bytes do not read as a record.
    static Ref<RKSServiceFile> fileWithData(const OBData& data);
    OBData data() const;
    // A page of a file list: each record as field 1. Nothing when the bytes do not read or hold more
    // than `maximumCount` records (counted before any is read).
    static std::optional<std::vector<Ref<RKSServiceFile>>> filesWithPageData(const OBData& data, size_t maximumCount);
    static OBData pageDataWithFiles(const std::vector<Ref<RKSServiceFile>>& files);

    bool verifyWithError(Ref<OBError>* error) const override;
    const OBData& fileID() const override { return _fileID; }
    void setFileID(OBData value) { _fileID = std::move(value); }
    const std::string& domain() const override { return _domain; }
    void setDomain(std::string value) { _domain = std::move(value); }
    const std::optional<std::string>& relativePath() const override { return _relativePath; }
    void setRelativePath(std::optional<std::string> value) { _relativePath = std::move(value); }
    const std::optional<OBData>& signature() const override { return _signature; }
    void setSignature(std::optional<OBData> value) { _signature = std::move(value); }
    int64_t size() const override { return _size; }
    void setSize(int64_t value) { _size = value; }
    int64_t added() const override { return _added; }
    void setAdded(int64_t value) { _added = value; }
    const RKSFileReference* duplicateFile() const override { return _duplicateFile.get(); }
    void setDuplicateFile(Ref<RKSFileReference> value) { _duplicateFile = std::move(value); }
    bool hasAttributes() const override { return _attributes.has_value(); }
    const RKSServiceFileAttributes& attributes() const override;
    void setAttributes(std::optional<RKSServiceFileAttributes> value) { _attributes = std::move(value); }
    Ref<RKFile> RKFileWithDomainManager(RKDomainManager* domainManager) const override;

    // The largest total of extended-attribute names and values that verifies (the configuration's
    // "maxFileAttributesSize"); the client sets it on each record it reads.
    uint64_t maximumAttributesSize() const noexcept { return _maximumAttributesSize; }
    void setMaximumAttributesSize(uint64_t value) noexcept { _maximumAttributesSize = value; }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RKSServiceFile() = default;
    bool readFrom(OBProtoReader* reader);
    void writeTo(OBProtoWriter* writer) const;

    OBData _fileID;
    std::string _domain;
    std::optional<std::string> _relativePath;
    std::optional<OBData> _signature;
    int64_t _size = 0;
    int64_t _added = 0;
    Ref<RKSFileReference> _duplicateFile;
    std::optional<RKSServiceFileAttributes> _attributes;
    uint64_t _maximumAttributesSize = RKSServiceFileDefaultMaximumAttributesSize;
};
