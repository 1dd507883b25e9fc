/*
 * Declares a data source that stores only a path, so a file that changes between calls gives its
 * new length and bytes.
 */
#pragma once
// The bytes of a file, read when asked for.

#include "platform/frameworks/rvutility/zip/SFUDataRepresentation.h"

#include <string>

class SFUFileDataRepresentation : public SFUDataRepresentation {
public:
    // "initWithPath:"
    static Ref<SFUFileDataRepresentation> makeWithPath(std::string path);
    const std::string& path() const noexcept { return _path; }

    uint64_t dataLength() const override;
    std::optional<OBData> bytes(Ref<OBError>* outError = nullptr) const override;

    static void obRegister(OBRegistry&);

private:
    // Private, so that objects come from makeWithPath, which hands them out in a Ref.
    explicit SFUFileDataRepresentation(std::string path) : _path(std::move(path)) {}
    std::string _path;
};
