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
            if (Ref<VIDialogButton> made = VIDialogButton::buttonWithDictionary(button)) buttons.push_back(std::move(made));
    if (buttons.empty()) buttons.push_back(VIDialogButton::buttonWithTitle("OK"));
    Ref<VIDialog> dialog = initWithTitle_message_buttons(std::move(title), std::move(message), std::move(buttons));
    dialog->_kind = dictionary["kind"].longLongValue();
    dialog->_authorizationForced = dictionary["forceAuthorization"].boolValue();
    return dialog;
}

bool VIDialog::isEqual(const OBObject* other) const {
    auto* dialog = dynamic_cast<const VIDialog*>(other);
    if (!dialog) return false;
    if (dialog == this) return true;
    if (dialog->_title != _title || dialog->_message != _message || dialog->_buttons.size() != _buttons.size()) return false;
    for (size_t i = 0; i < _buttons.size(); ++i) {
        const VIDialogButton* a = _buttons[i].get();
        const VIDialogButton* b = dialog->_buttons[i].get();
        std::string urlA = a->URL() ? a->URL()->absoluteString() : std::string();
        std::string urlB = b->URL() ? b->URL()->absoluteString() : std::string();
        if (a->title() != b->title() || urlA != urlB) return false;
    }
    return true;
}

size_t VIDialog::hash() const { return std::hash<std::string>{}(_title) ^ (std::hash<std::string>{}(_message) << 1); }

OBValue VIDialog::valueForUserInfoKey(const std::string& key) const {
    std::lock_guard guard(_lock);
    const OBValue* value = _userInfo.find(key);
    return value ? *value : OBValue();
}

void VIDialog::setValue_forUserInfoKey(OBValue value, std::string key) {
    std::lock_guard guard(_lock);
    _userInfo.set(std::move(key), std::move(value));
}

OBValue VIDialog::authenticationContext() const {
    std::lock_guard lock(_lock);
    return _authenticationContext;
}

void VIDialog::setAuthenticationContext(OBValue context) {
    std::lock_guard lock(_lock);
    _authenticationContext = std::move(context);
}

bool VIDialog::displaysOnLockscreen() const {
    std::lock_guard lock(_lock);
    return _displaysOnLockscreen;
}

void VIDialog::setDisplaysOnLockscreen(bool displays) {
    std::lock_guard lock(_lock);
    _displaysOnLockscreen = displays;
}

bool VIDialog::shouldDisplayAsTopMost() const {
    std::lock_guard lock(_lock);
    return _shouldDisplayAsTopMost;
}

void VIDialog::setShouldDisplayAsTopMost(bool topMost) {
    std::lock_guard lock(_lock);
    _shouldDisplayAsTopMost = topMost;
}

void VIDialog::obRegister(OBRegistry& r) {
    r.def<VIDialog, OBObject>("VIDialog")
        .exposed("title", &VIDialog::title)
        .exposed("message", &VIDialog::message)
        .exposed("setDisplaysOnLockscreen:", &VIDialog::setDisplaysOnLockscreen)
        .exposed("setShouldDisplayAsTopMost:", &VIDialog::setShouldDisplayAsTopMost);
}
