#pragma once
// Font assets for tests: Debian's DejaVu faces renamed to a family no installed font
// has (each call a new one, so a family added to the process in one test is never another's),
// laid out as a font asset of the device's catalogue.

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/system/lookup/PSAsset.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace psfonttest {

inline constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// A copy of a Debian face under another family name (python3-fonttools, run by Debian's python).
inline bool renameFace(const std::string& source, const std::string& target, const std::string& family) {
    const std::string script =
        "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\nfam = sys.argv[3]\n"
        "style = f['name'].getDebugName(2) or 'Book'\n"
        "for r in list(f['name'].names):\n"
        "    if r.nameID in (1, 16): r.string = fam\n"
        "    elif r.nameID == 4: r.string = fam + ' ' + style\n"
        "    elif r.nameID == 6: r.string = (fam + '-' + style).replace(' ', '')\n"
        "f.save(sys.argv[2])\n";
    const std::string command = "/usr/bin/python3 -c \"$FL_RENAME_SCRIPT\" '" + source + "' '" + target + "' '" + family + "'";
    setenv("FL_RENAME_SCRIPT", script.c_str(), 1);
    return std::system(command.c_str()) == 0 && std::filesystem::exists(target);
}

inline std::string uniqueFamily(const std::string& stem) {
    static std::atomic<int> next{0};
    return stem + " " + std::to_string(getpid()) + " " + std::to_string(next++);
}

// A font asset of the catalogue: the faces given (file names in the asset → DejaVu file names),
// under the family; "" names a file that is no font.
struct CatalogueFont {
    std::string family, identifier, folder;
};

inline CatalogueFont addCatalogueFont(const std::string& stem, const std::vector<std::pair<std::string, std::string>>& faces,
                                      const OBDictionary& localizedNames = {}) {
    CatalogueFont font;
    font.family = uniqueFamily(stem);
    font.identifier = "font-" + std::to_string(getpid()) + "-" + std::to_string(std::hash<std::string>{}(font.family));
    font.folder = PSAsset::catalogPath(PSAssetTypeFont) + "/" + font.identifier;
    std::filesystem::create_directories(font.folder);
    OBArray files;
    for (const auto& [name, face] : faces) {
        if (face.empty()) std::ofstream(font.folder + "/" + name) << "no font here";
        else renameFace(kDejaVu + face, font.folder + "/" + name, font.family);
        files.push_back(OBValue(name));
    }
    OBDictionary attributes{{"FontFamily", OBValue(font.family)}};
    if (!localizedNames.empty()) attributes.set("LocalizedFamilyNames", OBValue(localizedNames));
    OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue(OBDictionary{{"Attributes", OBValue(attributes)}, {"Files", OBValue(files)}}), font.folder + "/Info.plist",
        OBPropertyListXMLFormat_v1_0, nullptr);
    return font;
}

}  // namespace psfonttest
