/*
 * Converts a manifest container between its dictionary form and an object holding a version, a
 * sync type, optional metadata and a list of assets. Reading is lenient: a value of the wrong type
 * becomes 0 or is left out instead of failing the whole container. Writing requires a manifest,
 * while the other accessors accept its absence.
 */
#include "PRManifestContainer.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

#include <filesystem>

OB_REGISTERS(PRManifestContainer);

namespace fs = std::filesystem;

Ref<PRManifestContainer> PRManifestContainer::initWithDictionary(const OBDictionary& d) {
    Ref<PRManifestContainer> container = make();
    const OBValue& version = d["ContainerVersion"];
    // A missing, non-numeric, zero or negative version all end up as 0.
    container->_containerVersion = version.isNumber() && version.longLongValue() > 0 ? uint64_t(version.longLongValue()) : 0;
    // The value is cut to 32 bits and then read as signed, so 4294967295 becomes -1. Writing goes
    // back through uint32_t and gives 4294967295 again, not a 64-bit sign-extended number.
    container->_syncType = d["SyncType"].isNumber() ? int32_t(uint32_t(d["SyncType"].longLongValue())) : 0;
    if (d["Metadata"].isDictionary()) container->_metadata = d["Metadata"].dictionary();
    std::vector<Ref<PRAsset>> assets;
    // Entries that are not dictionaries, or that yield no asset, are skipped, so the list can be
    // shorter than the array it came from.
    if (d["Manifest"].isArray())
        for (const OBValue& entry : d["Manifest"].array())
            if (Ref<PRAsset> asset = entry.isDictionary() ? PRAsset::assetFromDictionary(entry.dictionary()) : nullptr)
                assets.push_back(asset);
    // Set even when the list is empty, so a container read from a dictionary has a manifest and
    // can be written out again.
    container->_manifest = std::move(assets);
    return container;
}

OBDictionary PRManifestContainer::dictionaryRepRenamingRootTo(const std::string& root) const {
    if (!_manifest) {
        OB_REPORT("-[PRManifestContainer dictionaryRepRenamingRootTo:]", "Invalid parameter not satisfying: %s", "self.manifest");
        return {};
    }
    OBArray assets;
    for (const Ref<PRAsset>& asset : *_manifest) assets.push_back(OBValue(asset->dictionaryRepresentationRenamingRootTo(root)));
    OBDictionary d{{"ContainerVersion", OBValue(_containerVersion)}, {"SyncType", OBValue(uint64_t(uint32_t(_syncType)))}};
    if (_metadata) d.set("Metadata", OBValue(*_metadata));
    d.set("Manifest", OBValue(std::move(assets)));
    return d;
}

// A missing manifest and an empty one both give an empty array here.
OBArray PRManifestContainer::manifestValue() const {
    OBArray assets;
    if (_manifest)
        for (const Ref<PRAsset>& asset : *_manifest) assets.push_back(OBValue(asset));
    return assets;
}

bool PRManifestContainer::assetsStayInsideFolder(const std::string& folder) const {
    if (!_manifest) return true;
    for (const Ref<PRAsset>& asset : *_manifest) {
        std::string path = asset->path();
        if (!path.empty() && path.front() == '/') path.erase(0, 1);
        if (path.empty()) return false;
        fs::path place(folder);
        for (const auto& part : fs::path(path)) {
            const std::string name = part.string();
            if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos) return false;
            place /= part;
            std::error_code ec;
            // symlink_status looks at the link itself and not at its target. For "a/b" the
            // folder's "a" is tested first, then "a/b"; a component that does not exist yet is no
            // link and passes.
            if (fs::is_symlink(fs::symlink_status(place, ec))) return false;
        }
        // Path iteration merges repeated slashes, so "a//b" yields just "a" and "b" above; the
        // double slash shows only in the string.
        if (path.back() == '/' || path.find("//") != std::string::npos) return false;
    }
    return true;
}

void PRManifestContainer::obRegister(OBRegistry& r) {
    r.def<PRManifestContainer, OBObject>("PRManifestContainer")
        .exposed("containerVersion", &PRManifestContainer::containerVersion)
        .exposed("syncType", &PRManifestContainer::syncTypeValue)
        .exposed("metadata", &PRManifestContainer::metadataValue)
        .exposed("manifest", &PRManifestContainer::manifestValue);
}
