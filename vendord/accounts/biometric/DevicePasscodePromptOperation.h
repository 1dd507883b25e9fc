#pragma once
// Asks for the device passcode in a system dialog and turns what was typed
// into a token through the kernel key store. The token block hears the
// result code (0 cancelled, 1 token, 2 not accepted, 3 no dialog), the token
// and the dialog's error. The passcode lives only in the dialog's answer and
// the bytes handed to the key store, wiped after the call.

#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

class OBRegistry;

enum DevicePasscodePromptResult : int64_t {
    DevicePasscodePromptResultCancelled = 0,
    DevicePasscodePromptResultToken = 1,
    DevicePasscodePromptResultNotAccepted = 2,
    DevicePasscodePromptResultNoDialog = 3,
};

class DevicePasscodePromptOperation : public VIOperation {
public:
    using TokenBlock = std::function<void(int64_t result, const std::optional<OBData>& token, const Ref<OBError>& error)>;
    static constexpr size_t kTokenRoom = 1024;

    static Ref<DevicePasscodePromptOperation> initWithTitle_message(const std::string& title, const std::string& message);

    TokenBlock tokenBlock() const;
    void setTokenBlock(TokenBlock block);
    VIDialog* dialog() const noexcept { return _dialog.get(); }
    static int64_t _keyboardType();

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    DevicePasscodePromptOperation() = default;
    Ref<VIDialog> _dialog;
    mutable std::mutex _blockLock;
    TokenBlock _tokenBlock;
};
