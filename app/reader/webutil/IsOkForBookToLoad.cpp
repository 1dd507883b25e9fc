#include "app/reader/webutil/IsOkForBookToLoad.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"

namespace {

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// "data:image/png;base64,…": the media type before the parameters must be an image's.
// A data URL with no media type is text, so it is refused too.
bool isDataImage(const OBURL& url) {
    const std::string specifier = url.resourceSpecifier();
    const size_t end = specifier.find_first_of(";,");
    const std::string_view type = std::string_view(specifier).substr(0, end == std::string::npos ? specifier.size() : end);
    return type.size() > 6 && equalsIgnoringASCIICase(type.substr(0, 6), "image/");
}

// The app's own resources (templates, scripts, style sheets of the app's bundle), never
// a path that climbs out of it.
bool isInAppBundle(const OBURL& url) {
    const OBBundle* bundle = OBBundle::mainBundle();
    const std::optional<std::string> path = url.filePath();
    if (!bundle || !path || bundle->bundlePath().empty()) return false;
    const std::string root = obStringByStandardizingPath(bundle->bundlePath());
    const std::string standardized = obStringByStandardizingPath(*path);
    return root.size() > 1 && obHasPrefix(standardized, root + "/") && !obContainsString(standardized, "/../");
}

}  // namespace

bool IsOkForBookToLoad(const OBURL* url) {
    if (!url) return true;
    const std::optional<std::string> scheme = url->scheme();
    if (!scheme || scheme->empty()) return false;
    if (equalsIgnoringASCIICase(*scheme, FLBookResourceScheme) || equalsIgnoringASCIICase(*scheme, FLBookImageScheme))
        return true;
    if (equalsIgnoringASCIICase(*scheme, FLDataScheme)) return isDataImage(*url);
    if (url->isFileURL()) return isInAppBundle(*url);
    return false;
}
