/*
 * Decides which files a page loaded from disk may read. rootForPage turns the page's path into a
 * resolved folder and climbs from it in search of the book's root; pageMayLoad resolves the target
 * the same way and compares the two as text. That comparison holds only because both paths have
 * passed through placeOf.
 */
#include "platform/web/bindings/WebFileOrigin.h"
#include "platform/core/OBURL.h"
#include <cctype>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {

bool isFileURL(const OBURL* url) {
    std::string scheme = url ? url->scheme().value_or("") : "";
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "file";
}

std::optional<std::string> resolved(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return std::nullopt;
    return std::string(buffer);
}

std::string parentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file's place with its folder's links resolved; its own name stays as it is (the loader does not
// follow a link there), so a file that does not exist yet still has a place.
std::optional<std::string> placeOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::string name = path.substr(slash + 1);
    // Left in place, a final ".." would pass the text comparison: "/book/.." begins with "/book/"
    // but names the folder above.
    if (name == "." || name == "..") return resolved(path);
    auto folder = resolved(slash == 0 ? "/" : path.substr(0, slash));
    if (!folder) return std::nullopt;
    return (*folder == "/" ? "" : *folder) + "/" + name;
}

}  // namespace

std::optional<std::string> WebFileOrigin::rootForPage(const OBURL* page) {
    if (!isFileURL(page)) return std::nullopt;
    auto path = page->filePath();
    auto place = path ? placeOf(*path) : std::nullopt;
    if (!place) return std::nullopt;
    const std::string own = parentOf(*place);
    std::string folder = own;
    // The page's own folder is tried first, and the climb ends at the filesystem root or after 16
    // folders; own is the answer when no container file turns up.
    for (int i = 0; i < kMaximumBookDepth; ++i) {
        if (isRegularFile(folder + "/META-INF/container.xml")) return folder;
        if (folder == "/") break;
        folder = parentOf(folder);
    }
    return own;
}

bool WebFileOrigin::pageMayLoad(const OBURL* page, const OBURL* url) {
    if (!isFileURL(url)) return true;
    auto root = rootForPage(page);
    auto path = url ? url->filePath() : std::nullopt;
    auto place = path ? placeOf(*path) : std::nullopt;
    if (!root || !place) return false;
    // The added slash keeps "/book2/a" out of root "/book". Root "/" is tested by itself, since
    // adding a slash would give "//".
    return *root == "/" || *place == *root || place->starts_with(*root + "/");
}

