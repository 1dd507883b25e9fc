#pragma once
// Path and CFI helpers the readers share: the stored CFI path of an element, a
// reference resolved against a package entry, and the relative path between two.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>

class OBRegistry;

class PFXCommon : public OBObject {
public:
    // "cfiPathToNodeWithDepth:nodeArray:idArray:": the first `depth` steps, "/"-joined, each
    // with "[id]" when its slot holds one; no leading "/". `ids` may be null, its slots empty.
    static std::string cfiPathToNodeWithDepth(size_t depth, const uint64_t* steps, const std::string* ids = nullptr);
    // "absolutePathWithUrl:relativeToFile:": the package path (decoded, no leading "/") of a
    // reference read in the entry `file`. A "%" in the reference is encoded again, as the
    // packages expect ("%20" names a file holding those three characters).
    static std::string absolutePathWithUrl_relativeToFile(std::string_view reference, std::string_view file);
    // "relativePathFromFile:toPath:": `path` relative to the folder of `file`, ".." allowed.
    static std::string relativePathFromFile_toPath(std::string_view file, std::string_view path);

    static void obRegister(OBRegistry&);

private:
    PFXCommon() = default;
};
