#pragma once
// A reader plug-in: the extensions, schemes and asset type it reads, and a
// helper for one book. In the runtime the protocol is "DXPlugin"; an adopter
// registers "prewarmSharedResources" when it answers it.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class OBURL;

class DXPlugin {
public:
    virtual ~DXPlugin() = default;

    virtual std::string associatedAssetType() = 0;                                          // "" when none
    virtual std::vector<std::string> supportedFileExtensions() = 0;                         // empty when none
    virtual std::vector<std::string> supportedUrlSchemes() = 0;                             // empty when none
    virtual Ref<OBObject> helperForURL_withOptions(OBURL* url, const OBDictionary& options) = 0;  // a DXHelper
    virtual Ref<OBObject> proofingHelperForMetadata(const OBDictionary& metadata) = 0;
    virtual Ref<OBObject> sharedAnnotationProvider() = 0;
    virtual void setSharedAnnotationProvider(Ref<OBObject> provider) = 0;

    // --- Optional (asked of the runtime before it is sent) ----------------------------
    virtual void prewarmSharedResources() {}

    // The plug-in side of an object, or null when it adopts none.
    static DXPlugin* of(OBObject* object) { return dynamic_cast<DXPlugin*>(object); }
};
