/*
 * Turns file names from a show's data into real paths and reads JSON, arrays and numbers from them
 * with plain fallbacks. An absolute path is cut down to its part below the bundle folder and then
 * passes the same check as a relative name. The optional path that results feeds the JSON reader,
 * so a refused name and an unreadable file both end as a null value.
 */
#include "app/textbook/slideshows/SWXBundleFiles.h"

#include "app/textbook/model/HXBookFileReading.h"
#include "platform/core/OBJSONSerialization.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

std::optional<std::string> SWXBundleFilePath(const std::string& bundleFolder, const std::string& relative) {
    if (bundleFolder.empty() || relative.empty() || relative.front() == '/') return std::nullopt;
    const std::filesystem::path normal = std::filesystem::path(relative).lexically_normal();
    // Standardising has already folded inner steps, so a climb out can only show at the front:
    // "img/../../outside.png" has become "../outside.png" and is refused, while
    // "./img/../img/a.png" has become "img/a.png".
    if (normal.empty() || *normal.begin() == ".." || normal == ".") return std::nullopt;
    std::optional<std::string> file = HXResolvedBookFolderFile(bundleFolder, normal.string());
    struct stat st {};
    if (!file || ::stat(file->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return file;
}

std::optional<std::string> SWXBundleFoundFilePath(const std::string& bundleFolder, const std::string& found) {
    const std::string prefix = bundleFolder + "/";
    if (bundleFolder.empty() || found.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return SWXBundleFilePath(bundleFolder, found.substr(prefix.size()));
}

OBValue SWXJSONObjectAtPath(const std::optional<std::string>& path, uint64_t limit, uint64_t* bytesRead) {
    if (!path) return {};
    // A caller can lower the bound but not raise it.
    const std::optional<OBData> bytes = HXReadSmallRegularFile(*path, std::min(limit, SWXMaximumJSONFileSize));
    if (!bytes) return {};
    if (bytesRead) *bytesRead += bytes->length();
    OBValue top = OBJSONSerialization::JSONObjectWithData_options_error(*bytes, 0, nullptr);
    return top.isDictionary() ? top : OBValue();
}

const OBValue& SWXArrayOrNull(const OBValue& value) {
    // Static, because the reference outlives the call.
    static const OBValue none;
    return value.isArray() ? value : none;
}

float SWXFiniteFloat(const OBValue& number) {
    if (!number.isNumber()) return 0;
    const float f = number.floatValue();
    return std::isfinite(f) ? f : 0;
}
