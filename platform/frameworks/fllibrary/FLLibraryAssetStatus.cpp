/*
 * Builds one book's status, with identifier and state set in the factory and only getters
 * afterwards, so a new state takes a new object.
 */
#include "FLLibraryAssetStatus.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLLibraryAssetStatus);

Ref<FLLibraryAssetStatus> FLLibraryAssetStatus::makeWithAssetID_state(std::string assetID, int64_t state) {
    Ref<FLLibraryAssetStatus> status = adopt(new FLLibraryAssetStatus());
    status->_assetID = std::move(assetID);
    status->_state = state;
    return status;
}

void FLLibraryAssetStatus::obRegister(OBRegistry& r) {
    r.def<FLLibraryAssetStatus, OBObject>("FLLibraryAssetStatus")
        .exposed("assetID", &FLLibraryAssetStatus::assetID)
        .exposed("state", &FLLibraryAssetStatus::state);
}
