#pragma once
// Maps sync error codes to handles; made with the generic ones, it asks the
// user about the account errors.

#include "app/library/cloudsync/VXCloudSyncErrorHandle.h"

#include <map>
#include <string>
#include <vector>

class VXAlertCloudSyncErrorHandle;

class VXCloudSyncErrorHandler : public OBObject {
public:
    static Ref<VXCloudSyncErrorHandler> make() { return adopt(new VXCloudSyncErrorHandler()); }
    // -1001 and -1007: no account; -1002 and -1004: sign in; -1003: another account.
    static Ref<VXCloudSyncErrorHandler> initWithGenericHandles();

    // "%@|%ld": the domain, a bar and the code.
    static std::string handleKeyForErrorDomain_code(std::string_view domain, int64_t code);
    void setHandle_forErrorDomain_code(VXCloudSyncErrorHandle* handle, std::string_view domain, int64_t code);
    VXCloudSyncErrorHandle* handleForErrorDomain_code(std::string_view domain, int64_t code) const;
    std::vector<Ref<VXCloudSyncErrorHandle>> allHandles() const;
    bool canHandleError(const VXCloudSyncError* error) const;
    // Does nothing (and never calls the block) for an error without a handle.
    void handleError_withController_completionBlock(VXCloudSyncError* error, VXCloudSyncController* controller,
                                                    VXCloudSyncErrorHandle::CompletionBlock completion);

    static Ref<VXAlertCloudSyncErrorHandle> noStoreAccountHandle();
    static Ref<VXAlertCloudSyncErrorHandle> storeAccountNeedSignInHandle();
    static Ref<VXAlertCloudSyncErrorHandle> storeAccountMismatchHandle();

    static void obRegister(OBRegistry&);

private:
    VXCloudSyncErrorHandler() = default;
    std::map<std::string, Ref<VXCloudSyncErrorHandle>> _handles;
};
