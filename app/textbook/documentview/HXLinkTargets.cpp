#include "HXLinkTargets.h"

#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXApplication.h"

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

bool hxPathLeavesPackage(std::string_view path) {
    // A rooted path is taken from the package's top as well.
    long depth = 0;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find_first_of("/\\", at);
        if (end == std::string_view::npos) end = path.size();
        const std::string step = decodedStep(path.substr(at, end - at));
        if (step == "..") {
            if (--depth < 0) return true;
        } else if (!step.empty() && step != ".") {
            ++depth;
        }
        at = end + 1;
    }
    return false;
}
