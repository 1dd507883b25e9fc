/*
 * Reads one archive entry into memory through the archive it came from, which does the checking,
 * locking and decompression.
 */
#include "platform/frameworks/rvutility/zip/SFUZipEntry.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(SFUZipEntry);

Ref<SFUZipEntry> SFUZipEntry::make(Ref<SFUZipArchive> archive, SFUZipEntryInfo info) {
    return adopt(new SFUZipEntry(std::move(archive), std::move(info)));
}

std::optional<OBData> SFUZipEntry::data(Ref<OBError>* outError) const {
    if (_info.isDirectory || _info.isSymbolicLink) {
        obSetError(outError, OBError::make(std::string(SFUZipArchiveErrorDomain), SFUZipArchiveErrorSpecialEntry,
                                           "The archive entry \"" + _info.name + "\" holds no file"));
        return std::nullopt;
    }
    OBData bytes;
    // Comes before the reserve because the size is only what the archive's directory claims; one
    // over the limits is refused before memory is set aside for it.
    if (!_archive->checkEntry(_info, outError)) return std::nullopt;
    bytes.mutableVector().reserve(size_t(_info.size));
    // The sink answers true for each piece, so it does not stop the read itself. If the read
    // fails, the bytes gathered so far are dropped and the caller gets no partial data.
    if (!_archive->readEntry(
            _info, [&](const uint8_t* p, size_t n) { return bytes.append(p, n), true; }, outError))
        return std::nullopt;
    return bytes;
}

void SFUZipEntry::obRegister(OBRegistry& r) {
    r.def<SFUZipEntry, SFUDataRepresentation>("SFUZipEntry").factory(nullptr);
}
