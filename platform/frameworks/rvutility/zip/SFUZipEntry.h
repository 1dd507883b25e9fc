#pragma once
// One entry of an open zip archive, read as a data representation. It keeps its
// archive open while it lives.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/rvutility/zip/SFUDataRepresentation.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"

#include <optional>
#include <string>

class SFUZipEntry : public SFUDataRepresentation {
public:
    static Ref<SFUZipEntry> make(Ref<SFUZipArchive> archive, SFUZipEntryInfo info);

    const std::string& name() const noexcept { return _info.name; }
    uint64_t size() const noexcept { return _info.size; }
    uint64_t compressedSize() const noexcept { return _info.compressedSize; }
    bool isDirectory() const noexcept { return _info.isDirectory; }
    bool isSymbolicLink() const noexcept { return _info.isSymbolicLink; }

    // "data": the uncompressed bytes; none (with the error when asked) for a
    // folder, a link, an entry past the archive's limits or bad data.
    std::optional<OBData> data(Ref<OBError>* outError = nullptr) const;

    uint64_t dataLength() const override { return _info.size; }
    std::optional<OBData> bytes(Ref<OBError>* outError = nullptr) const override { return data(outError); }

    static void obRegister(OBRegistry&);

private:
    SFUZipEntry(Ref<SFUZipArchive> archive, SFUZipEntryInfo info)
        : _archive(std::move(archive)), _info(std::move(info)) {}

    Ref<SFUZipArchive> _archive;
    SFUZipEntryInfo _info;
};
