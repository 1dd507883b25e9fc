#pragma once
// One button of a store dialog: its title and, for a button that opens a page,
// a web address (any other scheme is dropped). A server's button also says
// what choosing it asks of the client: its action type ("actionType": 1
// cancel, 2 buy with its parameter, 3 open its page, 9 ask to buy), the
// action's "parameter" and, for a cancel, how its address is used ("urlType").

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

// What choosing a server's button asks of the client, and how a cancel uses its address.
enum VIDialogButtonActionType : int64_t {
    VIDialogButtonActionTypeCancel = 1,
    VIDialogButtonActionTypeBuy = 2,
    VIDialogButtonActionTypeOpenURL = 3,
    VIDialogButtonActionTypeAskToBuy = 9,
};
inline constexpr int64_t VIDialogButtonURLTypeOpen = 1;

class VIDialogButton : public OBObject {
public:
    static Ref<VIDialogButton> buttonWithTitle(std::string title, Ref<OBURL> url = nullptr);
    // From a server's button dictionary; null without a title.
    static Ref<VIDialogButton> buttonWithDictionary(const OBValue& dictionary);

    const std::string& title() const noexcept { return _title; }
    OBURL* URL() const noexcept { return _URL.get(); }
    int64_t actionType() const noexcept { return _actionType; }
    const std::string& parameter() const noexcept { return _parameter; }
    int64_t urlType() const noexcept { return _urlType; }
    // Which part of the client a store address is for ("subtarget"); "" when the server named none.
    const std::string& subtarget() const noexcept { return _subtarget; }
    // What choosing it does by itself: a button with a web address opens it.
    void performDefaultActionForDialog(class VIDialog* dialog) const;

    static void obRegister(OBRegistry&);

private:
    VIDialogButton(std::string title, Ref<OBURL> url) : _title(std::move(title)), _URL(std::move(url)) {}
    std::string _title;
    Ref<OBURL> _URL;
    int64_t _actionType = 0;
    std::string _parameter;
    int64_t _urlType = 0;
    std::string _subtarget;
};
