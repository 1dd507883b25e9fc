/*
 * Describes the application facts protocol to the runtime, pairing each message name with its C++
 * signature; the connectivity message is optional, so a sender must ask for it first.
 */
#include "DXAppInfoMgr.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterDXAppInfoMgrProtocol);

void obRegisterDXAppInfoMgrProtocol(OBRegistry& r) {
    r.protocol("DXAppInfoMgr")
        .required<std::string()>("osBuildVersion")
        .required<bool()>("isRunningInStoreDemoMode")
        .required<Ref<OBObject>()>("mainViewController")
        .required<bool()>("isLaunching")
        .required<void(bool)>("setIsLaunching:")
        .optional<bool()>("isConnectedToInternet");
}
