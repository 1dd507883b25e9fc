#include "platform/frameworks/storefw/VIDialog.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWebURL.h"

OB_REGISTERS(VIDialog);

namespace {
std::string stringOf(const OBValue& value) { return value.isString() ? value.string() : std::string(); }
}  // namespace

Ref<VIDialog> VIDialog::initWithTitle_message_buttons(std::string title, std::string message, std::vector<Ref<VIDialogButton>> buttons) {
    return adopt(new VIDialog(std::move(title), std::move(message), std::move(buttons)));
}

Ref<VIDialog> VIDialog::initWithError(OBError* error) {
    std::string title = error ? error->localizedDescription() : std::string();
    const OBValue* reason = error ? error->userInfo().find(OBLocalizedFailureReasonErrorKey) : nullptr;
    std::string message = reason ? stringOf(*reason) : std::string();
    return initWithTitle_message_buttons(std::move(title), std::move(message), {VIDialogButton::buttonWithTitle("OK")});
}

Ref<VIDialog> VIDialog::initWithDialogDictionary(const OBValue& dictionary) {
    std::string title = stringOf(dictionary["title"]), message = stringOf(dictionary["message"]);
    if (title.empty() && message.empty()) return nullptr;
    std::vector<Ref<VIDialogButton>> buttons;
    if (dictionary["buttons"].isArray())
        for (const auto& button : dictionary["buttons"].array())
            if (button["title"].isString()) buttons.push_back(VIDialogButton::buttonWithTitle(button["title"].string(), VSWebURLWithValue(button["url"])));
    if (buttons.empty()) buttons.push_back(VIDialogButton::buttonWithTitle("OK"));
    return initWithTitle_message_buttons(std::move(title), std::move(message), std::move(buttons));
}

OBValue VIDialog::valueForUserInfoKey(const std::string& key) const {
    std::lock_guard guard(_lock);
    const OBValue* value = _userInfo.find(key);
    return value ? *value : OBValue();
}

void VIDialog::setValue_forUserInfoKey(OBValue value, std::string key) {
    std::lock_guard guard(_lock);
    _userInfo.set(std::move(key), std::move(value));
}

void VIDialog::obRegister(OBRegistry& r) {
    r.def<VIDialog, OBObject>("VIDialog").exposed("title", &VIDialog::title).exposed("message", &VIDialog::message);
}
