#include "vendord/installs/SoftwareProperties.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(SoftwareProperties);

Ref<SoftwareProperties> SoftwareProperties::copy() const {
    Ref<SoftwareProperties> other = make();
    other->bundleIdentifier = bundleIdentifier;
    other->isFromStore = isFromStore;
    other->bundleVersion = bundleVersion;
    other->MelodexMetadata = MelodexMetadata;
    other->packagePath = packagePath;
    other->artworkData = artworkData;
    other->kiosklyArtworkData = kiosklyArtworkData;
    other->transitMapData = transitMapData;
    other->installType = installType;
    return other;
}

void SoftwareProperties::obRegister(OBRegistry& r) { r.def<SoftwareProperties, OBObject>("SoftwareProperties").factory(nullptr); }
