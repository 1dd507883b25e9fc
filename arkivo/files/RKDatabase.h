#pragma once
// The legacy record file "Manifest.rkdb": the magic "rkdb", a version 5.x, then
// file records in the legacy coding back to back. Offsets are counted from the
// end of the 6-byte header. Reading errors raise RKException (code 11 for data
// that does not hold together, 12 for bytes that end too early).

#include "arkivo/files/RKManifestLike.h"
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <memory>
#include <string_view>

class OBError;
class OBRegistry;
class RKDatabaseIndex;
#include "arkivo/files/RKDecoder.h"
class RKDomainManager;
class RKFile;

inline constexpr std::string_view RKDatabaseMagic = "rkdb";
inline constexpr double RKDatabaseVersion = 5.0;

class RKDatabaseFileEnumerator;

class RKDatabase : public OBObject, public RKDatabaseLike {
public:
    // The whole file (a device path) read into memory; none with the read error.
    static Ref<RKDatabase> databaseWithFile_domainManager_error(std::string_view path, RKDomainManager* domainManager,
                                                               Ref<OBError>* outError);
    // None with code 11 (magic) or 203 (version) when the header is not a 5.x database.
    static Ref<RKDatabase> databaseWithData_domainManager_error(OBData data, RKDomainManager* domainManager,
                                                               Ref<OBError>* outError);
    ~RKDatabase() override;

    Ref<RKFile> fileAtOffset(uint64_t offset);
    Ref<RKDatabaseFileEnumerator> fileEnumerator();
    // In file order until the block answers false; raises on a damaged record.
    Ref<OBError> enumerateFiles(const RKFileEnumerationBlock& block) override;
    // Raises on a damaged record or a file identifier met twice; with `ignoreTruncation`,
    // bytes that end inside the last record give the index of the records before it.
    Ref<RKDatabaseIndex> indexFromDatabaseIgnoringTruncation(bool ignoreTruncation);
    void close();

    RKDomainManager* domainManager() const noexcept { return _domainManager.get(); }
    double version() const noexcept { return _version; }
    uint64_t offsetBase() const noexcept { return _offsetBase; }
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    friend class RKDatabaseFileEnumerator;
    RKDatabase(std::shared_ptr<const OBData> data, Ref<RKDomainManager> domainManager);
    Ref<RKDecoder> freshDecoder() const;

    std::shared_ptr<const OBData> _data;
    Ref<RKDomainManager> _domainManager;
    Ref<RKDecoder> _decoder;
    double _version = 0;
    uint64_t _offsetBase = 0;
};

class RKDatabaseFileEnumerator : public OBObject {
public:
    // The next record, or none at the end.
    Ref<RKFile> nextObject();
    static void obRegister(OBRegistry&);

private:
    friend class RKDatabase;
    RKDatabaseFileEnumerator(Ref<RKDatabase> database, Ref<RKDecoder> decoder)
        : _database(std::move(database)), _decoder(std::move(decoder)) {}
    Ref<RKDatabase> _database;
    Ref<RKDecoder> _decoder;
};
