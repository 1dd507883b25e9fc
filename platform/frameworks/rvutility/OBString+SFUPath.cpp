/*
 * Works out relative paths from the text alone, without asking the file system, so links are not
 * followed. Both paths are split into resolved components, the shared leading ones are dropped,
 * and the rest is joined again.
 */
#include "platform/frameworks/rvutility/OBString+SFUPath.h"

#include <vector>

namespace {

// The components of an absolute path, "." and ".." resolved (".." at the root stays at the root).
std::vector<std::string_view> components(std::string_view path) {
    // The parts are views into the argument, so its text must outlive them.
    std::vector<std::string_view> parts;
    size_t start = 0;
    // With <= a trailing "/" yields one last empty part, which is dropped; start then passes the
    // size and ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::optional<std::string> sfu_stringWithPathRelativeTo_allowBacktracking(std::string_view path, std::string_view base,
                                                                         bool allowBacktracking) {
    if (path.empty() || base.empty() || path[0] != '/' || base[0] != '/') return std::nullopt;
    const auto to = components(path);
    const auto from = components(base);
    size_t common = 0;
    while (common < to.size() && common < from.size() && to[common] == from[common]) ++common;
    if (common < from.size() && !allowBacktracking) return std::nullopt;
    std::string out;
    // One ".." for each base folder left over: from "/a/b" to "/x" nothing is shared, giving
    // "../.." and then "/x".
    for (size_t i = common; i < from.size(); ++i) out += out.empty() ? ".." : "/..";
    for (size_t i = common; i < to.size(); ++i) {
        if (!out.empty()) out += '/';
        out += to[i];
    }
    return out.empty() ? std::string(".") : out;
}
