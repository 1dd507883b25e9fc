/*
 * Turns actions into buttons, lays them out in a panel and carries a choice through to its
 * handler. Actions and fields added before the view loads are only stored, and impl_loadView picks
 * them up; later ones go into the panel at once. rebuildButtons makes the buttons, while
 * impl_viewWillLayoutSubviews only places them. A button tap and a cancel from outside both end in
 * chooseAction, which lets a single choice through.
 */
#include "platform/ui/UXAlertController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPresentationController.h"

#include <algorithm>

OB_REGISTERS(UXAlertController);

Ref<UXAlertController> UXAlertController::alertControllerWithTitle_message_preferredStyle(std::string title, std::string message,
                                                                                       UXAlertControllerStyle style) {
    Ref<UXAlertController> a = makeController<UXAlertController>();
    a->initWithTitle_message_preferredStyle(std::move(title), std::move(message), style);
    return a;
}

void UXAlertController::initWithTitle_message_preferredStyle(std::string title, std::string message, UXAlertControllerStyle style) {
    setTitle(std::move(title));
    _message = std::move(message);
    _style = style;
    // The idiom is read once, when the controller is set up, so the device must be known by then.
    // An alert on a tablet still presents over full screen.
    bool sheetOnTablet = style == UXAlertControllerStyleActionSheet &&
                         UXScreen::mainScreen()->traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPad;
    setModalPresentationStyle(sheetOnTablet ? UXModalPresentationStylePopover : UXModalPresentationStyleOverFullScreen);
}

void UXAlertController::addAction(UXAlertAction* action) {
    if (!action) return;
    _actions.emplace_back(action);
    // Before loading there is no panel to put buttons in; impl_loadView builds them from the
    // stored actions.
    if (isViewLoaded()) rebuildButtons();
}

void UXAlertController::addTextFieldWithConfigurationHandler(std::function<void(UXTextField*)> configure) {
    // On an action sheet the call does nothing, and the configure handler is not run.
    if (_style != UXAlertControllerStyleAlert) return;
    Ref<UXTextField> field = UXTextField::make({{0, 0}, {panelWidth - 32, fieldHeight}});
    // Stored before the handler runs, so the handler already finds the field in textFields(). It
    // joins the panel only once it is configured.
    _fields.push_back(field);
    if (configure) configure(field.get());
    if (isViewLoaded()) _panel->addSubview(field.get());
}

std::vector<Ref<UXAlertAction>> UXAlertController::actionsInShownOrder() const {
    std::vector<Ref<UXAlertAction>> shown = _actions;
    // Works on a copy, so actions() keeps the order of adding. In a sheet, Cancel, Share, Delete
    // is shown as Share, Delete, Cancel: the partition is stable, so the others keep their places.
    if (_style == UXAlertControllerStyleActionSheet)
        std::stable_partition(shown.begin(), shown.end(), [](const Ref<UXAlertAction>& a) { return a->style() != UXAlertActionStyleCancel; });
    return shown;
}

void UXAlertController::impl_loadView() {
    Ref<UXView> root = UXView::make(UXScreen::mainScreen()->bounds());
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _panel = UXView::make();
    _panel->setBackgroundColor(UXColor::colorWithWhite_alpha(0.97f, 1));
    _panel->layer()->setCornerRadius(13);
    _titleLabel = UXLabel::make();
    _titleLabel->setFont(UXFont::boldSystemFontOfSize(17));
    _messageLabel = UXLabel::make();
    _messageLabel->setFont(UXFont::systemFontOfSize(13));
    // Zero lines means no limit, so a long message wraps and layout gives it the height it needs.
    _messageLabel->setNumberOfLines(0);
    for (UXLabel* l : {_titleLabel.get(), _messageLabel.get()}) {
        l->setTextAlignment(UXTextAlignmentCenter);
        _panel->addSubview(l);
    }
    for (auto& f : _fields) _panel->addSubview(f.get());
    root->addSubview(_panel.get());
    // The view is set before the buttons are built, because rebuildButtons ends by asking view()
    // for a layout.
    setView(root.get());
    rebuildButtons();
}

void UXAlertController::rebuildButtons() {
    // Made when the actions change, never in layout, so layout passes settle.
    for (auto& [button, action] : _buttons) button->removeFromSuperview();
    _buttons.clear();
    for (auto& action : actionsInShownOrder()) {
        Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeSystem);
        button->setTitle_forState(action->title(), UXControlStateNormal);
        if (action->style() == UXAlertActionStyleDestructive) button->setTitleColor_forState(UXColor::redColor(), UXControlStateNormal);
        // Copied when the button is made. chooseAction checks the action itself again.
        button->setEnabled(action->isEnabled());
        button->addTarget_action_forControlEvents(this, obSel("_buttonTapped:"), UXControlEventTouchUpInside);
        _panel->addSubview(button.get());
        _buttons.emplace_back(button, action);
    }
    view()->setNeedsLayout();
}

// Runs y down the panel and uses where it ends as the panel's height, so the panel's own frame
// comes last. An alert with no texts or fields and two buttons in a 320 by 480 view ends at 12 + 8
// + 88 = 108, giving x 25 and top 186. The same sheet on a phone is 288 wide, at x 16 and top 364.
// In a popover the panel fills the width from the top.
void UXAlertController::impl_viewWillLayoutSubviews() {
    GFRect b = view()->bounds();
    bool sheet = _style == UXAlertControllerStyleActionSheet;
    bool inPopover = modalPresentationStyle() == UXModalPresentationStylePopover;
    GFFloat width = inPopover ? b.size.width : sheet ? b.size.width - 32 : panelWidth;
    GFFloat y = 12;
    auto line = [&](UXLabel* label, const std::string& text) {
        label->setText(text);
        label->setHidden(text.empty());
        // An empty text hides its label and leaves y alone, so it takes up no room.
        if (text.empty()) return;
        GFFloat h = label->sizeThatFits({width - 32, 0}).height;
        label->setFrame({{16, y}, {width - 32, h}});
        y += h + 4;
    };
    line(_titleLabel.get(), title());
    line(_messageLabel.get(), _message);
    for (auto& f : _fields) {
        f->setFrame({{16, y}, {width - 32, fieldHeight}});
        y += fieldHeight + 4;
    }
    y += 8;
    for (auto& [button, action] : _buttons) {
        button->setFrame({{0, y}, {width, buttonHeight}});
        y += buttonHeight;
    }
    GFFloat x = (b.size.width - width) / 2;
    GFFloat top = inPopover ? 0 : sheet ? b.size.height - 8 - y : (b.size.height - y) / 2;
    _panel->setFrame({{x, top}, {width, y}});
}

UXButton* UXAlertController::buttonForActionWithTitle(const std::string& title) {
    // Brings the frames up to date first, so a caller can tap the button where it really is. If
    // two actions share a title, the first one shown is returned.
    view()->layoutIfNeeded();
    for (auto& [button, action] : _buttons)
        if (action->title() == title) return button.get();
    return nullptr;
}

void UXAlertController::buttonTapped(UXButton* button) {
    // Matched by button and not by title, so actions with equal titles stay distinct.
    for (auto& [b, action] : _buttons)
        if (b.get() == button) return chooseAction(action.get());
}

void UXAlertController::chooseAction(UXAlertAction* action) {
    if (_chosen || !action || !action->isEnabled()) return;
    // Set before the dismissal starts, so a second tap while it runs changes nothing. A disabled
    // action returns earlier and does not use up the choice.
    _chosen = true;
    Ref<UXAlertAction> keep(action);
    // The completion holds its own reference to the action, which keeps it alive until the
    // dismissal is over. A controller that is not presented has nothing to wait for and runs the
    // handler directly.
    if (presentingViewController()) dismissViewControllerAnimated_completion(true, [keep] { keep->perform(); });
    else keep->perform();
}

void UXAlertController::cancelFromOutside() {
    // Takes the first cancel action in the order of adding. Since it goes through chooseAction, a
    // disabled one does nothing.
    auto it = std::find_if(_actions.begin(), _actions.end(), [](const Ref<UXAlertAction>& a) { return a->style() == UXAlertActionStyleCancel; });
    if (it != _actions.end()) chooseAction(it->get());
}

void UXAlertController::obRegister(OBRegistry& r) {
    r.def<UXAlertController, UXViewController>("UXAlertController")
        .property("message", &UXAlertController::message, &UXAlertController::setMessage)
        .exposed("preferredStyle", &UXAlertController::preferredStyle)
        .exposed("actions", &UXAlertController::actions)
        .exposed("addAction:", &UXAlertController::addAction)
        .exposed("textFields", &UXAlertController::textFields)
        .property("preferredAction", &UXAlertController::preferredAction, &UXAlertController::setPreferredAction)
        .exposed("_buttonTapped:", &UXAlertController::buttonTapped)
        .dispatched("loadView", &UXAlertController::impl_loadView)
        .dispatched("viewWillLayoutSubviews", &UXAlertController::impl_viewWillLayoutSubviews);
}
