#pragma once
// The in-memory index of a legacy record file: each file identifier's record
// offset (from the offset base; -1 for a placeholder) and flag bits.

#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKManifestLike.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class OBRegistry;

class RKDatabaseIndexEntry : public OBObject {
public:
    static Ref<RKDatabaseIndexEntry> make(int64_t offset, uint64_t flags) {
        return adopt(new RKDatabaseIndexEntry(offset, flags));
    }
    int64_t offset() const noexcept { return _offset; }
    void setOffset(int64_t offset) noexcept { _offset = offset; }
    uint64_t flags() const noexcept { return _flags; }
    void setFlags(uint64_t flags) noexcept { _flags = flags; }
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RKDatabaseIndexEntry(int64_t offset, uint64_t flags) : _offset(offset), _flags(flags) {}
    int64_t _offset;
    uint64_t _flags;
};

class RKDatabaseIndex : public OBObject, public RKDatabaseIndexLike {
public:
    static Ref<RKDatabaseIndex> databaseIndex() { return adopt(new RKDatabaseIndex()); }
    // The file-type bits of a mode: 1 regular file, 2 directory, 4 symbolic link, 0 otherwise.
    static uint64_t flagsForMode(uint16_t mode);

    size_t count() const noexcept { return _entries.size(); }
    bool containsFileID(RKFileID* fileID) const;
    int64_t offsetForFileID(RKFileID* fileID) const;
    uint64_t flagsForFileID(RKFileID* fileID) const;
    uint64_t flagsForFileID_error(RKFileID* fileID, Ref<OBError>* outError) override;
    std::vector<Ref<RKFileID>> fileIDEnumerator() const;
    // ORs into an existing entry; nothing for an identifier without one.
    Ref<OBError> setFlags_forFileID(uint64_t flags, RKFileID* fileID) override;
    // A new entry; an identifier that has one is a broken invariant (and the entry stays).
    void setOffset_flags_forFileID(int64_t offset, uint64_t flags, RKFileID* fileID);

    double version() const noexcept { return _version; }
    bool containsDomainRedirects() const noexcept { return _domainRedirects; }
    void setDomainRedirects(bool redirects) noexcept { _domainRedirects = redirects; }
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RKDatabaseIndex() = default;
    Ref<RKDatabaseIndexEntry> entry(RKFileID* fileID) const;

    std::unordered_map<Ref<RKFileID>, Ref<RKDatabaseIndexEntry>, RKFileIDHash, RKFileIDEqual> _entries;
    double _version = 0.0;
    bool _domainRedirects = false;
};
