/*
 * Indexes a plist's book entries once, at construction, then answers look-ups from two hash maps
 * that hold positions in _books. Identifiers map straight to a position, while folders are filed
 * under their last component and confirmed by a full comparison. Both maps respect list order, so
 * the earliest matching entry wins.
 */
#include "app/library/datasources/FLLibraryPlistLookup.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"

namespace {

// A lone "/" is kept, so the root stays distinct from an empty path; "sub/B.epub/" becomes
// "sub/B.epub".
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string lastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool folderIsPath(const std::string& folder, const std::string& path) {
    // Reading the first character needs a folder that is not empty, which the constructor ensures
    // by not filing empty ones.
    if (folder[0] == '/') return OBDeviceRoot::hostPath(folder) == path || folder == path;
    // Folder "sub/B.epub" (10 characters) ends "/x/sub/B.epub" (13), and index 13 - 10 - 1 = 2
    // holds "/", so it matches; in "/xsub/B.epub" that place holds "x", so it doesn't.
    return path.size() > folder.size() && path.compare(path.size() - folder.size(), folder.size(), folder) == 0 &&
           path[path.size() - folder.size() - 1] == '/';
}

}  // namespace

FLLibraryPlistLookup::FLLibraryPlistLookup(OBDictionary contents) : _books(VXLibraryPlist::booksArrayFromContents(contents)) {
    for (size_t i = 0; i < _books.size(); ++i) {
        const OBValue& entry = _books[i];
        // try_emplace leaves an identifier that is already present alone, so a duplicate keeps
        // pointing at the earlier entry.
        for (const std::string& id : {VXLibraryPlist::storeIdFromPlistEntry(entry), VXLibraryPlist::uniqueIdFromPlistEntry(entry),
                                      VXLibraryPlist::temporaryItemIdentifierFromPlistEntry(entry)})
            if (!id.empty()) _byAssetID.try_emplace(id, i);
        const std::string folder = withoutTrailingSlashes(VXLibraryPlist::folderNameFromPlistEntry(entry));
        if (!folder.empty()) _byLastName[lastComponent(folder)].push_back(i);
    }
}

OBValue FLLibraryPlistLookup::entryForAssetID(const std::string& assetID) const {
    if (assetID.empty()) return {};
    auto found = _byAssetID.find(assetID);
    return found == _byAssetID.end() ? OBValue() : _books[found->second];
}

OBValue FLLibraryPlistLookup::entryForPath(std::string path) const {
    path = withoutTrailingSlashes(std::move(path));
    if (path.empty()) return {};
    // A folder that is the path, or ends it, ends with the path's last component ("/" alone has none).
    size_t first = _books.size();
    // The empty name finds entries whose folder is "/", which can match a host path that ends in
    // some other component.
    for (const std::string& name : {lastComponent(path), std::string()}) {
        auto candidates = _byLastName.find(name);
        if (candidates == _byLastName.end()) continue;
        // Positions ascend within a list, so its first match is its earliest; the comparison with
        // first settles which of the two lists wins.
        for (size_t i : candidates->second)
            if (i < first && folderIsPath(withoutTrailingSlashes(VXLibraryPlist::folderNameFromPlistEntry(_books[i])), path)) {
                first = i;
                break;
            }
    }
    return first < _books.size() ? _books[first] : OBValue();
}
