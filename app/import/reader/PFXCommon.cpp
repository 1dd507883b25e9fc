#include "app/import/reader/PFXCommon.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/OBString+SFUPath.h"

OB_REGISTERS(PFXCommon);

std::string PFXCommon::cfiPathToNodeWithDepth(size_t depth, const uint64_t* steps, const std::string* ids) {
    std::string out;
    for (size_t i = 0; i < depth && steps; ++i) {
        if (i) out += '/';
        out += std::to_string(steps[i]);
        if (ids && !ids[i].empty()) out += "[" + ids[i] + "]";
    }
    return out;
}

std::string PFXCommon::absolutePathWithUrl_relativeToFile(std::string_view reference, std::string_view file) {
    std::string path(file);
    if (path.empty() || path[0] != '/') path.insert(path.begin(), '/');
    Ref<OBURL> base = OBURL::fileURLWithPath_isDirectory(path, false);
    const std::string encoded =
        obStringByAddingPercentEncodingWithAllowedCharacters(reference, *OBCharacterSet::URLPathAllowedCharacterSet());
    Ref<OBURL> resolved = OBURL::URLWithString_relativeToURL(encoded, base);
    if (!resolved) return {};
    std::string out = resolved->absoluteURL()->path();
    if (!out.empty() && out[0] == '/') out.erase(0, 1);
    return out;
}

std::string PFXCommon::relativePathFromFile_toPath(std::string_view file, std::string_view path) {
    return sfu_stringWithPathRelativeTo_allowBacktracking(path, obStringByDeletingLastPathComponent(file), true)
        .value_or(std::string());
}

void PFXCommon::obRegister(OBRegistry& r) {
    r.def<PFXCommon, OBObject>("PFXCommon")
        .classMethod("absolutePathWithUrl:relativeToFile:",
                     +[](std::string reference, std::string file) { return absolutePathWithUrl_relativeToFile(reference, file); })
        .classMethod("relativePathFromFile:toPath:",
                     +[](std::string file, std::string path) { return relativePathFromFile_toPath(file, path); })
        .factory(nullptr);
}
