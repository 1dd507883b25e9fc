#pragma once
// What the engines hold a manifest through: the SQLite manifest database and
// the legacy manifest answer the same operations.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <string>

class OBError;
class RKFile;
class RKFileID;
class RKProperties;

// Called with each record; answers whether to go on.
using RKFileEnumerationBlock = std::function<bool(RKFile*)>;

class RKDatabaseLike {
public:
    virtual ~RKDatabaseLike() = default;
    // None, or the error that ended the enumeration.
    virtual Ref<OBError> enumerateFiles(const RKFileEnumerationBlock& block) = 0;
};

class RKDatabaseIndexLike {
public:
    virtual ~RKDatabaseIndexLike() = default;
    // ORs the bits into the identifier's flags; none or the error.
    virtual Ref<OBError> setFlags_forFileID(uint64_t flags, RKFileID* fileID) = 0;
    virtual uint64_t flagsForFileID_error(RKFileID* fileID, Ref<OBError>* outError) = 0;
};

class RKManifestLike {
public:
    virtual ~RKManifestLike() = default;
    virtual void buildIndexFromDatabaseIfNeeded() = 0;
    virtual Ref<RKFile> fetchFileWithID_error(RKFileID* fileID, Ref<OBError>* outError) = 0;
    virtual Ref<OBError> enumerateFiles(const RKFileEnumerationBlock& block) = 0;
    virtual bool setupEncryptionWithPassword_withError(const std::string& password, Ref<OBError>* outError) = 0;
    virtual bool closeWithError(Ref<OBError>* outError) = 0;
    virtual RKProperties* properties() const = 0;
    virtual RKDatabaseLike* database() = 0;
    virtual RKDatabaseIndexLike* databaseIndex() = 0;
};

// Flag bits of a manifest row or legacy index entry.
inline constexpr uint32_t RKFileFlagRegularFile = 1;
inline constexpr uint32_t RKFileFlagDirectory = 2;
inline constexpr uint32_t RKFileFlagSymbolicLink = 4;
inline constexpr uint32_t RKFileFlagAlreadyUploaded = 8;
inline constexpr uint32_t RKFileFlagChangedWhileUploading = 16;
inline constexpr uint32_t RKFileFlagVerified = 32;
inline constexpr uint32_t RKFileFlagEphemeralRetried = 64;
