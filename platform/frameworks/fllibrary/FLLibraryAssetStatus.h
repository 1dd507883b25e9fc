#pragma once
// The cloud upload state of one book: 9 uploading, 10 not uploaded yet, 11
// uploaded (the other numbers are the download states).

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

class OBRegistry;

class FLLibraryAssetStatus : public OBObject {
public:
    static Ref<FLLibraryAssetStatus> makeWithAssetID_state(std::string assetID, int64_t state);
    const std::string& assetID() const noexcept { return _assetID; }
    int64_t state() const noexcept { return _state; }
    static void obRegister(OBRegistry&);

private:
    FLLibraryAssetStatus() = default;
    std::string _assetID;
    int64_t _state = 0;
};
