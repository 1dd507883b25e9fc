/*
 * Describes to the runtime the messages a plug-in's proofing helper receives during a sync, from
 * the start with a destination path to the stop with a reason. The last three are optional and
 * have default bodies in the C++ class.
 */
#include "DXProofingHelper.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterDXProofingHelperProtocol);

void obRegisterDXProofingHelperProtocol(OBRegistry& r) {
    // The manifest message returns a general value rather than an array because null is a valid
    // answer too.
    r.protocol("DXProofingHelper")
        .required<bool(const std::string&)>("syncWillStartWithDestRootPath:")
        .required<void(int32_t)>("syncDidStopWithReason:")
        .required<OBValue(OBObject*, std::function<void()>)>("clientManifestGivenHostManifestContainer:stayAlive:")
        .required<void(OBObject*, const std::string&, float)>("assetDidSync:withPath:progress:")
        .required<void(OBObject*, const std::string&, float)>("assetFailedSync:withPath:progress:")
        .required<Ref<OBObject>()>("delegate")
        .required<void(OBObject*)>("setDelegate:")
        .optional<void(OBObject*, const std::string&, float)>("assetDidChangeDownloadProgress:withPath:downloadProgress:")
        .optional<OBDictionary()>("bookOpenOptions")
        .optional<bool()>("wantsAutoOpenAfterSync");
}
