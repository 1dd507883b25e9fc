#pragma once
// Store access for plug-ins; the application object adopts it. In the runtime the protocol is "DXStoreMgr";
// an adopter registers the optional messages it answers under their names.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBError;
class OBURL;

class DXStoreMgr {
public:
    virtual ~DXStoreMgr() = default;

    virtual Ref<OBObject> clientApplicationController() = 0;  // "clientApplicationController"
    virtual Ref<OBObject> newStorePageViewController() = 0;  // "newStorePageViewController"
    virtual Ref<OBObject> newNetworkLockoutViewController() = 0;  // "newNetworkLockoutViewController"

    static DXStoreMgr* of(OBObject* object) { return dynamic_cast<DXStoreMgr*>(object); }
};
