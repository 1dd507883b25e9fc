#pragma once
// One way of resolving a sync error: given the error and the engine, it
// decides (in a subclass: by asking the user, or by running a block) and tells
// its completion block whether the answer was to go on.

#include "app/library/cloudsync/VXCloudSyncController.h"
#include "app/library/cloudsync/VXCloudSyncError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view kVXCloudSyncErrorHandleUserInfoKey_Title = "kVXCloudSyncErrorHandleUserInfoKey_Title";
inline constexpr std::string_view kVXCloudSyncErrorHandleUserInfoKey_Message = "kVXCloudSyncErrorHandleUserInfoKey_Message";
inline constexpr std::string_view kVXCloudSyncErrorHandlerUserInfoKey_AltMessage = "kVXCloudSyncErrorHandlerUserInfoKey_AltMessage";
inline constexpr std::string_view kVXCloudSyncErrorHandleUserInfoKey_Cancel = "kVXCloudSyncErrorHandleUserInfoKey_Cancel";
inline constexpr std::string_view kVXCloudSyncErrorHandleUserInfoKey_Accept = "kVXCloudSyncErrorHandleUserInfoKey_Accept";

class VXCloudSyncErrorHandle : public OBObject {
public:
    using CompletionBlock = std::function<void(VXCloudSyncErrorHandle* handle, bool accepted)>;

    static Ref<VXCloudSyncErrorHandle> make() { return adopt(new VXCloudSyncErrorHandle()); }

    OBDictionary& userInfo() noexcept { return _userInfo; }
    VXCloudSyncController* controller() const noexcept { return _controller.get(); }
    VXCloudSyncError* error() const noexcept { return _error.get(); }
    const CompletionBlock& completionBlock() const noexcept { return _completionBlock; }
    void setCompletionBlock(CompletionBlock block) { _completionBlock = std::move(block); }

    // Keeps both, then resolves.
    void handleError_withController(VXCloudSyncError* error, VXCloudSyncController* controller);
    // Dispatched: the alert and block handles resolve their own way; the base does nothing.
    void resolveError();
    void cleanup();

    static void obRegister(OBRegistry&);

protected:
    VXCloudSyncErrorHandle() = default;
    virtual void impl_resolveError() {}
    // Tells the completion (when set) and lets go of the error, the engine and the completion.
    void complete(bool accepted);

private:
    OBDictionary _userInfo;
    Ref<VXCloudSyncController> _controller;
    Ref<VXCloudSyncError> _error;
    CompletionBlock _completionBlock;
};
