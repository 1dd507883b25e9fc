#pragma once
// The books of one read of a books plist, found by asset identifier or by file path in constant time: the
// same answers as VXLibraryPlist's linear look-ups (the first entry in list order that matches), made once
// per change of the plist instead of once per question.

#include "platform/core/OBValue.h"

#include <string>
#include <unordered_map>
#include <vector>

class FLLibraryPlistLookup {
public:
    explicit FLLibraryPlistLookup(OBDictionary contents);

    // The entry whose store, unique or temporary item identifier is the asset identifier; none for "".
    OBValue entryForAssetID(const std::string& assetID) const;
    // The entry whose folder is the path: an absolute folder (a device or host path) equal to it, or a
    // relative one that ends it after a "/".
    OBValue entryForPath(std::string path) const;

private:
    OBArray _books;
    std::unordered_map<std::string, size_t> _byAssetID;                // first index of each identifier
    std::unordered_map<std::string, std::vector<size_t>> _byLastName;  // folder's last component -> indices, in order
};
