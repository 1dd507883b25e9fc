#include "HXLinkTargets.h"

#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXApplication.h"

#include <algorithm>
#include <string>

namespace {

// One path step with "%2e" read as a dot, so an encoded ".." counts too.
std::string decodedStep(std::string_view step) {
    std::string out;
    for (size_t i = 0; i < step.size(); ++i) {
        if (step[i] == '%' && i + 2 < step.size() && step[i + 1] == '2' && (step[i + 2] == 'e' || step[i + 2] == 'E')) {
            out.push_back('.');
            i += 2;
        } else {
            out.push_back(step[i]);
        }
    }
    return out;
}

}  // namespace

bool hxURLLeavesBook(OBURL* url) {
    const std::optional<std::string> scheme = url ? url->scheme() : std::nullopt;
    if (!scheme || scheme->empty()) return false;
    const std::string lower = obLowercaseString(*scheme);
    if (lower == "http" || lower == "https") return true;
    UXApplication* app = UXApplication::sharedApplication();
    return app && app->ownURLSchemes().count(lower) > 0;
}

namespace {

// How deep the path's steps end below the package's top, starting `depth` folders down; -1 once one climbs out.
long depthAfterSteps(std::string_view path, long depth, bool countLast) {
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find_first_of("/\\", at);
        if (end == std::string_view::npos) end = path.size();
        const bool last = end == path.size();
        const std::string step = decodedStep(path.substr(at, end - at));
        if (step == "..") {
            if (--depth < 0) return -1;
        } else if (!step.empty() && step != "." && (countLast || !last)) {
            ++depth;
        }
        at = end + 1;
    }
    return depth;
}

bool rooted(std::string_view path) { return !path.empty() && (path.front() == '/' || path.front() == '\\'); }

}  // namespace

bool hxPathLeavesPackage(std::string_view path, std::string_view fromDocument) {
    // The page's own folder is where a relative step starts; a page path that climbs out counts from the top.
    const long start = rooted(path) ? 0 : std::max(0L, depthAfterSteps(fromDocument, 0, false));
    return depthAfterSteps(path, start, true) < 0;
}

bool hxURLLeavesPackage(OBURL* url, std::string_view fromDocument) {
    if (!url) return false;
    const std::string path = url->path();
    const std::optional<std::string> scheme = url->scheme();
    if (!scheme || obLowercaseString(*scheme) != "opub" || !rooted(path)) return hxPathLeavesPackage(path, fromDocument);
    // "/isbn/uniq/vers/…": the package starts after the book's identifying steps.
    std::string_view rest = std::string_view(path).substr(1);
    for (int step = 0; step < 3; ++step) {
        const size_t slash = rest.find('/');
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return hxPathLeavesPackage(rest);
}
