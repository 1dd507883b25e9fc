/*
 * Keeps a table from error domain and code to a handle, and passes each error to the handle found
 * there. initWithGenericHandles fills it with alerts for account errors, and
 * setHandle_forErrorDomain_code changes it afterwards. Handles are reused and hold state: a new
 * error overwrites the completion, error and controller of the one before.
 */
#include "app/library/cloudsync/VXCloudSyncErrorHandler.h"

#include "app/library/cloudsync/VXAlertCloudSyncErrorHandle.h"
#include "app/library/cloudsync/VXCloudSyncError.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXCloudSyncErrorHandler);

namespace {

// A key that is not in the list stays unset in the handle's user info.
Ref<VXAlertCloudSyncErrorHandle> alertHandle(std::initializer_list<std::pair<std::string_view, const char*>> texts) {
    Ref<VXAlertCloudSyncErrorHandle> h = VXAlertCloudSyncErrorHandle::make();
    for (const auto& [key, text] : texts) h->userInfo().set(std::string(key), OBValue(text));
    return h;
}

}  // namespace

Ref<VXCloudSyncErrorHandler> VXCloudSyncErrorHandler::initWithGenericHandles() {
    Ref<VXCloudSyncErrorHandler> h = make();
    const std::pair<int64_t, Ref<VXAlertCloudSyncErrorHandle> (*)()> generic[] = {
        {VXCloudSyncErrorNoStoreAccount, &noStoreAccountHandle},
        {VXCloudSyncErrorUnknownStoreAccount, &noStoreAccountHandle},
        {VXCloudSyncErrorStoreAccountLoggedOut, &storeAccountNeedSignInHandle},
        {VXCloudSyncErrorStoreAccountSessionExpired, &storeAccountNeedSignInHandle},
        {VXCloudSyncErrorStoreAccountMismatch, &storeAccountMismatchHandle},
    };
    // The factory runs once for each row, so the two codes that share noStoreAccountHandle still
    // get separate handles and do not overwrite each other's completion.
    for (const auto& [code, factory] : generic) h->setHandle_forErrorDomain_code(factory().get(), VXCloudSyncErrorDomain, code);
    return h;
}

Ref<VXAlertCloudSyncErrorHandle> VXCloudSyncErrorHandler::noStoreAccountHandle() {
    return alertHandle({{kVXCloudSyncErrorHandleUserInfoKey_Message, "Bookmark_Sync_First_Launch"}});
}

Ref<VXAlertCloudSyncErrorHandle> VXCloudSyncErrorHandler::storeAccountNeedSignInHandle() {
    return alertHandle({{kVXCloudSyncErrorHandleUserInfoKey_Title, "Bookmark_Sync_Authorization_Title"},
                        {kVXCloudSyncErrorHandleUserInfoKey_Message, "Bookmark_Sync_Authorization_Message"},
                        {kVXCloudSyncErrorHandleUserInfoKey_Accept, "Bookmark_Sync_Authorization_Continue"}});
}

Ref<VXAlertCloudSyncErrorHandle> VXCloudSyncErrorHandler::storeAccountMismatchHandle() {
    return alertHandle({{kVXCloudSyncErrorHandleUserInfoKey_Message, "Bookmark_Sync_Dsid_Mismatch"},
                        {kVXCloudSyncErrorHandlerUserInfoKey_AltMessage, "Dsid_Bookmark_Sync_Message"}});
}

// A mismatch gives "VXCloudSyncErrorDomain|-1003". Without the separator, domain "E1" with code 2
// and domain "E" with code 12 would both give "E12".
std::string VXCloudSyncErrorHandler::handleKeyForErrorDomain_code(std::string_view domain, int64_t code) {
    return std::string(domain) + "|" + std::to_string(code);
}

void VXCloudSyncErrorHandler::setHandle_forErrorDomain_code(VXCloudSyncErrorHandle* handle, std::string_view domain, int64_t code) {
    std::string key = handleKeyForErrorDomain_code(domain, code);
    // A handle replaces the one already there; null removes the entry, and does nothing if there
    // was none.
    if (handle) {
        _handles[key] = handle;
    } else {
        _handles.erase(key);
    }
}

// The pointer is borrowed from the table, so replacing or removing the entry may free the handle.
VXCloudSyncErrorHandle* VXCloudSyncErrorHandler::handleForErrorDomain_code(std::string_view domain, int64_t code) const {
    auto it = _handles.find(handleKeyForErrorDomain_code(domain, code));
    return it == _handles.end() ? nullptr : it->second.get();
}

std::vector<Ref<VXCloudSyncErrorHandle>> VXCloudSyncErrorHandler::allHandles() const {
    std::vector<Ref<VXCloudSyncErrorHandle>> out;
    // Copies strong references, so the list stays usable when the table changes.
    for (const auto& [key, handle] : _handles) out.push_back(handle);
    return out;
}

bool VXCloudSyncErrorHandler::canHandleError(const VXCloudSyncError* error) const {
    return error && handleForErrorDomain_code(error->domain(), error->code());
}

void VXCloudSyncErrorHandler::handleError_withController_completionBlock(VXCloudSyncError* error, VXCloudSyncController* controller,
                                                                         VXCloudSyncErrorHandle::CompletionBlock completion) {
    VXCloudSyncErrorHandle* handle = error ? handleForErrorDomain_code(error->domain(), error->code()) : nullptr;
    // The completion is not called in this case, so a caller that waits for an answer should ask
    // canHandleError first.
    if (!handle) return;
    // Set before the handle starts, since a handle may resolve and complete within the next call.
    handle->setCompletionBlock(std::move(completion));
    handle->handleError_withController(error, controller);
}

void VXCloudSyncErrorHandler::obRegister(OBRegistry& r) {
    using C = VXCloudSyncErrorHandler;
    r.def<C, OBObject>("VXCloudSyncErrorHandler")
        .factory([] { return Ref<OBObject>(VXCloudSyncErrorHandler::make()); })
        .exposed("canHandleError:", &C::canHandleError);
}
