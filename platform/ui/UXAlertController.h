#pragma once
// An alert (style 1) or action sheet (0): title, message, text fields and one
// button per action. It presents over full screen; a sheet on a tablet presents
// as a popover, which the caller anchors through popoverPresentationController,
// and a tap outside that popover chooses the cancel action. Choosing an action
// dismisses the controller and then runs the action's handler; only the first
// choice counts.
//
// Layout: a panel 270 points wide (a sheet: the width less 16 at each side)
// centred in the view (a sheet: at the bottom, 8 up); the title (bold 17) and
// message (13) lines, each text field 24 high, then the buttons 44 high one
// under the other in the order added (a sheet's cancel button last).

#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXViewController.h"

#include <vector>

enum UXAlertControllerStyle : int64_t {
    UXAlertControllerStyleActionSheet = 0,
    UXAlertControllerStyleAlert = 1,
};

class UXAlertController : public UXViewController {
public:
    static constexpr GFFloat panelWidth = 270;
    static constexpr GFFloat buttonHeight = 44;
    static constexpr GFFloat fieldHeight = 24;

    static Ref<UXAlertController> alertControllerWithTitle_message_preferredStyle(std::string title, std::string message,
                                                                                 UXAlertControllerStyle style);

    const std::string& message() const noexcept { return _message; }
    void setMessage(std::string message) { _message = std::move(message); }
    UXAlertControllerStyle preferredStyle() const noexcept { return _style; }
    const std::vector<Ref<UXAlertAction>>& actions() const noexcept { return _actions; }
    void addAction(UXAlertAction* action);
    UXAlertAction* preferredAction() const noexcept { return _preferred.get(); }
    void setPreferredAction(UXAlertAction* action) { _preferred = action; }
    // Alerts only: the field is made, then the handler configures it.
    void addTextFieldWithConfigurationHandler(std::function<void(UXTextField*)> configure = {});
    const std::vector<Ref<UXTextField>>& textFields() const noexcept { return _fields; }

    // The button showing the action of that title (null when none): what tests and drivers tap.
    UXButton* buttonForActionWithTitle(const std::string& title);
    // Chooses the action: dismisses, then runs its handler. Later choices change nothing.
    void chooseAction(UXAlertAction* action);
    // A tap outside the sheet's popover: the cancel action, if there is one.
    void cancelFromOutside();

    static void obRegister(OBRegistry&);

protected:
    UXAlertController() = default;
    // What the factory sets on a new controller; a subclass's factory runs it on its own instance.
    void initWithTitle_message_preferredStyle(std::string title, std::string message, UXAlertControllerStyle style);
    friend class UXViewController;

private:
    void impl_loadView();
    void impl_viewWillLayoutSubviews();
    void buttonTapped(UXButton* button);
    void rebuildButtons();
    std::vector<Ref<UXAlertAction>> actionsInShownOrder() const;

    std::string _message;
    UXAlertControllerStyle _style = UXAlertControllerStyleAlert;
    std::vector<Ref<UXAlertAction>> _actions;
    std::vector<Ref<UXTextField>> _fields;
    std::vector<std::pair<Ref<UXButton>, Ref<UXAlertAction>>> _buttons;
    Ref<UXAlertAction> _preferred;
    Ref<UXView> _panel;
    Ref<UXLabel> _titleLabel, _messageLabel;
    bool _chosen = false;
};
