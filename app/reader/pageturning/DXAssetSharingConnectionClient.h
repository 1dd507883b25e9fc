#pragma once
// What a sharing list tells the reader that shares through it: the kind of
// sharing it offers changed, or the number of notes the user picked.

#include "platform/core/OBObject.h"

#include <cstdint>

class DXAssetSharingConnectionClient {
public:
    virtual ~DXAssetSharingConnectionClient() = default;
    // "assetSharingConnectionServer:didChangeSelectedAnnotationsCount:"
    virtual void assetSharingConnectionServer_didChangeSelectedAnnotationsCount(OBObject* server, int64_t count) = 0;
    // "assetSharingConnectionServer:didChangeConnectionType:"
    virtual void assetSharingConnectionServer_didChangeConnectionType(OBObject* server, int32_t type) = 0;
};
