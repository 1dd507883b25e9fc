/*
 * Describes the plug-in protocol, where only the asset type is required. The C++ defaults of the
 * rest return false or an empty reference, which looks like a real refusal, so ask the runtime
 * first.
 */
#include "DXAssetPlugin.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterDXAssetPluginProtocol);

void obRegisterDXAssetPluginProtocol(OBRegistry& r) {
    r.protocol("DXAssetPlugin")
        .required<std::string()>("associatedAssetType")
        .optional<bool(OBURL*, bool)>("supportsAssetAtURL:quickCheck:")
        .optional<Ref<OBObject>(OBURL*)>("assetInfoForURL:")
        .optional<Ref<OBObject>(OBObject*)>("assetHelperForAsset:")
        .optional<Ref<OBObject>(OBObject*, const OBDictionary&)>("viewControllerForAsset:options:")
        .optional<Ref<OBObject>(const OBDictionary&)>("proofingHelperFromMetadata:");
}
