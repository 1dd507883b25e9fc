/*
 * Describes the reader plug-in protocol to the runtime. Only prewarmSharedResources is optional,
 * and the plug-in registry asks for it by selector before calling it, so an adopter that answers
 * it has to register it under exactly this name.
 */
#include "DXPlugin.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterDXPluginProtocol);

void obRegisterDXPluginProtocol(OBRegistry& r) {
    r.protocol("DXPlugin")
        .required<std::string()>("associatedAssetType")
        .required<std::vector<std::string>()>("supportedFileExtensions")
        .required<std::vector<std::string>()>("supportedUrlSchemes")
        .required<Ref<OBObject>(OBURL*, const OBDictionary&)>("helperForURL:withOptions:")
        .required<Ref<OBObject>(const OBDictionary&)>("proofingHelperForMetadata:")
        .required<Ref<OBObject>()>("sharedAnnotationProvider")
        .required<void(Ref<OBObject>)>("setSharedAnnotationProvider:")
        .optional<void()>("prewarmSharedResources");
}
