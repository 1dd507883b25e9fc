#pragma once
// A store dialog: a title, a message, its buttons in order and user-info values
// for whoever handles it. Made from an error (its description, and an "OK"
// button), from a server's dialog dictionary ("title", "message", "buttons":
// each {"title", "url", "actionType", "parameter", "urlType", "subtarget"}, its
// "kind" and whether it forces a sign-in, "forceAuthorization"), or from its parts.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIDialogButton.h"

#include <mutex>
#include <string>
#include <vector>

class OBRegistry;

class VIDialog : public OBObject {
public:
    static Ref<VIDialog> initWithTitle_message_buttons(std::string title, std::string message, std::vector<Ref<VIDialogButton>> buttons);
    static Ref<VIDialog> initWithError(OBError* error);
    // Null when the dictionary has neither title nor message.
    static Ref<VIDialog> initWithDialogDictionary(const OBValue& dictionary);

    const std::string& title() const noexcept { return _title; }
    const std::string& message() const noexcept { return _message; }
    const std::vector<Ref<VIDialogButton>>& buttons() const noexcept { return _buttons; }
    // The server's kind of dialog (0 when it names none).
    int64_t kind() const noexcept { return _kind; }
    // A sign-in dialog the server wants shown and answered with a password even for a signed-in account.
    bool isAuthorizationForced() const noexcept { return _authorizationForced; }
    // The authentication context of the request that brought it.
    OBValue authenticationContext() const;
    void setAuthenticationContext(OBValue context);
    // Equal dialogs show the same texts and buttons (user info aside), so one on screen stands for both.
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    OBValue valueForUserInfoKey(const std::string& key) const;
    void setValue_forUserInfoKey(OBValue value, std::string key);
    // How it is shown: above the lock screen, and as the top-most alert.
    bool displaysOnLockscreen() const;
    void setDisplaysOnLockscreen(bool displays);
    bool shouldDisplayAsTopMost() const;
    void setShouldDisplayAsTopMost(bool topMost);

    static void obRegister(OBRegistry&);

private:
    VIDialog(std::string title, std::string message, std::vector<Ref<VIDialogButton>> buttons)
        : _title(std::move(title)), _message(std::move(message)), _buttons(std::move(buttons)) {}
    std::string _title;
    std::string _message;
    std::vector<Ref<VIDialogButton>> _buttons;
    int64_t _kind = 0;
    bool _authorizationForced = false;
    OBValue _authenticationContext;
    mutable std::mutex _lock;
    OBDictionary _userInfo;
    bool _displaysOnLockscreen = false;
    bool _shouldDisplayAsTopMost = false;
};
