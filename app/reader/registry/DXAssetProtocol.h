#pragma once
// An asset a plug-in can be given. In the runtime the protocol is "DXAsset";
// its C++ name stands apart from the value class DXAsset that adopts it.

#include "platform/core/OBObject.h"

#include <string>

class OBURL;

class DXAssetProtocol {
public:
    virtual ~DXAssetProtocol() = default;

    virtual std::string assetType() = 0;
    virtual std::string assetID() = 0;
    virtual Ref<OBURL> url() = 0;

    static DXAssetProtocol* of(OBObject* object) { return dynamic_cast<DXAssetProtocol*>(object); }
};
