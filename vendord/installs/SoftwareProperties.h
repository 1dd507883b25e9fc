#pragma once
// What installing one application package needs: its identity, the package's
// path, its metadata, its secondary assets' bytes and its install type. A value:
// a copy copies every field.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBRegistry;

class SoftwareProperties : public OBObject {
public:
    static Ref<SoftwareProperties> make() { return adopt(new SoftwareProperties()); }
    Ref<SoftwareProperties> copy() const;

    std::string bundleIdentifier;
    bool isFromStore = false;
    std::string bundleVersion;
    std::optional<OBDictionary> MelodexMetadata;
    std::string packagePath;
    std::optional<OBData> artworkData;
    std::optional<OBData> kiosklyArtworkData;
    std::optional<OBData> transitMapData;
    std::optional<int64_t> installType;

    static void obRegister(OBRegistry&);

private:
    SoftwareProperties() = default;
};
