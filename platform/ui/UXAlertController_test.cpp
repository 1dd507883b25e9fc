/*
 * Shows alerts and sheets in a test window and chooses from them with touches at window positions.
 * Handlers made by action() add their title to the chosen list, which the tests compare. show()
 * has to run first, since presenting and tapping use the window and root it makes, and the pump
 * runs before a dismissal's effects are checked.
 */
#include "platform/ui/UXAlertController.h"

#include "platform/system/PSDevice.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTouchDriver.h"

namespace {

class UXAlertControllerTest : public UXToolkitTest {
protected:
    void show(GFSize size) {
        window = makeVisibleWindow(size);
        root = UXViewController::make();
        window->setRootViewController(root.get());
        window->layoutIfNeeded();
    }
    Ref<UXAlertAction> action(const std::string& title, UXAlertActionStyle style) {
        // The title is read from the action passed in, so an entry also shows that the handler
        // received its own action.
        return UXAlertAction::actionWithTitle_style_handler(title, style, [this](UXAlertAction* a) { chosen.push_back(a->title()); });
    }
    // Taps the button of the action with the title, through the window.
    void tap(UXAlertController* alert, const std::string& title) {
        UXButton* button = alert->buttonForActionWithTitle(title);
        ASSERT_NE(button, nullptr) << title;
        // A null target gives window coordinates, which the driver taps in. It aims at the
        // button's centre, so the button must really be laid out there to be hit.
        GFRect f = button->convertRect_toView(button->bounds(), nullptr);
        UXTouchDriver::driverForWindow(window.get())->tap({f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2});
    }
    Ref<UXWindow> window;
    Ref<UXViewController> root;
    std::vector<std::string> chosen;
};

TEST_F(UXAlertControllerTest, AnActionTappedByTitleDismissesThenRunsItsHandlerOnce) {
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
    show({320, 480});
    Ref<UXAlertController> alert =
        UXAlertController::alertControllerWithTitle_message_preferredStyle("Delete?", "It cannot be undone.", UXAlertControllerStyleAlert);
    alert->addAction(action("Cancel", UXAlertActionStyleCancel).get());
    alert->addAction(action("Delete", UXAlertActionStyleDestructive).get());
    // Added before the view is loaded; the window check below shows that loading put the field in
    // the panel.
    alert->addTextFieldWithConfigurationHandler([](UXTextField* f) { f->setSecureTextEntry(true); });
    root->presentViewController_animated_completion(alert.get(), false);
    EXPECT_EQ(alert->modalPresentationStyle(), UXModalPresentationStyleOverFullScreen);
    ASSERT_EQ(alert->textFields().size(), 1u);
    EXPECT_TRUE(alert->textFields()[0]->isSecureTextEntry());
    EXPECT_EQ(alert->textFields()[0]->window(), window.get());
    tap(alert.get(), "Delete");
    EXPECT_TRUE(chosen.empty());  // after the dismissal
    OBTestPump::runFor(1);
    EXPECT_EQ(chosen, std::vector<std::string>{"Delete"});
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The first action is Cancel. Choosing it after Delete must leave the list as it was.
    alert->chooseAction(alert->actions()[0].get());
    OBTestPump::runFor(1);
    EXPECT_EQ(chosen, std::vector<std::string>{"Delete"});
}

TEST_F(UXAlertControllerTest, ASheetOnATabletIsAPopoverWhoseOutsideTapCancels) {
    // The model comes before the sheet is made, because the sheet picks the popover style while it
    // is being set up.
    PSDevice::currentDevice()->setModel(PSDeviceModel::tablet());
    show({768, 1024});
    Ref<UXAlertController> sheet =
        UXAlertController::alertControllerWithTitle_message_preferredStyle("", "", UXAlertControllerStyleActionSheet);
    // Cancel is added first although a sheet shows it last; the outside tap finds it by its style,
    // not its place.
    sheet->addAction(action("Cancel", UXAlertActionStyleCancel).get());
    sheet->addAction(action("Share", UXAlertActionStyleDefault).get());
    sheet->setPreferredContentSize({300, 100});
    ASSERT_NE(sheet->popoverPresentationController(), nullptr);
    // The popover is anchored before presenting, near the top left corner.
    sheet->popoverPresentationController()->setSourceView(root->view());
    sheet->popoverPresentationController()->setSourceRect({{100, 100}, {10, 10}});
    root->presentViewController_animated_completion(sheet.get(), false);
    EXPECT_NE(sheet->buttonForActionWithTitle("Share"), nullptr);
    // Far from the anchor at 100, 100 and the 300 by 100 content, so the touch lands outside the
    // popover.
    UXTouchDriver::driverForWindow(window.get())->tap({700, 900});
    OBTestPump::runFor(1);
    EXPECT_EQ(chosen, std::vector<std::string>{"Cancel"});
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
