#pragma once
// An author-preview manifest in memory: its format version, the sync type the
// host announces (1 restore, 2 initial, 3 incremental), the book's metadata
// and its files. Its dictionary form is what "HostManifest.plist" and
// "ClientManifest.plist" hold.

#include "PRAsset.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <vector>

class OBRegistry;

class PRManifestContainer : public OBObject {
public:
    static Ref<PRManifestContainer> make() { return adopt(new PRManifestContainer()); }
    static Ref<PRManifestContainer> initWithDictionary(const OBDictionary& dictionary);

    uint64_t containerVersion() const { return _containerVersion; }
    void setContainerVersion(uint64_t version) { _containerVersion = version; }
    int32_t syncType() const { return _syncType; }
    void setSyncType(int32_t type) { _syncType = type; }
    const std::optional<OBDictionary>& metadata() const noexcept { return _metadata; }
    void setMetadata(std::optional<OBDictionary> metadata) { _metadata = std::move(metadata); }
    const std::optional<std::vector<Ref<PRAsset>>>& manifest() const noexcept { return _manifest; }
    void setManifest(std::vector<Ref<PRAsset>> manifest) { _manifest = std::move(manifest); }

    // The dictionary form; empty (with a report) for a container without a manifest.
    OBDictionary dictionaryRep() const { return dictionaryRepRenamingRootTo({}); }
    OBDictionary dictionaryRepRenamingRootTo(const std::string& root) const;

    // Whether every file names a place inside `folder`: relative to it (a leading "/" is its root), of
    // plain components, never through a link that is there now.
    bool assetsStayInsideFolder(const std::string& folder) const;

    static void obRegister(OBRegistry&);

private:
    PRManifestContainer() = default;
    OBValue metadataValue() const { return _metadata ? OBValue(*_metadata) : OBValue(); }
    OBArray manifestValue() const;
    int64_t syncTypeValue() const { return _syncType; }

    uint64_t _containerVersion = 1;
    int32_t _syncType = 0;
    std::optional<OBDictionary> _metadata;
    std::optional<std::vector<Ref<PRAsset>>> _manifest;
};
