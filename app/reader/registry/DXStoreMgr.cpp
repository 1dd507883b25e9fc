/*
 * Declares the DXStoreMgr protocol to the runtime, with three required messages that take no
 * argument and answer an object.
 */
#include "DXStoreMgr.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterDXStoreMgrProtocol);

void obRegisterDXStoreMgrProtocol(OBRegistry& r) {
    r.protocol("DXStoreMgr")
        .required<Ref<OBObject>()>("clientApplicationController")
        .required<Ref<OBObject>()>("newStorePageViewController")
        .required<Ref<OBObject>()>("newNetworkLockoutViewController");
}
