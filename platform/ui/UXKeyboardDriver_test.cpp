/*
 * Checks the keyboard driver against real windows: which responder gets a key command, what the
 * edit menu offers for a text field, and where the search starts when nothing is first responder.
 * The fixture makes a visible window and a hardware driver for each test. Its command views write
 * their name and the key's input into a shared log, so one comparison shows both who ran and in
 * what order.
 */
#include "platform/ui/UXKeyboardDriver.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXKeyCommand.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

namespace {

// A view that answers key commands of its own and writes down which ran.
class TCommandView : public UXView {
public:
    TCommandView() = default;
    std::vector<Ref<UXKeyCommand>> commands;
    // Belongs to the fixture and must be set before a command runs, as find() does not check it;
    // the view() helper does this.
    std::vector<std::string>* log = nullptr;
    std::string name;
    bool focusable = false;
    std::vector<Ref<UXKeyCommand>> impl_keyCommands() { return commands; }
    bool impl_canBecome() { return focusable; }
    void find(UXKeyCommand* c) { log->push_back(name + " " + c->input()); }
};

class UXKeyboardDriverTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The registry is shared by the whole process while SetUp runs for each test, so the
        // static makes the class register just once.
        static bool once = [] {
            OBRegistry::shared()
                .def<TCommandView, UXView>("TCommandView")
                .dispatched("keyCommands", &TCommandView::impl_keyCommands)
                .dispatched("canBecomeFirstResponder", &TCommandView::impl_canBecome)
                .exposed("find:", &TCommandView::find);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 480});
        // With a hardware driver the on-screen keyboard stays down, so focusing a field here does
        // not raise it.
        keys = UXKeyboardDriver::driverForWindow(window.get(), true);
    }
    Ref<TCommandView> view(const char* name) {
        Ref<TCommandView> v = UXView::makeWithFrame<TCommandView>({{0, 0}, {100, 100}});
        v->name = name;
        v->log = &log;
        return v;
    }
    Ref<UXWindow> window;
    Ref<UXKeyboardDriver> keys;
    std::vector<std::string> log;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(UXKeyboardDriverTest, KeyCommandsReachTheNearestResponderHavingThem) {
    // Both views answer Command-f but only the outer one has Command-g. The first press must stop
    // at the inner view, and the second must climb past it.
    Ref<TCommandView> outer = view("outer"), inner = view("inner");
    outer->commands = {UXKeyCommand::keyCommandWithInput_modifierFlags_action("f", UXKeyModifierCommand, obSel("find:")),
                       UXKeyCommand::keyCommandWithInput_modifierFlags_action("g", UXKeyModifierCommand, obSel("find:"))};
    inner->commands = {UXKeyCommand::keyCommandWithInput_modifierFlags_action("f", UXKeyModifierCommand, obSel("find:"))};
    inner->focusable = true;
    window->addSubview(outer.get());
    outer->addSubview(inner.get());
    ASSERT_TRUE(inner->becomeFirstResponder());
    EXPECT_TRUE(keys->pressKey_modifierFlags("f", UXKeyModifierCommand));
    EXPECT_TRUE(keys->pressKey_modifierFlags("g", UXKeyModifierCommand));
    // An extra modifier spoils the match, and a key with modifiers is never typed as text, so
    // nothing handles it.
    EXPECT_FALSE(keys->pressKey_modifierFlags("f", UXKeyModifierCommand | UXKeyModifierShift));
    // No command matches here, and the first responder is not a text input, so there is nothing
    // left to take the key.
    EXPECT_FALSE(keys->pressKey_modifierFlags(UXKeyInputEscape, 0));
    EXPECT_EQ(log, (Strings{"inner f", "outer g"}));
}

TEST_F(UXKeyboardDriverTest, TheEditMenuOffersOnlyPerformableActions) {
    Ref<UXTextField> field = UXTextField::make({{10, 200}, {300, 31}});
    window->addSubview(field.get());
    field->becomeFirstResponder();
    keys->typeText("hello world");
    // The pasteboard is shared and may hold something from earlier; emptying it is what keeps
    // Paste out of the first list.
    UXPasteboard::generalPasteboard()->setItems({});
    UXMenuController* menu = UXMenuController::sharedMenuController();
    // Nothing here performs define:, so this title must be absent from both lists below.
    menu->setMenuItems({UXMenuItem::makeWithTitle_action("Define", obSel("define:"))});
    menu->setTargetRect_inView({{0, 0}, {300, 31}}, field.get());
    menu->setMenuVisible(true);
    EXPECT_EQ(menu->visibleItemTitles(), (Strings{"Select", "Select All"}));  // nothing selected, nothing to paste
    menu->setMenuVisible(false);
    // Selects "hello", the first five characters. That brings in Cut, Copy and Delete and drops
    // Select, while the string put on the pasteboard next brings in Paste.
    field->setSelectedRange({0, 5});
    UXPasteboard::generalPasteboard()->setString("clip");
    menu->setMenuVisible(true);
    EXPECT_EQ(menu->visibleItemTitles(), (Strings{"Cut", "Copy", "Paste", "Select All", "Delete"}));
    // The driver taps an item: copy puts the selection on the pasteboard and hides the menu.
    GFRect f = menu->buttonForTitle("Copy")->convertRect_toView(menu->buttonForTitle("Copy")->bounds(), nullptr);
    UXTouchDriver::driverForWindow(window.get())->tap({GFRectGetMidX(f), GFRectGetMidY(f)});
    EXPECT_EQ(UXPasteboard::generalPasteboard()->string(), "hello");
    EXPECT_FALSE(menu->isMenuVisible());
    field->resignFirstResponder();
    // The menu controller is shared too, so the added item is taken out again for later tests.
    menu->setMenuItems({});
}

// With nothing first responder a key still reaches the screen in front: the commands are looked for from the
// root's last shown child up, through the root's view.
TEST_F(UXKeyboardDriverTest, WithNoFirstResponderKeyCommandsStartAtTheControllerInFront) {
    Ref<UXViewController> root = UXViewController::makeController<UXViewController>();
    Ref<TCommandView> rootView = view("root");
    rootView->commands = {UXKeyCommand::keyCommandWithInput_modifierFlags_action(std::string(UXKeyInputRightArrow), 0, obSel("find:"))};
    root->setView(rootView.get());
    window->setRootViewController(root.get());
    Ref<UXViewController> shown = UXViewController::makeController<UXViewController>();
    Ref<UXViewController> hidden = UXViewController::makeController<UXViewController>();
    // The hidden child is added last, so a search from the back meets it first and has to pass
    // over it to reach the shown one.
    for (UXViewController* child : {shown.get(), hidden.get()}) {
        root->addChildViewController(child);
        rootView->addSubview(child->view());
    }
    hidden->view()->setHidden(true);
    // Guards the premise: with a first responder the search would start there and the controllers
    // would not be looked at.
    ASSERT_EQ(window->firstResponder(), nullptr);
    EXPECT_TRUE(keys->pressKey_modifierFlags(UXKeyInputRightArrow, 0));
    // The root's view, not a child, holds the command, so this entry shows that the search climbed
    // from the child in front. It also shows that the arrow's input is its name.
    EXPECT_EQ(log, (Strings{"root UXKeyInputRightArrow"}));
}
