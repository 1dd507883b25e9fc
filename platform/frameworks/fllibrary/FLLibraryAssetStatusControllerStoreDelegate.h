#pragma once
// What the status controller asks about the store account before the library fetches a purchase again.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"

#include <functional>

class FLLibraryAssetStatusController;

class FLLibraryAssetStatusControllerStoreDelegate {
public:
    using AccountCompletion = std::function<void(bool, Ref<OBError>)>;
    virtual ~FLLibraryAssetStatusControllerStoreDelegate() = default;
    virtual bool libraryAssetStatusController_isAccountPrimaryAndSignedIn(FLLibraryAssetStatusController* controller, OBObject* account) = 0;
    virtual void libraryAssetStatusController_makeAccountPrimaryAndSignedIn_completion(FLLibraryAssetStatusController* controller,
                                                                                       OBObject* account, AccountCompletion completion) = 0;
};
