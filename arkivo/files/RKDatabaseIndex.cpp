#include "arkivo/files/RKDatabaseIndex.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(RKDatabaseIndex);
OB_REGISTERS(RKDatabaseIndexEntry);

std::string RKDatabaseIndexEntry::description() const {
    return obStringWithFormat("<RKDatabaseIndexEntry: offset=%d, flags=0%06o>", int(_offset), unsigned(_flags));
}

void RKDatabaseIndexEntry::obRegister(OBRegistry& r) { r.def<RKDatabaseIndexEntry, OBObject>("RKDatabaseIndexEntry").factory({}); }

uint64_t RKDatabaseIndex::flagsForMode(uint16_t mode) {
    switch (mode & 0xF000) {
        case 0x8000: return RKFileFlagRegularFile;
        case 0x4000: return RKFileFlagDirectory;
        case 0xA000: return RKFileFlagSymbolicLink;
        default: return 0;
    }
}

Ref<RKDatabaseIndexEntry> RKDatabaseIndex::entry(RKFileID* fileID) const {
    auto it = _entries.find(Ref<RKFileID>(fileID));
    return it == _entries.end() ? nullptr : it->second;
}

bool RKDatabaseIndex::containsFileID(RKFileID* fileID) const { return entry(fileID) != nullptr; }

int64_t RKDatabaseIndex::offsetForFileID(RKFileID* fileID) const {
    Ref<RKDatabaseIndexEntry> e = entry(fileID);
    return e ? e->offset() : -1;
}

uint64_t RKDatabaseIndex::flagsForFileID(RKFileID* fileID) const {
    Ref<RKDatabaseIndexEntry> e = entry(fileID);
    return e ? e->flags() : 0;
}

uint64_t RKDatabaseIndex::flagsForFileID_error(RKFileID* fileID, Ref<OBError>*) { return flagsForFileID(fileID); }

std::vector<Ref<RKFileID>> RKDatabaseIndex::fileIDEnumerator() const {
    std::vector<Ref<RKFileID>> ids;
    ids.reserve(_entries.size());
    for (const auto& [id, e] : _entries) ids.push_back(id);
    return ids;
}

Ref<OBError> RKDatabaseIndex::setFlags_forFileID(uint64_t flags, RKFileID* fileID) {
    if (Ref<RKDatabaseIndexEntry> e = entry(fileID)) e->setFlags(e->flags() | flags);
    return nullptr;
}

void RKDatabaseIndex::setOffset_flags_forFileID(int64_t offset, uint64_t flags, RKFileID* fileID) {
    auto [it, added] = _entries.emplace(Ref<RKFileID>(fileID), RKDatabaseIndexEntry::make(offset, flags));
    if (!added) OB_REPORT("-[RKDatabaseIndex setOffset:flags:forFileID:]", "Duplicate file ID: %s", fileID->string().c_str());
}

std::string RKDatabaseIndex::description() const {
    return obStringWithFormat("<RKDatabaseIndex: version=%0.1f, count=%d>", _version, int(_entries.size()));
}

void RKDatabaseIndex::obRegister(OBRegistry& r) {
    r.def<RKDatabaseIndex, OBObject>("RKDatabaseIndex").factory({}).adopts("RKDatabaseIndexLike");
}
