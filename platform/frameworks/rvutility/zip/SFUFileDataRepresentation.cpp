/*
 * Answers the length and the bytes of a file by going to its path on each call, so nothing of the
 * file is held between calls.
 */
#include "platform/frameworks/rvutility/zip/SFUFileDataRepresentation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

#include <sys/stat.h>

OB_REGISTERS(SFUFileDataRepresentation);

Ref<SFUFileDataRepresentation> SFUFileDataRepresentation::makeWithPath(std::string path) {
    return adopt(new SFUFileDataRepresentation(std::move(path)));
}

uint64_t SFUFileDataRepresentation::dataLength() const {
    struct stat st {};
    // Only a regular file has a length here. A missing path, a folder or a pipe gives 0, so 0
    // alone does not tell an empty file from an absent one.
    return stat(_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? uint64_t(st.st_size) : 0;
}

std::optional<OBData> SFUFileDataRepresentation::bytes(Ref<OBError>* outError) const {
    return OBData::dataWithContentsOfFile_options_error(_path, 0, outError);
}

void SFUFileDataRepresentation::obRegister(OBRegistry& r) {
    r.def<SFUFileDataRepresentation, SFUDataRepresentation>("SFUFileDataRepresentation")
        .exposed("path", &SFUFileDataRepresentation::path)
        .factory(nullptr);
}
